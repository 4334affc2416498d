// The web client against replies that go wrong: failures dressed as
// success, objects that are gone already, POSTs whose outcome is unknown,
// time-outs, and upload names that try to change the request.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "server/web/serverexceptions.h"
#include "server/web/ulvowebclient.h"
#include "support/logcapture.h"
#include "support/scripted_transport.h"
#include "support/tempfolder.h"

namespace {

using server::Json;

// Declares nothing of its own, so every test below works only with the script, client and Failure
// that ScriptedClientTest provides.
class WebFaultsTest : public testsupport::ScriptedClientTest {};

// Five calls times four bodies gives 20 checks. Each body still carries a usable data array, so
// the failure flag has to win over an otherwise valid payload. The flag may be false, 0 or the
// string "false", which is looser than GetErrorMessage in webrest_test: that one rejects the
// string form and a missing message.
TEST_F(WebFaultsTest, AReplyThatSaysItFailedIsAnErrorWhateverElseItHolds) {
    const char* const bodies[] = {
        R"({"success":false,"message":"Databank bezet","data":[{"ID":1}]})",
        R"({"success":false,"data":[{"ID":1}]})",
        R"({"success":0,"data":[{"ID":1}]})",
        R"({"success":"false","data":[{"ID":1}]})",
    };
    const Json object = {{"Naam", "x"}};
    // Each call gets the status its verb normally succeeds with (201 for a POST, 200 otherwise),
    // so only the body can mark the failure.
    struct Call {
        const char* name;
        int status;
        std::function<void(server::TUlvoWebClient&)> run;
    } calls[] = {
        {"list", 200, [](auto& c) { c.RESTGetList("ScorelonPunt", "", "Limit=0"); }},
        {"json", 200, [](auto& c) { c.RESTGetJSON("LesGroepKandidaat", "", "Limit=0"); }},
        {"post", 201, [&](auto& c) { c.RESTPost("ScorelonPunt", object); }},
        {"put", 200, [&](auto& c) { c.RESTPut("ScorelonPunt", "1", object); }},
        {"delete", 200, [](auto& c) { c.RESTDelete("ScorelonPunt", "1"); }},
    };
    for (const Call& call : calls) {
        for (const char* body : bodies) {
            // The 20 iterations share the same expectation lines, so the trace names the verb and
            // body of a failing one.
            SCOPED_TRACE(std::string(call.name) + " " + body);
            script->Reply(call.status, body);
            // Failure hands back the message of what the call throws, so the expectation can test
            // its text.
            const std::string message = Failure([&] { call.run(*client); });
            // rfind with start position 0 can only match at 0, so this is a starts-with test.
            EXPECT_EQ(message.rfind("De website meldde een fout bij ", 0), 0u) << message;
        }
    }
    // A genuine success still passes its data through, which shows the loop above does not simply
    // fail every reply.
    script->Reply(200, R"({"success":true,"data":[{"ID":1}]})");
    EXPECT_EQ(client->RESTGetList("ScorelonPunt", "", ""), Json::array({{{"ID", 1}}}));
    // The full text names the action and the quoted resource, then adds the website's message
    // after ": ". The empty data array plays no part.
    script->Reply(200, R"({"success":false,"message":"Databank bezet","data":[]})");
    EXPECT_EQ(Failure([&] { client->RESTGetList("ScorelonPunt", "", ""); }),
              "De website meldde een fout bij het ophalen van \"ScorelonPunt\": Databank bezet");
}

TEST_F(WebFaultsTest, DeletingWhatIsGoneAlreadyCountsAsDeleted) {
    // A DELETE that gets a 404 returns nullopt instead of throwing; the third argument is the
    // status text.
    script->Reply(404, R"({"success":false,"message":"Record not found"})", "Not Found");
    EXPECT_EQ(client->RESTDelete("scorelontoets", "12"), std::nullopt);
    // Only the 404 is read as done: a 403 on the same DELETE still throws with its code.
    script->Reply(403, R"({"success":false,"message":"Geen toegang"})", "Forbidden");
    EXPECT_EQ(Failure([&] {
                  client->RESTDelete("scorelontoets", "12");
              }).rfind("Request failed with code 403", 0),
              0u);
    script->Reply(404, "", "Not Found");
    EXPECT_EQ(Failure([&] {
                  client->RESTGetStream("scorelontoets", "12", "");
              }).rfind("Request failed with code 404", 0),
              0u)
        << "only a DELETE reads 404 as done";
}

// The flag is true only where the request may have reached the server but its outcome cannot be
// read: 502 or 504, a dropped connection or time-out, or a 201 that cannot be parsed or has no
// data. It is false when nothing was sent or the server gave a clear answer.
TEST_F(WebFaultsTest, APostIsUnconfirmedOnlyWhenItMayHaveBeenStored) {
    const Json object = {{"Naam", "x"}};
    struct Case {
        const char* name;
        std::function<void(testsupport::Script&)> reply;
        bool throws;
        bool unconfirmed;
    } cases[] = {
        {"stored", [](auto& s) { s.Reply(201, R"({"data":[{"ID":4294967301}]})"); }, false, false},
        {"refused connection", [](auto& s) { s.Unsent(); }, true, false},
        {"error reply", [](auto& s) { s.Reply(500, R"({"success":false})"); }, true, false},
        {"gateway time-out", [](auto& s) { s.Reply(504, "", "Gateway Timeout"); }, true, true},
        {"bad gateway", [](auto& s) { s.Reply(502, "", "Bad Gateway"); }, true, true},
        {"failure reply", [](auto& s) { s.Reply(200, R"({"success":false})"); }, true, false},
        {"connection dropped", [](auto& s) { s.Lost(); }, true, true},
        {"time-out", [](auto& s) { s.Lost(true, "Operation timed out"); }, true, true},
        {"unreadable 201", [](auto& s) { s.Reply(201, R"({"data":[{"ID")"); }, true, true},
        {"201 without data", [](auto& s) { s.Reply(201, R"({"ok":1})"); }, true, true},
    };
    // Nothing resets the client between cases. "failure reply" (false) follows "bad gateway"
    // (true), so each POST must set the flag afresh.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.reply(*script);
        if (c.throws) {
            EXPECT_THROW(client->RESTPost("scorelonbron", object), opf::Exception);
        } else {
            // 4294967301 is 2^32 + 5, so an ID cut to 32 bits would come back as 5.
            EXPECT_EQ(client->RESTPost("scorelonbron", object), Json({{"ID", 4294967301}}))
                << "IDs are 64-bit";
        }
        EXPECT_EQ(client->LastPostUnconfirmed(), c.unconfirmed);
    }
}

TEST_F(WebFaultsTest, ATimeOutTellsInDutchWhatCouldNotBeDone) {
    testsupport::LogCapture log;
    // The 5-second total time-out gives the "5 seconden" below. The later Lost(true) calls carry
    // no text and still produce it, so the number is not taken from the transport's error text.
    server::HttpTransportOptions options;
    options.totalTimeoutSec = 5;
    client->Transport().SetOptions(options);

    script->Lost(true, "Operation timed out after 5000 milliseconds with 7 bytes received");
    EXPECT_EQ(Failure([&] { client->RESTGetList("scorelongroep", "", "Scorelon=1"); }),
              "De website gaf binnen 5 seconden geen volledig antwoord: het ophalen van "
              "\"scorelongroep\" is niet gelukt.");
    // The user sees only the Dutch sentence; the transport's own wording must appear in the log at
    // error level.
    EXPECT_TRUE(log.Contains(opf::lsError, "Operation timed out after 5000 milliseconds"))
        << "the technical cause goes to the log";

    script->Lost(true);
    // A timed-out POST throws the unconfirmed variant, and its text goes on with a hint after
    // "Misschien", so only the start is compared.
    const std::string post = Failure<server::EUlvoWebUnconfirmed>([&] {
        client->RESTPost("ScorelonPunt", Json{{"ToetsID", 1}});
    });
    EXPECT_EQ(post.rfind("De website gaf binnen 5 seconden geen volledig antwoord: het toevoegen "
                         "aan \"ScorelonPunt\" is niet gelukt. Misschien",
                         0),
              0u)
        << post;

    script->Lost(true);
    // RESTPutID puts the numeric ID into the quoted path, again above the 32-bit range.
    EXPECT_EQ(Failure([&] { client->RESTPutID("ScorelonPunt", 4294967301, Json::object()); }),
              "De website gaf binnen 5 seconden geen volledig antwoord: het bewaren van "
              "\"ScorelonPunt/4294967301\" is niet gelukt.");

    script->Lost(true);
    // A remote call's message uses a generic phrase instead of the action or method name.
    EXPECT_EQ(Failure([&] { client->CallRPC("ScorelonAPI", "SetRapportPunten", Json::array()); }),
              "De website gaf binnen 5 seconden geen volledig antwoord: de aanvraag aan de "
              "website is niet gelukt.");
}

// File names go into the multipart filename header. A backslash goes before each quote and each
// backslash, and CR, LF and tab become underscores. For example, a\".txt is sent as a\\\".txt, and
// the CR LF in the fourth name becomes "__", so no name can end the header line.
TEST_F(WebFaultsTest, UploadNamesAreQuotedSoTheyCannotChangeTheRequest) {
    testsupport::TempFolder folder{"upload"};
    struct Case {
        const char* name;
        const char* header;
    } cases[] = {
        {"cijfers.txt", "filename=\"cijfers.txt\"\r\n"},
        {"a\"b.txt", "filename=\"a\\\"b.txt\"\r\n"},
        {"a\\\".txt", "filename=\"a\\\\\\\".txt\"\r\n"},
        {"x\r\nContent-Type: text-evil.txt", "filename=\"x__Content-Type: text-evil.txt\"\r\n"},
        {"tab\there.txt", "filename=\"tab_here.txt\"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder.File(c.name).string();
        // Each file gets some content so there is a body part to inspect.
        std::ofstream(file) << "inhoud";
        script->Reply(200, R"({"success":true})");
        // The document ID 5000000000 is above 2^32 and must appear whole as D_ID in the address.
        client->UploadDocument(5000000000, file);
        const server::HttpRequest& sent = script->Last();
        EXPECT_NE(sent.url.find("D_ID=5000000000"), std::string::npos) << sent.url;
        const std::string& body = *sent.body;
        const auto at = body.find("filename=");
        ASSERT_NE(at, std::string::npos);
        // The substring runs from "filename=" through the first CR LF after it (+2 keeps the CR
        // LF). An unescaped line break in the name would end it early and fail the comparison.
        EXPECT_EQ(body.substr(at, body.find("\r\n", at) + 2 - at), c.header);
        // The injected header must appear nowhere in the body, not just on the filename line.
        EXPECT_EQ(body.find("\r\nContent-Type: text-evil"), std::string::npos);
    }
}

}  // namespace

// The REST side of the web client against a scripted transport: addresses,
// reply envelopes, error texts, cookie and credential rules.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "opf/exceptions.h"
#include "server/web/serverexceptions.h"
#include "server/web/ulvowebclient.h"
#include "support/scripted_transport.h"

namespace {

using server::Json;
using server::TUlvoWebClient;

// Every REST address is the client's base plus this fixed path.
const std::string kRest =
    std::string(testsupport::ScriptedClientTest::kBase) + "bin/server.fcgi/REST/";

class RestTest : public testsupport::ScriptedClientTest {
protected:
    /// A login that receives the session cookie and keeps the credentials.
    void LogIn(const std::string& cookie = "sess-1") {
        // The login reply must hold userid, name and lastlogin (RpcTest shows that a missing name
        // throws), and it sets the session cookie.
        script->Reply(200, R"({"result":{"UserData":{"userid":7,"name":"Jan","lastlogin":"x"}}})",
                      "OK", {{"FPWebSession", cookie}});
        // A fatal assertion inside a helper returns only from the helper, so the calling test goes
        // on even if the login failed.
        ASSERT_TRUE(client->Authenticate("docent", "geheim"));
    }
};

// A trailing file name such as index.html, or Start.HTML?x=1, is dropped and the letter case is
// kept. An address ending in a bare segment, or an empty one, is refused.
TEST_F(RestTest, BaseAddressFollowsTheAddressRules) {
    struct Case {
        const char* url;
        const char* base;  // nullptr: refused
    } cases[] = {
        {"https://s.example/leraar/index.html", "https://s.example/leraar/"},
        {"https://s.example/LERAAR/Start.HTML?x=1", "https://s.example/LERAAR/"},
        {"https://s.example/leraar/", "https://s.example/leraar/"},
        {"https://s.example/leraar", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        // A fresh client per case keeps one case's refusal from affecting the next; it first gets
        // kBase as a valid base.
        TUlvoWebClient fresh(testsupport::MakeScript().second);
        fresh.SetURL(kBase);
        if (c.base == nullptr) {
            // After a refusal, URL() reports the refused text while BaseURL keeps the old base.
            // Setting that same text again does not throw, so an unchanged address is checked
            // before it is validated.
            EXPECT_EQ(Failure([&] { fresh.SetURL(c.url); }),
                      std::string("Ongeldige URL : ") + c.url);
            EXPECT_EQ(fresh.URL(), c.url);
            EXPECT_EQ(fresh.BaseURL(), kBase) << "the old base stays";
            EXPECT_NO_THROW(fresh.SetURL(c.url)) << "the same address again does nothing";
        } else {
            fresh.SetURL(c.url);
            EXPECT_EQ(fresh.BaseURL(), c.base) << c.url;
        }
    }
}

TEST_F(RestTest, AddressesOfResources) {
    // Without an ID the resource ends in "/" and the query follows "?". With an ID and an empty
    // query, the address is "resource/ID" with no "?".
    EXPECT_EQ(client->RESTURL("Leerling", "", "Klas=12&Limit=0"),
              kRest + "Leerling/?Klas=12&Limit=0");
    EXPECT_EQ(client->RESTURL("scorelon", "5", ""), kRest + "scorelon/5");
    EXPECT_EQ(client->RouterURL(), std::string(kBase) + "bin/server.fcgi/RPC/ROUTER/");
    EXPECT_EQ(client->APIDescriptionURL(),
              std::string(kBase) + "bin/server.fcgi/RPC/API/?extended=y&skipconfig=1");
}

// The status, body and error table drives one GET per case. Error texts re-serialise the body:
// {"data": {}} is quoted as {"data":{}}. The key must be exactly "data", so "Data" fails. A 404
// appends the body after "content:\n " only when there is one. A 204 is read as not found.
TEST_F(RestTest, ListRepliesAndTheirErrors) {
    struct Case {
        int status;
        const char* body;
        std::string error;  // empty: an empty array comes back
    } cases[] = {
        {200, R"({"data": [], "success": true})", ""},
        {200, R"({"data": {}})",
         R"(Not a valid response object (data element is not array): {"data":{}})"},
        {200, "[1]", "Not a response object : [1]"},
        {200, "", "Not a response object : "},
        {200, R"({"Data": []})", R"(Not a valid response object (no data element) : {"Data":[]})"},
        {404, R"({"success":false,"message":"weg"})",
         "Request failed with code 404, message: Not Found, content:\n "
         "{\"success\":false,\"message\":\"weg\"}"},
        {404, "", "Request failed with code 404, message: Not Found"},
        {204, "", "Not found : Leerling"},
        {-1, "",
         "GET " + kRest +
             "Leerling/?Limit=0 got no complete reply (no connection): "
             "Connection refused"},
    };
    for (const Case& c : cases) {
        // Clearing the record lets the size check prove exactly one request per call: no retry at
        // the default attempt count.
        script->requests.clear();
        if (c.status < 0) {
            script->Unsent();
        } else {
            script->Reply(c.status, c.body, c.status == 404 ? "Not Found" : "OK");
        }
        if (c.error.empty()) {
            EXPECT_EQ(client->RESTGetList("Leerling", "", "Limit=0"), Json::array());
        } else {
            EXPECT_EQ(Failure([&] { client->RESTGetList("Leerling", "", "Limit=0"); }), c.error);
        }
        // These checks run after failures too. Every GET, even a refused one, is recorded with no
        // body and only the JSON content type.
        ASSERT_EQ(script->requests.size(), 1u);
        const server::HttpRequest& sent = script->Last();
        EXPECT_EQ(sent.method, "GET");
        EXPECT_EQ(sent.url, kRest + "Leerling/?Limit=0");
        EXPECT_FALSE(sent.body.has_value());
        EXPECT_EQ(sent.headers, std::vector<std::string>{"Content-type: application/json"});
    }
}

// Bodies that are not JSON raise the parser's own exception, not an envelope error. This covers
// HTML, a number beyond double range (1e400), and 100000 levels of nesting.
TEST_F(RestTest, ReplyThatIsNotJsonRaisesTheJsonReadersError) {
    script->Reply(200, "<html>kapot</html>");
    EXPECT_THROW(client->RESTGetList("scorelon", "", ""), server::EJSONParser);
    script->Reply(200, R"({"data":[{"ID":1e400}]})");
    EXPECT_THROW(client->RESTGetList("scorelon", "", ""), server::EJSONParser);
    script->Reply(200, std::string(100000, '[') + std::string(100000, ']'));
    EXPECT_THROW(client->RESTGetList("scorelon", "", ""), server::EJSONParser);
}

// A POST needs a 201 whose data array holds exactly one object, which is returned. The texts
// separate an empty body (shown as "<nil>"), a non-object, a missing data member and a wrong
// count. Any other status fails: the website's message is shown when the body is an error object,
// and the raw body otherwise.
TEST_F(RestTest, PostRepliesAndTheirErrors) {
    struct Case {
        int status;
        const char* body;
        std::string error;  // empty: {"ID":17} comes back
    } cases[] = {
        {201, R"({"data":[{"ID":17}]})", ""},
        {201, R"({"data":[]})", R"(No valid REST response (wrong data count): {"data":[]})"},
        {201, R"({"data":[{"ID":1},{"ID":2}]})",
         R"(No valid REST response (wrong data count): {"data":[{"ID":1},{"ID":2}]})"},
        {201, R"({"data":[5]})", R"(No valid REST response (not an object in data): {"data":[5]})"},
        {201, "", "Not a valid REST response : <nil>"},
        {201, "[1]", "Not a valid REST response : [1]"},
        {201, R"({"ok":1})", R"(Not a valid REST response  (no data): {"ok":1})"},
        {200, R"({"success":false,"message":"Naam ontbreekt"})",
         "REST Call failed with code 200 (expected: 201):\nNaam ontbreekt"},
        {200, R"({"data":[{"ID":1}]})",
         "REST Call failed with code 200 (expected: 201):\n{\"data\":[{\"ID\":1}]}"},
        {-1, "",
         "POST " + kRest +
             "scorelon/ got no complete reply (no connection): "
             "Connection refused"},
    };
    // Every case, including the refused connection, sends this body; it is checked as compact JSON
    // after each one.
    const Json sent = Json{{"Naam", "6A wiskunde"}, {"Schooljaar", 2024}};
    for (const Case& c : cases) {
        if (c.status < 0) {
            script->Unsent();
        } else {
            script->Reply(c.status, c.body, "Created");
        }
        if (c.error.empty()) {
            EXPECT_EQ(client->RESTPost("scorelon", sent), Json({{"ID", 17}}));
        } else {
            EXPECT_EQ(Failure([&] { client->RESTPost("scorelon", sent); }), c.error);
        }
        // Even after Unsent the transport has recorded the request, so Last() still shows the
        // POST.
        EXPECT_EQ(script->Last().method, "POST");
        EXPECT_EQ(script->Last().url, kRest + "scorelon/");
        EXPECT_EQ(script->Last().body, R"({"Naam":"6A wiskunde","Schooljaar":2024})");
    }
}

// A PUT accepts 200 and 304. A 304 has no body, so the sent object itself comes back. A 201 is
// refused, and the message lists the accepted codes.
TEST_F(RestTest, PutAcceptsNotModifiedAndChecksTheEnvelope) {
    const Json sent = Json{{"Naam", "Nieuw"}};
    script->Reply(304, "", "Not Modified");
    EXPECT_EQ(client->RESTPut("scorelon", "12", sent), sent);
    EXPECT_EQ(script->Last().method, "PUT");
    EXPECT_EQ(script->Last().url, kRest + "scorelon/12");

    script->Reply(200, R"({"data":[{"ID":12,"Naam":"Nieuw"}]})");
    // RESTPutID turns the number 12 into the same "scorelon/12" address that RESTPut builds from
    // the text.
    EXPECT_EQ(client->RESTPutID("scorelon", 12, sent), Json({{"ID", 12}, {"Naam", "Nieuw"}}));
    EXPECT_EQ(script->Last().url, kRest + "scorelon/12");

    script->Reply(201, R"({"data":[{"ID":12}]})");
    EXPECT_EQ(Failure([&] { client->RESTPut("scorelon", "12", sent); }),
              "REST Call failed with code 201 (expected: 200,304):\n{\"data\":[{\"ID\":12}]}");
    script->Unsent();
    EXPECT_EQ(
        Failure([&] { client->RESTPut("scorelon", "12", sent); }),
        "PUT " + kRest + "scorelon/12 got no complete reply (no connection): Connection refused");
}

// A 204 gives nullopt and the DELETE sends no body. A 200 object is returned as it is. A 200 body
// that is valid JSON but not an object raises a conversion error, not a parser error.
TEST_F(RestTest, DeleteRepliesAndTheirErrors) {
    script->Reply(204, "", "No Content");
    EXPECT_FALSE(client->RESTDelete("ScorelonPunt", "9").has_value());
    EXPECT_EQ(script->Last().method, "DELETE");
    EXPECT_EQ(script->Last().url, kRest + "ScorelonPunt/9");
    EXPECT_FALSE(script->Last().body.has_value());

    script->Reply(200, R"({"success":true})");
    EXPECT_EQ(client->RESTDelete("ScorelonPunt", "9"), Json({{"success", true}}));

    script->Reply(200, "[1]");
    EXPECT_THROW(client->RESTDelete("ScorelonPunt", "9"), opf::EConvertError);

    script->Unsent();
    EXPECT_EQ(Failure([&] { client->RESTDelete("ScorelonPunt", "9"); }),
              "DELETE " + kRest +
                  "ScorelonPunt/9 got no complete reply (no connection): Connection refused");
}

// An error needs the boolean false and a message member. The out-parameter starts as "stale" and
// must still end up holding only a string message, or "" in every other case. A numeric message
// therefore counts as an error with an empty text.
TEST_F(RestTest, ErrorObjectsAreRecognised) {
    struct Case {
        const char* reply;
        bool isError;
        const char* message;
    } cases[] = {
        {R"({"success":false,"message":"Fout"})", true, "Fout"},
        {R"({"success":false,"message":""})", true, ""},
        {R"({"success":false})", false, ""},
        {R"({"message":"Fout"})", false, ""},
        {R"({"success":"false","message":"Fout"})", false, ""},
        {R"({"success":false,"message":5})", true, ""},
        {"geen json", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        std::string message = "stale";
        EXPECT_EQ(TUlvoWebClient::GetErrorMessage(c.reply, message), c.isError) << c.reply;
        EXPECT_EQ(message, c.message) << c.reply;
    }
}

// Before a login nothing is attached. After it, each REST call carries basic auth and the cookie
// received at login.
TEST_F(RestTest, CredentialsAndCookieTravelWithRestCalls) {
    script->Reply(200, R"({"data":[]})");
    client->RESTGetList("scorelon", "", "");
    EXPECT_FALSE(script->Last().basicAuth) << "no credentials before a login";
    EXPECT_TRUE(script->Last().cookies.empty()) << "no cookie before one was received";

    LogIn("sess-1");
    // This REST reply offers a new cookie, but the session must stay sess-1; only the remote-call
    // reply below replaces it.
    script->Reply(200, R"({"data":[]})", "OK", {{"FPWebSession", "from-rest"}});
    client->RESTGetList("scorelon", "", "");
    const server::HttpRequest& sent = script->Last();
    EXPECT_TRUE(sent.basicAuth);
    EXPECT_EQ(sent.user, "docent");
    EXPECT_EQ(sent.password, "geheim");
    ASSERT_EQ(sent.cookies.size(), 1u);
    EXPECT_EQ(sent.cookies[0], (std::pair<std::string, std::string>{"FPWebSession", "sess-1"}));
    EXPECT_EQ(client->SessionID(), "sess-1") << "a REST reply never changes the session";

    script->Reply(200, R"({"result":1})", "OK", {{"FPWebSession", "sess-2"}});
    client->CallRPC("ScorelonAPI", "Ping", Json::array());
    EXPECT_EQ(client->SessionID(), "sess-2") << "a remote-call reply does";
}

// With another cookie name set, FPWebSession in the same reply is ignored.
TEST_F(RestTest, OtherCookieNamesAndFailedLoginsKeepTheSession) {
    client->SetSessionCookieName("MySession");
    script->Reply(200, R"({"result":1})", "OK", {{"FPWebSession", "x"}, {"MySession", "m1"}});
    client->CallRPC("A", "B", Json::array());
    EXPECT_EQ(client->SessionID(), "m1");

    // A 500 throws, and its cookie is not read. The failed request itself still sent the stored
    // MySession cookie.
    script->Reply(500, R"({"result":1})", "Internal Server Error", {{"MySession", "m2"}});
    EXPECT_THROW(client->CallRPC("A", "B", Json::array()), server::EUlvoWebClient);
    EXPECT_EQ(client->SessionID(), "m1") << "only a successful exchange reads the cookie";
    EXPECT_EQ(script->Last().cookies.at(0).first, "MySession");
}

// HTTPRequest returns true only on a 200. It appends the reply to the response string rather than
// replacing it, and leaves the string untouched on failure. The default is one attempt. With three
// attempts, two 500s and then a 200 give three requests and add only "fine".
TEST_F(RestTest, PlainExchangeRepeatsOnlyWithinAttempts) {
    std::string response = "old:";
    script->Reply(500, "busy");
    EXPECT_FALSE(client->HTTPRequest(kBase, nullptr, response));
    EXPECT_EQ(script->requests.size(), 1u);
    EXPECT_EQ(response, "old:");

    client->SetAttempts(3);
    script->requests.clear();
    script->Reply(500, "busy").Reply(500, "busy").Reply(200, "fine");
    EXPECT_TRUE(client->HTTPRequest(kBase, nullptr, response));
    EXPECT_EQ(script->requests.size(), 3u);
    EXPECT_EQ(response, "old:fine");
    EXPECT_EQ(script->Last().method, "GET");

    const std::string body = "a=1";
    script->Reply(201, "created");
    // Passing a body turns the request into a POST, and then a 201 also counts as failure.
    EXPECT_FALSE(client->HTTPRequest(kBase, &body, response)) << "only 200 succeeds";
    EXPECT_EQ(script->Last().method, "POST");
    EXPECT_EQ(script->Last().body, body);
    EXPECT_EQ(script->Last().headers, std::vector<std::string>{"Content-Type: text/html"})
        << "read by the website as it stands, never as form fields";
}

}  // namespace

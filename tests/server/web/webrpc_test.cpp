// Remote calls, the API description and the login of the web client against
// a scripted transport.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "opf/datetime.h"
#include "opf/fixed.h"
#include "server/web/serverexceptions.h"
#include "server/web/ulvowebclient.h"
#include "support/scripted_transport.h"

namespace {

using server::Json;
using server::TUlvoWebClient;

// Every remote call and login in this file posts to this address.
const std::string kRouterUrl =
    std::string(testsupport::ScriptedClientTest::kBase) + "bin/server.fcgi/RPC/ROUTER/";

class RpcTest : public testsupport::ScriptedClientTest {
protected:
    // The clock is declared before useClock, so it is built first and outlives the scope that
    // installs it. That makes opf::Now() fixed for the login test below.
    opf::FixedClock clock{opf::DateTime::Encode(2024, 10, 7, 9, 15)};
    opf::ScopedClock useClock{clock};
};

// The counter rises even for a call that never reached the server. The refused call took tid 1, so
// the successful one sends "tid":2 and the counter reads 2.
TEST_F(RpcTest, EnvelopeCountsEveryCallAlsoFailedOnes) {
    script->Unsent();
    EXPECT_EQ(Failure([&] { client->CallRPC("ScorelonAPI", "Ping", Json::array({1})); }),
              "POST " + kRouterUrl + " got no complete reply (no connection): Connection refused");
    script->Reply(200, R"({"result":"pong"})");
    EXPECT_EQ(client->CallRPC("ScorelonAPI", "Ping", Json::array({1, "a"})), Json("pong"));
    EXPECT_EQ(client->RPCCounter(), 2);
    const server::HttpRequest& sent = script->Last();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url, kRouterUrl);
    EXPECT_EQ(sent.body,
              R"({"action":"ScorelonAPI","method":"Ping","data":[1,"a"],"type":"rpc","tid":2})");
}

// Any non-200 status gives a generic text naming the router address, whatever the body. A result,
// even null, is returned as it is, and "error":null is ignored. Only an error object with a
// non-empty message gives "Server responded with error". Any other error value, and anything that
// is not an object, is reported with its JSON.
TEST_F(RpcTest, RepliesAndTheirErrors) {
    struct Case {
        int status;
        const char* reply;
        const char* error;  // nullptr: the result below
        Json result;
        // Only the error with a usable message fills WebsiteMessage; every other case expects it
        // empty.
        std::string website = {};  // the error's WebsiteMessage
    } cases[] = {
        {200, R"({"result":null})", nullptr, nullptr},
        {200, R"({"result":{"a":1},"tid":1})", nullptr, Json{{"a", 1}}},
        {200, R"({"error":null,"result":5})", nullptr, 5},
        {200, R"({"x":1})", R"(JSON response contains no result :{"x":1})", {}},
        {200,
         R"({"error":{"message":"Gebruikersnaam ongeldig"}})",
         "Server responded with error: Gebruikersnaam ongeldig",
         {},
         "Gebruikersnaam ongeldig"},
        {200, R"({"error":{"message":""}})", R"(Invalid JSON RPC error : {"message":""})", {}},
        {200, R"({"error":{"code":3}})", R"(Invalid JSON RPC error : {"code":3})", {}},
        {200, R"({"error":"kapot"})", R"(Invalid JSON RPC error : "kapot")", {}},
        {200, "[1]", "Invalid JSON RPC Response: [1]", {}},
        {200, "", "Invalid JSON RPC Response: ", {}},
        {500, R"({"result":1})", nullptr, {}},
    };
    for (const Case& c : cases) {
        script->Reply(c.status, c.reply);
        if (c.status != 200) {
            EXPECT_EQ(Failure([&] { client->CallRPC("A", "M", Json::array()); }),
                      "Request to website \"" + kRouterUrl + "\" failed.");
        } else if (c.error == nullptr) {
            EXPECT_EQ(client->CallRPC("A", "M", Json::array()), c.result) << c.reply;
        } else {
            EXPECT_EQ(Failure([&] { client->CallRPC("A", "M", Json::array()); }), c.error);
            // The same reply is queued again so that a second call can be caught as EUlvoWebClient
            // and its WebsiteMessage read.
            script->Reply(c.status, c.reply);
            try {
                client->CallRPC("A", "M", Json::array());
            } catch (const server::EUlvoWebClient& e) {
                EXPECT_EQ(e.WebsiteMessage(), c.website) << c.reply;
            }
        }
    }
    // A body that cannot be parsed raises the parser's exception, not an RPC error.
    script->Reply(200, "{kapot");
    EXPECT_THROW(client->CallRPC("A", "M", Json::array()), server::EJSONParser);
}

TEST_F(RpcTest, ArgumentsBecomeAnArrayAndPointersAreRefused) {
    script->Reply(200, R"({"result":true})");
    const std::string text = "tekst";
    // A char becomes a one-character string and a Fixed becomes the number 12.5.
    client->CallRPCArgs("ScorelonAPI", "Args", {3, true, text, opf::Fixed::Parse("12.5"), 'x'});
    EXPECT_EQ(Json::parse(*script->Last().body)["data"],
              Json::parse(R"([3,true,"tekst",12.5,"x"])"));

    int value = 0;
    const int* pointer = &value;
    // Positions count from zero: the pointer is the third argument. The refusal comes before
    // sending, so only the first call's request is recorded.
    EXPECT_EQ(Failure([&] {
                  client->CallRPCArgs("A", "M", {3, true, pointer});
              }),
              "Unsupported argument type at pos 2 : 5");
    EXPECT_EQ(script->requests.size(), 1u) << "nothing is sent";
}

TEST_F(RpcTest, MethodNamesSplitAtTheFirstPoint) {
    script->Reply(200, R"({"result":1})").Reply(200, R"({"result":1})");
    // The split is at the first point only, so "Actie.Methode.Deel" gives the method
    // "Methode.Deel". A name without a point gets an empty action.
    client->CallRPCMethod("Actie.Methode.Deel", Json::array());
    Json body = Json::parse(*script->Last().body);
    EXPECT_EQ(body["action"], "Actie");
    EXPECT_EQ(body["method"], "Methode.Deel");
    client->CallRPCMethodArgs("Alleen", {1});
    body = Json::parse(*script->Last().body);
    EXPECT_EQ(body["action"], "");
    EXPECT_EQ(body["method"], "Alleen");
}

TEST_F(RpcTest, ApiDescriptionIsReadFromAScriptAssignment) {
    // The JSON after "=" is read, and the trailing ";" is tolerated. The entry 5 is skipped, which
    // leaves three items in reply order. "JTSTRING" is read as jtString regardless of case. The
    // unknown "jtWhatever" is shown as -1. An optional parameter is shown in brackets. A paramdefs
    // object instead of an array leaves Logout without parameters.
    script->Reply(200, R"(var ULVO_API =
        {"url":"/leraar/bin/server.fcgi/RPC/ROUTER/","actions":{
          "UlvoUserAPI":[{"name":"Authenticate","len":3,"paramdefs":[
              {"name":"user","type":"JTSTRING","required":true},
              {"name":"opts","type":"jtWhatever","required":false}]},
            5,
            {"name":"Logout","len":0,"paramdefs":{"ignored":true}}],
          "ScorelonAPI":[{"name":"SetRapportPunten","len":1}]}};
    )");
    ASSERT_TRUE(client->ReloadAPI()) << client->LastAPIError();
    EXPECT_EQ(script->Last().method, "GET");
    EXPECT_EQ(script->Last().url,
              std::string(kBase) + "bin/server.fcgi/RPC/API/?extended=y&skipconfig=1");
    EXPECT_EQ(client->APIURL(), "/leraar/bin/server.fcgi/RPC/ROUTER/");
    server::TServerAPI& api = client->API();
    ASSERT_EQ(api.Count(), 3);
    EXPECT_EQ(api.Items(0).GetDescription(true),
              "UlvoUserAPI.Authenticate(user: jtString, [opts: -1])");
    EXPECT_FALSE(api.Items(1).HasParams());
    // With no parameter definitions the description falls back to the len value.
    EXPECT_EQ(api.Items(2).GetDescription(false), "SetRapportPunten(1 arguments)");
    // Matching ignores case. An empty action matches any action, but a given action must match, so
    // "ScorelonAPI"/"Logout" gives -1.
    EXPECT_EQ(api.IndexOfMethod("scorelonapi", "SETRAPPORTPUNTEN"), 2);
    EXPECT_EQ(api.IndexOfMethod("", "logout"), 1);
    EXPECT_EQ(api.IndexOfMethod("ScorelonAPI", "Logout"), -1);

    script->Reply(200, R"({"url":"/r","actions":{}})");
    ASSERT_TRUE(client->ReloadAPI()) << "a reply without \"=\" is read whole";
    // Reloading replaces the whole description, so the earlier three items do not survive an empty
    // one.
    EXPECT_EQ(client->API().Count(), 0) << "the old description is gone";
}

TEST_F(RpcTest, ApiDescriptionErrors) {
    struct Case {
        const char* reply;
        const char* error;
    } cases[] = {
        {"[1]", "Invalid GET API response: no API object"},
        {R"({"actions":{}})", "Invalid GET API response: no url"},
        {R"({"url":5,"actions":{}})", "Invalid GET API response: no url"},
        {R"({"url":"/r"})", "Invalid GET API response: no actions"},
        {R"({"url":"/r","actions":{"A":{"name":"m","len":0}}})",
         "Invalid API Description : no actions array"},
        {R"({"url":"/r","actions":{"A":[{"len":1}]}})", R"(Invalid API Description : {"len":1})"},
        {R"({"url":"/r","actions":{"A":[{"name":"m","len":"1"}]}})",
         R"(Invalid API Description : {"name":"m","len":"1"})"},
        {R"({"url":"/r","actions":{"A":[{"name":"m","len":1,"paramdefs":[{"name":"a","type":"jtString"}]}]}})",
         R"(Invalid API parameter description: {"name":"a","type":"jtString"})"},
        {R"({"url":"/r","actions":{"A":[{"name":"m","len":1,"paramdefs":[{"name":"a","type":"jtString","required":true},{"name":"A","type":"jtNumber","required":true}]}]}})",
         R"(Duplicate parameter name : "A")"},
    };
    // GetAPI throws each text. ReloadAPI returns false and stores the same text in LastAPIError.
    // Parameter names are unique ignoring case, so "a" and "A" clash.
    for (const Case& c : cases) {
        script->Reply(200, c.reply);
        server::TServerAPI api;
        std::string router;
        EXPECT_EQ(Failure([&] { client->GetAPI(api, router); }), c.error);
        script->Reply(200, c.reply);
        EXPECT_FALSE(client->ReloadAPI());
        EXPECT_EQ(client->LastAPIError(), c.error);
    }
    // A transport failure also ends in LastAPIError, with the transport's own text included.
    script->Unsent("SSL certificate problem: self-signed certificate");
    EXPECT_FALSE(client->ReloadAPI());
    EXPECT_NE(client->LastAPIError().find("self-signed certificate"), std::string::npos);
}

TEST_F(RpcTest, ApiCollections) {
    server::TServerAPI api;
    server::TServerAPIItem& first = api.AddItem();
    first.Action = "B";
    first.Method = "zeta";
    first.Params().AddParamDef("x", server::jtNumber).Required = false;
    EXPECT_EQ(Failure([&] { first.Params().AddParamDef("X", server::jtString); }),
              "Duplicate parameter name : \"X\"");
    // A refused duplicate leaves the list unchanged. FindParamDef matches "X" to "x" ignoring
    // case.
    EXPECT_EQ(first.Params().Count(), 1) << "a refused name adds nothing";
    EXPECT_EQ(Failure([&] { first.Params().ParamDefByName("q"); }), "Unknown parameter : \"q\"");
    EXPECT_EQ(first.Params().FindParamDef("X")->Name(), "x");
    // A definition added without a name is shown by its type name.
    EXPECT_EQ(first.Params().Add().DisplayName(), "TAPIParamDef");
    EXPECT_EQ(Failure([&] { first.Params().Items(1).SetName("x"); }),
              "Duplicate parameter name : \"x\"");

    server::TServerAPIItem& second = api.AddItem();
    second.Action = "a";
    second.Method = "Alpha";
    second.ArgCount = 2;
    api.AddItem().Assign(first);
    // The copy keeps the optional "x" in brackets. The unnamed definition is listed as ":
    // jtString".
    EXPECT_EQ(api.Items(2).GetDescription(true), "B.zeta([x: jtNumber], : jtString)");
    server::TServerAPIItem plain;
    plain.Action = "a";
    plain.Method = "Alpha";
    second.Params().Add();
    // Assign copies from a source with no definitions, which clears them and sets ArgCount from 2
    // back to 0.
    second.Assign(plain);
    EXPECT_FALSE(second.HasParams()) << "a source without definitions drops them";
    EXPECT_EQ(second.ArgCount, 0);

    std::vector<std::string> names;
    // Action names come back sorted ignoring case and without the duplicate "B".
    api.GetActions(names);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "B"}));
    std::vector<const server::TServerAPIItem*> items;
    // GetMethods replaces the vector's contents, matches "b" to "B", and lists the two identical
    // "zeta" items once.
    api.GetMethods("b", names, &items);
    EXPECT_EQ(names, std::vector<std::string>{"zeta"});
    EXPECT_EQ(items.size(), 1u);
    // Two items match; index 2, the later one, is returned.
    EXPECT_EQ(api.IndexOfMethod("b", "ZETA"), 2) << "searched from the last item";
}

TEST_F(RpcTest, LoginSendsTheCredentialsAndReadsTheUserData) {
    script->Reply(
        200, R"({"result":{"UserData":{"userid":7,"name":"Jan Peeters","lastlogin":"1/09/2024"},
                                     "SessionConfig":{"SessionTimeOut":30}}})");
    EXPECT_TRUE(client->Authenticate("docent", "p\"w"));
    // The password's quote is escaped inside the JSON. The options object follows user and
    // password, and the first call uses tid 1.
    EXPECT_EQ(
        script->Last().body,
        R"({"action":"UlvoUserAPI","method":"Authenticate","data":["docent","p\"w",)"
        R"({"skipMenu":true,"skipRights":true,"skipSessonConfig":true}],"type":"rpc","tid":1})");
    EXPECT_EQ(client->UserID(), 7);
    EXPECT_EQ(client->UserName(), "Jan Peeters");
    // "1/09/2024" is read day first, giving 1 September 2024.
    EXPECT_EQ(client->LastLogin(), opf::DateTime::EncodeDate(2024, 9, 1));
    EXPECT_EQ(client->SessionTimeOut(), 30);
    EXPECT_EQ(client->AuthUserName(), "docent");
    EXPECT_EQ(client->AuthPassword(), "p\"w");

    script->Reply(200, R"({"result":{"SessionConfig":{"SessionTimeOut":15}}})");
    // A result without UserData returns false and resets UserID to -1. SessionTimeOut is still
    // read, and the stored credentials stay as they were.
    EXPECT_FALSE(client->ExternalAuthenticate("office365", "jan@school.be", "ander"));
    EXPECT_EQ(Json::parse(*script->Last().body)["data"],
              Json::parse(R"(["office365","jan@school.be","ander",
                  {"skipMenu":true,"skipRights":true,"skipSessonConfig":true}])"));
    EXPECT_EQ(client->UserID(), -1);
    EXPECT_EQ(client->SessionTimeOut(), 15);
    EXPECT_EQ(client->AuthUserName(), "docent") << "a failed login keeps the old credentials";
    EXPECT_EQ(client->AuthPassword(), "p\"w");
}

TEST_F(RpcTest, LoginRefusalsAndBrokenUserData) {
    // This error returns false. A reply with a different error message throws instead.
    script->Reply(200, R"({"error":{"message":"Gebruikersnaam of wachtwoord ongeldig"}})");
    EXPECT_FALSE(client->Authenticate("docent", "fout"));

    script->Reply(200, R"({"error":{"message":"Database niet bereikbaar"}})");
    EXPECT_EQ(Failure([&] { client->Authenticate("docent", "x"); }),
              "Server responded with error: Database niet bereikbaar");

    // A missing "name" member raises the JSON reader's exception with its text.
    script->Reply(200, R"({"result":{"UserData":{"userid":7,"lastlogin":"x"}}})");
    EXPECT_EQ(Failure<server::EJSON>([&] { client->Authenticate("docent", "x"); }),
              "Unknown object member: \"name\"");

    // A non-numeric userid, or one beyond the int range, raises a conversion error instead of
    // being truncated.
    script->Reply(200, R"({"result":{"UserData":{"userid":"zeven","name":"J","lastlogin":"x"}}})");
    EXPECT_THROW(client->Authenticate("docent", "x"), opf::EConvertError);
    script->Reply(200,
                  R"({"result":{"UserData":{"userid":99999999999,"name":"J","lastlogin":"x"}}})");
    EXPECT_THROW(client->Authenticate("docent", "x"), opf::EConvertError) << "never wraps around";

    script->Reply(200,
                  R"({"result":{"UserData":{"userid":7,"name":"J","lastlogin":"2024-13-45"}}})");
    EXPECT_TRUE(client->Authenticate("docent", "x"));
    // An unreadable lastlogin falls back to Now(), which the fixture's clock pins so equality
    // holds. Without SessionConfig the time-out is -1.
    EXPECT_EQ(client->LastLogin(), opf::Now()) << "an unreadable date is the time of the login";
    EXPECT_EQ(client->SessionTimeOut(), -1);
}

TEST(WebStrToDateTime, ReadsTheWebsiteDateTexts) {
    // A plain TEST has no fixture, so it installs its own clock for fields taken from today.
    opf::FixedClock clock{opf::DateTime::Encode(2021, 3, 15, 10)};
    opf::ScopedClock useClock{clock};
    const double time1430 = opf::DateTime::EncodeTime(14, 30, 0).Days();
    const double sept1 = opf::DateTime::EncodeDate(2024, 9, 1).Days();
    struct Case {
        const char* text;
        double days;
    } cases[] = {
        {"2024-09-01", sept1},
        {"2024/09/01", sept1},
        {"2024-09-01 14:30:00", sept1 + time1430},
        {"2024-09-01 14:3x:00", sept1},
        {"2024-09-01 25:30:00", sept1},
        {"14:30:00", time1430},
        {"25:30:00", 0},
        {"01-09-2024", 0},
        {"2024-09-01T14:30:00", 0},
        {"", 0},
        {"0000-00-00", 0},
        {"0000-00-00 00:00:00", 0},
        {"0000-00-00 14:30:00", time1430},
        {"2024-xx-01", opf::DateTime::EncodeDate(2024, 3, 1).Days()},
        {"yyyy-09-xx", opf::DateTime::EncodeDate(2021, 9, 15).Days()},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(server::WebStrToDateTime(c.text).Days(), c.days, 1e-9) << c.text;
    }
    // Fields that parse but name an impossible date throw instead of yielding 0. This includes
    // year 0 with a real month and day.
    for (const char* impossible :
         {"2024-13-01", "2024-02-30", "2024-00-10", "0000-09-01 10:00:00"}) {
        EXPECT_THROW(server::WebStrToDateTime(impossible), opf::EConvertError) << impossible;
    }
}

}  // namespace

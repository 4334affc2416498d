// The fake school website, driven with a plain HTTP client: the conventions
// the real client relies on (envelopes, IDs, case rules, login and session),
// failure injection, HTTPS and the request log.

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "fakesite/fakesite.h"
#include "fakesite/store.h"
#include "support/tempfolder.h"

namespace {

using fakesite::Failure;
using fakesite::FakeSite;
using fakesite::Json;

// Runs a FakeSite and drives it with a plain httplib client, then checks the conventions a real
// client depends on. These cover REST envelopes and site-assigned IDs, case-insensitive names and
// query keys, basic credentials, JSON-RPC login and session cookies, and the API description. They
// also cover documents and uploads, data providers, the request log, injected failures, restart,
// data files and HTTPS. The fixture starts the site in SetUp and connects a client that already
// has the default credentials. Rest builds REST paths, while Envelope and Call send JSON-RPC
// through the router, and Login turns the site's last session ID into a Cookie header. Separate
// tests query a Store directly.
std::string Rest(const std::string& resource, const std::string& id = "",
                 const std::string& query = "") {
    // An empty id still leaves the trailing slash; for example, Rest("scorelon", "13", "Limit=0")
    // gives "/bin/server.fcgi/REST/scorelon/13?Limit=0".
    return "/bin/server.fcgi/REST/" + resource + "/" + id + (query.empty() ? "" : "?" + query);
}

constexpr const char* kRouter = "/bin/server.fcgi/RPC/ROUTER/";

// The tid is always 1, and the login test expects the reply to return that same tid.
std::string Envelope(const std::string& action, const std::string& method, Json data) {
    return Json{{"action", action},
                {"method", method},
                {"data", std::move(data)},
                {"type", "rpc"},
                {"tid", 1}}
        .dump();
}

// Collects the ID of each record in the reply's "data" array, in the order the site returned them.
std::vector<std::int64_t> Ids(const Json& reply) {
    std::vector<std::int64_t> ids;
    for (const Json& record : reply.at("data")) ids.push_back(record.at("ID").get<std::int64_t>());
    return ids;
}

class FakeSiteTest : public ::testing::Test {
protected:
    // The client is created after Start so that it targets the port the site is listening on, and
    // it carries the docent/geheim credentials the site accepts unless a data file sets others.
    void SetUp() override {
        site.Start();
        http = std::make_unique<httplib::Client>("127.0.0.1", site.Port());
        http->set_basic_auth("docent", "geheim");
    }

    // If there is no reply, this records a failure and returns an empty Json so the test can go
    // on; a body that is not JSON makes parse throw.
    Json GetJson(const std::string& path, int expectedStatus = 200) {
        const auto reply = http->Get(path);
        EXPECT_TRUE(reply) << path;
        if (!reply) return {};
        EXPECT_EQ(reply->status, expectedStatus) << path << ": " << reply->body;
        return Json::parse(reply->body);
    }

    // Only "POST" gets special handling, so any other verb is sent as a PUT.
    Json Send(const std::string& verb, const std::string& path, const Json& body,
              int expectedStatus) {
        const auto reply = verb == "POST" ? http->Post(path, body.dump(), "application/json")
                                          : http->Put(path, body.dump(), "application/json");
        EXPECT_TRUE(reply) << path;
        if (!reply) return {};
        EXPECT_EQ(reply->status, expectedStatus) << path << ": " << reply->body;
        return Json::parse(reply->body);
    }

    // The reply of one JSON-RPC call, sent with the given headers.
    Json Call(const std::string& action, const std::string& method, Json data,
              const httplib::Headers& headers = {}) {
        // The router accepts only text/html bodies; the refusal test shows that other content
        // types get 415.
        const auto reply =
            http->Post(kRouter, headers, Envelope(action, method, std::move(data)), "text/html");
        EXPECT_TRUE(reply);
        if (!reply) return {};
        EXPECT_EQ(reply->status, 200) << reply->body;
        return Json::parse(reply->body);
    }

    // Logs in and answers the header that carries the session cookie.
    httplib::Headers Login() {
        // Authenticate takes three parameters: user, password and an options object.
        const Json reply =
            Call("UlvoUserAPI", "Authenticate", {"docent", "geheim", Json::object()});
        EXPECT_TRUE(reply.contains("result")) << reply.dump();
        // The cookie value comes from the site's LastSessionId rather than from parsing
        // Set-Cookie, which the login test checks on its own.
        return {{"Cookie", "FPWebSession=" + site.LastSessionId()}};
    }

    // Because site is declared before http, http is destroyed first and the client never outlives
    // the server it points at.
    FakeSite site;
    std::unique_ptr<httplib::Client> http;
};

TEST_F(FakeSiteTest, RestCallsUseTheEnvelopesAndTheSiteAssignsIds) {
    // Seeding the resource with ID 12 makes 13 the next ID the site assigns.
    site.SetRecords("scorelon", {{{"ID", 12}, {"Naam", "Wiskunde 3A"}}});

    // The client's ID 99 is discarded, and its "Rowheight" is stored under the resource's own
    // spelling, "RowHeight".
    const Json created =
        Send("POST", Rest("scorelon"), {{"ID", 99}, {"Naam", "Nieuw"}, {"Rowheight", 25}}, 201);
    ASSERT_EQ(created["data"].size(), 1u);
    const Json& record = created["data"][0];
    EXPECT_EQ(record["ID"], 13) << "the site, not the client, chooses the ID";
    EXPECT_EQ(record["RowHeight"], 25) << "member names map onto the resource's own spelling";
    EXPECT_EQ(record["Deleted"], false);

    // The body carries only Deleted, and the reply shows that the stored Naam survives the merge.
    const Json updated = Send("PUT", Rest("scorelon", "13"), {{"Deleted", true}}, 200);
    EXPECT_EQ(updated["data"][0]["Naam"], "Nieuw") << "a PUT merges into the stored record";
    EXPECT_EQ(updated["data"][0]["Deleted"], true);

    // A record marked Deleted is hidden unless ShowDeleted=1 is given; Limit=0 returns every
    // match, while Limit=2 elsewhere caps the result at two.
    EXPECT_EQ(Ids(GetJson(Rest("scorelon", "", "Limit=0"))), std::vector<std::int64_t>{12});
    EXPECT_EQ(Ids(GetJson(Rest("scorelon", "", "ShowDeleted=1&Limit=0"))),
              (std::vector<std::int64_t>{12, 13}));
    EXPECT_EQ(Ids(GetJson(Rest("scorelon", "13"))), std::vector<std::int64_t>{13});
    // An unknown ID on a known resource gives a 200 reply with empty data, while an unknown
    // resource gives 404.
    EXPECT_TRUE(GetJson(Rest("scorelon", "77"))["data"].empty());

    // DELETE removes the record from the store rather than only flagging it as Deleted.
    const auto removed = http->Delete(Rest("scorelon", "13"));
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->status, 200);
    EXPECT_FALSE(site.FindRecord("scorelon", 13));

    // Errors keep the envelope shape: success is false and the message is not empty.
    const Json missing = Send("PUT", Rest("scorelon", "13"), {{"Naam", "x"}}, 404);
    EXPECT_EQ(missing["success"], false);
    EXPECT_FALSE(missing["message"].get<std::string>().empty());
    EXPECT_EQ(GetJson(Rest("bestaatniet"), 404)["success"], false);
    EXPECT_EQ(Send("POST", Rest("scorelon"), Json::array(), 400)["success"], false);
}

TEST_F(FakeSiteTest, ResourceNamesAndQueryKeysIgnoreCase) {
    // A plain store resource: the administration's own resources have rules of their own.
    site.AddStoreResource("Plain");
    // Query values are compared without regard to case as well, so "naam=BO" matches both "Bo" and
    // "bo".
    site.SetRecords("Plain", {{{"ID", 1}, {"Klas", 12}, {"Naam", "An"}},
                              {{"ID", 2}, {"Klas", 13}, {"Naam", "Bo"}},
                              {{"ID", 3}, {"Klas", 12}, {"Naam", "bo"}}});
    const struct {
        std::string resource, query;
        std::vector<std::int64_t> ids;
    } cases[] = {
        {"Plain", "Klas=12&Limit=0", {1, 3}},
        {"plain", "klas=12", {1, 3}},
        {"PLAIN", "KLAS=13&limit=0", {2}},
        {"Plain", "naam=BO", {2, 3}},
        {"Plain", "Klas=12&Naam=bo", {3}},
        {"Plain", "view=klas&Limit=0", {1, 2, 3}},  // keys that name no member are ignored
        {"Plain", "Limit=2", {1, 2}},
    };
    // Each case runs against the same seeded records, and the message on failure shows the
    // resource and query.
    for (const auto& c : cases)
        EXPECT_EQ(Ids(GetJson(Rest(c.resource, "", c.query))), c.ids)
            << c.resource << "?" << c.query;
}

TEST_F(FakeSiteTest, RestCallsNeedTheUsersBasicCredentials) {
    // A wrong password gets 401 with the JSON envelope, and a client with no credentials also gets
    // 401.
    http->set_basic_auth("docent", "fout");
    EXPECT_EQ(GetJson(Rest("scorelon"), 401)["success"], false);
    httplib::Client anonymous("127.0.0.1", site.Port());
    const auto reply = anonymous.Get(Rest("scorelon"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 401);
}

TEST_F(FakeSiteTest, LoginGivesTheSessionCookieThatTheOtherActionsNeed) {
    // A refused login sets no session, so LastSessionId stays empty.
    const Json refused = Call("UlvoUserAPI", "Authenticate", {"docent", "fout", Json::object()});
    EXPECT_NE(refused["error"]["message"].get<std::string>().find("ongeldig"), std::string::npos);
    EXPECT_EQ(site.LastSessionId(), "");

    // This is posted directly rather than through Call so the test can read the Set-Cookie header;
    // it also passes a non-empty options object.
    const auto reply = http->Post(
        kRouter,
        Envelope("UlvoUserAPI", "Authenticate", {"docent", "geheim", {{"skipMenu", true}}}),
        "text/html");
    ASSERT_TRUE(reply);
    const Json login = Json::parse(reply->body);
    EXPECT_EQ(login["tid"], 1);
    EXPECT_EQ(login["result"]["UserData"]["userid"], 7);
    EXPECT_EQ(login["result"]["UserData"]["name"], "Jan Peeters");
    EXPECT_TRUE(login["result"]["UserData"]["lastlogin"].is_string());
    EXPECT_EQ(login["result"]["SessionConfig"]["SessionTimeOut"], 30);
    EXPECT_NE(reply->get_header_value("Set-Cookie").find("FPWebSession=" + site.LastSessionId()),
              std::string::npos);

    // ExternalAuthenticate takes the provider name before the user and password, and it logs in
    // the same user.
    const Json external = Call("UlvoUserAPI", "ExternalAuthenticate",
                               {"office365", "docent", "geheim", Json::object()});
    EXPECT_EQ(external["result"]["UserData"]["userid"], 7);

    const httplib::Headers session = {{"Cookie", "FPWebSession=" + site.LastSessionId()}};
    // Without the cookie the call fails with "Not logged in", and with the cookie it returns the
    // install version.
    EXPECT_EQ(
        Call("UlvoPuntenAPI", "GetScorelonjeInstallVersion", Json::array())["error"]["message"],
        "Not logged in");
    EXPECT_EQ(
        Call("UlvoPuntenAPI", "GetScorelonjeInstallVersion", Json::array(), session)["result"],
        "1.0.0");
    // With no install version set, the call returns a null result rather than an error.
    site.SetInstallVersion(std::nullopt);
    EXPECT_TRUE(
        Call("UlvoPuntenAPI", "GetScorelonjeInstallVersion", Json::array(), session)["result"]
            .is_null());
    // After ExpireSessions the old cookie no longer counts, so the same call returns an error.
    site.ExpireSessions();
    EXPECT_TRUE(Call("UlvoPuntenAPI", "GetScorelonjeInstallVersion", Json::array(), session)
                    .contains("error"));
}

TEST_F(FakeSiteTest, ApiDescriptionListsTheRegisteredMethods) {
    // Method names match without regard to case, and removing UlvoPuntenAPI's only method here
    // drops that action from the description.
    site.RemoveRpcMethod("ulvopuntenapi", "getscorelonjeinstallversion");
    // The registered parameter definitions appear unchanged under "paramdefs" in the description
    // below.
    site.AddRpcMethod("TestAPI", "Echo", [](fakesite::RpcCall& call) { return call.data; },
                      {2, {{"a", "jtNumber", true}, {"b", "jtString", false}}, false});
    const auto reply = http->Get("/bin/server.fcgi/RPC/API/?extended=y&skipconfig=1");
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 200);
    // A script assignment: the JSON follows the first "=" and ends before ";".
    std::string text = reply->body.substr(reply->body.find('=') + 1);
    text = text.substr(0, text.rfind(';'));
    const Json api = Json::parse(text);
    // BaseUrl ends in a slash, so the router URL follows it with no separator.
    EXPECT_EQ(api["url"], site.BaseUrl() + "bin/server.fcgi/RPC/ROUTER/");
    EXPECT_FALSE(api["actions"].contains("UlvoPuntenAPI"));
    EXPECT_EQ(api["actions"]["UlvoUserAPI"][0]["name"], "Authenticate");
    EXPECT_EQ(api["actions"]["UlvoUserAPI"][0]["len"], 3);
    EXPECT_EQ(api["actions"]["TestAPI"][0]["paramdefs"][1],
              (Json{{"name", "b"}, {"type", "jtString"}, {"required", false}}));
    // The action and method names in the call match the registered ones without regard to case,
    // and Echo returns the call's data.
    EXPECT_EQ(Call("testapi", "ECHO", {1, "x"})["result"], (Json{1, "x"}));
    // A removed method answers with an error even when the caller is logged in.
    EXPECT_TRUE(Call("UlvoPuntenAPI", "GetScorelonjeInstallVersion", Json::array(), Login())
                    .contains("error"));
}

TEST_F(FakeSiteTest, SetRapportPuntenRecordsWhatItGot) {
    const httplib::Headers session = Login();
    const Json mark = {{"PeriodeID", 3},  {"VakonderdeelID", 4}, {"LeerlingID", 5},
                       {"LoopbaanID", 6}, {"Punt", 72.5},        {"Commentaar", "Goed"}};
    // One call may carry several marks, and this call is recorded as one entry holding both of
    // them.
    EXPECT_EQ(Call("ScorelonAPI", "SetRapportPunten", {mark, mark}, session)["result"], true);

    // Older clients send the comment as Windows-1252 bytes inside the JSON text.
    const std::string body =
        R"({"action":"ScorelonAPI","method":"SetRapportPunten","type":"rpc","tid":2,)"
        R"("data":[{"PeriodeID":1,"VakonderdeelID":1,"LeerlingID":1,"LoopbaanID":1,)"
        "\"Punt\":-65,\"Commentaar\":\"Caf\xE9 \x80\"}]}";
    const auto reply = http->Post(kRouter, session, body, "text/html");
    ASSERT_TRUE(reply);
    EXPECT_TRUE(Json::parse(reply->body).contains("result")) << reply->body;

    Json broken = mark;
    broken.erase("LoopbaanID");
    // A mark without LoopbaanID is refused, yet it still becomes the third recorded call.
    EXPECT_TRUE(Call("ScorelonAPI", "SetRapportPunten", {broken}, session).contains("error"));

    const std::vector<Json> calls = site.RapportPuntenCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], (Json{mark, mark}));
    EXPECT_EQ(calls[1][0]["Commentaar"], "Caf\u00e9 \u20ac");
}

TEST_F(FakeSiteTest, DocumentsAndDataProviders) {
    // The explicit length of 4 keeps the NUL byte, which the two-argument std::string constructor
    // needs to copy it.
    site.SetDocument(5, std::string("PK\0\x01", 4));
    const auto download = http->Get("/bin/filemanager.cgi/Doc/Get?D_ID=5");
    ASSERT_TRUE(download);
    EXPECT_EQ(download->body, std::string("PK\0\x01", 4));
    // Downloading a document ID that does not exist gives 404.
    EXPECT_EQ(http->Get("/bin/filemanager.cgi/Doc/Get?D_ID=6")->status, 404);

    const std::string boundary = "0A1B2C3D_Synapse_boundary";
    const std::string form =
        "--" + boundary + "\r\n" +
        "content-disposition: form-data; name=\"upload\"; filename=\"cijfers.xls\"\r\n"
        "Content-Type: Application/octet-string\r\n\r\n"
        "inhoud\r\n--" +
        boundary + "--\r\n";
    const auto upload = http->Post("/bin/filemanager.cgi/Doc/Put?D_ID=6", form,
                                   "multipart/form-data; boundary=" + boundary);
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->status, 200);
    ASSERT_EQ(site.Uploads().size(), 1u);
    EXPECT_EQ(site.Uploads()[0].fileName, "cijfers.xls");
    // The stored document holds only the part's content, without the CRLF that comes before the
    // closing boundary.
    EXPECT_EQ(site.Document(6), "inhoud");
    EXPECT_EQ(site.Requests().back().body, form) << "the log keeps the raw multipart body";

    std::vector<std::string> seen;
    // The provider receives the request body split into its CRLF-separated lines, with no empty
    // line after the final CRLF.
    site.AddProvider("Klassen", [&seen](const std::vector<std::string>& lines) {
        seen = lines;
        return Json{{"rows", Json::array()}};
    });
    const auto data =
        http->Post("//Providers/Klassen/Read", "Klas=12\r\nJaar=2024\r\n", "text/plain");
    ASSERT_TRUE(data);
    EXPECT_EQ(Json::parse(data->body), (Json{{"rows", Json::array()}}));
    EXPECT_EQ(seen, (std::vector<std::string>{"Klas=12", "Jaar=2024"}));
    // GetProviderNames is a logged-in call, and it lists the provider registered above.
    EXPECT_EQ(Call("IntrospectionAPI", "GetProviderNames", Json::array(), Login())["result"],
              Json::array({"Klassen"}));
}

TEST_F(FakeSiteTest, RequestLogHoldsWhatWasSent) {
    const httplib::Headers session = Login();
    // The log is cleared after the login, so it holds only the PUT that follows.
    site.ClearRequests();
    const auto reply = http->Put(Rest("ScorelonLid", "4", "a=%20b&Limit=0"), session, "{\"x\":1}",
                                 "application/json");
    ASSERT_TRUE(reply);
    const auto log = site.Requests();
    ASSERT_EQ(log.size(), 1u);
    const fakesite::RecordedRequest& request = log[0];
    EXPECT_EQ(request.method, "PUT");
    EXPECT_EQ(request.path, "/bin/server.fcgi/REST/ScorelonLid/4");
    EXPECT_EQ(request.query, "a=%20b&Limit=0");
    // Params looks up keys without regard to case and percent-decodes values, so "%20b" reads as "
    // b".
    EXPECT_EQ(request.Params().Get("A"), " b");
    EXPECT_EQ(request.body, "{\"x\":1}");
    EXPECT_EQ(request.Header("content-type"), "application/json");
    EXPECT_EQ(request.Cookie("FPWebSession"), site.LastSessionId());
    EXPECT_EQ(request.BasicAuth(), std::make_pair(std::string("docent"), std::string("geheim")));
    EXPECT_FALSE(request.HasHeader("REMOTE_ADDR"));
}

TEST_F(FakeSiteTest, InjectedFailuresHitTheChosenRequests) {
    // FailNext affects only the next request and gives it the usual JSON error envelope.
    site.FailNext(503, "Onderhoud");
    const auto failed = http->Get(Rest("scorelon"));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 503);
    EXPECT_EQ(Json::parse(failed->body), (Json{{"success", false}, {"message", "Onderhoud"}}));
    EXPECT_EQ(http->Get(Rest("scorelon"))->status, 200) << "only the next request fails";

    // FailNextWithBody sends its own body and status and skips the store, so the POST adds no
    // record.
    site.FailNextWithBody("<html>geen JSON</html>", 201);
    const auto raw = http->Post(Rest("scorelon"), "{}", "application/json");
    EXPECT_EQ(raw->status, 201);
    EXPECT_EQ(raw->body, "<html>geen JSON</html>");
    EXPECT_TRUE(site.Records("scorelon").empty()) << "the failing request did not reach the store";

    // FailNth counts only requests that match its filter; the path match ignores case, so
    // "/rest/scorelon" matches "/REST/scorelon". GETs do not count, and the second matching POST
    // fails.
    Failure onlyPosts;
    onlyPosts.method = "POST";
    onlyPosts.pathContains = "/rest/scorelon";
    onlyPosts.status = 409;
    site.FailNth(2, onlyPosts);
    EXPECT_EQ(http->Get(Rest("scorelon"))->status, 200);
    EXPECT_EQ(http->Post(Rest("scorelon"), "{}", "application/json")->status, 201);
    EXPECT_EQ(http->Get(Rest("scorelon"))->status, 200);
    EXPECT_EQ(http->Post(Rest("scorelon"), "{}", "application/json")->status, 409);
    EXPECT_EQ(http->Post(Rest("scorelon"), "{}", "application/json")->status, 201);

    // The connection closes without a reply, so httplib reports a Read error, and the request
    // after it is served normally.
    site.CloseNextConnection();
    const auto closed = http->Get(Rest("scorelon"));
    ASSERT_FALSE(closed) << "no reply at all";
    EXPECT_EQ(closed.error(), httplib::Error::Read);
    EXPECT_EQ(http->Get(Rest("scorelon"))->status, 200);

    site.DelayNext(std::chrono::milliseconds(20));
    EXPECT_EQ(http->Get(Rest("scorelon"))->status, 200)
        << "a delayed reply is still the normal one";

    // A Headers failure adds headers to the normal reply instead of replacing the reply.
    Failure cookie;
    cookie.kind = Failure::Kind::Headers;
    cookie.headers = {{"Set-Cookie", "FPWebSession=anders"}};
    site.Inject(cookie);
    EXPECT_EQ(http->Get(Rest("scorelon"))->get_header_value("Set-Cookie"), "FPWebSession=anders");
}

TEST_F(FakeSiteTest, RefusesRequestsTheWebsiteWouldMisread) {
    const std::string envelope =
        Envelope("UlvoUserAPI", "Authenticate", {"docent", "geheim", Json::object()});
    // The router accepts only text/html, with or without a charset; form, JSON and missing content
    // types all get 415.
    for (const char* type : {"application/x-www-form-urlencoded", "application/json", ""}) {
        SCOPED_TRACE(type);
        const auto reply = http->Post(kRouter, envelope, type);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 415);
    }
    EXPECT_EQ(http->Post(kRouter, envelope, "text/html; charset=utf-8")->status, 200);

    const std::string boundary = "B0undary";
    // Builds a one-part upload around the given content-disposition line and returns only the
    // reply status.
    const auto upload = [&](const std::string& disposition) {
        const std::string form = "--" + boundary + "\r\n" + disposition +
                                 "\r\nContent-Type: Application/octet-string\r\n\r\n"
                                 "inhoud\r\n--" +
                                 boundary + "--\r\n";
        return http
            ->Post("/bin/filemanager.cgi/Doc/Put?D_ID=6", form,
                   "multipart/form-data; boundary=" + boundary)
            ->status;
    };
    // Only a quoted filename with escaped inner quotes is accepted; a bare quote, a missing
    // closing quote, an embedded line break and an unquoted name all get 400.
    struct Case {
        const char* disposition;
        int status;
    } cases[] = {
        {R"(content-disposition: form-data; name="upload"; filename="a\"b.txt")", 200},
        {R"(content-disposition: form-data; name="upload"; filename="a"b.txt")", 400},
        {R"(content-disposition: form-data; name="upload"; filename="open.txt)", 400},
        {"content-disposition: form-data; name=\"upload\"; filename=\"x\nX-Extra: 1.txt\"", 400},
        {"content-disposition: form-data; name=\"upload\"; filename=\"x\r\nX-Extra: 1\"", 400},
        {R"(content-disposition: form-data; name="upload"; filename=a b.txt)", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.disposition);
        EXPECT_EQ(upload(c.disposition), c.status);
    }
    // Only the one accepted upload is kept, and its escaped quote is stored unescaped.
    ASSERT_EQ(site.Uploads().size(), 1u);
    EXPECT_EQ(site.Uploads()[0].fileName, "a\"b.txt");
}

TEST_F(FakeSiteTest, StopEndsARequestThatIsStillDelayed) {
    site.DelayNext(std::chrono::hours(1));
    // The caller thread blocks in the delayed request, and the loop waits until the site has
    // logged that request so that Stop runs while the reply is still held back.
    std::thread caller([this] { http->Get(Rest("scorelon")); });
    while (site.Requests().empty()) std::this_thread::yield();
    site.Stop();
    // The join returns only because Stop ends the pending delayed request.
    caller.join();
    EXPECT_FALSE(site.Running());
}

TEST_F(FakeSiteTest, AwayAndBackItAnswersAtTheSameAddressWithWhatItHeld) {
    // AddRecord returns the ID the site assigned, which the restarted site must still list.
    const std::int64_t id = site.AddRecord("rapportperiode", {{"Code", "P1"}});
    const int port = site.Port();
    site.Stop();
    // After Stop, nothing answers on the old port.
    EXPECT_FALSE(httplib::Client("127.0.0.1", port).Get(Rest("rapportperiode"))) << "still there";
    site.Start();
    // Start reuses the previous port and keeps the records held before.
    EXPECT_EQ(site.Port(), port);
    EXPECT_EQ(Ids(GetJson(Rest("rapportperiode"))), std::vector<std::int64_t>{id});
}

TEST(FakeSiteData, LoadsItsDataFileAndLivesInItsFolder) {
    const testsupport::TempFolder folder("fakesite");
    const auto file = folder.File("data.json");
    // The data file seeds a resource, a document and a login, and sets the install version to
    // null.
    testsupport::WriteFile(file, R"({"resources": {"RapportPeriode": [{"ID": 4, "Code": "P1"}]},
                             "documents": {"9": "doc"}, "installVersion": null,
                             "login": {"user": "an", "password": "pw", "userid": 3}})");
    fakesite::Options options;
    options.dataFile = file.string();
    options.basePath = "leraar";
    FakeSite site(options);
    // The file is removed before Start, so the site must already have read it when it was
    // constructed.
    std::filesystem::remove(file);
    site.Start();
    EXPECT_EQ(site.BaseUrl(), "http://127.0.0.1:" + std::to_string(site.Port()) + "/leraar/");
    httplib::Client http("127.0.0.1", site.Port());
    http.set_basic_auth("an", "pw");
    // Every path lives under the "leraar" base path, so the bare REST path gives 404.
    EXPECT_EQ(http.Get(Rest("rapportperiode"))->status, 404) << "the site lives under its folder";
    const auto reply = http.Get("/leraar" + Rest("rapportperiode"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(Json::parse(reply->body)["data"][0]["Code"], "P1");
    EXPECT_EQ(site.Document(9), "doc");
    // The seeded ID 4 makes 5 the next assigned ID, and "RapportPeriode" from the file is reached
    // as "rapportperiode".
    EXPECT_EQ(site.AddRecord("rapportperiode", {{"Code", "P2"}}), 5);
}

TEST(FakeSiteHttps, ServesWithTheGeneratedCertificate) {
    fakesite::Options options;
    options.https = true;
    FakeSite site(options);
    site.Start();
    // With https set, the site generates test certificates and exposes them; without them the test
    // cannot go on.
    ASSERT_TRUE(site.Certificates());
    const fakesite::TestCertificates certificates = *site.Certificates();
    EXPECT_EQ(site.BaseUrl().rfind("https://127.0.0.1:", 0), 0u);

    const auto get = [&](const std::string& caFile) {
        // The trailing slash is removed from BaseUrl so the client gets a scheme, host and port.
        httplib::Client client(site.BaseUrl().substr(0, site.BaseUrl().size() - 1));
        client.set_ca_cert_path(caFile);
        client.enable_server_certificate_verification(true);
        client.set_basic_auth("docent", "geheim");
        return client.Get(Rest("scorelon"));
    };
    const auto trusted = get(certificates.caFile);
    ASSERT_TRUE(trusted) << httplib::to_string(trusted.error());
    EXPECT_EQ(trusted->status, 200);
    EXPECT_EQ(get(certificates.untrustedCaFile).error(), httplib::Error::SSLServerVerification)
        << "a certificate of an untrusted CA is refused";

    // A second site serves a certificate issued for another host by the trusted CA, so
    // verification fails on the host name alone.
    fakesite::Options wrongHost = options;
    wrongHost.certFile = certificates.wrongHostCertFile;
    wrongHost.keyFile = certificates.wrongHostKeyFile;
    FakeSite other(wrongHost);
    other.Start();
    httplib::Client client(other.BaseUrl().substr(0, other.BaseUrl().size() - 1));
    client.set_ca_cert_path(certificates.caFile);
    client.enable_server_certificate_verification(true);
    EXPECT_EQ(client.Get(Rest("scorelon")).error(), httplib::Error::SSLServerVerification)
        << "a certificate for another host is refused";
}

}  // namespace

namespace {

// The IDs of the records a query selects, in the order the store answers.
std::vector<std::int64_t> SelectedIds(const fakesite::Store& store, const std::string& query) {
    // Record IDs are collected in the order Select returns the records.
    std::vector<std::int64_t> ids;
    for (const fakesite::Json& record : store.Select("punt", fakesite::Query(query)))
        ids.push_back(fakesite::RecordId(record));
    return ids;
}

}  // namespace

// The record with ID 9 spells its member "toets", yet it still matches Toets queries, and it is
// marked Deleted so only ShowDeleted queries return it.
TEST(FakeSiteStore, QueriesAnswerTheMatchingRecordsInInsertionOrderAfterChanges) {
    using fakesite::Json;
    fakesite::Store store;
    store.Add("punt", Json{{"ID", 5}, {"Toets", 1}, {"Naam", "Aa"}, {"Vast", true}});
    store.Add("punt", Json{{"ID", 3}, {"Toets", 2}, {"Naam", "bb"}, {"Vast", false}});
    store.Add("punt", Json{{"ID", 9}, {"toets", 1}, {"Naam", nullptr}, {"Deleted", true}});
    store.Add("punt", Json{{"ID", 7}, {"Toets", 1}, {"Naam", "AA"}, {"Vast", true}});
    // Queried once before the changes, so that the changes must keep what the
    // queries read up to date.
    EXPECT_EQ(SelectedIds(store, "Toets=1"), (std::vector<std::int64_t>{5, 7}));
    // The update key "TOETS" changes the existing Toets member; record 3 moves into the Toets=1
    // results but keeps its insertion position between 5 and 7.
    store.Update("punt", 3, Json{{"TOETS", 1}, {"Naam", "aa"}});
    // Record 7 leaves the Toets=1 results and becomes the only match for Toets=4.
    store.Update("punt", 7, Json{{"Toets", 4}});
    // The record added after the changes comes last in every result.
    store.Add("punt", Json{{"ID", 11}, {"Toets", 1}, {"Naam", "x"}, {"Vast", true}});

    const struct {
        std::string query;
        std::vector<std::int64_t> ids;
    } cases[] = {
        {"Toets=1", {5, 3, 11}},
        {"toets=1&ShowDeleted=1", {5, 3, 9, 11}},
        {"Toets=4", {7}},
        {"Toets=2", {}},
        {"Naam=aa", {5, 3, 7}},
        {"Naam=aa&Toets=1", {5, 3}},
        {"Naam=&ShowDeleted=1", {9}},
        {"Vast=1", {5, 7, 11}},
        {"Vast=TRUE&Toets=1", {5, 11}},
        {"Vast=false", {3}},
        {"Toets=1&Limit=2", {5, 3}},
        {"Onbekend=1&Toets=4", {7}},
        {"", {5, 3, 7, 11}},
    };
    // Values match without regard to case, an empty value matches a null Naam, "1", "TRUE" and
    // "false" match booleans, unknown keys are ignored, and an empty query returns every record
    // that is not deleted.
    for (const auto& c : cases) EXPECT_EQ(SelectedIds(store, c.query), c.ids) << c.query;

    // A removed record leaves every query, and the later ones keep their order.
    store.Remove("punt", 3);
    EXPECT_EQ(SelectedIds(store, "Toets=1"), (std::vector<std::int64_t>{5, 11}));
    EXPECT_EQ(SelectedIds(store, "Naam=AA"), (std::vector<std::int64_t>{5, 7}));
}

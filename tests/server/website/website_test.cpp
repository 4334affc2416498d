// Connecting to the fake school website over HTTPS: login, session cookie and
// credentials, re-login after ten minutes, TLS verification, kept-alive
// connections (also for reads sent side by side), and secrets that must stay
// out of the dump file and the log.

#include <sys/stat.h>

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "model/scorelon.h"
#include "server/web/serverexceptions.h"
#include "server/web/urlutil.h"
#include "server/website/websitelists.h"
#include "support/website_fixture.h"

namespace {

using server::crConnectFailed;
using server::crLoginFailed;
using server::crOK;
using testsupport::WebsiteTest;
namespace fs = std::filesystem;

// Base64-encodes text so the test can search for the encoded user:password that a Basic
// Authorization header carries. For example, "M" (77) gives digits 19 and 16, that is "TQ", padded
// to "TQ==".
std::string Base64(const std::string& text) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    int value = 0;
    // bits counts how many bits in value remain after the next 6-bit digit. It starts at -6, so
    // the first byte yields one digit and leaves 2 bits pending.
    int bits = -6;
    for (unsigned char c : text) {
        value = (value << 8) + c;
        bits += 8;
        while (bits >= 0) {
            out += digits[(value >> bits) & 0x3F];
            bits -= 6;
        }
    }
    // Leftover bits are shifted left with zero fill to make one final digit. The padding then
    // brings the length up to a multiple of 4.
    if (bits > -6) out += digits[((value << 8) >> (bits + 8)) & 0x3F];
    while (out.size() % 4 != 0) out += '=';
    return out;
}

TEST_F(WebsiteTest, LoginCarriesCookieAndCredentialsIntoRestCalls) {
    Connect();
    EXPECT_EQ(env.SyncUserID(), 7);
    EXPECT_EQ(env.AdminUserName(), "Jan Peeters");
    // The login time is taken from the fixture clock, so it equals opf::Now() exactly.
    EXPECT_EQ(comm->LastConnect(), opf::Now());
    EXPECT_EQ(comm->SchoolDataUser(), "docent");
    // Connecting does not write the settings file, which is left to the caller.
    EXPECT_FALSE(fs::exists(root.File("config/scorelon.ini"))) << "the caller saves";

    site->ClearRequests();
    server::TServerScorelonList list;
    std::vector<std::string> deleted;
    comm->GetScorelonList(list, deleted);
    const fakesite::RecordedRequest request = site->Requests().at(0);
    EXPECT_EQ(request.query, "ShowDeleted=1&Limit=0");
    // Every REST call after login carries the session cookie from the login, Basic credentials for
    // the same user, and a JSON content type.
    EXPECT_EQ(request.Cookie("FPWebSession"), site->LastSessionId());
    EXPECT_EQ(request.BasicAuth(), (std::pair<std::string, std::string>{"docent", "geheim"}));
    EXPECT_EQ(request.Header("Content-type"), "application/json");
}

TEST_F(WebsiteTest, ConnectionExpiresAfterTenWholeMinutes) {
    EXPECT_TRUE(comm->ConnectionExpired()) << "never logged in";
    Connect();
    const opf::DateTime login = opf::Now();
    // 10 min 59 s, expressed as a fraction of a day (659 / 86400), is not yet expired. At 660 s
    // the connection is expired, so expiry is judged on whole minutes beyond ten.
    clock.Set(login.AddDays((10 * 60 + 59) / 86400.0));
    EXPECT_FALSE(comm->ConnectionExpired());
    clock.Set(login.AddDays(11 * 60 / 86400.0));
    EXPECT_TRUE(comm->ConnectionExpired());

    // The site forgets its sessions. Connecting again logs in afresh and resets the login time to
    // the clock.
    site->ExpireSessions();
    Connect();
    EXPECT_EQ(comm->LastConnect(), opf::Now());
    EXPECT_FALSE(comm->ConnectionExpired());
}

TEST_F(WebsiteTest, RefusedLoginsAndMissingSettings) {
    env.SetSyncPassword("fout");
    // A refused password gives crLoginFailed, resets the sync user ID to -1 and leaves the
    // connection expired.
    EXPECT_EQ(comm->ConnectWebSite(env), crLoginFailed);
    EXPECT_EQ(env.SyncUserID(), -1);
    EXPECT_TRUE(comm->ConnectionExpired());

    // The Office 365 login type logs in through the ExternalAuthenticate RPC method with the same
    // settings.
    env.SetSyncLoginType(model::ltOffice365);
    env.SetSyncPassword("geheim");
    EXPECT_EQ(comm->ConnectWebSite(env), crOK) << "the external login of the same user";
    EXPECT_EQ(site->Requests().back().BodyJson()["method"], "ExternalAuthenticate");

    site->ClearRequests();
    // An empty password, and then an empty website address, both throw before any request is sent.
    env.SetSyncPassword("");
    try {
        comm->ConnectWebSite(env);
        ADD_FAILURE() << "no error";
    } catch (const model::EScorelon& error) {
        EXPECT_STREQ(error.what(), "De website login gegevens zijn niet beschikbaar.");
    }
    env.SetSyncWebSite("");
    EXPECT_THROW(comm->ConnectWebSite(env), model::EScorelon);
    EXPECT_TRUE(site->Requests().empty()) << "nothing is sent without settings";
}

TEST_F(WebsiteTest, LoginThatFailsOnTheWayIsReportedInDutch) {
    // The login RPC answers with status 200 but an unparseable body. The error text starts with
    // the Dutch message and a blank line, and an ERROR line is logged.
    fakesite::Failure broken;
    broken.kind = fakesite::Failure::Kind::RawBody;
    broken.status = 200;
    broken.body = "{\"result\": 5, kapot";
    broken.method = "POST";
    broken.pathContains = "RPC/ROUTER";
    site->Inject(broken);
    try {
        comm->ConnectWebSite(env);
        ADD_FAILURE() << "no error";
    } catch (const model::EScorelon& error) {
        EXPECT_TRUE(std::string(error.what()).starts_with("Kon niet aanmelden op de Website\n\n"))
            << error.what();
    }
    EXPECT_NE(log.Text().find("ERROR: "), std::string::npos);
}

TEST_F(WebsiteTest, UntrustedCertificatesAreRefused) {
    // With no CA file, only the system store is trusted. The test certificate then fails
    // verification, and the API error mentions the certificate.
    TrustCA("");
    EXPECT_EQ(comm->ConnectWebSite(env), crConnectFailed)
        << "the test CA is not in the system store";
    EXPECT_NE(comm->WebClient().LastAPIError().find("certificate"), std::string::npos)
        << comm->WebClient().LastAPIError();

    TrustCA(certs.untrustedCaFile);
    EXPECT_EQ(comm->ConnectWebSite(env), crConnectFailed);

    // A CA file that does not exist also fails, with the transport error naming the CA file.
    TrustCA(root.File("missing.pem").string());
    EXPECT_EQ(comm->ConnectWebSite(env), crConnectFailed);
    EXPECT_NE(comm->WebClient().LastTransportError().find("CA file"), std::string::npos);

    TrustCA(certs.caFile);
    EXPECT_EQ(comm->ConnectWebSite(env), crOK);
}

TEST_F(WebsiteTest, TheCAFileSettingIsTrustedBesidesTheSystemStore) {
    TrustCA("");
    // The CAFile setting reaches the transport options, and the site's certificate is trusted
    // through it.
    env.SetCAFile(certs.caFile);
    EXPECT_EQ(comm->ConnectWebSite(env), crOK);
    EXPECT_EQ(comm->WebClient().Transport().Options().caFile, certs.caFile);
}

TEST_F(WebsiteTest, TheRequestTimeOutSettingReachesTheTransport) {
    TrustCA(certs.caFile);
    env.SetRequestTimeout(7);
    EXPECT_EQ(comm->ConnectWebSite(env), crOK);
    EXPECT_EQ(comm->WebClient().Transport().Options().totalTimeoutSec, 7);
}

// Serves a certificate issued for another host name, so verification fails even though the CA is
// trusted.
class WrongHostTest : public WebsiteTest {
protected:
    fakesite::Options SiteOptions() override {
        fakesite::Options options;
        options.certFile = certs.wrongHostCertFile;
        options.keyFile = certs.wrongHostKeyFile;
        return options;
    }
};

TEST_F(WrongHostTest, CertificateForAnotherHostIsRefused) {
    EXPECT_EQ(comm->ConnectWebSite(env), crConnectFailed);
    EXPECT_FALSE(comm->WebClient().LastAPIError().empty());
}

TEST_F(WebsiteTest, PlainHttpWorksWithAWarning) {
    fakesite::Options options;
    // Options without a certificate give a plain-http site. Connecting still succeeds, but the log
    // warns.
    fakesite::FakeSite plain(options);
    plain.Start();
    env.SetSyncWebSite(plain.BaseUrl());
    Connect();
    EXPECT_NE(log.Text().find("plain http"), std::string::npos);
}

// Gives the site a distinctive password so the test can search for it in the dump and the log.
class SecretsTest : public WebsiteTest {
protected:
    fakesite::Options SiteOptions() override {
        fakesite::Options options;
        options.password = kPassword;
        return options;
    }
    static constexpr const char* kPassword = "Geheim-Wachtwoord-42";
};

TEST_F(SecretsTest, PasswordCookieAndCredentialsStayOutOfDumpAndLog) {
    const fs::path dump = root.File("verkeer.dump");
    env.SetSynchroDumpFile(dump.string());
    std::string address = site->BaseUrl();
    // Embeds user and password in the address after "//", to check that credentials taken from the
    // URL are masked too.
    address.insert(address.find("//") + 2, std::string("docent:") + kPassword + "@");
    env.SetSyncWebSite(address);
    Connect();
    server::TServerScorelonList list;
    std::vector<std::string> deleted;
    comm->GetScorelonList(list, deleted);
    comm->PostObject("scorelongroep", server::Json{{"Naam", "3A"}});
    // A failing request is dumped as well, so its path through the dump code is also checked for
    // secrets.
    site->FailNext(500, "stuk");
    EXPECT_THROW(comm->GetResourceList("scorelongroep", "", ""), server::EUlvoWebClient);
    // Destroying the client closes the dump stream, so the file is complete before it is read.
    comm.reset();

    struct stat info {};
    ASSERT_EQ(::stat(dump.c_str(), &info), 0);
    // The dump file must be readable and writable only by its owner.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string cookie = site->LastSessionId();
    ASSERT_FALSE(cookie.empty());
    const std::string dumped = testsupport::ReadFile(dump);
    const std::string logged = log.Text();
    for (const std::string& secret :
         {std::string(kPassword), cookie, Base64(std::string("docent:") + kPassword)}) {
        EXPECT_EQ(dumped.find(secret), std::string::npos) << secret;
        EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
    }
    // Header values are not dumped as they are. Instead, notes name the user, mask the password in
    // the login body, and name the cookie without its value.
    EXPECT_EQ(dumped.find("Authorization:"), std::string::npos);
    EXPECT_NE(dumped.find("Authorization set to docent"), std::string::npos);
    EXPECT_NE(dumped.find("\"docent\",\"********\""), std::string::npos)
        << "the login is dumped masked";
    EXPECT_NE(dumped.find("Sending session cookie FPWebSession"), std::string::npos);
    EXPECT_NE(dumped.find("Result cookie FPWebSession"), std::string::npos);
    EXPECT_NE(dumped.find("Preparing URL: " + site->BaseUrl()), std::string::npos);
    EXPECT_NE(dumped.find("Start request : 2025-08-20T10:00:00"), std::string::npos);
}

TEST_F(WebsiteTest, DumpFileIsAppendedAndOpenedOnce) {
    const fs::path dump = root.File("verkeer.dump");
    testsupport::WriteFile(dump, "eerder\n");
    ::chmod(dump.c_str(), 0640);
    env.SetSynchroDumpFile(dump.string());
    Connect();
    std::ostream* stream = comm->WebClient().DumpStream();
    Connect();
    // A second connect reuses the open dump stream instead of reopening the file.
    EXPECT_EQ(comm->WebClient().DumpStream(), stream) << "a second connect keeps the stream";
    comm.reset();
    const std::string text = testsupport::ReadFile(dump);
    // The earlier content stays at the start of the file, which shows the dump is appended to
    // rather than truncated.
    EXPECT_TRUE(text.starts_with("eerder\n"));
    EXPECT_NE(text.find("Request result: (200) : OK"), std::string::npos);
}

TEST_F(WebsiteTest, ClosedConnectionsAndUnreachableSites) {
    Connect();
    // The site drops the connection mid-reply. The error then names the method, the full URL with
    // Limit=0 and the transport error, marked as a reply that broke off.
    site->CloseNextConnection();
    try {
        comm->GetResourceList("scorelon", "", "");
        ADD_FAILURE() << "no error";
    } catch (const server::EUlvoWebNoReply& error) {
        EXPECT_EQ(
            std::string(error.what()),
            "GET " + site->BaseUrl() +
                "bin/server.fcgi/REST/scorelon/?Limit=0 got no complete reply (the reply broke "
                "off): " +
                comm->WebClient().LastTransportError());
    }
    EXPECT_FALSE(comm->WebClient().LastTransportError().empty());

    // With the site stopped, the connect fails. Its API error starts with GET and the base URL,
    // and it says there was no connection.
    site->Stop();
    EXPECT_EQ(comm->ConnectWebSite(env), crConnectFailed);
    EXPECT_EQ(comm->WebClient().LastAPIError().rfind("GET " + site->BaseUrl(), 0), 0u)
        << comm->WebClient().LastAPIError();
    EXPECT_NE(comm->WebClient().LastAPIError().find("got no complete reply (no connection): " +
                                                    comm->WebClient().LastTransportError()),
              std::string::npos)
        << comm->WebClient().LastAPIError();
}

TEST(KeepAlive, ConnectionsAreReusedWithoutChangingTheRequests) {
    httplib::Server http;
    std::vector<int> ports;
    std::vector<httplib::Headers> headers;
    std::mutex mutex;
    // Records the client's port for each request. The same port on all three requests means a
    // single kept-alive connection was used.
    http.Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
        const std::lock_guard<std::mutex> lock(mutex);
        ports.push_back(request.remote_port);
        headers.push_back(request.headers);
        response.set_content(R"({"data":[]})", "application/json");
    });
    const int port = http.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread([&] { http.listen_after_bind(); });
    // The socket listens from the bind on: requests queue until the thread accepts.

    {
        server::TUlvoWebClient client;
        client.SetURL("http://127.0.0.1:" + std::to_string(port) + "/");
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(client.RESTGetList("scorelon", "", "Limit=0"), server::Json::array());
        EXPECT_EQ(client.Transport().ConnectionsOpened(), 1);
    }
    http.stop();
    thread.join();

    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0], ports[1]);
    EXPECT_EQ(ports[1], ports[2]);
    // REMOTE_PORT is added by httplib on the server side. Without it, what is left are the headers
    // the client sent, and these must be the same on the first and third request.
    for (httplib::Headers& sent : headers) sent.erase("REMOTE_PORT");
    EXPECT_EQ(headers[0], headers[2]);
}

TEST(KeepAlive, ReadsSentSideBySideAreUnderWayTogetherAndKeepTheirConnections) {
    httplib::Server http;
    std::mutex mutex;
    std::condition_variable changed;
    int underWay = 0;
    int most = 0;
    http.Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
        std::unique_lock<std::mutex> lock(mutex);
        // most records the peak number of handlers running at the same time.
        most = std::max(most, ++underWay);
        changed.notify_all();
        // Each reply waits (a while) until the other request has come too.
        changed.wait_for(lock, std::chrono::seconds(5), [&] { return most >= 2; });
        --underWay;
        // Paths containing "/gone/" get a 404 once both requests have arrived.
        if (request.path.find("/gone/") != std::string::npos) {
            response.status = 404;
            return;
        }
        // The ID is the request path's length, so each resource gets a distinct one-element list.
        response.set_content(R"({"data":[{"ID":)" + std::to_string(request.path.size()) + "}]}",
                             "application/json");
    });
    const int port = http.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread([&] { http.listen_after_bind(); });

    {
        server::TUlvoWebClient client;
        client.SetURL("http://127.0.0.1:" + std::to_string(port) + "/");
        std::vector<server::Json> lists;
        std::vector<std::exception_ptr> errors;
        const auto start = std::chrono::steady_clock::now();
        // Both reads must be in flight together, each on its own connection, which makes two
        // connections opened. If they ran one after the other, the first handler would wait out
        // its 5 s and the time check would fail.
        client.RESTGetLists({{"scorelon", "7", "Limit=0"}, {"scorelonpunt", "", "Toets=3"}}, lists,
                            errors);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4))
            << "the second read waited for the first";
        ASSERT_EQ(lists.size(), 2u);
        EXPECT_FALSE(errors[0] || errors[1]);
        EXPECT_EQ(lists[0].size(), 1u);
        EXPECT_EQ(lists[1].size(), 1u);
        EXPECT_EQ(client.Transport().ConnectionsOpened(), 2);

        // A read that fails leaves the other read and holds what a read of
        // its own would have thrown; the connections are used again.
        client.RESTGetLists({{"gone", "1", ""}, {"scorelon", "8", ""}}, lists, errors);
        // The failing read is held as an exception_ptr in its own slot, while the other slot gets
        // its list.
        ASSERT_TRUE(errors[0]);
        EXPECT_FALSE(errors[1]);
        EXPECT_EQ(lists[1].size(), 1u);
        try {
            std::rethrow_exception(errors[0]);
        } catch (const server::EUlvoWebClient& error) {
            EXPECT_STREQ(error.what(), "Request failed with code 404, message: Not Found");
        }
        // A single read of the same resource returns the same list and opens no new connection.
        EXPECT_EQ(client.RESTGetList("scorelon", "8", ""), lists[1]);
        EXPECT_EQ(client.Transport().ConnectionsOpened(), 2);
    }
    http.stop();
    thread.join();
    // A peak of 2 shows that both handlers ran at the same time.
    EXPECT_EQ(most, 2);
}

}  // namespace

// The web client over a real connection to a fake website that misbehaves:
// a POST is never sent twice by the HTTP layer, a trickling reply ends at
// the overall time-out, IDs beyond 32 bits travel both ways, a DELETE of
// what is gone counts as done, and upload names arrive as they were.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "fakesite/fakesite.h"
#include "server/web/httptransport.h"
#include "server/web/serverexceptions.h"
#include "server/web/ulvowebclient.h"
#include "support/logcapture.h"
#include "support/tempfolder.h"

namespace {

using server::Json;
using Kind = fakesite::Failure::Kind;

// The fake site runs without basic authentication, so the client, which SetUp gives only a URL,
// can reach it without credentials.
fakesite::Options PlainSite() {
    fakesite::Options options;
    options.requireBasicAuth = false;
    return options;
}

class WireTest : public ::testing::Test {
protected:
    void SetUp() override {
        site.Start();
        client.SetURL(site.BaseUrl());
    }

    // Counts the requests of one method that the site recorded since its last ClearRequests.
    int Requests(const std::string& method) const {
        int count = 0;
        for (const fakesite::RecordedRequest& request : site.Requests())
            count += request.method == method;
        return count;
    }

    // With no path set, the injected failure hits the next POST to any resource.
    void FailNextPost(Kind kind) {
        fakesite::Failure failure;
        failure.kind = kind;
        failure.method = "POST";
        site.Inject(failure);
    }

    fakesite::FakeSite site{PlainSite()};
    server::TUlvoWebClient client;
};

TEST_F(WireTest, APostOnAKeptAliveConnectionThatDropsIsNeverSentAgain) {
    struct Case {
        const char* name;
        Kind kind;
        std::size_t stored;
    } cases[] = {{"dropped before storing", Kind::CloseConnection, 0},
                 {"dropped after storing", Kind::StoreThenClose, 1},
                 {"reply cut off after storing", Kind::CutReply, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is emptied on each pass, so the stored count checked per case comes only from
        // that case's POST.
        site.SetRecords("scorelongroep", {});
        // A read first, so the POST finds a kept-alive connection to reuse.
        client.RESTGetList("scorelongroep", "", "");
        site.ClearRequests();
        FailNextPost(c.kind);
        EXPECT_THROW(client.RESTPost("scorelongroep", Json{{"Omschrijving", "3A"}}),
                     server::EUlvoWebClient);
        // The outcome is reported as unconfirmed, and exactly one POST reached the site: the
        // client does not send the request again on a new connection.
        EXPECT_TRUE(client.LastPostUnconfirmed());
        EXPECT_EQ(Requests("POST"), 1);
        EXPECT_EQ(site.Records("scorelongroep").size(), c.stored);
    }
    // The last case stored one record, and this read must return it, so the client recovered from
    // the dropped connection.
    EXPECT_EQ(client.RESTGetList("scorelongroep", "", "").size(), 1u)
        << "the connection is usable again";
}

TEST_F(WireTest, ATricklingReplyEndsAtTheOverallTimeOut) {
    testsupport::LogCapture log;
    server::HttpTransportOptions options = client.Transport().Options();
    // A one-second overall limit against a reply that trickles in pieces 200 ms apart. Each piece
    // arrives in time, so only an overall deadline can end the read.
    options.totalTimeoutSec = 1;
    client.Transport().SetOptions(options);
    site.SetRecords("scorelongroep", {Json{{"Omschrijving", std::string(200, 'x')}}});
    fakesite::Failure trickle;
    trickle.kind = Kind::Trickle;
    trickle.delay = std::chrono::milliseconds(200);
    site.Inject(trickle, 0, 2);

    const auto start = std::chrono::steady_clock::now();
    try {
        client.RESTGetList("scorelongroep", "", "");
        ADD_FAILURE() << "no time-out";
    } catch (const server::EUlvoWebClient& error) {
        EXPECT_STREQ(error.what(),
                     "De website gaf binnen 1 seconden geen volledig antwoord: het ophalen van "
                     "\"scorelongroep\" is niet gelukt.");
    }
    // The read must stop near the one-second limit rather than run on; the margin allows for a
    // slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(log.Contains(opf::lsError, "GET ")) << log.Text();

    // A POST that times out after sending may still be stored. The client throws the unconfirmed
    // kind of error, and the site holds the pre-set record plus the new one.
    EXPECT_THROW(client.RESTPost("scorelongroep", Json{{"Omschrijving", "3B"}}),
                 server::EUlvoWebUnconfirmed);
    EXPECT_TRUE(client.LastPostUnconfirmed());
    EXPECT_EQ(site.Records("scorelongroep").size(), 2u) << "stored all the same";
}

TEST_F(WireTest, ALongReplyTicksForTheBusyWindowAtMostTenTimesASecond) {
    int ticks = 0;
    server::SetTransferTick([&ticks] { ++ticks; });
    site.SetRecords("scorelongroep", {Json{{"Omschrijving", "3A"}}});
    fakesite::Failure trickle;
    trickle.kind = Kind::Trickle;
    trickle.delay = std::chrono::milliseconds(20);
    site.Inject(trickle);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.RESTGetList("scorelongroep", "", "").size(), 1u);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    EXPECT_GE(ticks, 2) << "a reply of " << took.count() << " ms";
    // The limit is one tick per 100 ms plus one: a reply that took 450 ms allows up to 5 ticks.
    EXPECT_LE(ticks, took.count() / 100 + 1);

    // The tick is global and the lambda holds a reference to the local ticks, so it is removed
    // before the test ends.
    server::SetTransferTick(nullptr);
    ticks = 0;
    site.Inject(trickle);
    client.RESTGetList("scorelongroep", "", "");
    EXPECT_EQ(ticks, 0) << "no tick once it is taken away";
}

TEST_F(WireTest, IdsBeyondThirtyTwoBitsTravelBothWays) {
    // 5000000000 is above 2^32. The site gives the next record 5000000001, which must come back
    // intact and serve as the key for the PUT and the DELETE.
    site.AddRecord("scorelongroep", Json{{"ID", 5000000000}, {"Omschrijving", "oud"}});
    const Json stored = client.RESTPost("scorelongroep", Json{{"Omschrijving", "nieuw"}});
    EXPECT_EQ(stored["ID"], 5000000001);
    client.RESTPutID("scorelongroep", 5000000001, Json{{"Omschrijving", "anders"}});
    EXPECT_EQ(site.FindRecord("scorelongroep", 5000000001)->at("Omschrijving"), "anders");
    client.RESTDelete("scorelongroep", "5000000001");
    EXPECT_FALSE(site.FindRecord("scorelongroep", 5000000001));
    // A second DELETE of the same ID returns nullopt instead of throwing.
    EXPECT_EQ(client.RESTDelete("scorelongroep", "5000000001"), std::nullopt)
        << "gone already counts as deleted";
}

TEST_F(WireTest, UploadNamesArriveAsTheyWere) {
    testsupport::TempFolder folder{"upload"};
    // A space, a double quote, and a backslash followed by a quote: each must reach the site
    // unchanged as the upload's file name.
    const char* const names[] = {"cijfers 3A.txt", "a\"b.txt", "back\\slash\".txt"};
    // IDs start at 2^32, so every upload also carries a document ID beyond 32 bits.
    std::int64_t id = 4294967296;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string file = folder.File(name).string();
        std::ofstream(file) << "inhoud " << name;
        client.UploadDocument(id, file);
        ASSERT_FALSE(site.Uploads().empty());
        EXPECT_EQ(site.Uploads().back().fileName, name);
        EXPECT_EQ(site.Document(id), std::string("inhoud ") + name);
        ++id;
    }
    const std::string broken = folder.File("regel\neinde.txt").string();
    std::ofstream(broken) << "x";
    client.UploadDocument(id, broken);
    // A newline cannot stay in the name; it arrives replaced by an underscore.
    EXPECT_EQ(site.Uploads().back().fileName, "regel_einde.txt");
}

}  // namespace

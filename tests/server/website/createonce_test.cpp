// Creates that the website interrupts (the connection dropped before or
// after the record is stored, or the reply cut off after it is stored) and
// are then tried again: the website holds the record exactly once and the
// program holds its ID.

#include <functional>

#include "model/codetabel.h"
#include "model/groep.h"
#include "model/ingavetoets.h"
#include "model/scorelon.h"
#include "server/web/httptransport.h"
#include "server/web/serverexceptions.h"
#include "server/website/commwebsitegradebook.h"
#include "server/website/resendkeys.h"
#include "support/remotebook_fixture.h"

namespace {

using server::Json;
using Kind = fakesite::Failure::Kind;

constexpr const char* kName = "Biologie 4C";

void FailNext(fakesite::FakeSite& site, Kind kind, const char* method) {
    fakesite::Failure failure;
    failure.kind = kind;
    failure.status = 503;
    failure.method = method;
    site.Inject(failure);
}

int Count(const fakesite::FakeSite& site, const std::string& method) {
    int count = 0;
    for (const fakesite::RecordedRequest& request : site.Requests())
        count += request.method == method;
    return count;
}

std::vector<Json> Live(const std::vector<Json>& records) {
    std::vector<Json> live;
    for (const Json& record : records)
        if (!record.value("Deleted", false)) live.push_back(record);
    return live;
}

class GradeBookCreateTest : public testsupport::ConnectedSiteTest {
protected:
    void SetUp() override {
        ConnectedSiteTest::SetUp();
        server::GUnconfirmedRecords().clear();
        book.SetName(kName);
    }

    void TearDown() override {
        server::GUnconfirmedRecords().clear();
        ConnectedSiteTest::TearDown();
    }

    model::TScorelon book;
};

TEST_F(GradeBookCreateTest, AnInterruptedCreateLeavesOneGradeBookWhoseIDTheProgramHolds) {
    struct Case {
        const char* name;
        Kind kind;
        bool deletedNamesake;  // a deleted grade book of that name and year is never taken
        bool firstSucceeds;
        int posts;
    } cases[] = {
        {"dropped before storing", Kind::CloseConnection, false, false, 2},
        {"stored, then dropped", Kind::StoreThenClose, false, true, 1},
        {"reply cut off after storing", Kind::CutReply, false, true, 1},
        {"dropped before storing, beside a deleted namesake", Kind::CloseConnection, true, false,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Json> seeded;
        if (c.deletedNamesake)
            seeded.push_back(
                Json{{"ID", 3}, {"Naam", kName}, {"Schooljaar", 2024}, {"Deleted", true}});
        site->SetRecords("scorelon", seeded);
        site->ClearRequests();
        FailNext(*site, c.kind, "POST");

        std::int64_t id = 0;
        try {
            id = comm->PostScorelon(book);
            EXPECT_TRUE(c.firstSucceeds);
        } catch (const model::EScorelon& error) {
            EXPECT_FALSE(c.firstSucceeds);
            EXPECT_STREQ(error.what(),
                         "Het scorelonje \"Biologie 4C\" kon niet aangemaakt worden op de website: "
                         "de verbinding viel weg en de website heeft het niet bewaard. Probeer het "
                         "opnieuw.");
            id = comm->PostScorelon(book);
        }
        const std::vector<Json> live = Live(site->Records("scorelon"));
        ASSERT_EQ(live.size(), 1u);
        EXPECT_EQ(live[0]["ID"], id);
        EXPECT_EQ(live[0]["Naam"], kName);
        EXPECT_EQ(Count(*site, "POST"), c.posts);
    }
}

TEST_F(GradeBookCreateTest, WhenTheLookUpFailsTooTheNextCreateLooksBeforeItPosts) {
    FailNext(*site, Kind::StoreThenClose, "POST");
    FailNext(*site, Kind::Status, "GET");
    try {
        comm->PostScorelon(book);
        ADD_FAILURE() << "reported as created";
    } catch (const model::EScorelon& error) {
        EXPECT_STREQ(error.what(),
                     "Het scorelonje \"Biologie 4C\" kon niet aangemaakt worden op de website: de "
                     "verbinding viel weg en er kon niet nagekeken worden of de website het toch "
                     "bewaard heeft. Bij een nieuwe poging wordt dat eerst nagekeken.");
    }
    ASSERT_EQ(site->Records("scorelon").size(), 1u) << "stored all the same";

    // The program makes a new operations object for the next attempt.
    comm = std::make_unique<server::TWebSiteComm>();
    TrustCA(certs.caFile);
    Connect();
    site->ClearRequests();
    EXPECT_EQ(comm->PostScorelon(book), site->Records("scorelon")[0]["ID"]);
    EXPECT_EQ(site->Records("scorelon").size(), 1u);
    EXPECT_EQ(Count(*site, "POST"), 0);
    EXPECT_TRUE(log.Contains(opf::lsWarning, "stored after all")) << log.Text();

    // Taken: a later grade book of another name is simply posted.
    site->ClearRequests();
    book.SetName("Chemie 4C");
    comm->PostScorelon(book);
    EXPECT_EQ(Count(*site, "GET"), 0);
    EXPECT_EQ(site->Records("scorelon").size(), 2u);
}

// A website that stores the grade book and then does not answer in time:
// the create is told after that one wait, without a look-up that would wait
// as long again; the next create looks first and takes the one stored.
TEST_F(GradeBookCreateTest, ACreateTheWebsiteDidNotAnswerInTimeIsLookedUpAtTheNextAttemptOnly) {
    server::HttpTransportOptions options = comm->WebClient().Transport().Options();
    options.totalTimeoutSec = 1;
    comm->WebClient().Transport().SetOptions(options);
    FailNext(*site, Kind::StoreThenFreeze, "POST");
    try {
        comm->PostScorelon(book);
        ADD_FAILURE() << "reported as created";
    } catch (const model::EScorelon& error) {
        EXPECT_STREQ(error.what(),
                     "Het scorelonje \"Biologie 4C\" kon niet aangemaakt worden op de website: de "
                     "verbinding viel weg en er kon niet nagekeken worden of de website het toch "
                     "bewaard heeft. Bij een nieuwe poging wordt dat eerst nagekeken.");
    }
    EXPECT_EQ(Count(*site, "POST"), 1);
    EXPECT_EQ(Count(*site, "GET"), 0) << "no look-up right after a wait";
    ASSERT_EQ(site->Records("scorelon").size(), 1u) << "stored all the same";

    site->ClearRequests();
    EXPECT_EQ(comm->PostScorelon(book), site->Records("scorelon")[0]["ID"]);
    EXPECT_EQ(Count(*site, "POST"), 0);
    EXPECT_EQ(site->Records("scorelon").size(), 1u);
}

TEST_F(GradeBookCreateTest, ARefusedCreateIsNotLookedUp) {
    FailNext(*site, Kind::Status, "POST");
    EXPECT_THROW(comm->PostScorelon(book), server::EUlvoWebClient);
    EXPECT_EQ(Count(*site, "GET"), 0);
    EXPECT_TRUE(site->Records("scorelon").empty());
}

// The grade book's own records created directly: each is stored once and its
// ID answered, whether the connection dropped after storing or the reply was
// cut off.
class DirectCreateTest : public testsupport::RemoteBookTest {
protected:
    void SetUp() override {
        RemoteBookTest::SetUp();
        site->SetRecords("scorelon", {Json{{"ID", 12}, {"Naam", "Wiskunde"}}});
        site->SetRecords("scorelongroep", {Json{{"ID", 100}, {"ScorelonID", 12}},
                                           Json{{"ID", 101}, {"ScorelonID", 12}}});
        site->SetRecords("scorelonvak", {Json{{"ID", 200}, {"GroepID", 100}, {"Code", "WIS"}}});
        site->SetRecords("scorelonpersoon", {Json{{"ID", 600}, {"Naam", "Aerts"}}});
        site->ClearRequests();
        server::GUnconfirmedRecords().clear();
    }

    void TearDown() override {
        server::GUnconfirmedRecords().clear();
        RemoteBookTest::TearDown();
    }
};

TEST_F(DirectCreateTest, AnInterruptedCreateAnswersTheOneStoredRecord) {
    model::TAfwezigCode code;
    code.SetCode("A");
    model::TGroep nieuw;
    nieuw.SetOmschrijving("Nieuw");
    model::TBron* bron = groep->Bronnen().AddNew(false);
    bron->SetBronType(model::btLesverdeling);
    bron->SetBronSubType(model::bstKlas);
    bron->SetCode("5A");
    bron->SetBronID(11);
    model::TIngaveToets* toets = AddToets(*groep, *vak, "0", "T1");
    model::TLid& lid = *book->Leden().FindByID(700);

    struct Case {
        const char* name;
        const char* resource;
        std::function<std::int64_t()> post;
    } cases[] = {
        {"absence code", "ScorelonParameter",
         [&] { return server::PostAfwezigCode(*comm, code, 12); }},
        {"group", "scorelongroep", [&] { return server::PostGroep(*comm, nieuw, 12); }},
        {"subject", "scorelonvak", [&] { return server::PostVak(*comm, *vak2, 12); }},
        {"source", "scorelonbron", [&] { return server::PostBron(*comm, *bron, 12); }},
        {"membership", "ScorelonLid", [&] { return server::PostLid(*comm, lid, 12); }},
        {"column", "scorelontoets", [&] { return server::PostToets(*comm, *toets, 12); }},
    };
    for (const Case& c : cases) {
        for (const Kind kind : {Kind::StoreThenClose, Kind::CutReply}) {
            SCOPED_TRACE(std::string(c.name) +
                         (kind == Kind::CutReply ? ", cut off" : ", dropped"));
            const std::vector<Json> before = site->Records(c.resource);
            site->ClearRequests();
            FailNext(*site, kind, "POST");
            const std::int64_t id = c.post();
            const std::vector<Json> after = site->Records(c.resource);
            ASSERT_EQ(after.size(), before.size() + 1);
            EXPECT_EQ(after.back()["ID"], id);
            EXPECT_EQ(Count(*site, "POST"), 1);
            site->SetRecords(c.resource, before);
        }
    }
}

// A person is sent without administration ID, its key: looking it up would
// answer any pupil without one. Its failure is reported, nothing is adopted.
TEST_F(DirectCreateTest, APersonWithoutKeyIsNeverAdopted) {
    FailNext(*site, Kind::StoreThenClose, "POST");
    EXPECT_THROW(server::PostPersoon(*comm, *leerlingen[1]), server::EUlvoWebClient);
    EXPECT_EQ(Count(*site, "GET"), 0);
}

}  // namespace

// What a record whose POST may have been stored is found again by, against
// the site's records: never a record of another owner or one the site
// deleted, and never looked for without an owner to look in.
TEST_F(DirectCreateTest, AStoredRecordIsFoundByItsKeyAlone) {
    site->SetRecords("scorelonpersoon", {Json{{"ID", 600}, {"LeerlingID", -1}},
                                         Json{{"ID", 601}, {"LeerlingID", 5001}}});
    site->SetRecords(
        "scorelon", {Json{{"ID", 12}, {"Naam", "Wiskunde"}, {"Schooljaar", 2024}},
                     Json{{"ID", 13}, {"Naam", "Frans"}, {"Schooljaar", 2024}, {"Deleted", true}}});
    site->SetRecords("scorelonbron", {Json{{"ID", 900},
                                           {"ScorelonID", 12},
                                           {"Source", "100"},
                                           {"SubType", "bstKlas"},
                                           {"ExterneID", 11},
                                           {"Code", "5A"}}});
    struct Case {
        const char* name;
        const char* resource;
        Json sent;
        std::int64_t scorelonId;
        std::optional<std::int64_t> found;
        bool looked;
    } cases[] = {
        {"pupil by administration ID", "scorelonpersoon", Json{{"LeerlingID", 5001}}, 12, 601,
         true},
        {"pupil without administration ID", "scorelonpersoon", Json{{"LeerlingID", -1}}, 12,
         std::nullopt, false},
        {"grade book by name and year", "scorelon",
         Json{{"Naam", "Wiskunde"}, {"Schooljaar", 2024}}, 0, 12, true},
        {"grade book of another year", "scorelon", Json{{"Naam", "Wiskunde"}, {"Schooljaar", 2025}},
         0, std::nullopt, true},
        {"deleted grade book", "scorelon", Json{{"Naam", "Frans"}, {"Schooljaar", 2024}}, 0,
         std::nullopt, true},
        {"grade book without year", "scorelon", Json{{"Naam", "Wiskunde"}}, 0, std::nullopt, false},
        {"source, owner as number", "scorelonbron",
         Json{{"Source", 100}, {"SubType", "bstKlas"}, {"ExterneID", "11"}, {"Code", "5A"}}, 12,
         900, true},
        {"source of another grade book", "scorelonbron",
         Json{{"Source", "100"}, {"SubType", "bstKlas"}, {"ExterneID", 11}, {"Code", "5A"}}, 14,
         std::nullopt, true},
        {"group without grade book", "scorelongroep", Json{{"Omschrijving", "5A"}}, 0, std::nullopt,
         false},
        {"resource without key", "scorelondocument", Json{{"Code", "5A"}}, 12, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        site->ClearRequests();
        EXPECT_EQ(server::FindStoredRecord(*comm, c.resource, c.sent, c.scorelonId), c.found);
        EXPECT_EQ(Count(*site, "GET"), c.looked ? 1 : 0);
    }
}

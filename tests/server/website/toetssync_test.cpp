// The test-column synchronisation and the plain read of the website's
// columns, against the fake website.

#include "server/website/toetssync.h"
#include "model/berekentoets.h"
#include "model/configuratie.h"
#include "opf/exceptions.h"
#include "server/web/serverexceptions.h"
#include "support/remotebook_fixture.h"

namespace {

using server::Json;

// Builds the expected DateTime from calendar parts. The hour defaults to 0, so date-only fields
// such as Datum compare equal to a value read from a plain date text.
opf::DateTime Moment(int y, int m, int d, int h = 0) { return opf::DateTime::Encode(y, m, d, h); }

// Builds one website column record that has every member the sync reads. The default group 100 and
// subject 200 are the IDs that the fixture's groep and vak must carry for the column to land
// there. bronType "btIngave" makes it an entry column.
Json Column(std::int64_t id, const std::string& code, const char* bronType = "btIngave",
            std::int64_t groepID = 100, std::int64_t vakID = 200) {
    // Tests vary a single member afterwards with update() or operator[], so all other members keep
    // these defaults.
    return Json{{"ID", id},
                {"ScorelonID", 12},
                {"GroepID", groepID},
                {"VakID", vakID},
                {"BronType", bronType},
                {"Code", code},
                {"Omschrijving", "Toets " + code},
                {"Datum", "2024-10-01"},
                {"Maximum", 10},
                {"Flags", 0},
                {"PublicatieDatum", ""},
                {"ValueType", "vtNumerical"}};
}

// Adds a fake ScorelonBron resource on top of the remote-book fixture. A test fills `bronnen`
// before it syncs, and the handler serves from that array on every request.
class ToetsSyncTest : public testsupport::RemoteBookTest {
protected:
    void SetUp() override {
        RemoteBookTest::SetUp();
        // The handler returns only the sources whose "Source" equals the request's Source query
        // value. For example, a read for column 303 gets exactly the entries tagged "303", and any
        // other column gets an empty list.
        site->AddResource("ScorelonBron", [this](fakesite::RestCall& call) {
            Json list = Json::array();
            for (const Json& bron : bronnen)
                if (bron["Source"] == call.query.Get("Source")) list.push_back(bron);
            return fakesite::Reply::List(list);
        });
    }

    // Returns the query strings of the requests whose path ends in /REST/<resource>/, in the order
    // they were sent. Tests use it to check both how many reads happened and which filter each
    // read used.
    std::vector<std::string> Queries(const std::string& resource) const {
        std::vector<std::string> queries;
        for (const auto& request : site->Requests())
            if (request.path.ends_with("/REST/" + resource + "/")) queries.push_back(request.query);
        return queries;
    }

    // Sources served by ScorelonBron. It starts empty, so a test that never fills it gets an empty
    // source list for every calculated column.
    Json bronnen = Json::array();
};

TEST_F(ToetsSyncTest, WebsiteColumnsAreCreatedInTheGroupAndNotSentBack) {
    Json t1 = Column(301, "T1");
    // Exercises parsing: a fractional maximum, a lower-case value type, a publication time with
    // hours, a sync date, and a link to column 302, which comes later in the reply.
    t1.update(Json{{"Maximum", 7.5},
                   {"Gewenst", 4},
                   {"ValueType", "vtnumerical"},
                   {"Flags", 3},
                   {"PublicatieDatum", "2024-10-05 08:00:00"},
                   {"Synchronisatieop", "2024-10-06"},
                   {"Competenties", "C1"},
                   {"TypeBeoordelingID", 400},
                   {"VolgendeToetsID", 302}});
    Json t2 = Column(302, "T2");
    // Neither "x" nor assessment type 999 is known, so both must fall back: the value type becomes
    // unknown and the assessment type stays unset.
    t2.update(Json{{"ValueType", "x"}, {"TypeBeoordelingID", 999}});
    // The kind is written in a different case from "btIngave", yet the test expects a calculated
    // column, so the kind text is matched regardless of case.
    Json r1 = Column(303, "R1", "BTBerekend");
    r1.update(Json{
        {"Formule", "T1+T2"}, {"Periodecode", "P1"}, {"Periodeomschrijving", "Eerste trimester"}});
    Serve("scorelontoets", Json::array({t1, t2, r1}));
    // Three sources for column 303: a period, a subject part and a class. Only the first two are
    // checked below, each in its own list.
    bronnen = Json::array(
        {Json{{"ID", 901},
              {"ExterneID", 41},
              {"SubType", "bstPeriode"},
              {"BronType", "btRapport"},
              {"Code", "P1"},
              {"Omschrijving", "Trimester 1"},
              {"Source", "303"}},
         Json{{"ID", 902},
              {"ExterneID", 61},
              {"SubType", "bstVakOnderdeel"},
              {"Code", "WIS"},
              {"Source", "303"}},
         Json{{"ID", 903}, {"ExterneID", 11}, {"SubType", "bstKlas"}, {"Source", "303"}}});

    server::SyncToetsen(*comm, *book, groep);

    ASSERT_EQ(groep->Toetsen().Count(), 3);
    auto* ingave = dynamic_cast<model::TIngaveToets*>(groep->Toetsen().FindByID(301));
    auto* tweede = dynamic_cast<model::TIngaveToets*>(groep->Toetsen().FindByID(302));
    auto* bereken = dynamic_cast<model::TBerekenToets*>(groep->Toetsen().FindByID(303));
    ASSERT_TRUE(ingave && tweede && bereken);
    EXPECT_EQ(ingave->Groep(), groep);
    EXPECT_EQ(ingave->Vak(), vak);
    EXPECT_EQ(ingave->Code(), "T1");
    EXPECT_EQ(ingave->Omschrijving(), "Toets T1");
    EXPECT_EQ(ingave->Datum(), Moment(2024, 10, 1));
    // A maximum of 7.5 is stored as raw 75000, that is, the Fixed value keeps four decimal places
    // (7.5 × 10000). Likewise, Gewenst 4 becomes 40000.
    EXPECT_EQ(ingave->Maximum(), opf::Fixed::FromRaw(75000));
    EXPECT_EQ(ingave->Gewenst(), opf::Fixed::FromRaw(40000));
    EXPECT_EQ(ingave->DoorgestuurdFlags(), 3u);
    EXPECT_EQ(ingave->PublicatieDatum(), Moment(2024, 10, 5, 8));
    EXPECT_EQ(ingave->SynchronisatieOp(), Moment(2024, 10, 6));
    EXPECT_EQ(ingave->Competenties(), "C1");
    EXPECT_EQ(ingave->ValueType(), model::vtNumerical);
    EXPECT_EQ(ingave->TypeBeoordeling(), type);
    EXPECT_EQ(ingave->AangemaaktDoor(), 7) << "the logged-in user";
    // The link points at column 302, which is created after 301, so links must be resolved once
    // all the columns exist.
    EXPECT_EQ(ingave->LinkedToets(), tweede) << "linked after the later column was made";
    EXPECT_EQ(tweede->ValueType(), model::vtUnknown);
    EXPECT_EQ(tweede->TypeBeoordeling(), nullptr) << "an unknown assessment type changes nothing";
    EXPECT_EQ(bereken->Formule(), "T1+T2");
    EXPECT_FALSE(bereken->Synchronizing());
    ASSERT_TRUE(bereken->HasRapportPeriode());
    EXPECT_EQ(bereken->RapportPeriode()->Code(), "P1");
    // The period description comes from the column's Periodeomschrijving, not from the period
    // source's own Omschrijving "Trimester 1".
    EXPECT_EQ(bereken->RapportPeriode()->Omschrijving(), "Eerste trimester");
    ASSERT_EQ(bereken->PeriodeBronnen().Count(), 1);
    // BronID takes the source's ExterneID 41, not its website ID 901.
    EXPECT_EQ(bereken->PeriodeBronnen().GetItems(0)->BronID(), 41);
    EXPECT_EQ(bereken->PeriodeBronnen().GetItems(0)->BronType(), model::btRapport);
    ASSERT_EQ(bereken->VakOnderdeelBronnen().Count(), 1);
    // A subject-part source is identified by its website ID 902 as OID, not by its ExterneID 61.
    EXPECT_EQ(bereken->VakOnderdeelBronnen().GetItems(0)->OID(), "902");

    EXPECT_TRUE(saved.empty()) << "the website's own columns are not sent to it again";
    // With a group given, the columns are read with a single request filtered on the group's ID;
    // Limit=0 asks for every record.
    EXPECT_EQ(Queries("scorelontoets"), std::vector<std::string>{"Groep=100&Limit=0"});
    // Sources are read once for the one calculated column, filtered on the column's ScorelonID 12
    // and its own ID 303.
    EXPECT_EQ(Queries("ScorelonBron"), std::vector<std::string>{"Scorelon=12&Source=303&Limit=0"});
    // Progress is shown in steps, counting processed columns out of the total (3/3 here). The
    // final empty text clears the status line.
    EXPECT_EQ(shown.front(), "Toetsen ophalen van website: website contacteren.");
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Toetsen ophalen van website: verwerking 3/3"),
              shown.end());
    EXPECT_EQ(shown.back(), "");
}

TEST_F(ToetsSyncTest, ChangedColumnsAreSavedAndVanishedOnesLeaveWithTheirMarks) {
    Serve("scorelontoets", Json::array({Column(301, "T1"), Column(302, "T2")}));
    server::SyncToetsen(*comm, *book, groep);
    ASSERT_EQ(groep->Toetsen().Count(), 2);

    // Column "305" carries a website ID, so it counts as sent and must go once the website no
    // longer lists it. The columns with ID "" and "0" were never sent.
    model::TIngaveToets* weg = AddToets(*groep, *vak, "305", "OUD");
    AddToets(*groep, *vak, "", "NIEUW");
    AddToets(*groep, *vak, "0", "NUL");
    // Gives the vanished column one mark per pupil. The later check of punten - 2 relies on the
    // fixture having two pupils.
    for (model::TLeerling* leerling : leerlingen) {
        model::TBasePunt* punt = book->Punten().CreatePunt(weg, false);
        punt->SetLeerling(leerling);
        groep->Punten().Add(punt);
    }
    const int punten = book->Punten().Count();
    Json changed = Column(301, "T1");
    changed["Omschrijving"] = "Herhaling";
    Serve("scorelontoets", Json::array({changed, Column(302, "T2")}));
    // Clears the saves made by the first sync, so the checks below see only what the second sync
    // saved.
    saved.clear();

    server::SyncToetsen(*comm, *book, groep);

    EXPECT_EQ(groep->Toetsen().FindByID(305), nullptr);
    EXPECT_EQ(book->Punten().Count(), punten - 2) << "the removed column's marks are dropped";
    EXPECT_EQ(groep->Punten().Count(), 0);
    // Four columns remain: the website's 301 and 302 plus the never-sent NIEUW and NUL.
    EXPECT_EQ(groep->Toetsen().Count(), 4) << "columns never sent to the website stay";
    ASSERT_EQ(saved.size(), 2u);
    // The deletion of 305 is saved before the update of 301.
    EXPECT_EQ(saved[0].oid, "305");
    EXPECT_EQ(saved[0].state, opf::posDelete);
    EXPECT_EQ(saved[1].oid, "301");
    EXPECT_EQ(saved[1].state, opf::posUpdate) << "the unchanged column 302 is not saved";
    EXPECT_EQ(groep->Toetsen().FindByID(301)->Omschrijving(), "Herhaling");
}

TEST_F(ToetsSyncTest, TheWholeGradeBookPutsEachColumnInItsGroup) {
    AddToets(*groep2, *vak2, "320", "WEG");
    Serve("scorelontoets",
          Json::array({Column(301, "T1"), Column(311, "F1", "btIngave", 101, 201)}));
    server::SyncToetsen(*comm, *book, nullptr);
    EXPECT_NE(groep->Toetsen().FindByID(301), nullptr);
    EXPECT_NE(groep2->Toetsen().FindByID(311), nullptr);
    EXPECT_EQ(groep2->Toetsen().FindByID(320), nullptr);
    EXPECT_EQ(Queries("scorelontoets"), std::vector<std::string>{"Scorelon=12&Limit=0"});
}

TEST_F(ToetsSyncTest, ConflictsAreResolvedByTheCallback) {
    struct Case {
        const char* name;
        bool withCallback;
        bool continueSync;
        std::vector<std::string> expectedCodes;  // of the group's columns afterwards, by position
        std::vector<std::string> savedOIDs;
    } cases[] = {
        {"no callback stops", false, false, {"T1"}, {}},
        {"rename and go on", true, true, {"T1-oud", "T1"}, {"0"}},
        {"rename and stop", true, false, {"T1-oud"}, {"0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (groep->Toetsen().Count() > 0) groep->Toetsen().Delete(0);
        // A local column with ID "0" was never sent. Its code T1 clashes with the website's "t1",
        // so codes are compared regardless of case. Marking it clean means it is saved only if the
        // sync changes it.
        model::TIngaveToets* local = AddToets(*groep, *vak, "0", "T1");
        local->SetOmschrijving("Mijn toets");
        local->SetObjectState(opf::posClean);
        Serve("scorelontoets", Json::array({Column(301, "t1")}));
        saved.clear();
        int calls = 0;
        server::TResolveToetsConflict resolve = [&](server::TToetsConflictList& conflicts,
                                                    bool& go) {
            ++calls;
            // go always enters the callback as false, so a callback that does not set it stops the
            // sync.
            EXPECT_FALSE(go) << "false on entry";
            ASSERT_EQ(conflicts.Count(), 1);
            server::TToetsConflict& conflict = *conflicts.GetItems(0);
            EXPECT_EQ(conflict.Action(), server::traDoRename);
            EXPECT_EQ(conflict.ConflictCode(), "T1");
            EXPECT_EQ(conflict.LocalDescription(), "Mijn toets");
            EXPECT_EQ(conflict.RemoteDescription(), "Toets t1");
            // ServerIndex is the remote column's position in the served list, here 0.
            EXPECT_EQ(conflict.ServerIndex(), 0);
            // Renaming the local code frees T1 for the remote column. If go stays false, the
            // rename is still saved, but the remote column is not added.
            conflict.SetNewCode("T1-oud");
            go = c.continueSync;
        };
        // An empty function object means no callback. The conflict then stops the sync, and both
        // the local column and its code stay untouched.
        server::SyncToetsen(*comm, *book, groep,
                            c.withCallback ? resolve : server::TResolveToetsConflict{});
        EXPECT_EQ(calls, c.withCallback ? 1 : 0);
        std::vector<std::string> codes;
        for (model::TBaseToets* toets : groep->Toetsen()) codes.push_back(toets->Code());
        // Maps the remote "t1" to "T1" so the expected lists can be written in one case, whichever
        // case the stored code keeps.
        for (std::string& code : codes) code = code == "t1" ? "T1" : code;
        EXPECT_EQ(codes, c.expectedCodes);
        // Only the renamed local column, OID "0", is saved, and only in the cases that renamed it.
        EXPECT_EQ(SavedOIDs("TIngaveToets"), c.savedOIDs);
    }
}

TEST_F(ToetsSyncTest, AColumnLeftOutOfTheSynchronisationIsDropped) {
    // The local column 309 holds code T1, which clashes with remote 301. The remote record with
    // the same ID 309 carries the new code X9.
    AddToets(*groep, *vak, "309", "T1");
    Serve("scorelontoets", Json::array({Column(301, "T1"), Column(309, "X9")}));
    // Continuing with a do-not-synchronize conflict leaves 301 out, while 309 is still updated to
    // X9.
    server::SyncToetsen(*comm, *book, groep, [](server::TToetsConflictList& conflicts, bool& go) {
        ASSERT_EQ(conflicts.Count(), 1);
        EXPECT_EQ(conflicts.GetItems(0)->Action(), server::traDoNotSynchronize);
        EXPECT_TRUE(conflicts.GetItems(0)->DoNotSynchronize());
        go = true;
    });
    EXPECT_EQ(groep->Toetsen().FindByID(301), nullptr);
    ASSERT_NE(groep->Toetsen().FindByID(309), nullptr);
    EXPECT_EQ(groep->Toetsen().FindByID(309)->Code(), "X9");
}

TEST_F(ToetsSyncTest, ColumnsWithoutKindGroupOrSubjectStopTheSynchronisation) {
    struct Case {
        Json column;
        bool withGroep;
        const char* message;
    } cases[] = {
        {Column(301, "A", "btOnbekend"), true, "Onbekend toets type: btOnbekend"},
        {Column(301, "A", "btIngave", 999), false, "Toets remote groep ID (999) bestaat niet"},
        {Column(301, "A", "btIngave", 101), true,
         "Toets remote groep ID (101) en groep ID (100) verschillen"},
        {Column(301, "A", "btIngave", 100, 888), true, "Toets remote vak ID (888) bestaat niet"},
    };
    for (const Case& c : cases) {
        Serve("scorelontoets", Json::array({c.column}));
        shown.clear();
        try {
            // Without a group, the sync covers the whole book, which is how the unknown group 999
            // is reached rather than a group mismatch.
            server::SyncToetsen(*comm, *book, c.withGroep ? groep : nullptr);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const model::EScorelon& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
        // The status line is cleared even when the sync throws, and no column from the failed
        // reply is left in the group.
        EXPECT_EQ(shown.back(), "");
        EXPECT_EQ(groep->Toetsen().Count(), 0);
    }
}

TEST_F(ToetsSyncTest, AssessmentTypesAreReadFirstWhenThereAreNone) {
    Serve("scorelontoets", Json::array({Column(301, "T1")}));
    server::SyncToetsen(*comm, *book, groep);
    // While assessment types exist, none are read. After they are cleared, the sync reads the
    // TTypeBeoordelingList once before it handles columns.
    EXPECT_TRUE(listReads.empty());
    book->Configuratie()->TypeBeoordelingen().Clear();
    Serve("scorelontoets", Json::array({Column(302, "T2")}));
    server::SyncToetsen(*comm, *book, groep);
    EXPECT_EQ(listReads, std::vector<std::string>{"TTypeBeoordelingList"});
}

TEST_F(ToetsSyncTest, RemoteColumnsAsPlainObjects) {
    site->SetRecords("scorelontoets", {Json{{"ID", 301},
                                            {"ScorelonID", 12},
                                            {"GroepID", 100},
                                            {"VakID", 200},
                                            {"Code", "T1"},
                                            {"Omschrijving", "Een"},
                                            {"Datum", "2024-10-01"},
                                            {"Flags", 5},
                                            {"Maximum", 12.5}}});
    // Returns the website's columns as loose objects in a list, without placing them in the group
    // or book.
    const auto toetsen = server::GetRemoteToetsen(*comm, book, groep);
    ASSERT_EQ(toetsen->Count(), 1);
    const model::TBaseToets& toets = *toetsen->GetItems(0);
    EXPECT_EQ(toets.OID(), "301");
    EXPECT_EQ(toets.Code(), "T1");
    EXPECT_EQ(toets.Omschrijving(), "Een");
    EXPECT_EQ(toets.Datum(), Moment(2024, 10, 1));
    EXPECT_EQ(toets.DoorgestuurdFlags(), 5u);
    // 12.5 is stored as raw 125000, with the same four-decimal scale as in the sync test.
    EXPECT_EQ(toets.Maximum(), opf::Fixed::FromRaw(125000));
    EXPECT_EQ(toets.ObjectState(), opf::posClean);
    EXPECT_EQ(toetsen->ObjectState(), opf::posClean);
    // This read uses lower-case scorelon and groep parameters. Passing a null book drops the
    // scorelon filter, as the next request shows.
    EXPECT_EQ(site->Requests().back().query, "scorelon=12&groep=100&Limit=0");
    server::GetRemoteToetsen(*comm, nullptr, groep);
    EXPECT_EQ(site->Requests().back().query, "groep=100&Limit=0");

    struct Case {
        const char* body;
        const char* message;  // empty: no error, an empty list
    } cases[] = {
        {R"([1])", "Unabled to retrieve remote tests: [1]"},
        {"", "Unabled to retrieve remote tests: "},
        {R"({"success":true,"data":[{"ID":1,"Code":"a","Omschrijving":"b","Datum":"","Flags":0,)"
         R"("Maximum":1},5]})",
         "Element 1 in lijst Toets is ongeldig: 5"},
    };
    for (const Case& c : cases) {
        // Replaces the next reply's body, so each case feeds one malformed or unexpected body to a
        // single read.
        site->FailNextWithBody(c.body);
        try {
            const auto list = server::GetRemoteToetsen(*comm, book, nullptr);
            EXPECT_STREQ(c.message, "") << c.body;
            EXPECT_EQ(list->Count(), 0);
        } catch (const model::EScorelon& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    // An element that lacks members such as Code throws the JSON error type rather than EScorelon.
    site->FailNextWithBody(R"({"success":true,"data":[{"ID":1,"Omschrijving":"b"}]})");
    EXPECT_THROW(server::GetRemoteToetsen(*comm, book, nullptr), server::EJSON)
        << "a missing member";
    // A reply with success false throws the web-client error, even though it carries a data array.
    site->FailNextWithBody(R"({"success":false,"data":[{"ID":1}]})");
    EXPECT_THROW(server::GetRemoteToetsen(*comm, book, nullptr), server::EUlvoWebClient)
        << "a refusal is an error, also when it carries data";
}

// Value type names match regardless of case. Any other text, including the empty text, yields
// vtUnknown.
TEST(ValueTypeFromText, NamesInAnyCase) {
    EXPECT_EQ(server::ValueTypeFromText("vtnumerical"), model::vtNumerical);
    EXPECT_EQ(server::ValueTypeFromText("VTCHARACTER"), model::vtCharacter);
    EXPECT_EQ(server::ValueTypeFromText("vtSymbol"), model::vtSymbol);
    EXPECT_EQ(server::ValueTypeFromText("x"), model::vtUnknown);
    EXPECT_EQ(server::ValueTypeFromText(""), model::vtUnknown);
}

}  // namespace

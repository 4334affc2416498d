// Pupils on "scorelonpersoon": the list read, the search by the
// administration's pupil ID, and the pupil write members.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/leerling.h"
#include "opf/exceptions.h"
#include "server/visitors/leerling_visitors.h"
#include "support/rest_fixture.h"

namespace {

using server::Json;

// Fixture for the pupil visitors. It registers them, exposes the list read and the ID search as
// groups, and gathers the three write visitors under one group "TestSaveLeerling" in the order
// Delete, Update, Create, so that one Execute writes a pupil in whatever state it is in.
class LeerlingVisitorsTest : public testsupport::RESTTest {
protected:
    void SetUp() override {
        RESTTest::SetUp();
        server::RegisterLeerlingVisitors();
        RegisterGroups({"ReadLeerlingList", "SearchLeerlingID"});
        for (const char* name :
             {"TVisLeerling_Delete", "TVisLeerling_Update", "TVisLeerling_Create"})
            opf::GVisitorManager().RegisterVisitor("TestSaveLeerling",
                                                   *server::GRESTVisitorClasses().Find(name));
    }

    // Adds one "scorelonpersoon" record tied to this grade book's ScorelonID, so the list read
    // (filtered by Scorelon=) finds it, and returns the site's new record ID. Voornaam is "V" plus
    // the surname: SeedPupil("Aerts", 501) gives "VAerts". A null llid leaves the "LeerlingID" key
    // out altogether.
    std::int64_t SeedPupil(const std::string& naam, Json llid) {
        Json record = {{"Naam", naam},
                       {"Voornaam", "V" + naam},
                       {"Geslacht", "M"},
                       {"Geboortedatum", "2009-05-06 00:00:00"},
                       {"ScorelonID", scorelonId}};
        if (!llid.is_null()) record["LeerlingID"] = llid;
        return site->AddRecord("scorelonpersoon", record);
    }
};

TEST_F(LeerlingVisitorsTest, ListReadMapsPupilsIntoTheGradeBookFindingKnownOnesByID) {
    const std::int64_t first = SeedPupil("Aerts", 501);
    // The administration ID is given here as text "502", not as a number, so the read maps it to
    // LL_ID -1.
    const std::int64_t second = SeedPupil("Bosmans", "502");
    // A pupil already in the grade book with the first record's OID: the read must update this
    // object in place rather than add a second one.
    model::TLeerling* known = Scorelon().Leerlingen().AddNew(false);
    known->SetOID(std::to_string(first));

    model::TLeerlingList visited;
    site->ClearRequests();
    // The read sends one GET filtered by grade book ID. The pupils land in the grade book's global
    // Leerlingen list, so the visited list stays empty yet ends clean.
    visited.Read();
    EXPECT_EQ(RESTCalls(), std::vector<std::string>{"GET scorelonpersoon?Scorelon=" +
                                                    std::to_string(scorelonId) + "&Limit=0"});
    EXPECT_EQ(visited.Count(), 0);
    EXPECT_EQ(visited.ObjectState(), opf::posClean);
    ASSERT_EQ(Scorelon().Leerlingen().Count(), 2);
    EXPECT_EQ(Scorelon().Leerlingen().Items(0), known);
    EXPECT_EQ(known->LL_ID(), 501);
    EXPECT_EQ(known->Naam(), "Aerts");
    EXPECT_EQ(known->Voornaam(), "VAerts");
    EXPECT_EQ(known->Geslacht(), model::man);
    EXPECT_EQ(known->Geboortedatum(), opf::DateTime::EncodeDate(2009, 5, 6));
    EXPECT_EQ(known->ObjectState(), opf::posClean);
    const model::TLeerling* added = Scorelon().Leerlingen().Items(1);
    EXPECT_EQ(added->OID(), std::to_string(second));
    EXPECT_EQ(added->LL_ID(), -1) << "a text is no number";

    // A pupil without "LeerlingID" has no administration ID.
    Scorelon().Leerlingen().Items(1)->SetLL_ID(5);
    server::TVisLeerling_ReadList visitor;
    visitor.SetVisitedObject(&visited);
    // The element's ID equals the second record's, so the visitor finds the existing pupil by ID
    // and maps onto it.
    visitor.JSONToObject(Json{{"ID", second}, {"Naam", "Bosmans"}});
    EXPECT_EQ(added->LL_ID(), -1);

    // The global list itself reads the same way.
    Scorelon().Leerlingen().SetObjectState(opf::posEmpty);
    Scorelon().Leerlingen().Read();
    // Two again, not four: re-read records are found by ID and not added twice.
    EXPECT_EQ(Scorelon().Leerlingen().Count(), 2);
}

// The search sends a GET filtered by the pupil's LL_ID. A match fills the visited pupil's OID and
// members from the record and marks it clean.
TEST_F(LeerlingVisitorsTest, SearchGivesTheVisitedPupilItsIDOrLeavesItUnknown) {
    const std::int64_t id = SeedPupil("Claes", 777);
    model::TLeerling pupil;
    pupil.SetLL_ID(777);
    pupil.SetObjectState(opf::posEmpty);
    site->ClearRequests();
    opf::GVisitorManager().Execute("SearchLeerlingID", pupil);
    EXPECT_EQ(RESTCalls(), std::vector<std::string>{"GET scorelonpersoon?LeerlingID=777&Limit=0"});
    EXPECT_EQ(pupil.OID(), std::to_string(id));
    EXPECT_EQ(pupil.Naam(), "Claes");
    EXPECT_EQ(pupil.LL_ID(), 777);
    EXPECT_EQ(pupil.ObjectState(), opf::posClean);

    model::TLeerling unknown;
    unknown.SetLL_ID(778);
    // 778 matches no record, so the search leaves both the posPK state and the empty OID as they
    // were.
    unknown.SetObjectState(opf::posPK);
    opf::GVisitorManager().Execute("SearchLeerlingID", unknown);
    EXPECT_EQ(unknown.ObjectState(), opf::posPK) << "the website does not know the pupil";
    EXPECT_EQ(unknown.OID(), "");
}

TEST_F(LeerlingVisitorsTest, ElementWithoutIDFailsTheRead) {
    model::TLeerlingList first;
    first.Read();  // logs in, so that the next request is the read
    // The next request gets this body: a successful answer whose one element has no "ID".
    site->FailNextWithBody(R"({"success":true,"data":[{"Naam":"zonder ID"}]})");
    model::TLeerlingList visited;
    // The missing ID throws before anything is added to the grade book, and the visited list does
    // not reach posClean.
    EXPECT_THROW(visited.Read(), opf::Exception);
    EXPECT_EQ(Scorelon().Leerlingen().Count(), 0);
    EXPECT_NE(visited.ObjectState(), opf::posClean);
}

TEST_F(LeerlingVisitorsTest, WriteSendsThePupilIDAsLeerlingID) {
    model::TLeerling pupil;
    pupil.SetOID("-4");
    pupil.SetNaam("Dewit");
    pupil.SetVoornaam("Eva");
    pupil.SetGeslacht(model::vrouw);
    pupil.SetGeboortedatum(opf::DateTime::EncodeDate(2012, 1, 2));
    pupil.SetLL_ID(4242);
    // A posCreate pupil with a negative OID goes to the Create visitor. The send turns vrouw into
    // "V", writes the date as "YYYY-MM-DD 00:00:00" and sends LL_ID under "LeerlingID".
    pupil.SetObjectState(opf::posCreate);
    site->ClearRequests();
    opf::GVisitorManager().Execute("TestSaveLeerling", pupil);
    // The book is checked to be there, and the pupil looked up by the
    // administration's ID, before the pupil is made.
    ASSERT_EQ(RESTCallsBookFirst(),
              (std::vector<std::string>{"GET scorelon/" + std::to_string(scorelonId) + "?Limit=0",
                                        "GET scorelonpersoon?LeerlingID=4242&Limit=0",
                                        "POST scorelonpersoon"}));
    EXPECT_EQ(
        site->Requests().back().body,
        R"({"Naam":"Dewit","Voornaam":"Eva","Geslacht":"V","Geboortedatum":"2012-01-02 00:00:00","LeerlingID":4242})");
    EXPECT_EQ(pupil.ObjectState(), opf::posClean);

    // After the create the OID holds the site's new record ID, parsed here by stoll. Marked for
    // deletion, the same group runs the Delete visitor, which removes that record and leaves the
    // pupil posDeleted.
    pupil.MarkForDeletion();
    opf::GVisitorManager().Execute("TestSaveLeerling", pupil);
    EXPECT_FALSE(site->FindRecord("scorelonpersoon", std::stoll(pupil.OID())));
    EXPECT_EQ(pupil.ObjectState(), opf::posDeleted);
}

}  // namespace

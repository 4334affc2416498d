// Memberships on "ScorelonLid": the members both ways, the groups and
// pupils a read links, and the failures before any call.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/groep.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "opf/exceptions.h"
#include "server/rest/restmapping.h"
#include "server/visitors/lid_visitors.h"
#include "support/rest_fixture.h"

namespace {

using server::Json;

// Fixture with one group and one person on the site. FindOrAddByID puts a grade book object with
// each record's ID into the Groepen and Leerlingen lists, so a membership read can link to them.
class LidVisitorsTest : public testsupport::RESTTest {
protected:
    void SetUp() override {
        RESTTest::SetUp();
        server::RegisterLidVisitors();
        RegisterGroups({"ReadLidList", "SaveLid"});
        groepId = site->AddRecord("scorelongroep",
                                  Json{{"Omschrijving", "3A"}, {"ScorelonID", scorelonId}});
        persoonId = site->AddRecord("scorelonpersoon", Json{{"Naam", "Aerts"}, {"LeerlingID", 9}});
        groep = Scorelon().Groepen().FindOrAddByID(groepId);
        leerling = Scorelon().Leerlingen().FindOrAddByID(persoonId);
    }

    // Builds a posCreate membership in the grade book's Leden with a negative OID. Every member is
    // set, and Tonen and Verbergen are both true, which the send packs as Flags 3.
    model::TLid* NewLid() {
        model::TLid* lid = Scorelon().Leden().AddNew(false);
        lid->SetOID("-2");
        lid->SetGroep(groep);
        lid->SetLeerling(leerling);
        lid->SetVan(opf::DateTime::EncodeDate(2024, 9, 2));
        lid->SetKlasNummer(7);
        lid->SetKlas("3A");
        lid->SetKL_ID(12);
        lid->SetLB_ID(34);
        lid->SetTonen(true);
        lid->SetVerbergen(true);
        lid->SetObjectState(opf::posCreate);
        return lid;
    }

    std::int64_t groepId = 0;
    std::int64_t persoonId = 0;
    model::TGroep* groep = nullptr;
    model::TLeerling* leerling = nullptr;
};

TEST_F(LidVisitorsTest, WriteSendsMembersInOrderWithReferencesAsTexts) {
    model::TLid* lid = NewLid();
    site->ClearRequests();
    lid->Save();
    // The book is checked to be there and its memberships are read: the
    // same pupil in the same group is written over, never made twice.
    ASSERT_EQ(RESTCallsBookFirst(),
              (std::vector<std::string>{
                  "GET scorelon/" + std::to_string(scorelonId) + "?Limit=0",
                  "GET ScorelonLid?Scorelon=" + std::to_string(scorelonId) + "&Limit=0",
                  "POST ScorelonLid"}));
    const std::string g = std::to_string(groepId);
    const std::string p = std::to_string(persoonId);
    // The member order is fixed. An unset Tot goes out as "0000-00-00 00:00:00", GroepID and
    // PersoonID are quoted texts of the object IDs, and ScorelonID is a number.
    EXPECT_EQ(
        site->Requests().back().body,
        R"({"DatumIn":"2024-09-02 00:00:00","DatumUit":"0000-00-00 00:00:00","KlasNummer":7,"KlasCode":"3A",)"
        R"("KlasID":12,"LoopbaanID":34,"Flags":3,"GroepID":")" +
            g + R"(","PersoonID":")" + p + R"(","ScorelonID":)" + std::to_string(scorelonId) + "}")
        << "InstellingID 0 is left out";
    EXPECT_EQ(lid->ObjectState(), opf::posClean);
    // After the POST the membership's OID is the site's new record ID; stoll turns it back into
    // the key the fake site stores under.
    const auto stored = site->FindRecord("ScorelonLid", std::stoll(lid->OID()));
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["GroepID"], groepId);

    // Tonen is bit value 1 and Verbergen bit value 2 of Flags: (false,false)→0, (true,false)→1,
    // (false,true)→2. Together with the first save's (true,true)→3, all four combinations are
    // covered.
    struct FlagCase {
        bool tonen, verbergen;
        int flags;
    };
    for (const FlagCase& c :
         {FlagCase{false, false, 0}, FlagCase{true, false, 1}, FlagCase{false, true, 2}}) {
        lid->SetTonen(c.tonen);
        lid->SetVerbergen(c.verbergen);
        // A nonzero InstellingID is sent, unlike the 0 that the first save left out.
        lid->SetInstellingID(5);
        site->ClearRequests();
        lid->Save();
        // The membership now has the site's OID, so each further save is a PUT to
        // ScorelonLid/<OID> after the same two GETs.
        ASSERT_EQ(RESTCallsBookFirst(),
                  (std::vector<std::string>{
                      "GET scorelon/" + std::to_string(scorelonId) + "?Limit=0",
                      "GET ScorelonLid?Scorelon=" + std::to_string(scorelonId) + "&Limit=0",
                      "PUT ScorelonLid/" + lid->OID()}));
        const Json body = Json::parse(site->Requests().back().body);
        EXPECT_EQ(body["Flags"], c.flags);
        EXPECT_EQ(body["InstellingID"], 5);
    }
}

TEST_F(LidVisitorsTest, ReadRoundTripsAndLinksGroupAndPupil) {
    model::TLid* lid = NewLid();
    lid->SetTot(opf::DateTime::EncodeDate(2025, 1, 31));
    lid->SetInstellingID(3);
    lid->Save();
    const std::string id = lid->OID();

    model::TScorelon& scorelon = Scorelon();
    // Clearing the grade book's list also leaves the group with no memberships, as the next line
    // asserts, so the later count of 1 on the group and pupil comes from the read alone.
    scorelon.Leden().Clear();
    ASSERT_EQ(groep->Leden().Count(), 0);
    scorelon.Leden().Read();
    // The read maps the stored record back, linking it to the very same group and pupil objects
    // and adding it to each one's Leden.
    ASSERT_EQ(scorelon.Leden().Count(), 1);
    const model::TLid* read = scorelon.Leden().Items(0);
    EXPECT_EQ(read->OID(), id);
    EXPECT_EQ(read->Groep(), groep);
    EXPECT_EQ(read->Leerling(), leerling);
    EXPECT_EQ(groep->Leden().Count(), 1);
    EXPECT_EQ(leerling->Leden().Count(), 1);
    EXPECT_EQ(read->Van(), opf::DateTime::EncodeDate(2024, 9, 2));
    EXPECT_EQ(read->Tot(), opf::DateTime::EncodeDate(2025, 1, 31));
    EXPECT_EQ(read->KlasNummer(), 7);
    EXPECT_EQ(read->Klas(), "3A");
    EXPECT_EQ(read->KL_ID(), 12);
    EXPECT_EQ(read->LB_ID(), 34);
    EXPECT_EQ(read->InstellingID(), 3);
    EXPECT_TRUE(read->Tonen());
    // Flags 3 read back sets both Tonen and Verbergen.
    EXPECT_TRUE(read->Verbergen());
    EXPECT_EQ(read->ObjectState(), opf::posClean);
}

// Groups and pupils are read with the grade book: a membership of one that
// the grade book does not hold is an error, never a reason to make one.
TEST_F(LidVisitorsTest, ReadLinksKnownGroupsAndPupilsAndRefusesUnknownOnes) {
    server::TVisLid_ReadList visitor;
    model::TLidList visited;
    visitor.SetVisitedObject(&visited);
    // Both elements share ID 70. The first names a group "61" no list holds, given as text; the
    // second names an unknown person 51. Each must throw EScorelon and add no group, pupil or
    // membership.
    const Json unknown[] = {
        {{"ID", 70}, {"GroepID", "61"}, {"PersoonID", persoonId}},
        {{"ID", 70}, {"GroepID", groepId}, {"PersoonID", 51}},
    };
    for (const Json& json : unknown) {
        SCOPED_TRACE(json.dump());
        EXPECT_THROW(visitor.JSONToObject(json), model::EScorelon);
        EXPECT_EQ(Scorelon().Groepen().Count(), 1);
        EXPECT_EQ(Scorelon().Leerlingen().Count(), 1);
        EXPECT_EQ(Scorelon().Leden().Count(), 0);
    }

    // GroepID as text still finds the group by ID. Flags 1 gives Tonen only, a numeric KlasCode
    // leaves Klas empty, and a missing DatumUit leaves Tot at the default DateTime. The membership
    // goes into the grade book's Leden, not into the visited list.
    visitor.JSONToObject(Json{{"ID", 71},
                              {"GroepID", std::to_string(groepId)},
                              {"PersoonID", persoonId},
                              {"Flags", 1},
                              {"KlasCode", 4},
                              {"DatumIn", "2024-09-01 00:00:00"}});
    const model::TLid* lid = Scorelon().Leden().FindByID(71);
    ASSERT_NE(lid, nullptr);
    EXPECT_EQ(lid->Groep(), groep);
    EXPECT_EQ(lid->Leerling(), leerling);
    EXPECT_TRUE(lid->Tonen());
    EXPECT_FALSE(lid->Verbergen());
    EXPECT_EQ(lid->Klas(), "") << "a number is no text";
    EXPECT_EQ(lid->Tot(), opf::DateTime());
    EXPECT_EQ(visited.Count(), 0);
}

TEST_F(LidVisitorsTest, ElementMissingAReferenceFailsBeforeAddingAnything) {
    // Each of "ID", "GroepID" and "PersoonID" is removed in turn. Each gap must throw
    // opf::Exception before group 62 or pupil 52 is added as a side effect.
    for (const char* missing : {"ID", "GroepID", "PersoonID"}) {
        Json json = {{"ID", 72}, {"GroepID", 62}, {"PersoonID", 52}};
        json.erase(missing);
        server::TVisLid_ReadList visitor;
        model::TLidList visited;
        visitor.SetVisitedObject(&visited);
        EXPECT_THROW(visitor.JSONToObject(json), opf::Exception) << missing;
        EXPECT_EQ(Scorelon().Groepen().FindByID(62), nullptr) << missing;
        EXPECT_EQ(Scorelon().Leerlingen().FindByID(52), nullptr) << missing;
    }
    server::TVisLid_ReadList visitor;
    model::TLidList visited;
    visitor.SetVisitedObject(&visited);
    // A DatumUit that is not in "YYYY-MM-DD hh:mm:ss" form throws EConvertError rather than
    // reading as an empty date.
    EXPECT_THROW(
        visitor.JSONToObject(Json{
            {"ID", 73}, {"GroepID", groepId}, {"PersoonID", persoonId}, {"DatumUit", "31/01"}}),
        opf::EConvertError);
}

// A null group or pupil is refused with ERESTMapping before any request goes out, so nothing
// reaches the site and the membership stays posCreate.
TEST_F(LidVisitorsTest, MembershipWithoutGroupOrPupilIsNotSent) {
    for (const bool withoutGroep : {true, false}) {
        model::TLid* lid = NewLid();
        if (withoutGroep)
            lid->SetGroep(nullptr);
        else
            lid->SetLeerling(nullptr);
        site->ClearRequests();
        EXPECT_THROW(lid->Save(), server::ERESTMapping);
        EXPECT_TRUE(RESTCalls().empty());
        EXPECT_EQ(lid->ObjectState(), opf::posCreate);
    }
}

}  // namespace

// Persons on "scorelonpersoon": the members both ways. The person write
// visitors are in no group of the program; the test runs them in a group
// of its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/leerling.h"
#include "model/util/wautils.h"
#include "opf/exceptions.h"
#include "server/visitors/persoon_visitors.h"
#include "support/rest_fixture.h"

namespace {

using server::Json;

// Fixture that registers the person visitors and puts the three write visitors, in Delete, Update,
// Create order, into "TestSavePersoon" and the list read into "TestReadPersoon".
class PersoonVisitorsTest : public testsupport::RESTTest {
protected:
    void SetUp() override {
        RESTTest::SetUp();
        server::RegisterPersoonVisitors();
        for (const char* name : {"TVisPersoon_Delete", "TVisPersoon_Update", "TVisPersoon_Create"})
            opf::GVisitorManager().RegisterVisitor("TestSavePersoon",
                                                   *server::GRESTVisitorClasses().Find(name));
        opf::GVisitorManager().RegisterVisitor(
            "TestReadPersoon", *server::GRESTVisitorClasses().Find("TVisPersoon_ReadList"));
    }

    // Maps one element as a person read would and answers the pupil it landed on.
    model::TLeerling& ReadOne(const Json& json) {
        // A person read maps onto the grade book's Leerlingen, not onto the visited list, so the
        // result is looked up there by the element's "ID".
        server::TVisPersoon_ReadList visitor;
        model::TPersoonList list;
        visitor.SetVisitedObject(&list);
        visitor.JSONToObject(json);
        return *Scorelon().Leerlingen().FindByID(json["ID"].get<std::int64_t>());
    }
};

TEST_F(PersoonVisitorsTest, GeslachtReadsByItsFirstLetter) {
    struct Case {
        Json value;
        model::TGeslacht expected;
    };
    // Only a first letter of "M" or "m" gives man. Everything else gives vrouw: another letter, an
    // empty text, a missing key (the nullptr case) or a number.
    const Case cases[] = {{"m", model::man},       {"Man", model::man}, {"M", model::man},
                          {"", model::vrouw},      {"v", model::vrouw}, {"X", model::vrouw},
                          {nullptr, model::vrouw}, {77, model::vrouw}};
    std::int64_t id = 100;
    for (const Case& c : cases) {
        Json json = {{"ID", ++id}, {"Naam", "N"}};
        // A null value stands for "Geslacht" left out of the element altogether.
        if (!c.value.is_null()) json["Geslacht"] = c.value;
        EXPECT_EQ(ReadOne(json).Geslacht(), c.expected) << c.value.dump();
    }
}

TEST_F(PersoonVisitorsTest, ReadMembersAndDates) {
    model::TLeerling& full = ReadOne(Json{{"ID", 7},
                                          {"Naam", "Peeters"},
                                          {"Voornaam", "An"},
                                          {"Geslacht", "V"},
                                          {"Geboortedatum", "2010-03-04 00:00:00"}});
    EXPECT_EQ(full.OID(), "7");
    EXPECT_EQ(full.Naam(), "Peeters");
    EXPECT_EQ(full.Voornaam(), "An");
    EXPECT_EQ(full.Geboortedatum(), opf::DateTime::EncodeDate(2010, 3, 4));
    EXPECT_EQ(full.ObjectState(), opf::posClean);
    // A person read leaves LL_ID at its -1 default.
    EXPECT_EQ(full.LL_ID(), -1) << "a person read leaves the pupil ID alone";

    // A numeric Naam is not taken as text, so Naam stays empty; a missing Geboortedatum leaves the
    // default DateTime.
    model::TLeerling& bare = ReadOne(Json{{"ID", 8}, {"Naam", 5}});
    EXPECT_EQ(bare.Naam(), "");
    EXPECT_EQ(bare.Geboortedatum(), opf::DateTime());

    // An unparseable date throws EConvertError, and an element without "ID" throws opf::Exception,
    // both from the mapping itself.
    EXPECT_THROW(ReadOne(Json{{"ID", 9}, {"Geboortedatum", "gisteren"}}), opf::EConvertError);
    server::TVisPersoon_ReadList visitor;
    model::TPersoonList list;
    visitor.SetVisitedObject(&list);
    EXPECT_THROW(visitor.JSONToObject(Json{{"Naam", "zonder ID"}}), opf::Exception);
}

TEST_F(PersoonVisitorsTest, ListReadPutsPersonsInTheGradeBooksPupilList) {
    const std::int64_t id = site->AddRecord(
        "scorelonpersoon", Json{{"Naam", "Jansen"}, {"Geslacht", "M"}, {"ScorelonID", scorelonId}});
    // This record belongs to another grade book, so the GET filtered by this grade book's ID
    // leaves it out and only one pupil is read.
    site->AddRecord("scorelonpersoon", Json{{"Naam", "Elders"}, {"ScorelonID", scorelonId + 50}});
    model::TPersoonList list;
    site->ClearRequests();
    opf::GVisitorManager().Execute("TestReadPersoon", list);
    EXPECT_EQ(RESTCalls(), std::vector<std::string>{"GET scorelonpersoon?Scorelon=" +
                                                    std::to_string(scorelonId) + "&Limit=0"});
    EXPECT_EQ(list.Count(), 0);
    ASSERT_EQ(Scorelon().Leerlingen().Count(), 1);
    EXPECT_EQ(Scorelon().Leerlingen().Items(0)->OID(), std::to_string(id));
    EXPECT_EQ(Scorelon().Leerlingen().Items(0)->Geslacht(), model::man);
}

TEST_F(PersoonVisitorsTest, WriteSendsMembersInOrderWithLeerlingIDZero) {
    model::TPersoon persoon;
    persoon.SetOID("-1");
    persoon.SetNaam("Claes");
    persoon.SetVoornaam("Bram");
    persoon.SetGeslacht(model::man);
    persoon.SetGeboortedatum(opf::DateTime::EncodeDate(2011, 12, 31));
    // A posCreate person goes to the Create visitor, which POSTs after the grade book check and
    // always sends "LeerlingID":0, unlike the pupil write that sends LL_ID.
    persoon.SetObjectState(opf::posCreate);
    site->ClearRequests();
    opf::GVisitorManager().Execute("TestSavePersoon", persoon);
    ASSERT_EQ(RESTCallsBookFirst(),
              (std::vector<std::string>{"GET scorelon/" + std::to_string(scorelonId) + "?Limit=0",
                                        "POST scorelonpersoon"}));
    EXPECT_EQ(
        site->Requests().back().body,
        R"({"Naam":"Claes","Voornaam":"Bram","Geslacht":"M","Geboortedatum":"2011-12-31 00:00:00","LeerlingID":0})");
    const auto stored = site->FindRecord("scorelonpersoon", std::stoll(persoon.OID()));
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["Naam"], "Claes");

    persoon.SetGeslacht(model::vrouw);
    persoon.SetGeboortedatum(opf::DateTime());
    site->ClearRequests();
    // The person now has the site's OID, so the save runs the Update visitor. It GETs the record
    // by OID and then PUTs it, writing vrouw as "V" and an empty date as "0000-00-00 00:00:00".
    opf::GVisitorManager().Execute("TestSavePersoon", persoon);
    ASSERT_EQ(RESTCallsBookFirst(),
              (std::vector<std::string>{"GET scorelon/" + std::to_string(scorelonId) + "?Limit=0",
                                        "GET scorelonpersoon/" + persoon.OID() + "?Limit=0",
                                        "PUT scorelonpersoon/" + persoon.OID()}));
    const Json body = Json::parse(site->Requests().back().body);
    EXPECT_EQ(body["Geslacht"], "V");
    EXPECT_EQ(body["Geboortedatum"], "0000-00-00 00:00:00");
    EXPECT_EQ(persoon.ObjectState(), opf::posClean);
}

}  // namespace

// The group, subject and source mappings against the fake website: member
// names, order, types and conversions both ways, and the source lookup by
// the source's own ID.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/groep.h"
#include "model/toets.h"
#include "opf/oid.h"
#include "opf/visitor.h"
#include "server/visitors/bron_visitors.h"
#include "server/visitors/groep_visitors.h"
#include "server/visitors/vak_visitors.h"
#include "server/web/serverexceptions.h"
#include "support/rest_fixture.h"

namespace {

using server::Json;

// Fixture for the group, subject and source visitors; every test runs against the fake site and
// grade book that RESTTest::SetUp provides.
class GroepVisitorsTest : public testsupport::RESTTest {
protected:
    // The base SetUp runs first so the site and grade book exist. Then the int64 OID generator is
    // installed and the three visitor sets are registered. Only after that are the six groups
    // these tests execute passed to RegisterGroups.
    void SetUp() override {
        RESTTest::SetUp();
        opf::SetDefaultOIDGenerator(std::make_unique<opf::TtiOIDGeneratorInt64>());
        server::RegisterGroepVisitors();
        server::RegisterVakVisitors();
        server::RegisterBronVisitors();
        RegisterGroups(
            {"ReadGroepList", "SaveGroep", "ReadVakList", "SaveVak", "ReadBronList", "SaveBron"});
    }

    /// The body of the last REST call with that verb, as sent (member order kept).
    std::string LastBody(const std::string& method) const {
        // Every recorded request is walked and body is overwritten on each match, so the last
        // matching call wins. Only paths containing "/REST/" count. The result is compared to an
        // expected Json's dump(), so a body matches only if it serialises to the same string.
        std::string body;
        for (const fakesite::RecordedRequest& request : site->Requests())
            if (request.method == method && request.path.find("/REST/") != std::string::npos)
                body = request.body;
        return Json::parse(body).dump();
    }

    /// A group known on the website, clean in the grade book.
    model::TGroep& SeedGroep(const std::string& omschrijving) {
        // The record is added to the site first to obtain its ID, and FindOrAddByID then gives the
        // grade book a group under that same ID. Setting it clean afterwards means a later Save
        // sends only what the test itself changes.
        const auto id = site->AddRecord(
            "scorelongroep", Json{{"Omschrijving", omschrijving}, {"ScorelonID", scorelonId}});
        model::TGroep* groep = Scorelon().Groepen().FindOrAddByID(id);
        groep->SetOmschrijving(omschrijving);
        groep->SetObjectState(opf::posClean);
        return *groep;
    }

    // Sources are tied to their owner through "Source", which holds the owner's ID as a string;
    // the reads filter on it (see "&Source=" in the read queries). BronType, InstellingID 7 and
    // the description "Klas " + code are fixed. The site's new record ID is returned.
    std::int64_t SeedBron(std::int64_t owner, const std::string& subType, std::int64_t externeID,
                          const std::string& code) {
        return site->AddRecord("scorelonbron", Json{{"ExterneID", externeID},
                                                    {"BronType", "btLesverdeling"},
                                                    {"SubType", subType},
                                                    {"Code", code},
                                                    {"Omschrijving", "Klas " + code},
                                                    {"InstellingID", 7},
                                                    {"Source", std::to_string(owner)},
                                                    {"ScorelonID", scorelonId}});
    }
};

// ---------------------------------------------------------------- groups

TEST_F(GroepVisitorsTest, GroupsTravelWithTheirMembersBothWays) {
    // A new group is saved as a create. The expected POST body holds only ScorelonID and
    // Omschrijving, in that order.
    model::TGroep* groep = Scorelon().Groepen().AddNew(true);
    groep->SetOmschrijving("3A wiskunde");
    groep->Save();
    EXPECT_EQ(LastBody("POST"),
              Json({{"ScorelonID", scorelonId}, {"Omschrijving", "3A wiskunde"}}).dump());
    // After the create the group is clean, and the site stores the record under the ID the group
    // now carries.
    ASSERT_EQ(groep->ObjectState(), opf::posClean);
    const auto record = site->FindRecord("scorelongroep", groep->GetID());
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ((*record)["Omschrijving"], "3A wiskunde");

    // The update's PUT body holds only Omschrijving, without ScorelonID, and the call goes to the
    // group's own OID.
    groep->SetOmschrijving("3B");
    groep->Save();
    EXPECT_EQ(LastBody("PUT"), Json({{"Omschrijving", "3B"}}).dump());
    EXPECT_EQ(RESTCalls().back(), "PUT scorelongroep/" + groep->OID());

    // Read into a fresh grade book: found by ID, description kept, clean.
    const auto other = site->AddRecord("scorelongroep", Json{{"ScorelonID", scorelonId}});
    site->SetRecords("scorelongroep",
                     {*site->FindRecord("scorelongroep", groep->GetID()),
                      Json{{"ID", other}, {"ScorelonID", scorelonId}, {"Omschrijving", 12}}});
    // The old grade book is cleared before a new one is installed. The new one gets the same OID,
    // so the read still filters on scorelonId.
    model::SetScorelon(nullptr);
    auto fresh = std::make_unique<model::TScorelon>();
    fresh->SetOID(std::to_string(scorelonId));
    model::SetScorelon(std::move(fresh));
    // Requests are cleared so that RESTCalls holds the read alone.
    site->ClearRequests();
    Scorelon().Groepen().Read();
    EXPECT_EQ(RESTCalls(), std::vector<std::string>{"GET scorelongroep?Scorelon=" +
                                                    std::to_string(scorelonId) + "&Limit=0"});
    ASSERT_EQ(Scorelon().Groepen().Count(), 2);
    EXPECT_EQ(Scorelon().Groepen().GetItems(0)->Omschrijving(), "3B");
    // The numeric Omschrijving 12 yields the default "" rather than "12".
    EXPECT_EQ(Scorelon().Groepen().GetItems(1)->Omschrijving(), "")
        << "a number is no text: default";
    for (const model::TGroep* g : Scorelon().Groepen()) EXPECT_EQ(g->ObjectState(), opf::posClean);
    EXPECT_EQ(Scorelon().Groepen().ObjectState(), opf::posClean);
}

TEST_F(GroepVisitorsTest, AGroupIsDeletedByItsIDAndAnElementWithoutIDFailsTheRead) {
    model::TGroep& groep = SeedGroep("weg");
    // A group in posDelete is sent as DELETE to its OID, ends as posDeleted, and its record is
    // gone from the site.
    groep.SetObjectState(opf::posDelete);
    groep.Save();
    EXPECT_EQ(RESTCalls().back(), "DELETE scorelongroep/" + groep.OID());
    EXPECT_EQ(groep.ObjectState(), opf::posDeleted);
    EXPECT_FALSE(site->FindRecord("scorelongroep", groep.GetID()).has_value());

    // The next reply is a successful list whose one element has no ID. The list is first set back
    // to posEmpty, and the test expects the read to throw opf::Exception and leave the list not
    // clean.
    site->FailNextWithBody(R"({"success": true, "data": [{"Omschrijving": "zonder ID"}]})");
    model::TGroepList& groepen = Scorelon().Groepen();
    groepen.SetObjectState(opf::posEmpty);
    EXPECT_THROW(groepen.Read(), opf::Exception);
    EXPECT_NE(groepen.ObjectState(), opf::posClean);
}

// -------------------------------------------------------------- subjects

TEST_F(GroepVisitorsTest, SubjectsAreSentWithPublicNameAndNeverTheirAdministrationID) {
    model::TGroep& groep = SeedGroep("3A");
    model::TVak* vak = groep.Vakken().AddNew(true);
    vak->SetGroep(&groep);
    vak->SetCode("WIS");
    vak->SetNaam("Wiskunde");
    // IV_ID 4711 is set but absent from the expected body: the administration ID is never sent.
    vak->SetIV_ID(4711);
    vak->SetPubliekeOmschrijving("Wiskunde (publiek)");
    vak->Save();
    // Expected member order is Code, Naam, GroepID, PubliekeNaam. GroepID comes from the group
    // passed to SetGroep, and the public description goes out under the name PubliekeNaam.
    const Json expected = {{"Code", "WIS"},
                           {"Naam", "Wiskunde"},
                           {"GroepID", groep.GetID()},
                           {"PubliekeNaam", "Wiskunde (publiek)"}};
    EXPECT_EQ(LastBody("POST"), expected.dump());
    EXPECT_EQ(vak->ObjectState(), opf::posClean);

    // Once clean after the create, a changed name is saved as a PUT to scorelonvak/OID.
    vak->SetNaam("Algebra");
    vak->Save();
    EXPECT_EQ(RESTCalls().back(), "PUT scorelonvak/" + vak->OID());
    EXPECT_EQ(Json::parse(LastBody("PUT"))["Naam"], "Algebra");

    // This subject gets a code but no group. Save is expected to throw ERESTMapping before any
    // request goes out, which is why requests are cleared first.
    model::TVak* zonderGroep = groep.Vakken().AddNew(true);
    zonderGroep->SetCode("X");
    site->ClearRequests();
    EXPECT_THROW(zonderGroep->Save(), server::ERESTMapping);
    EXPECT_TRUE(RESTCalls().empty());
}

TEST_F(GroepVisitorsTest, SubjectsLandInTheirOwnGroupAndKeepTheirPublicName) {
    model::TGroep& groep = SeedGroep("3A");
    model::TGroep& andere = SeedGroep("3B");
    // This record belongs to the other group and carries OrigineelVakID 88 and its own
    // PubliekeNaam.
    const auto vakId = site->AddRecord("scorelonvak", Json{{"GroepID", andere.GetID()},
                                                           {"Naam", "Frans"},
                                                           {"Code", "FR"},
                                                           {"OrigineelVakID", 88},
                                                           {"PubliekeNaam", "Frans publiek"}});
    // A bare record in the first group, to check the defaults.
    site->AddRecord("scorelonvak", Json{{"GroepID", groep.GetID()}});
    // The subject is already in the other group's list, with a public description of its own.
    model::TVak* bekend = andere.Vakken().FindOrAddByID(vakId);
    bekend->SetPubliekeOmschrijving("eigen tekst");

    // Reading one group's subjects queries the whole grade book (only the Scorelon filter). Each
    // record lands in the list of the group its GroepID names.
    groep.Vakken().Read();
    EXPECT_EQ(RESTCalls().back(),
              "GET scorelonvak?Scorelon=" + std::to_string(scorelonId) + "&Limit=0");
    // The known subject is found by ID and updated in place. OrigineelVakID becomes IV_ID 88, but
    // PubliekeOmschrijving keeps "eigen tekst" instead of taking PubliekeNaam from the site.
    ASSERT_EQ(andere.Vakken().Count(), 1) << "found by ID in the group's list, not added again";
    EXPECT_EQ(bekend->Naam(), "Frans");
    EXPECT_EQ(bekend->Code(), "FR");
    EXPECT_EQ(bekend->IV_ID(), 88);
    EXPECT_EQ(bekend->PubliekeOmschrijving(), "eigen tekst");
    EXPECT_EQ(bekend->Groep(), &andere);
    EXPECT_EQ(bekend->Owner(), &andere);
    EXPECT_EQ(bekend->ObjectState(), opf::posClean);
    // The bare record becomes one subject with defaults: empty name and IV_ID 0.
    ASSERT_EQ(groep.Vakken().Count(), 1);
    const model::TVak* leeg = groep.Vakken().GetItems(0);
    EXPECT_EQ(leeg->Naam(), "");
    EXPECT_EQ(leeg->IV_ID(), 0);
    EXPECT_EQ(groep.Vakken().ObjectState(), opf::posClean);
}

// Groups are read with the grade book: a subject of a group the grade book
// does not hold is an error, never a reason to make (and send) a group.
TEST_F(GroepVisitorsTest, ASubjectOfAnUnknownGroupFailsTheReadAndAddsNoGroup) {
    model::TGroep& groep = SeedGroep("3A");
    const Json vak = {{"ID", 4321}, {"GroepID", 987654}, {"Naam", "Latijn"}};
    // The handler for scorelonvak is replaced with one that answers a single subject whose GroepID
    // 987654 matches no group in the grade book.
    site->AddResource("scorelonvak", [vak](fakesite::RestCall&) {
        return fakesite::Reply::List(Json::array({vak}));
    });
    // ADD_FAILURE records a missing exception. The expected message names the table, the record ID
    // 4321 and the unknown group.
    try {
        groep.Vakken().Read();
        ADD_FAILURE() << "no error";
    } catch (const model::EScorelon& error) {
        EXPECT_EQ(std::string(error.what()),
                  "De website gaf een ongeldig record in \"scorelonvak\" (ID 4321): groep 987654 "
                  "is onbekend.");
    }
    // After the failure the grade book still has its one group, none under 987654, and the site
    // still has one group record. The subject list did not end clean.
    EXPECT_EQ(Scorelon().Groepen().Count(), 1);
    EXPECT_EQ(Scorelon().Groepen().FindByID(987654), nullptr);
    EXPECT_EQ(site->Records("scorelongroep").size(), 1u);
    EXPECT_NE(groep.Vakken().ObjectState(), opf::posClean);
}

// --------------------------------------------------------------- sources

struct BronWriteCase {
    const char* name;
    opf::TPerObjectState state;
    const char* omschrijving;
    std::int32_t instellingID;
    // The Omschrijving expected in the body and in the stored record; on create with an empty
    // description this is the code.
    const char* expectedOmschrijving;
    // Whether InstellingID should appear in the body: in the rows, 12 is sent while 0 and -1 are
    // left out.
    bool sendsInstelling;
};

TEST_F(GroepVisitorsTest, SourcesAreSentWithEveryMemberInOrder) {
    // Row two shows that the code stands in for an empty description on create. Row three shows
    // that an update with an empty description sends "" instead.
    const BronWriteCase cases[] = {
        {"create with description", opf::posCreate, "Klas 3A", 12, "Klas 3A", true},
        {"create without description sends the code", opf::posCreate, "", 0, "3A", false},
        {"update without description sends it empty", opf::posUpdate, "", -1, "", false},
    };
    model::TGroep& groep = SeedGroep("3A");
    // externeID is incremented before use, so the three rows send 346, 347 and 348.
    std::int32_t externeID = 345;
    for (const BronWriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case its own source: one with the same key would be written
        // over, not made again.
        ++externeID;
        // The source is added without an initial state; the row's state is set explicitly just
        // before Save.
        model::TBron* bron = groep.Bronnen().AddNew(false);
        // An update needs an existing site record, so one is seeded (ExterneID 1, code "oud") and
        // its ID becomes the OID the PUT targets. A create uses the negative OID "-5" instead.
        if (c.state == opf::posUpdate) {
            bron->SetOID(std::to_string(SeedBron(groep.GetID(), "bstKlas", 1, "oud")));
        } else {
            bron->SetOID("-5");
        }
        bron->SetBronID(externeID);
        bron->SetBronType(model::btLesverdeling);
        bron->SetBronSubType(model::bstKlas);
        bron->SetCode("3A");
        bron->SetOmschrijving(c.omschrijving);
        bron->SetInstellingID(c.instellingID);
        bron->SetObjectState(c.state);
        bron->Save();
        // Members are expected in this order. Source is the group's OID, although it was never set
        // on the source: it comes from the list that owns it.
        Json expected = {{"ScorelonID", scorelonId},
                         {"BronType", "btLesverdeling"},
                         {"Code", "3A"},
                         {"ExterneID", externeID},
                         {"Omschrijving", c.expectedOmschrijving},
                         {"SubType", "bstKlas"},
                         {"Source", groep.OID()}};
        // InstellingID goes last and is present only when the row says it is sent.
        if (c.sendsInstelling) expected["InstellingID"] = c.instellingID;
        EXPECT_EQ(LastBody(c.state == opf::posCreate ? "POST" : "PUT"), expected.dump());
        EXPECT_EQ(bron->ObjectState(), opf::posClean);
        // The stored record matches too, so the code substitution reaches the site, not only the
        // body.
        const auto stored = site->FindRecord("scorelonbron", bron->GetID());
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ((*stored)["Omschrijving"], c.expectedOmschrijving);
    }
}

struct BronReadCase {
    const char* name;
    // The site record without Source and ScorelonID; the loop adds those two for each case's own
    // group.
    Json element;
    const char* code;
    std::int32_t bronID;
    model::TBronType type;
    model::TBronSubType subType;
    std::int32_t instellingID;
};

TEST_F(GroepVisitorsTest, SourcesAreReadWithTheirConversions) {
    // Row one maps every member. Row two shows that type names match regardless of case and absent
    // members take defaults. Row three shows that an unknown BronType gives btOnbekend, a string
    // ExterneID "12" gives 0, and a numeric Code gives "".
    const BronReadCase cases[] = {
        {"every member",
         Json{{"ExterneID", 345},
              {"BronType", "btRapport"},
              {"SubType", "bstKlasgroep"},
              {"Code", "3A1"},
              {"InstellingID", 9}},
         "3A1", 345, model::btRapport, model::bstKlasgroep, 9},
        {"names ignore case", Json{{"BronType", "BTMIJNLEERLINGEN"}, {"SubType", "BSTLESEENHEID"}},
         "", 0, model::btMijnleerlingen, model::bstLesEenheid, 0},
        {"unknown type and wrong JSON types give the defaults",
         Json{{"BronType", "btNieuw"}, {"SubType", "bstKlas"}, {"ExterneID", "12"}, {"Code", 5}},
         "", 0, model::btOnbekend, model::bstKlas, 0},
    };
    for (const BronReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh group, so its source list reads exactly the one record seeded for
        // it.
        model::TGroep& groep = SeedGroep(c.name);
        Json record = c.element;
        record["Source"] = groep.OID();
        record["ScorelonID"] = scorelonId;
        const auto id = site->AddRecord("scorelonbron", record);
        site->ClearRequests();
        groep.Bronnen().Read();
        // The source read filters on the grade book and on the owner's OID through Source.
        EXPECT_EQ(RESTCalls(), std::vector<std::string>{
                                   "GET scorelonbron?Scorelon=" + std::to_string(scorelonId) +
                                   "&Source=" + groep.OID() + "&Limit=0"});
        ASSERT_EQ(groep.Bronnen().Count(), 1);
        const model::TBron* bron = groep.Bronnen().GetItems(0);
        EXPECT_EQ(bron->OID(), std::to_string(id));
        EXPECT_EQ(bron->Code(), c.code);
        EXPECT_EQ(bron->BronID(), c.bronID);
        EXPECT_EQ(bron->BronType(), c.type);
        EXPECT_EQ(bron->BronSubType(), c.subType);
        EXPECT_EQ(bron->InstellingID(), c.instellingID);
        EXPECT_EQ(bron->Owner(), &groep);
        EXPECT_EQ(bron->ObjectState(), opf::posClean);
        // A source read into a group's list also appears in the grade book's global source list.
        EXPECT_TRUE(Scorelon().Bronnen().Contains(bron));
    }
}

TEST_F(GroepVisitorsTest, ASourceOfAnotherSubtypeIsNeitherListedNorCreated) {
    model::TGroep& groep = SeedGroep("3A");
    // Three sources under one group with subtypes bstPeriode, bstOnzin and bstKlas. Only the
    // bstKlas one is expected in the group's list, and the global list holds only that one.
    SeedBron(groep.GetID(), "bstPeriode", 1, "P1");
    SeedBron(groep.GetID(), "bstOnzin", 2, "X");
    SeedBron(groep.GetID(), "bstKlas", 3, "3A");
    groep.Bronnen().Read();
    ASSERT_EQ(groep.Bronnen().Count(), 1);
    EXPECT_EQ(groep.Bronnen().GetItems(0)->Code(), "3A");
    EXPECT_EQ(Scorelon().Bronnen().Count(), 1) << "no source left without an owner";
}

TEST_F(GroepVisitorsTest, SourcesAreFoundByTheirOwnIDNotByTheAdministrationID) {
    // Two groups drawing on the same administration class: one ExterneID,
    // two sources on the website.
    model::TGroep& a = SeedGroep("3A");
    model::TGroep& b = SeedGroep("3A bis");
    // Both sources share ExterneID 345 and code "3A"; only their site IDs tell them apart.
    const auto bronA = SeedBron(a.GetID(), "bstKlas", 345, "3A");
    const auto bronB = SeedBron(b.GetID(), "bstKlas", 345, "3A");
    a.Bronnen().Read();
    b.Bronnen().Read();
    ASSERT_EQ(a.Bronnen().Count(), 1);
    ASSERT_EQ(b.Bronnen().Count(), 1);
    EXPECT_EQ(a.Bronnen().GetItems(0)->GetID(), bronA);
    EXPECT_EQ(b.Bronnen().GetItems(0)->GetID(), bronB);
    // Each group gets its own object, and the global list holds both.
    EXPECT_NE(a.Bronnen().GetItems(0), b.Bronnen().GetItems(0));
    EXPECT_EQ(Scorelon().Bronnen().Count(), 2);

    // Reading again updates in place: no duplicates anywhere.
    const model::TBron* first = a.Bronnen().GetItems(0);
    // The table is replaced with bronA's record under a new code and bronB unchanged, to check an
    // update on re-read.
    site->SetRecords("scorelonbron", {[&] {
                                          Json r = *site->FindRecord("scorelonbron", bronA);
                                          r["Code"] = "3A-nieuw";
                                          return r;
                                      }(),
                                      *site->FindRecord("scorelonbron", bronB)});
    // The list is reset to posEmpty before the second read.
    a.Bronnen().SetObjectState(opf::posEmpty);
    a.Bronnen().Read();
    ASSERT_EQ(a.Bronnen().Count(), 1);
    // The second read updates the same object in place; the global list still counts two.
    EXPECT_EQ(a.Bronnen().GetItems(0), first);
    EXPECT_EQ(first->Code(), "3A-nieuw");
    EXPECT_EQ(Scorelon().Bronnen().Count(), 2);
}

TEST_F(GroepVisitorsTest, ASourceSavedHereIsNotDuplicatedByTheNextRead) {
    model::TGroep& groep = SeedGroep("3A");
    model::TBron* bron = groep.Bronnen().AddNew(true);
    bron->SetBronID(345);
    bron->SetBronType(model::btLesverdeling);
    bron->SetBronSubType(model::bstKlas);
    bron->SetCode("3A");
    // Saving through the list creates the record. The following read is expected to match it to
    // the same object, not add a second one.
    groep.Bronnen().Save();
    groep.Bronnen().SetObjectState(opf::posEmpty);
    groep.Bronnen().Read();
    ASSERT_EQ(groep.Bronnen().Count(), 1);
    EXPECT_EQ(groep.Bronnen().GetItems(0), bron);
    EXPECT_TRUE(Scorelon().Bronnen().Contains(bron));
}

TEST_F(GroepVisitorsTest, ASourceOfACalculatedColumnIsReadIntoTheListOfItsSubtype) {
    model::TGroep& groep = SeedGroep("3A");
    // A calculated test column owns its own periode source list. Its OID comes from a
    // scorelontoets record in the group.
    auto* toets = new model::TBerekenToets();
    groep.Toetsen().Add(toets);
    toets->SetOID(
        std::to_string(site->AddRecord("scorelontoets", Json{{"GroepID", groep.GetID()}})));
    // Two sources owned by the column, one bstPeriode and one bstVakOnderdeel. Only the periode
    // one lands in PeriodeBronnen, owned by the column.
    const auto periode = SeedBron(toets->GetID(), "bstPeriode", 21, "P1");
    SeedBron(toets->GetID(), "bstVakOnderdeel", 22, "VO");
    toets->PeriodeBronnen().Read();
    ASSERT_EQ(toets->PeriodeBronnen().Count(), 1);
    EXPECT_EQ(toets->PeriodeBronnen().GetItems(0)->GetID(), periode);
    EXPECT_EQ(toets->PeriodeBronnen().GetItems(0)->Owner(), toets);
    // The query's Source filter is the column's OID, not the group's.
    EXPECT_EQ(RESTCalls().back(), "GET scorelonbron?Scorelon=" + std::to_string(scorelonId) +
                                      "&Source=" + toets->OID() + "&Limit=0");
}

TEST_F(GroepVisitorsTest, TheGlobalSourceListIsNeverRead) {
    // Neither Read on the global list nor running the ReadBronList group on it directly makes any
    // REST call.
    Scorelon().Bronnen().Read();
    EXPECT_TRUE(RESTCalls().empty());
    opf::GVisitorManager().Execute("ReadBronList", Scorelon().Bronnen());
    EXPECT_TRUE(RESTCalls().empty());
}

}  // namespace

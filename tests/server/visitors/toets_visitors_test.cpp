// The column mapping against the fake website: member names, order, types
// and conversions both ways, the kinds of column, and the checks a read and
// a save make.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/codetabel.h"
#include "model/configuratie.h"
#include "model/groep.h"
#include "model/toets.h"
#include "opf/oid.h"
#include "server/visitors/groep_visitors.h"
#include "server/visitors/toets_visitors.h"
#include "server/visitors/typebeoordeling_visitors.h"
#include "server/visitors/vak_visitors.h"
#include "support/rest_fixture.h"

namespace {

using server::Json;

// Each test starts from a group "3A" with subject "WIS" and one assessment type, stored as a
// ScorelonParameter of ParameterType TPBEO. The type only enters the model when Type() reads the
// list.
class ToetsVisitorsTest : public testsupport::RESTTest {
protected:
    void SetUp() override {
        RESTTest::SetUp();
        opf::SetDefaultOIDGenerator(std::make_unique<opf::TtiOIDGeneratorInt64>());
        server::RegisterToetsVisitors();
        server::RegisterTypeBeoordelingVisitors();
        RegisterGroups({"ReadToetsList", "SaveToets", "ReadTypeBeoordelingList"});
        groep = AddGroep("3A");
        vak = AddVak(*groep, "WIS");
        // typeId is kept to find the assessment type in the model after Type() has read it.
        typeId = site->AddRecord("ScorelonParameter", Json{{"Code", "SK"},
                                                           {"Omschrijving", "Summatief"},
                                                           {"ParameterType", "TPBEO"},
                                                           {"ScorelonID", scorelonId}});
    }

    // Makes the fake record and the model group with the same ID. The group is set to posClean
    // after the description setter so it matches the record it mirrors.
    model::TGroep* AddGroep(const std::string& naam) {
        const auto id = site->AddRecord("scorelongroep",
                                        Json{{"Omschrijving", naam}, {"ScorelonID", scorelonId}});
        model::TGroep* g = Scorelon().Groepen().FindOrAddByID(id);
        g->SetOmschrijving(naam);
        g->SetObjectState(opf::posClean);
        return g;
    }

    // Same pattern for a subject: the model subject is linked back to its group and left posClean.
    model::TVak* AddVak(model::TGroep& g, const std::string& code) {
        const auto id =
            site->AddRecord("scorelonvak", Json{{"GroepID", g.GetID()}, {"Code", code}});
        model::TVak* v = g.Vakken().FindOrAddByID(id);
        v->SetGroep(&g);
        v->SetCode(code);
        v->SetObjectState(opf::posClean);
        return v;
    }

    /// The grade book's assessment types, read from the fake.
    model::TTypeBeoordeling* Type() {
        // The types are read from the fake only while the list is empty. Later calls reuse what is
        // already in the model.
        model::TTypeBeoordelingList& types = Scorelon().Configuratie()->TypeBeoordelingen();
        if (types.Empty()) types.Read();
        return types.FindByID(typeId);
    }

    // Keeps the last matching REST body and reserializes it, so it compares like expected.dump().
    std::string LastBody(const std::string& method) const {
        std::string body;
        for (const fakesite::RecordedRequest& request : site->Requests())
            if (request.method == method && request.path.find("/REST/") != std::string::npos)
                body = request.body;
        return Json::parse(body).dump();
    }

    /// Serves the records as the website does and reads them into the list.
    void ReadColumns(model::TBaseToetsList& list) {
        // Reset to posEmpty so Read runs again even over a list that was read before.
        list.SetObjectState(opf::posEmpty);
        list.Read();
    }

    model::TGroep* groep = nullptr;
    model::TVak* vak = nullptr;
    std::int64_t typeId = 0;
};

TEST_F(ToetsVisitorsTest, AnEnteredColumnIsSentWithEveryMemberInOrderAndComesBackTheSame) {
    auto* volgende = new model::TIngaveToets();
    groep->Toetsen().Add(volgende);
    volgende->SetOID(std::to_string(site->AddRecord(
        "scorelontoets",
        Json{{"GroepID", groep->GetID()}, {"VakID", vak->GetID()}, {"BronType", "btIngave"}})));
    volgende->SetObjectState(opf::posClean);
    auto* toets = new model::TIngaveToets();
    groep->Toetsen().Add(toets);
    // An OID of "-1" with posCreate makes the save a POST, after which the column carries the ID
    // the fake assigned.
    toets->SetOID("-1");
    toets->SetGroep(groep);
    toets->SetVak(vak);
    toets->SetCode("T1");
    toets->SetOmschrijving("Breuken");
    toets->SetDatum(opf::DateTime(45890.0));  // 2025-08-21
    toets->SetMaximum(opf::Fixed::FromDouble(7.5));
    toets->SetGewenst(opf::Fixed::FromDouble(4.25));
    toets->SetValueType(model::vtNumerical);
    toets->SetCompetenties("C1;C2");
    toets->SetDoorgestuurdFlags(5);
    toets->SetAangemaaktDoor(42);
    toets->SetPublicatieDatum(opf::DateTime(45891.5));  // 2025-08-22 12:00
    toets->SetTypeBeoordeling(Type());
    toets->SetLinkedToets(volgende);
    toets->SetObjectState(opf::posCreate);
    toets->Save();

    // The two dates go out in different forms: Datum as text "2025-08-21 00:00:00" and
    // PublicatieDatum as the number 45891.5. ValueType vtNumerical goes out as 1.
    const Json expected = {{"ScorelonID", scorelonId},
                           {"GroepID", groep->GetID()},
                           {"VakID", vak->GetID()},
                           {"Code", "T1"},
                           {"Omschrijving", "Breuken"},
                           {"BronType", "btIngave"},
                           {"Datum", "2025-08-21 00:00:00"},
                           {"Maximum", 7.5},
                           {"TypeBeoordelingID", typeId},
                           {"Flags", 5},
                           {"ValueType", 1},
                           {"AangemaaktDoor", 42},
                           {"PublicatieDatum", 45891.5},
                           {"Gewenst", 4.25},
                           {"Competenties", "C1;C2"},
                           {"VolgendeToetsID", volgende->GetID()}};
    EXPECT_EQ(LastBody("POST"), expected.dump());
    ASSERT_EQ(toets->ObjectState(), opf::posClean);
    ASSERT_GT(toets->GetID(), volgende->GetID());

    // Into a fresh grade book: the website answers the date as text and the
    // value type by name; both come back as they were.
    const std::string groepOID = groep->OID(), vakOID = vak->OID();
    // The old grade book is cleared before the fresh one is installed. The group and subject are
    // then rebuilt from their IDs alone, so everything else has to come from the read.
    model::SetScorelon(nullptr);
    auto fresh = std::make_unique<model::TScorelon>();
    fresh->SetOID(std::to_string(scorelonId));
    model::SetScorelon(std::move(fresh));
    model::TGroep* g = Scorelon().Groepen().FindOrAddByID(std::stoll(groepOID));
    model::TVak* v = g->Vakken().FindOrAddByID(std::stoll(vakOID));
    v->SetGroep(g);
    site->ClearRequests();
    // Reading a group's columns asks for the whole grade book's columns. The request is filtered
    // by Scorelon only.
    ReadColumns(g->Toetsen());
    EXPECT_EQ(RESTCalls().front(),
              "GET scorelontoets?Scorelon=" + std::to_string(scorelonId) + "&Limit=0");
    // Both columns come back in reply order: the link target at index 0 and the new column at
    // index 1.
    ASSERT_EQ(g->Toetsen().Count(), 2);
    auto* back = dynamic_cast<model::TIngaveToets*>(g->Toetsen().GetItems(1));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Code(), "T1");
    EXPECT_EQ(back->Omschrijving(), "Breuken");
    EXPECT_EQ(back->Datum(), opf::DateTime(45890.0));
    EXPECT_EQ(back->Maximum(), opf::Fixed::FromDouble(7.5));
    // 7.5 at the fixed-point scale of 10000 is raw 75000.
    EXPECT_EQ(back->Maximum().Raw(), 75000);
    EXPECT_EQ(back->Gewenst(), opf::Fixed::FromDouble(4.25));
    EXPECT_EQ(back->ValueType(), model::vtNumerical);
    EXPECT_EQ(back->Competenties(), "C1;C2");
    EXPECT_EQ(back->DoorgestuurdFlags(), 5u);
    EXPECT_EQ(back->PublicatieDatum(), opf::DateTime(45891.5));
    // The VolgendeToetsID is resolved to the column object read at index 0.
    EXPECT_EQ(back->LinkedToets(), g->Toetsen().GetItems(0));
    ASSERT_NE(back->TypeBeoordeling(), nullptr) << "the types are read first";
    EXPECT_EQ(back->TypeBeoordeling()->GetID(), typeId);
    EXPECT_EQ(back->Groep(), g);
    EXPECT_EQ(back->Vak(), v);
    EXPECT_EQ(back->ObjectState(), opf::posClean);
}

// SetFormule is called between SetSynchronizing(true) and SetSynchronizing(false). posUpdate then
// makes the save a PUT to the record that already exists on the fake.
TEST_F(ToetsVisitorsTest, ACalculatedColumnIsSentWithFormulaAndPeriodAndReadWithoutRecompiling) {
    auto* toets = new model::TBerekenToets();
    groep->Toetsen().Add(toets);
    toets->SetOID(std::to_string(site->AddRecord(
        "scorelontoets",
        Json{{"GroepID", groep->GetID()}, {"VakID", vak->GetID()}, {"BronType", "btBerekend"}})));
    toets->SetGroep(groep);
    toets->SetVak(vak);
    toets->SetCode("R1");
    toets->SetTypeBeoordeling(Type());
    toets->SetSynchronizing(true);
    toets->SetFormule("gem(T1)");
    toets->SetSynchronizing(false);
    auto* periode = new model::TRapportPeriode();
    periode->SetCode("P1");
    periode->SetOmschrijving("Eerste periode");
    toets->SetRapportPeriode(periode);
    toets->SetObjectState(opf::posUpdate);
    toets->Save();
    const Json body = Json::parse(LastBody("PUT"));
    std::vector<std::string> members;
    for (const auto& item : body.items()) members.push_back(item.key());
    // The PUT body of a calculated column has no ScorelonID, Gewenst, Competenties or
    // VolgendeToetsID. Formule, Periodecode and Periodeomschrijving are appended after
    // PublicatieDatum.
    EXPECT_EQ(members, (std::vector<std::string>{
                           "GroepID", "VakID", "Code", "Omschrijving", "BronType", "Datum",
                           "Maximum", "TypeBeoordelingID", "Flags", "ValueType", "AangemaaktDoor",
                           "PublicatieDatum", "Formule", "Periodecode", "Periodeomschrijving"}));
    EXPECT_EQ(body["BronType"], "btBerekend");
    // ValueType is sent as 1 even though it was never set on this calculated column.
    EXPECT_EQ(body["ValueType"], 1);
    EXPECT_EQ(body["Formule"], "gem(T1)");
    EXPECT_EQ(body["Periodecode"], "P1");
    // A column without a date is sent with the all-zero date text.
    EXPECT_EQ(body["Datum"], "0000-00-00 00:00:00");
    EXPECT_EQ(RESTCalls().back(), "PUT scorelontoets/" + toets->OID());

    // Read back with another formula: stored as text, the column not
    // left synchronizing, the period filled in place.
    Json record = *site->FindRecord("scorelontoets", toets->GetID());
    record["Formule"] = "max(T1;T2)";
    record["Periodecode"] = "P2";
    record["Periodeomschrijving"] = "Tweede periode";
    // Only the edited record is served, with a new formula and a new period code and description.
    site->SetRecords("scorelontoets", {record});
    ReadColumns(groep->Toetsen());
    EXPECT_EQ(toets->Formule(), "max(T1;T2)");
    EXPECT_FALSE(toets->Synchronizing());
    // The period object already linked to the column is filled in place rather than replaced.
    EXPECT_EQ(toets->RapportPeriode(), periode);
    EXPECT_EQ(periode->Code(), "P2");
    EXPECT_EQ(periode->Omschrijving(), "Tweede periode");
    EXPECT_EQ(toets->ObjectState(), opf::posClean);
}

// A missing group, subject or assessment type stops the save before any request. The column stays
// posCreate.
TEST_F(ToetsVisitorsTest, AColumnWithoutGroupSubjectOrTypeIsNeverSent) {
    struct Case {
        const char* name;
        bool groep, vak, type;
        const char* message;
    };
    // When several pieces are missing, the message lists them all: "groep, vak" when neither is
    // set.
    const Case cases[] = {
        {"no type", true, true, false,
         "De toets \"T9\" kan niet naar de website gestuurd worden zonder type beoordeling."},
        {"no group or subject", false, false, true,
         "De toets \"T9\" kan niet naar de website gestuurd worden zonder groep, vak."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The column lives on the stack and is in no list, so only Save and its checks are
        // exercised.
        model::TIngaveToets toets;
        toets.SetOID("-7");
        toets.SetCode("T9");
        if (c.groep) toets.SetGroep(groep);
        if (c.vak) toets.SetVak(vak);
        if (c.type) toets.SetTypeBeoordeling(Type());
        toets.SetObjectState(opf::posCreate);
        site->ClearRequests();
        try {
            toets.Save();
            ADD_FAILURE() << "no error";
        } catch (const model::EScorelon& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        // The checks must fail before anything reaches the fake.
        EXPECT_TRUE(RESTCalls().empty());
        EXPECT_EQ(toets.ObjectState(), opf::posCreate);
    }
}

// Each record's BronType decides the column kind. Group and subject must exist in the model and
// belong together, or the read ends with an EScorelon.
TEST_F(ToetsVisitorsTest, ReadingCreatesColumnsOfTheKindNamedAndChecksGroupAndSubject) {
    struct Case {
        const char* name;
        Json record;
        const char* error;  // nullptr: a column is made
        bool calculated;
    };
    // "3B" has no subject. The fixture's subject belongs to "3A", which is what the last case
    // relies on.
    model::TGroep* andere = AddGroep("3B");
    const Case cases[] = {
        {"kind in capitals", Json{{"BronType", "BTINGAVE"}, {"ValueType", "vtCharacter"}}, nullptr,
         false},
        {"calculated", Json{{"BronType", "btBerekend"}, {"Formule", "T1"}}, nullptr, true},
        {"another kind", Json{{"BronType", "btRapport"}}, "Onbekend toets type: btRapport", false},
        {"unknown group", Json{{"BronType", "btIngave"}, {"GroepID", 999999}},
         "Toets remote groep ID (999999) bestaat niet", false},
        {"subject of another group", Json{{"BronType", "btIngave"}, {"GroepID", andere->GetID()}},
         nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a valid base record; its own members overwrite it, e.g. GroepID
        // 999999.
        Json record = {
            {"GroepID", groep->GetID()}, {"VakID", vak->GetID()}, {"ScorelonID", scorelonId}};
        for (const auto& item : c.record.items()) record[item.key()] = item.value();
        std::string expectedError = c.error ? c.error : "";
        // A column in "3B" with 3A's subject fails on the subject. That case has no message in its
        // row, so the expected error is built here with the subject's ID.
        if (record["GroepID"] == andere->GetID())
            expectedError =
                "Toets remote vak ID (" + std::to_string(vak->GetID()) + ") bestaat niet";
        const auto id = site->AddRecord("scorelontoets", record);
        // Only this case's record is served.
        site->SetRecords("scorelontoets", {*site->FindRecord("scorelontoets", id)});
        try {
            ReadColumns(groep->Toetsen());
            // Reaching this line means no exception, so the case must not expect an error.
            EXPECT_TRUE(expectedError.empty());
            // The column is looked up through the grade book's groups, not only the fixture
            // group's list.
            model::TBaseToets* toets = Scorelon().Groepen().FindToetsByID(id);
            ASSERT_NE(toets, nullptr);
            EXPECT_EQ(dynamic_cast<model::TBerekenToets*>(toets) != nullptr, c.calculated);
            EXPECT_EQ(toets->Vak(), vak);
            EXPECT_EQ(toets->ObjectState(), opf::posClean);
        } catch (const model::EScorelon& error) {
            EXPECT_EQ(error.what(), expectedError);
            // A failed read must not leave the group's list marked posClean.
            EXPECT_NE(groep->Toetsen().ObjectState(), opf::posClean);
        }
    }
    // Item 0 is the column made by the first case. Its value type must have been read from the
    // name vtCharacter.
    auto* tekst = dynamic_cast<model::TIngaveToets*>(groep->Toetsen().GetItems(0));
    ASSERT_NE(tekst, nullptr);
    EXPECT_EQ(tekst->ValueType(), model::vtCharacter);
}

// A record whose ID matches a column the model already holds updates that column. This happens
// even though the record names another group and the read goes into that group's list.
TEST_F(ToetsVisitorsTest, AKnownColumnIsUpdatedInPlaceAndKeepsItsGroup) {
    auto* toets = new model::TIngaveToets();
    groep->Toetsen().Add(toets);
    model::TGroep* andere = AddGroep("3B");
    // ValueType 2 and PublicatieDatum 45000 are numbers here. TypeBeoordelingID 0 names no type.
    const auto id = site->AddRecord("scorelontoets", Json{{"GroepID", andere->GetID()},
                                                          {"VakID", vak->GetID()},
                                                          {"BronType", "btIngave"},
                                                          {"Code", "NIEUW"},
                                                          {"ValueType", 2},
                                                          {"PublicatieDatum", 45000},
                                                          {"TypeBeoordelingID", 0},
                                                          {"ScorelonID", scorelonId}});
    toets->SetOID(std::to_string(id));
    toets->SetGroep(groep);
    toets->SetVak(vak);
    // These local values must be overwritten by the read, as the checks below show.
    toets->SetValueType(model::vtSymbol);
    toets->SetPublicatieDatum(opf::DateTime(45000.0));
    ReadColumns(andere->Toetsen());
    EXPECT_EQ(toets->Code(), "NIEUW");
    EXPECT_EQ(toets->Groep(), groep);
    // The column stays in "3B"'s group only by reference and is not added to "3B"'s list.
    EXPECT_EQ(andere->Toetsen().Count(), 0);
    EXPECT_EQ(toets->ValueType(), model::vtUnknown) << "a number is no value name";
    EXPECT_EQ(toets->PublicatieDatum(), opf::DateTime()) << "a number is no date text";
    EXPECT_EQ(toets->TypeBeoordeling(), nullptr);
}

// The next column usually comes later in the reply than the column that
// links to it (it is made later); the link must hold after the read.
TEST_F(ToetsVisitorsTest, ALinkToAColumnLaterInTheReplyHoldsAfterTheRead) {
    // Records with fixed IDs: T1 links to T2, which comes after it in the reply, and T3 links to
    // 9999, which is not in the reply.
    const Json base = {{"GroepID", groep->GetID()},
                       {"VakID", vak->GetID()},
                       {"BronType", "btIngave"},
                       {"ScorelonID", scorelonId}};
    Json eerste = base, tweede = base, los = base;
    eerste["Code"] = "T1";
    eerste["VolgendeToetsID"] = 9002;
    eerste["ID"] = 9001;
    tweede["Code"] = "T2";
    tweede["ID"] = 9002;
    los["Code"] = "T3";
    los["VolgendeToetsID"] = 9999;  // not in the reply: no link
    los["ID"] = 9003;
    site->SetRecords("scorelontoets", {eerste, tweede, los});
    // The assessment types are read before the columns; the return value is not needed.
    Type();

    ReadColumns(groep->Toetsen());
    auto* first = dynamic_cast<model::TIngaveToets*>(groep->Toetsen().FindByID(9001));
    auto* third = dynamic_cast<model::TIngaveToets*>(groep->Toetsen().FindByID(9003));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(first->LinkedToets(), groep->Toetsen().FindByID(9002));
    EXPECT_EQ(third->LinkedToets(), nullptr);
    // Resolving links after the read must not leave any column marked as changed.
    for (const model::TBaseToets* toets : groep->Toetsen())
        EXPECT_EQ(toets->ObjectState(), opf::posClean) << toets->Code();

    // Read again over the columns it holds: the links stay, nothing to save.
    ReadColumns(groep->Toetsen());
    EXPECT_EQ(first->LinkedToets(), groep->Toetsen().FindByID(9002));
    EXPECT_EQ(first->ObjectState(), opf::posClean);
}

}  // namespace

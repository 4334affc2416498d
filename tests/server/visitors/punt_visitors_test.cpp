// The mark mapping against the fake website: member names, order, types
// and conversions both ways for every kind of mark, and the checks a read
// makes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "model/groep.h"
#include "model/leerling.h"
#include "model/puntlist.h"
#include "model/toets.h"
#include "model/util/decimalseparator.h"
#include "opf/oid.h"
#include "server/visitors/punt_visitors.h"
#include "support/rest_fixture.h"

namespace {

using server::Json;

// Each test starts from a group "3A" with subject "WIS", three entered columns (numeric,
// character, symbol), one calculated column and one pupil. Each exists both as a record on the
// fake site and as a model object found or added by that record's ID, so marks can refer to all of
// them by ID.
class PuntVisitorsTest : public testsupport::RESTTest {
protected:
    void SetUp() override {
        RESTTest::SetUp();
        // The int64 OID generator is installed before any column or mark is created in this
        // fixture.
        opf::SetDefaultOIDGenerator(std::make_unique<opf::TtiOIDGeneratorInt64>());
        server::RegisterPuntVisitors();
        // Only the read group for mark lists and the save group for single marks are registered,
        // after the mark visitors themselves.
        RegisterGroups({"ReadPuntList", "SavePunt"});
        // The group record carries the grade book's ScorelonID, and the model group is then bound
        // to the ID the fake returned.
        const auto groepId = site->AddRecord(
            "scorelongroep", Json{{"Omschrijving", "3A"}, {"ScorelonID", scorelonId}});
        groep = Scorelon().Groepen().FindOrAddByID(groepId);
        const auto vakId =
            site->AddRecord("scorelonvak", Json{{"GroepID", groepId}, {"Code", "WIS"}});
        vak = groep->Vakken().FindOrAddByID(vakId);
        numeriek = AddToets<model::TIngaveToets>(model::vtNumerical);
        tekst = AddToets<model::TIngaveToets>(model::vtCharacter);
        symbool = AddToets<model::TIngaveToets>(model::vtSymbol);
        berekend = AddToets<model::TBerekenToets>(model::vtNumerical);
        leerling = Scorelon().Leerlingen().FindOrAddByID(
            site->AddRecord("scorelonpersoon", Json{{"Naam", "Peeters"}}));
    }

    // Adds the column to the group's list, gives it the fake record's ID as its OID, and links it
    // to the fixture's group and subject. Every column gets maximum 10.
    template <class T>
    T* AddToets(model::TValueType type) {
        auto* toets = new T();
        groep->Toetsen().Add(toets);
        toets->SetOID(std::to_string(site->AddRecord(
            "scorelontoets", Json{{"GroepID", groep->GetID()}, {"VakID", vak->GetID()}})));
        toets->SetGroep(groep);
        toets->SetVak(vak);
        // The value type is applied only to entered columns. For TBerekenToets the argument is
        // discarded, so berekend's vtNumerical never reaches the column.
        if constexpr (std::is_same_v<T, model::TIngaveToets>) toets->SetValueType(type);
        toets->SetMaximum(opf::Fixed(10));
        return toets;
    }

    // Marks are created through the grade book's mark list for the given column and then tied to
    // the fixture pupil.
    model::TBasePunt* NewPunt(model::TBaseToets* toets) {
        model::TBasePunt* punt = Scorelon().Punten().CreatePunt(toets, true);
        punt->SetLeerling(leerling);
        return punt;
    }

    // Keeps the body of the last request with this method whose path contains "/REST/", skipping
    // every other recorded request. It is parsed and dumped again so it is compared with the same
    // serialization as expected.dump().
    std::string LastBody(const std::string& method) const {
        std::string body;
        for (const fakesite::RecordedRequest& request : site->Requests())
            if (request.method == method && request.path.find("/REST/") != std::string::npos)
                body = request.body;
        return Json::parse(body).dump();
    }

    // Every mark record gets the grade book's ScorelonID. PersoonID defaults to the fixture pupil
    // unless the record names one, as the forty-pupil and unknown-pupil tests do.
    std::int64_t AddMark(Json record) {
        record["ScorelonID"] = scorelonId;
        if (!record.contains("PersoonID")) record["PersoonID"] = leerling->GetID();
        return site->AddRecord("ScorelonPunt", record);
    }

    // The list is put back to posEmpty before each Read, whatever state an earlier read or save
    // left it in.
    void ReadMarks(model::TBasePuntList& list) {
        list.SetObjectState(opf::posEmpty);
        list.Read();
    }

    model::TGroep* groep = nullptr;
    model::TVak* vak = nullptr;
    model::TIngaveToets* numeriek = nullptr;
    model::TIngaveToets* tekst = nullptr;
    model::TIngaveToets* symbool = nullptr;
    model::TBerekenToets* berekend = nullptr;
    model::TLeerling* leerling = nullptr;
};

// For each kind of mark, the POST body must match member for member and in order, and a later
// change must be sent as a PUT of the same body plus the ID.
TEST_F(PuntVisitorsTest, MarksAreSentWithTheMembersOfTheirKind) {
    // fill sets the mark's contents. expected builds the body from IDs that are only known once
    // the fixture has run.
    struct Case {
        const char* name;
        model::TBaseToets* toets;
        void (*fill)(model::TBasePunt&);
        Json (*expected)(std::int64_t scorelon, std::int64_t persoon, std::int64_t toets);
    };
    const Case cases[] = {
        {"numeric", numeriek,
         [](model::TBasePunt& p) {
             p.GetValue()->SetAsFloat(opf::Fixed::FromDouble(6.25));
             p.SetCommentaar("netjes");
         },
         [](std::int64_t s, std::int64_t p, std::int64_t t) {
             return Json{{"ScorelonID", s},     {"Afwezigheidscode", ""}, {"Commentaar", "netjes"},
                         {"EmptyValue", false}, {"Numeriek", 6.25},       {"PersoonID", p},
                         {"ToetsID", t}};
         }},
        {"text", tekst, [](model::TBasePunt& p) { p.GetValue()->SetAsString("goed"); },
         [](std::int64_t s, std::int64_t p, std::int64_t t) {
             return Json{{"ScorelonID", s},     {"Afwezigheidscode", ""}, {"Commentaar", ""},
                         {"EmptyValue", false}, {"Tekst", "goed"},        {"PersoonID", p},
                         {"ToetsID", t}};
         }},
        {"symbol", symbool, [](model::TBasePunt& p) { p.GetValue()->SetAsSymbol(3); },
         [](std::int64_t s, std::int64_t p, std::int64_t t) {
             return Json{{"ScorelonID", s},     {"Afwezigheidscode", ""}, {"Commentaar", ""},
                         {"EmptyValue", false}, {"SymboolID", 3},         {"PersoonID", p},
                         {"ToetsID", t}};
         }},
        {"empty, absent", numeriek, [](model::TBasePunt& p) { p.SetAfwezigheidsCode("Z"); },
         [](std::int64_t s, std::int64_t p, std::int64_t t) {
             return Json{{"ScorelonID", s},    {"Afwezigheidscode", "Z"}, {"Commentaar", ""},
                         {"EmptyValue", true}, {"PersoonID", p},          {"ToetsID", t}};
         }},
        {"calculated, entered by hand", berekend,
         [](model::TBasePunt& p) {
             static_cast<model::TBerekenPunt&>(p).SetTochIngegeven(true);
             p.GetValue()->SetAsFloat(opf::Fixed(8));
         },
         [](std::int64_t s, std::int64_t p, std::int64_t t) {
             return Json{{"ScorelonID", s},  {"Afwezigheidscode", ""},
                         {"Commentaar", ""}, {"EmptyValue", false},
                         {"Tekst", "+"},     {"Numeriek", 8.0},
                         {"PersoonID", p},   {"ToetsID", t}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A mark the website held of the pupil in the column would be
        // written over, not made again: each case starts without.
        site->SetRecords("ScorelonPunt", {});
        model::TBaseToets* toets = c.toets;
        model::TBasePunt* punt = NewPunt(toets);
        c.fill(*punt);
        punt->Save();
        const Json expected = c.expected(scorelonId, leerling->GetID(), toets->GetID());
        // The bodies are compared as serialized text, so a member in another order fails the case.
        EXPECT_EQ(LastBody("POST"), expected.dump());
        // The PUT below needs the saved mark to be clean again. Otherwise the rest of the case
        // would test a different state.
        ASSERT_EQ(punt->ObjectState(), opf::posClean);

        // A change is PUT with the "ID" at the end of the body as well.
        punt->SetCommentaar("gewijzigd");
        punt->Save();
        // The PUT path ends with the mark's OID.
        EXPECT_EQ(RESTCalls().back(), "PUT ScorelonPunt/" + punt->OID());
        Json update = expected;
        update["Commentaar"] = "gewijzigd";
        update["ID"] = punt->GetID();
        EXPECT_EQ(LastBody("PUT"), update.dump());
    }
}

// Each record is served alone. Every case also gets absence code "Z" and its own name as
// Commentaar, so both are checked on every kind.
TEST_F(PuntVisitorsTest, MarksAreReadWithTheConversionsOfTheirColumn) {
    struct Case {
        const char* name;
        Json record;
        bool calculated;
        bool empty;
        std::int64_t raw;  // the fixed-point value (numeric marks)
        const char* text;  // the text value (text marks), or nullptr
        bool byHand;
    };
    // The raw values show a fixed-point scale of 10000: 6.25 reads as 62500 and 8 as 80000.
    const Case cases[] = {
        {"numeric 6.25", Json{{"ToetsID", numeriek->GetID()}, {"Numeriek", 6.25}}, false, false,
         62500, nullptr, false},
        {"text", Json{{"ToetsID", tekst->GetID()}, {"Tekst", "goed"}}, false, false, 0, "goed",
         false},
        {"empty value wins over a number",
         Json{{"ToetsID", numeriek->GetID()}, {"EmptyValue", true}, {"Numeriek", 7}}, false, true,
         0, nullptr, false},
        {"calculated entered by hand",
         Json{{"ToetsID", berekend->GetID()}, {"Tekst", "+"}, {"Numeriek", 8}}, true, false, 80000,
         nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json record = c.record;
        record["Afwezigheidscode"] = "Z";
        record["Commentaar"] = c.name;
        const auto id = AddMark(record);
        // The fake's mark table is narrowed to this one record, so the read sees only this case's
        // mark.
        site->SetRecords("ScorelonPunt", {*site->FindRecord("ScorelonPunt", id)});
        ReadMarks(Scorelon().Punten());
        model::TBasePunt* punt = Scorelon().Punten().FindByID(id);
        ASSERT_NE(punt, nullptr);
        EXPECT_EQ(punt->Leerling(), leerling);
        EXPECT_EQ(punt->AfwezigheidsCode(), "Z");
        EXPECT_EQ(punt->Commentaar(), c.name);
        EXPECT_EQ(punt->ObjectState(), opf::posClean);
        // The column named by ToetsID decides the kind. A record for berekend becomes a
        // TBerekenPunt, and the others do not.
        EXPECT_EQ(dynamic_cast<model::TBerekenPunt*>(punt) != nullptr, c.calculated);
        if (c.empty) {
            EXPECT_TRUE(punt->IsEmpty());
        } else if (c.text) {
            EXPECT_EQ(punt->Value()->GetAsString(), c.text);
        } else {
            // Value() is dereferenced on the next line, so a null value must stop the case here.
            ASSERT_NE(punt->Value(), nullptr);
            EXPECT_EQ(punt->Value()->GetAsFloat().Raw(), c.raw);
        }
        if (auto* bereken = dynamic_cast<model::TBerekenPunt*>(punt)) {
            EXPECT_EQ(bereken->TochIngegeven(), c.byHand);
        }
    }
    // Every element found its mark; the grade book's list holds each once.
    const int count = Scorelon().Punten().Count();
    ReadMarks(Scorelon().Punten());
    // The second read is served only the last case's record. The count staying the same means that
    // mark was matched to the object already in the list.
    EXPECT_EQ(Scorelon().Punten().Count(), count);
}

// The user's decimal comma stays on the screen: the website gets and gives
// numbers, and a text mark travels as the text the teacher typed.
TEST_F(PuntVisitorsTest, ADutchDecimalSeparatorLeavesTheWireAlone) {
    // With a comma separator set, what goes over the wire must still be a number.
    model::SetDecimalSeparator(',');
    model::TBasePunt* punt = NewPunt(numeriek);
    // "7,5" typed with the comma is sent as the floating number 7.5, not as text and not as an
    // integer.
    punt->GetValue()->SetAsString("7,5");
    punt->Save();
    EXPECT_EQ(Json::parse(LastBody("POST"))["Numeriek"], Json(7.5));
    EXPECT_TRUE(Json::parse(LastBody("POST"))["Numeriek"].is_number_float());

    model::TBasePunt* tekstPunt = NewPunt(tekst);
    // In a text column "7.5" is sent exactly as typed. No separator conversion is applied to it.
    tekstPunt->GetValue()->SetAsString("7.5");
    tekstPunt->Save();
    EXPECT_EQ(Json::parse(LastBody("POST"))["Tekst"], Json("7.5")) << "typed text, unchanged";

    const auto id = AddMark(Json{{"ToetsID", numeriek->GetID()}, {"Numeriek", 6.25}});
    site->SetRecords("ScorelonPunt", {*site->FindRecord("ScorelonPunt", id)});
    ReadMarks(Scorelon().Punten());
    model::TBasePunt* read = Scorelon().Punten().FindByID(id);
    ASSERT_NE(read, nullptr);
    // The number 6.25 from the wire is stored as raw 62500 and shown as "6,25" with the comma.
    EXPECT_EQ(read->Value()->GetAsFloat().Raw(), 62500);
    EXPECT_EQ(read->Value()->GetAsString(), "6,25");
}

// A group's read asks for the grade book's marks filtered by group. The mark lands both in the
// grade book's list and in the group's view, and a second read adds it to neither again.
TEST_F(PuntVisitorsTest, AGroupsMarksAreReadByGroupAndIntoItsViewOnce) {
    const auto id = AddMark(Json{{"ToetsID", numeriek->GetID()}, {"Numeriek", 5}});
    ReadMarks(groep->Punten());
    EXPECT_EQ(RESTCalls().back(), "GET ScorelonPunt?Scorelon=" + std::to_string(scorelonId) +
                                      "&Groep=" + groep->OID() + "&Limit=0");
    ASSERT_EQ(Scorelon().Punten().Count(), 1);
    EXPECT_EQ(groep->Punten().Count(), 1);
    EXPECT_EQ(groep->Punten().GetItems(0)->GetID(), id);
    ReadMarks(groep->Punten());
    EXPECT_EQ(groep->Punten().Count(), 1);
    EXPECT_EQ(Scorelon().Punten().Count(), 1);
}

// Each pupil is also added to the model. Otherwise the read would fail on an unknown PersoonID, as
// the unknown-pupil test shows.
TEST_F(PuntVisitorsTest, ManyMarksAreFoundByTheirIDOnEveryRead) {
    // Forty pupils with a mark each, one of them sent twice in the reply (the
    // later copy counts): the marks are made once, and a second read finds
    // every one of them again instead of making another.
    std::vector<Json> records;
    for (int i = 0; i < 40; ++i) {
        const auto persoonId =
            site->AddRecord("scorelonpersoon", Json{{"Naam", "L" + std::to_string(i)}});
        Scorelon().Leerlingen().FindOrAddByID(persoonId);
        const auto id = AddMark(
            Json{{"ToetsID", numeriek->GetID()}, {"PersoonID", persoonId}, {"Numeriek", i}});
        records.push_back(*site->FindRecord("ScorelonPunt", id));
    }
    // A copy of the eighth record with Numeriek 9.5 is appended. The reply then holds 41 records
    // but only 40 distinct IDs.
    Json changed = records[7];
    changed["Numeriek"] = 9.5;
    records.push_back(changed);
    site->SetRecords("ScorelonPunt", records);
    ReadMarks(groep->Punten());
    ASSERT_EQ(Scorelon().Punten().Count(), 40);
    EXPECT_EQ(groep->Punten().Count(), 40);
    const std::int64_t sevenths = records[7]["ID"].get<std::int64_t>();
    model::TBasePunt* seventh = Scorelon().Punten().FindByID(sevenths);
    ASSERT_NE(seventh, nullptr);
    // The later copy in the reply decides the value: 9.5, not the 7 of the first copy.
    EXPECT_EQ(seventh->Value()->GetAsFloat(), opf::Fixed::Parse("9.5"));

    // One marked for deletion here is found again too, and comes back.
    seventh->MarkForDeletion();
    // The pointers are snapshotted in list order. The full read afterwards must leave the same
    // objects in the same order, so nothing was replaced or appended.
    std::vector<model::TBasePunt*> before(Scorelon().Punten().begin(), Scorelon().Punten().end());
    ReadMarks(groep->Punten());
    EXPECT_EQ(seventh->ObjectState(), opf::posClean);
    ReadMarks(Scorelon().Punten());
    EXPECT_EQ(
        std::vector<model::TBasePunt*>(Scorelon().Punten().begin(), Scorelon().Punten().end()),
        before);
    EXPECT_EQ(groep->Punten().Count(), 40);
}

// A mark naming a pupil or column the model does not hold stops the read with an EScorelon. The
// message names the missing ID.
TEST_F(PuntVisitorsTest, AMarkOfAnUnknownPupilOrColumnEndsTheRead) {
    struct Case {
        Json record;
        std::string message;
    };
    const Case cases[] = {
        {Json{{"ToetsID", numeriek->GetID()}, {"PersoonID", 987654}}, "Ongekend persoon: 987654"},
        {Json{{"ToetsID", 876543}}, "Ongekende toets: 876543"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto id = AddMark(c.record);
        site->SetRecords("ScorelonPunt", {*site->FindRecord("ScorelonPunt", id)});
        try {
            ReadMarks(Scorelon().Punten());
            // Reaching this line means Read returned normally, which fails the case.
            ADD_FAILURE() << "no error";
        } catch (const model::EScorelon& error) {
            EXPECT_EQ(error.what(), c.message);
        }
        // The failed read must not leave the list marked posClean.
        EXPECT_NE(Scorelon().Punten().ObjectState(), opf::posClean);
    }
}

// A symbol mark is written as "SymboolID" and comes back from it; a reply
// without the member leaves the symbol as it was.
TEST_F(PuntVisitorsTest, ASymbolMarkComesBackWithItsSymbol) {
    // The symbol mark is saved first, and the stored record is checked for SymboolID 3.
    model::TBasePunt* punt = NewPunt(symbool);
    punt->GetValue()->SetAsSymbol(3);
    punt->Save();
    const std::int64_t id = punt->GetID();
    ASSERT_EQ(site->FindRecord("ScorelonPunt", id).value()["SymboolID"], Json(3));

    // The local symbol is set to 0 and the mark put back to posClean, so the read must bring back
    // 3 from the record.
    punt->GetValue()->SetAsSymbol(0);
    punt->SetObjectState(opf::posClean);
    ReadMarks(Scorelon().Punten());
    // The read must match the existing object by its ID rather than create a second mark.
    ASSERT_EQ(Scorelon().Punten().FindByID(id), punt);
    EXPECT_EQ(punt->Value()->GetAsSymbol(), 3);
    EXPECT_EQ(punt->ObjectState(), opf::posClean);

    Json record = *site->FindRecord("ScorelonPunt", id);
    // Served without SymboolID, the read leaves the locally set symbol 5 in place.
    record.erase("SymboolID");
    site->SetRecords("ScorelonPunt", {record});
    punt->GetValue()->SetAsSymbol(5);
    ReadMarks(Scorelon().Punten());
    EXPECT_EQ(punt->Value()->GetAsSymbol(), 5);
}

}  // namespace

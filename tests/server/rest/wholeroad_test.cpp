// The whole road of a grade book over the REST persistence: filled in memory,
// saved to the fake website through the nine save groups, opened again into
// a fresh model the way the program opens it (the grade book, then group by
// group as the grade sheet reads it), and compared field by field. Also a
// save that fails half-way and is done again once the site recovers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "model/berekentoets.h"
#include "model/codetabel.h"
#include "model/configuratie.h"
#include "model/groep.h"
#include "model/ingavetoets.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/puntlist.h"
#include "model/puntvalue.h"
#include "model/scorelon.h"
#include "model/scorelonstore.h"
#include "model/toets.h"
#include "opf/oid.h"
#include "support/gradebook.h"
#include "support/rest_fixture.h"
#include "support/siterecords.h"
#include "wholeroad_fixture.h"

namespace {

using server::Json;

// The website resources of a grade book's contents.
const char* const kContentResources[] = {"scorelongroep",    "scorelonvak",   "scorelonbron",
                                         "ScorelonLid",      "scorelontoets", "ScorelonPunt",
                                         "ScorelonParameter"};

class WholeRoadTest : public testsupport::RESTTest {
protected:
    void SetUp() override {
        RESTTest::SetUp();
        StartUpRESTRoad();
    }

    static std::string NewOID() { return opf::DefaultOIDGenerator().NextOIDAsString(); }

    // A new source in `list`, also in the grade book's source view.
    model::TBron* AddBron(model::TBronList& list, model::TBronSubType subType,
                          const std::string& code, std::int32_t bronId) {
        model::TBron* bron = list.AddNew(true);
        bron->SetBronSubType(subType);
        bron->SetBronType(model::btLesverdeling);
        bron->SetCode(code);
        bron->SetOmschrijving("Bron " + code);
        bron->SetBronID(bronId);
        Scorelon().Bronnen().Add(bron);
        return bron;
    }

    template <class T>
    T* AddToets(model::TGroep* groep, model::TVak* vak, const std::string& code, int day) {
        T* toets = testsupport::AddToets<T>(*groep, vak, code);
        toets->SetOID(NewOID());
        toets->SetTypeBeoordeling(type);
        toets->SetOmschrijving("Kolom " + code);
        toets->SetDatum(opf::DateTime::EncodeDate(2024, 9, day));
        toets->SetPublicatieDatum(opf::DateTime::EncodeDate(2024, 10, day));
        toets->SetObjectState(opf::posCreate);
        return toets;
    }

    model::TBasePunt* AddPunt(model::TBaseToets* toets, model::TLeerling* leerling) {
        return testsupport::AddPunt(Scorelon(), leerling, *toets, true);
    }

    // Fills the current grade book with two groups and everything a grade
    // sheet holds; every object is new except the pupils, which the website
    // knows already (pupils are never sent).
    void FillGradeBook() {
        model::TScorelon& book = Scorelon();
        book.SetObjectState(opf::posClean);
        book.SetSchooljaar(2024);
        book.SetVersie(3);

        model::TConfiguratie& config = *book.Configuratie();
        config.SetRowHeight(24);
        for (int i = model::TConfiguratie::kEersteKleur; i <= model::TConfiguratie::kLaatsteKleur;
             ++i) {
            model::TKleur* kleur = config.Colors().AddNew(true);
            kleur->SetCode(model::TConfiguratie::KleurCode(i));
            kleur->SetOmschrijving("Kleur " + std::to_string(i));
            kleur->SetKleur(0x010203 * i);
        }
        type = config.TypeBeoordelingen().AddNew(true);
        type->SetCode("TOETS");
        type->SetOmschrijving("Toets");
        type->SetKleur(0x00FFFF);
        model::TTypeBeoordeling* taak = config.TypeBeoordelingen().AddNew(true);
        taak->SetCode("TAAK");
        taak->SetOmschrijving("Taak");
        for (const char* code : {"A", "ZIEK"}) {
            model::TAfwezigCode* afwezig = config.AfwezigCodes().AddNew(true);
            afwezig->SetCode(code);
            afwezig->SetOmschrijving(std::string("Afwezig ") + code);
            afwezig->SetKleur(0xBFA891);
        }

        int pupil = 0;
        for (int g = 0; g < 2; ++g) {
            model::TGroep* groep = book.Groepen().AddNew(true);
            groep->SetOmschrijving("Klas " + std::to_string(g + 3) + "A");
            AddBron(groep->Bronnen(), model::bstKlas, "K" + std::to_string(g), 900 + g);

            std::vector<model::TLeerling*> leerlingen;
            for (int p = 0; p < 3; ++p, ++pupil) {
                const std::string naam = "Leerling" + std::to_string(pupil);
                const auto id = site->AddRecord(
                    "scorelonpersoon",
                    Json{{"LeerlingID", 5000 + pupil},
                         {"Naam", naam},
                         {"Voornaam", "Jan"},
                         {"Geslacht", pupil % 2 ? "V" : "M"},
                         {"Geboortedatum", "2010-03-0" + std::to_string(p + 1) + " 00:00:00"}});
                model::TLeerling* leerling = book.Leerlingen().FindOrAddByID(id);
                leerling->SetLL_ID(5000 + pupil);
                leerling->SetNaam(naam);
                leerling->SetVoornaam("Jan");
                leerling->SetGeslacht(pupil % 2 ? model::vrouw : model::man);
                leerling->SetGeboortedatum(opf::DateTime::EncodeDate(2010, 3, p + 1));
                leerling->SetObjectState(opf::posClean);
                leerlingen.push_back(leerling);

                model::TLid* lid = book.Leden().AddNew(true);
                lid->SetGroep(groep);
                lid->SetLeerling(leerling);
                lid->SetKlas("3A");
                lid->SetKlasNummer(p + 1);
                lid->SetKL_ID(700 + g);
                lid->SetLB_ID(8000 + pupil);
                lid->SetInstellingID(12);
                lid->SetTonen(p != 1);
                lid->SetVerbergen(p == 2);
                lid->SetVan(opf::DateTime::EncodeDate(2024, 9, 2 + p));
                if (p == 2) lid->SetTot(opf::DateTime::EncodeDate(2025, 2, 14));
            }

            for (int s = 0; s < 2; ++s) {
                model::TVak* vak = groep->Vakken().AddNew(true);
                vak->SetGroep(groep);
                vak->SetCode("V" + std::to_string(s));
                vak->SetNaam("Vak " + std::to_string(s));
                AddBron(vak->Bronnen(), model::bstIngerichtVak, "IV" + std::to_string(g * 10 + s),
                        910 + g * 10 + s);

                auto* t1 = AddToets<model::TIngaveToets>(groep, vak, "T1", 10);
                t1->SetValueType(model::vtNumerical);
                t1->SetMaximum(opf::Fixed(20));
                t1->SetGewenst(opf::Fixed(12));
                t1->SetCompetenties("lezen");
                auto* t2 = AddToets<model::TIngaveToets>(groep, vak, "T2", 11);
                t2->SetValueType(model::vtNumerical);
                t2->SetMaximum(opf::Fixed(10));
                auto* tekst = AddToets<model::TIngaveToets>(groep, vak, "TXT", 12);
                tekst->SetValueType(model::vtCharacter);
                auto* berekend = AddToets<model::TBerekenToets>(groep, vak, "B1", 20);
                berekend->SetFormule("('T1' + 'T2') / 2");
                auto* rapport = AddToets<model::TBerekenToets>(groep, vak, "R1", 21);
                rapport->SetFormule("'T1' * 2");
                auto* periode = new model::TRapportPeriode();
                periode->SetCode("P1");
                periode->SetOmschrijving("Eerste periode");
                rapport->SetRapportPeriode(periode);
                AddBron(rapport->PeriodeBronnen(), model::bstPeriode,
                        "PER" + std::to_string(g * 10 + s), 920 + g * 10 + s);
                AddBron(rapport->VakOnderdeelBronnen(), model::bstVakOnderdeel,
                        "VO" + std::to_string(g * 10 + s), 940 + g * 10 + s);

                // Marks of every kind.
                AddPunt(t1, leerlingen[0])->GetValue()->SetAsFloat(opf::Fixed::FromDouble(14.5));
                AddPunt(t1, leerlingen[1])->GetValue()->SetAsFloat(opf::Fixed::FromDouble(7.25));
                model::TBasePunt* afwezig = AddPunt(t1, leerlingen[2]);
                afwezig->SetAfwezigheidsCode("ZIEK");
                afwezig->SetCommentaar("met attest");
                AddPunt(t2, leerlingen[0])->GetValue()->SetAsFloat(opf::Fixed(9));
                model::TBasePunt* woord = AddPunt(tekst, leerlingen[1]);
                woord->GetValue()->SetAsString("goed");
                woord->SetCommentaar("mondeling");
                auto* hand = static_cast<model::TBerekenPunt*>(AddPunt(berekend, leerlingen[2]));
                hand->SetTochIngegeven(true);
                hand->GetValue()->SetAsFloat(opf::Fixed::FromDouble(6.5));
            }
        }
    }

    // Opens the grade book again into a fresh model as the program does:
    // the grade book and its lists, then each group's contents in the order
    // the grade sheet reads them (the group's own sources with its subjects).
    void Reopen() {
        model::SetScorelon(nullptr);
        model::CreateScorelonObject("scorelon", "", "", "", scorelonId);
        model::TScorelon& book = Scorelon();
        for (int g = 0; g < book.Groepen().Count(); ++g) {
            model::TGroep* groep = book.Groepen().Items(g);
            groep->Vakken().Read();
            groep->Bronnen().Read();
            for (int s = 0; s < groep->Vakken().Count(); ++s)
                groep->Vakken().Items(s)->Bronnen().Read();
            groep->Leden().Read();
            groep->Toetsen().Read();
            for (int t = 0; t < groep->Toetsen().Count(); ++t) {
                if (auto* berekend =
                        dynamic_cast<model::TBerekenToets*>(groep->Toetsen().Items(t))) {
                    berekend->PeriodeBronnen().Read();
                    berekend->VakOnderdeelBronnen().Read();
                }
            }
            groep->Punten().Read();
        }
    }

    // A save now sends nothing: every object is clean.
    void ExpectNothingToSave() {
        site->ClearRequests();
        model::SaveAllScorelonData();
        EXPECT_EQ(WriteCalls(), std::vector<std::string>{});
    }

    // How many objects of each resource the grade book holds.
    std::map<std::string, std::size_t> ExpectedCounts() const {
        const model::TScorelon& book = *model::GetScorelon();
        std::size_t vakken = 0, toetsen = 0;
        const auto bronnen = static_cast<std::size_t>(book.Bronnen().Count());
        for (int g = 0; g < book.Groepen().Count(); ++g) {
            vakken += static_cast<std::size_t>(book.Groepen().Items(g)->Vakken().Count());
            toetsen += static_cast<std::size_t>(book.Groepen().Items(g)->Toetsen().Count());
        }
        const model::TConfiguratie& config = *book.Configuratie();
        const auto n = [](int count) { return static_cast<std::size_t>(count); };
        return {
            {"scorelongroep", n(book.Groepen().Count())},
            {"scorelonvak", vakken},
            {"scorelonbron", bronnen},
            {"ScorelonLid", n(book.Leden().Count())},
            {"scorelontoets", toetsen},
            {"ScorelonPunt", n(book.Punten().Count())},
            {"ScorelonParameter", n(config.Colors().Count() + config.TypeBeoordelingen().Count() +
                                    config.AfwezigCodes().Count())}};
    }

    // Every object exactly once on the site: the counts match the model and
    // no two records of a resource are equal apart from their ID.
    void ExpectEveryObjectOnce() {
        testsupport::ExpectEachRecordOnce(*site, kContentResources, ExpectedCounts());
    }

    // Fields that by design travel one way only, so a reopened grade book
    // cannot have them back: the grade book's own record is not mapped on
    // reading, the row height and the subject's administration ID are read
    // but never sent, the configuration takes the grade book's ID as OID on
    // reading, and a column read gets the logged-in user as its maker.
    static bool OneWayField(const std::string& line) {
        static const char* const kOneWay[] = {"TScorelon.Name:",
                                              "TScorelon.Schooljaar:",
                                              "TScorelon.Versie:",
                                              "TScorelon.Configuratie.OID:",
                                              "TScorelon.Configuratie.RowHeight:",
                                              ".IV_ID:",
                                              ".AangemaaktDoor:"};
        return std::any_of(std::begin(kOneWay), std::end(kOneWay), [&](const char* field) {
            const std::string text(field);
            return line.rfind(text, 0) == 0 ||
                   (text[0] == '.' && line.find(text) != std::string::npos);
        });
    }

    void ExpectSameGradeBook(const webtest::Snapshot& original) {
        std::vector<std::string> differences =
            webtest::Differences(original, webtest::TakeSnapshot(Scorelon()));
        std::erase_if(differences, OneWayField);
        std::string text;
        for (const std::string& line : differences) text += "\n  " + line;
        EXPECT_TRUE(differences.empty()) << "path: saved | read back" << text;
    }

    model::TTypeBeoordeling* type = nullptr;
};

TEST_F(WholeRoadTest, AGradeBookSavedAndOpenedAgainIsTheSame) {
    FillGradeBook();
    model::SaveAllScorelonData();
    ExpectEveryObjectOnce();

    // Saved means clean: saving again sends nothing.
    ExpectNothingToSave();

    const webtest::Snapshot original = webtest::TakeSnapshot(Scorelon());
    // Two groups of 3 pupils, 2 subjects each with 5 columns and 6 marks.
    EXPECT_EQ(original.at("TScorelon.Punten#count"), "24");
    EXPECT_EQ(original.at("TScorelon.Leden#count"), "6");
    EXPECT_EQ(original.at("TScorelon.Bronnen#count"), "14");
    Reopen();
    ExpectSameGradeBook(original);

    // Opening changes nothing that a save would send.
    ExpectNothingToSave();
}

TEST_F(WholeRoadTest, ASaveAfterAFewChangesSendsJustThoseObjects) {
    FillGradeBook();
    model::SaveAllScorelonData();
    Reopen();
    model::TScorelon& book = Scorelon();
    // One object of each of several kinds, at different depths of the tree:
    // a colour of the configuration, a group, a column of the second group
    // and a mark.
    model::TKleur* kleur = book.Configuratie()->Colors().Items(1);
    kleur->SetKleur(0x123456);
    model::TGroep* groep = book.Groepen().Items(0);
    groep->SetOmschrijving("Anders");
    model::TBaseToets* toets = book.Groepen().Items(1)->Toetsen().Items(0);
    toets->SetOmschrijving("Herzien");
    model::TBasePunt* punt = nullptr;
    for (model::TBasePunt* candidate : book.Punten())
        if (dynamic_cast<model::TIngavePunt*>(candidate) && !candidate->IsEmpty()) punt = candidate;
    ASSERT_NE(punt, nullptr);
    punt->GetValue()->SetAsFloat(opf::Fixed(3));
    punt->SetObjectState(opf::posUpdate);

    site->ClearRequests();
    model::SaveAllScorelonData();
    const std::vector<std::string> expected = {
        "PUT ScorelonParameter/" + kleur->OID(), "PUT scorelongroep/" + groep->OID(),
        "PUT scorelontoets/" + toets->OID(), "PUT ScorelonPunt/" + punt->OID()};
    EXPECT_EQ(WriteCalls(), expected);
    ExpectNothingToSave();
}

struct FailureCase {
    const char* name;
    fakesite::Failure::Kind kind;
    const char* method;
    const char* resource;
    int skip;  // matching calls that succeed before the failing one
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class WholeRoadFailureTest : public WholeRoadTest,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WholeRoadFailureTest, ASaveThatFailsHalfWayIsCompletedWithoutDuplicates) {
    const FailureCase& c = GetParam();
    FillGradeBook();
    fakesite::Failure failure;
    failure.kind = c.kind;
    failure.status = 500;
    failure.message = "Database tijdelijk niet beschikbaar";
    failure.method = c.method;
    failure.pathContains = c.resource;
    site->Inject(failure, c.skip);

    try {
        model::SaveAllScorelonData();
        FAIL() << "the save succeeded";
    } catch (const opf::Exception& error) {
        const std::string message = error.what();
        EXPECT_EQ(message.rfind("Fout bij bewaren gegevens: ", 0), 0u) << message;
        if (c.kind == fakesite::Failure::Kind::Status) {
            EXPECT_NE(message.find("Database tijdelijk niet beschikbaar"), std::string::npos)
                << message;
        }
    }

    site->ClearFailures();
    model::SaveAllScorelonData();
    ExpectEveryObjectOnce();
    ExpectNothingToSave();

    const webtest::Snapshot original = webtest::TakeSnapshot(Scorelon());
    Reopen();
    ExpectSameGradeBook(original);
}

INSTANTIATE_TEST_SUITE_P(
    WholeRoad, WholeRoadFailureTest,
    ::testing::Values(FailureCase{"ErrorOnThirdColumnPost", fakesite::Failure::Kind::Status, "POST",
                                  "scorelontoets", 2},
                      FailureCase{"ErrorOnFifthMarkPost", fakesite::Failure::Kind::Status, "POST",
                                  "ScorelonPunt", 4},
                      FailureCase{"ErrorOnFourthCodePost", fakesite::Failure::Kind::Status, "POST",
                                  "ScorelonParameter", 3},
                      FailureCase{"CloseOnSecondMembershipPost",
                                  fakesite::Failure::Kind::CloseConnection, "POST", "ScorelonLid",
                                  1},
                      FailureCase{"CloseOnSeventhMarkPost",
                                  fakesite::Failure::Kind::CloseConnection, "POST", "ScorelonPunt",
                                  6}),
    [](const ::testing::TestParamInfo<FailureCase>& param) {
        return std::string(param.param.name);
    });

}  // namespace

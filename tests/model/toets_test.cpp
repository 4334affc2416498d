/*
 * Tests for the entered (TIngaveToets) and calculated (TBerekenToets) column classes, run on the
 * grade sheet that SheetFixture builds. The tests cover what each kind reports and how setters
 * chain, for example the maximum driving the desired mark or a formula driving the maximum. They
 * also cover the rules that refuse a rename, a deletion or an invalid field, and the exact Dutch
 * messages that come back. Later tests check cleanup when referenced objects are freed, the list
 * lookups, the property table and which persistence groups Save and Read run in remote and local
 * mode.
 */
#include <gtest/gtest.h>

#include <functional>

#include "support/sheet_fixture.h"
#include "support/validation.h"
#include "support/values.h"

using namespace model;
using testsupport::ErrorLines;
using testsupport::SheetFixture;

namespace {

// Adds nothing to SheetFixture; every test uses its groep, book, subjects wi and fr, type, engine
// and Add helpers as they stand.
class ToetsTest : public SheetFixture {};

using testsupport::F;

}  // namespace

// TBaseToets reports an unknown source and an unknown value type. TIngaveToets reports entered,
// and TBerekenToets reports calculated and numerical.
TEST_F(ToetsTest, KindsAnswerTheirSourceAndValueType) {
    TBaseToets base;
    TIngaveToets ingave;
    TBerekenToets bereken;
    EXPECT_EQ(base.PuntBron(), pbOnbekend);
    EXPECT_EQ(base.ValueType(), vtUnknown);
    EXPECT_EQ(ingave.PuntBron(), pbIngegeven);
    EXPECT_EQ(ingave.ValueType(), vtUnknown);
    EXPECT_EQ(bereken.PuntBron(), pbBerekend);
    EXPECT_EQ(bereken.ValueType(), vtNumerical);
    // The entered column is left out of this loop because it accepts SetValueType, as the later
    // tests show. For the base and calculated kinds, the call must throw with the fixed message.
    for (TBaseToets* toets : {&base, static_cast<TBaseToets*>(&bereken)}) {
        try {
            toets->SetValueType(vtCharacter);
            ADD_FAILURE() << "no exception";
        } catch (const EScorelon& e) {
            EXPECT_STREQ(e.what(), "Punt type kan niet gezet worden");
        }
    }
    // The property interface returns these enums as int64 values; the entered column's unknown
    // value type reads as 0.
    EXPECT_EQ(ingave.GetPropValue("ValueType"), opf::Value(std::int64_t{0}));
    EXPECT_EQ(bereken.GetPropValue("PuntBron"), opf::Value(std::int64_t{2}));
    EXPECT_FALSE(ingave.SynchronisatieNodig());
    EXPECT_EQ(ingave.SynchronisatieOp(), opf::DateTime());
    // A calculated column carries two source lists: one filtered to the subject-part subtype and
    // one to the period subtype. The column itself owns the period list.
    EXPECT_TRUE(bereken.VakOnderdeelBronnen().SubTypes().Contains(bstVakOnderdeel));
    EXPECT_TRUE(bereken.PeriodeBronnen().SubTypes().Contains(bstPeriode));
    EXPECT_EQ(bereken.PeriodeBronnen().ItemOwner(), &bereken);
}

// Each case starts from a maximum of 20 and then moves it. A desired mark of exactly half (10 of
// 20) is rescaled, giving 20 of 40, and so is a value of 0 or below, giving 7.5 of 15. Any other
// value is kept, and a negative new maximum changes nothing.
TEST_F(ToetsTest, DesiredMarkFollowsTheMaximum) {
    struct Case {
        const char* gewenst;
        const char* newMaximum;
        const char* expected;
    } cases[] = {
        {"10", "40", "20"},   // half of the old maximum follows
        {"12", "40", "12"},   // typed by the teacher: stays
        {"0", "40", "20"},    // not set: follows
        {"-1", "15", "7.5"},  // below 0 counts as not set
        {"10", "-4", "10"},   // a negative maximum leaves it alone
    };
    // A fresh column for each case keeps one case's desired mark from leaking into the next.
    for (const Case& c : cases) {
        TIngaveToets toets;
        // The first maximum must be set before the desired mark, so that the "half of the maximum"
        // test has 20 to compare against.
        toets.SetMaximum(F("20"));
        toets.SetGewenst(F(c.gewenst));
        toets.SetMaximum(F(c.newMaximum));
        EXPECT_EQ(toets.Gewenst(), F(c.expected)) << c.gewenst << " -> " << c.newMaximum;
    }
}

// Switching to numerical on a column with no maximum fills in 10 and the desired mark 5. It also
// moves a clean object to the update state, so the change gets saved.
TEST_F(ToetsTest, NumericalValueTypeGivesMaximumTen) {
    TIngaveToets toets;
    toets.SetObjectState(opf::posClean);
    toets.SetValueType(vtNumerical);
    EXPECT_EQ(toets.Maximum(), F("10"));
    EXPECT_EQ(toets.Gewenst(), F("5"));
    EXPECT_EQ(toets.ObjectState(), opf::posUpdate);

    // An existing maximum survives the switch to numerical.
    TIngaveToets withMaximum;
    withMaximum.SetMaximum(F("30"));
    withMaximum.SetValueType(vtNumerical);
    EXPECT_EQ(withMaximum.Maximum(), F("30"));
}

// A quote in the code is refused with an exception, and the old code is kept.
TEST_F(ToetsTest, CodeWithQuoteIsRefused) {
    TIngaveToets* t1 = AddIngave("T1");
    try {
        t1->SetCode("T'1");
        FAIL() << "no exception";
    } catch (const EScorelon& e) {
        EXPECT_STREQ(
            e.what(),
            "De code bevat ongeldige karakters.\r\nAlleen letters en cijfers zijn toegestaan.");
    }
    EXPECT_EQ(t1->Code(), "T1");
}

// K1 names T1 directly and K2 reaches it through K1, so both are listed. K3 never reaches T1, and
// K4 belongs to another subject, so neither is listed.
TEST_F(ToetsTest, RenamingAUsedColumnIsRefusedAndNamesEveryUser) {
    TIngaveToets* t1 = AddIngave("T1");
    AddIngave("T2");
    AddBereken("K1", "T1 + T2");
    AddBereken("K2", "K1");  // uses T1 through K1
    AddBereken("K3", "T2");  // does not use T1
    TBerekenToets* other = AddBereken("K4", "T1");
    other->SetVak(fr);  // another subject: does not count
    try {
        t1->SetCode("T9");
        FAIL() << "no exception";
    } catch (const EScorelon& e) {
        EXPECT_STREQ(e.what(),
                     "De korte omschrijving kan niet meer gewijzigd worden,\r\n"
                     "deze wordt reeds gebruikt in de formule van berekeningskolom:\r\nK1,K2");
    }
    EXPECT_EQ(t1->Code(), "T1");
    // Setting the unchanged code is not a rename, so no user check applies.
    EXPECT_NO_THROW(t1->SetCode("T1"));
}

// CanDelete overwrites the message ("x" at the start proves this) and clears it when deletion is
// allowed. The text is plural with a count for two users and singular for one. K3 is marked for
// deletion, so it no longer counts as a user.
TEST_F(ToetsTest, CanDeleteExplainsWhyNot) {
    TIngaveToets* t1 = AddIngave("T1");
    TIngaveToets* t2 = AddIngave("T2");
    TIngaveToets* t3 = AddIngave("T3");
    AddBereken("K1", "T1 + T2");
    AddBereken("K2", "T1");
    TBerekenToets* deleted = AddBereken("K3", "T1");
    deleted->MarkForDeletion();
    std::string message = "x";
    EXPECT_FALSE(t1->CanDelete(message));
    EXPECT_EQ(message, "Er zijn nog 2 kolommen (K1,K2) gebaseerd op deze kolom.");
    EXPECT_FALSE(t2->CanDelete(message));
    EXPECT_EQ(message, "Er is nog een andere kolom (K1) gebaseerd op deze kolom.");
    EXPECT_TRUE(t3->CanDelete(message));
    EXPECT_EQ(message, "");

    // A calculated column that carries a report period can never be deleted, whatever uses it.
    TBerekenToets* rapport = AddBereken("R1", "T3");
    rapport->SetRapportPeriode(new TRapportPeriode);
    EXPECT_FALSE(rapport->CanDelete(message));
    EXPECT_EQ(message, "Een kolom met punten voor het rapport mag niet verwijderd worden.");
}

// Each case describes one change to an otherwise valid entered column, together with the exact
// error lines it must produce. The lines read "Property: message".
TEST_F(ToetsTest, ValidationOfEnteredColumns) {
    struct Case {
        const char* name;
        std::function<void(TIngaveToets&)> change;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"valid", [](TIngaveToets&) {}, {}},
        {"no subject", [](TIngaveToets& t) { t.SetVak(nullptr); }, {"Vak: Vak mag niet leeg zijn"}},
        {"no group",
         [](TIngaveToets& t) { t.SetGroep(nullptr); },
         {"Groep: Groep mag niet leeg zijn"}},
        {"empty code", [](TIngaveToets& t) { t.SetCode(""); }, {"Code: Code mag niet leeg zijn"}},
        {"long code",
         [](TIngaveToets& t) { t.SetCode("ABCDEFGHIJK"); },
         {"Code: \"Code\" mag maximal 10 karakters bevatten."}},
        {"long description",
         [](TIngaveToets& t) { t.SetOmschrijving(std::string(81, 'x')); },
         {"Omschrijving: \"Omschrijving\" mag maximal 80 karakters bevatten."}},
        {"blank in code",
         [](TIngaveToets& t) { t.SetCode("T 1"); },
         {"Code: Code mag geen spatie bevatten"}},
        {"duplicate code",
         [](TIngaveToets& t) { t.SetCode("t2"); },
         {"Code: Code komt reeds voor bij deze groep en dit vak"}},
        {"maximum 900", [](TIngaveToets& t) { t.SetMaximum(F("900")); }, {}},
        {"maximum above 900",
         [](TIngaveToets& t) { t.SetMaximum(F("900.0001")); },
         {"Maximum: Het maximum kan niet groter zijn dan 900"}},
        {"no type",
         [](TIngaveToets& t) { t.SetTypeBeoordeling(nullptr); },
         {"TypeBeoordeling: Type beoordeling is verplicht"}},
        {"published on the date",
         [](TIngaveToets& t) {
             t.SetDatum(opf::DateTime::EncodeDate(2024, 3, 1));
             t.SetPublicatieDatum(opf::DateTime::EncodeDate(2024, 3, 1));
         },
         {"PublicatieDatum: Publicatiedatum moet na datum liggen"}},
        {"published a day later",
         [](TIngaveToets& t) {
             t.SetDatum(opf::DateTime::EncodeDate(2024, 3, 1));
             t.SetPublicatieDatum(opf::DateTime::EncodeDate(2024, 3, 2));
         },
         {}},
        {"not published",
         [](TIngaveToets& t) { t.SetDatum(opf::DateTime::EncodeDate(2024, 3, 1)); },
         {}},
        {"no value type",
         [](TIngaveToets& t) { t.SetValueType(vtUnknown); },
         {"ValueType: Type quotering moet ingegeven zijn"}},
        {"desired above maximum",
         [](TIngaveToets& t) { t.SetGewenst(F("20.5")); },
         {"Gewenst: Gewenste quotering mag niet groter zijn dan de maximum quotering."}},
    };
    // This T1 sits in subject fr, so the fresh T1s in the default subject are not duplicates;
    // duplicate codes are checked per subject. The "t2" case shows the check ignores case.
    AddIngave("T1", 20, fr);  // same code, other subject: no duplicate
    AddIngave("T2");
    // Each pass adds a new T1, applies the change, reads the errors, and then removes the column
    // so the next case starts clean.
    for (const Case& c : cases) {
        TIngaveToets* toets = AddIngave("T1");
        c.change(*toets);
        EXPECT_EQ(ErrorLines(*toets), c.expected) << c.name;
        groep->Toetsen().Remove(toets);
    }
    // A null third argument excludes no column from the lookup, so the existing T2 is found.
    // Marking it for deletion frees its code for a new column.
    TBaseToets* deleted = groep->Toetsen().FindDuplicateCode(wi, "T2", nullptr);
    ASSERT_NE(deleted, nullptr);
    deleted->MarkForDeletion();
    TIngaveToets* again = AddIngave("T2");
    EXPECT_TRUE(again->IsValid()) << "a deleted column's code is free";
}

// An unknown name in the formula gives an error with an empty property name, hence the leading ":
// ".
TEST_F(ToetsTest, ValidationOfCalculatedColumns) {
    AddIngave("T1");
    TBerekenToets* k = AddBereken("K1", "T1 + X9");
    EXPECT_EQ(ErrorLines(*k),
              std::vector<std::string>{
                  ": Fout in formule : Onbekende of niet numerieke beoordeling : X9"});
    k->SetFormule("");
    EXPECT_EQ(ErrorLines(*k), std::vector<std::string>{"Formule: Formule mag niet leeg zijn"});
    // Once a report period is set, the errors listed are the period's own empty code and
    // description, not the empty formula.
    auto* periode = new TRapportPeriode;
    k->SetRapportPeriode(periode);
    EXPECT_EQ(ErrorLines(*k),
              (std::vector<std::string>{"Code: Code mag niet leeg zijn",
                                        "Omschrijving: Omschrijving mag niet leeg zijn"}));
    periode->SetCode("TR1");
    periode->SetOmschrijving("Trimester 1");
    EXPECT_TRUE(k->IsValid());
    // The length error is checked with back() because it is the last line of the list.
    k->SetFormule(std::string(513, 'T'));
    EXPECT_EQ(ErrorLines(*k).back(), "Formule: \"Formule\" mag maximal 512 karakters bevatten.");
}

// T1, T2 and T3 have maxima 10, 20 and 5. A maximum of 0 takes the computed one, so the formula
// "T1" gives 10.
TEST_F(ToetsTest, CalculatedMaximumFollowsTheFormula) {
    AddIngave("T1", 10);
    AddIngave("T2", 20);
    AddIngave("T3", 5);
    TBerekenToets* k = AddBereken("K1", "T1");
    EXPECT_EQ(k->Maximum(), F("10")) << "maximum 0 takes the computed one";
    // engine.last records the engine's latest expression object. Each formula change must drop
    // both the old maximum expression and the old mark expression, which shows as one more on each
    // counter.
    ASSERT_NE(engine.last, nullptr);
    const int droppedMaximum = engine.last->droppedMaximum;
    const int droppedPunt = engine.last->droppedPunt;
    k->SetFormule("T1 + T2");
    // The maximum was 10, equal to the old computed maximum, so it follows the new formula: 10 +
    // 20 = 30.
    EXPECT_EQ(k->Maximum(), F("30")) << "equal to the old computed maximum: follows";
    EXPECT_EQ(engine.last->droppedMaximum, droppedMaximum + 1);
    EXPECT_EQ(engine.last->droppedPunt, droppedPunt + 1);
    k->SetMaximum(F("100"));
    k->SetFormule("T1 + T2 + T3");
    EXPECT_EQ(k->Maximum(), F("100")) << "typed by the teacher: stays";
    // Resetting to the empty Fixed (0) brings back the computed maximum: 10 + 20 + 5 = 35.
    k->SetMaximum(opf::Fixed());
    EXPECT_EQ(k->Maximum(), F("35")) << "0 stands for the computed maximum";
}

// While synchronising, SetFormule stores only the text. The maximum, the object state and the
// engine's creation count all stay as they were.
TEST_F(ToetsTest, SynchronizingOnlyStoresTheFormula) {
    AddIngave("T1", 10);
    AddIngave("T2", 20);
    TBerekenToets* k = AddBereken("K1", "T1");
    k->SetObjectState(opf::posClean);
    const int made = engine.created;
    k->SetSynchronizing(true);
    k->SetFormule("T2");
    k->SetSynchronizing(false);
    EXPECT_EQ(k->Formule(), "T2");
    EXPECT_EQ(k->Maximum(), F("10"));
    EXPECT_EQ(k->ObjectState(), opf::posClean);
    EXPECT_EQ(engine.created, made) << "nothing computed while synchronising";
    // CalcMaximum afterwards gives T2's 20, so the expressions are rebuilt from the stored text on
    // demand.
    EXPECT_EQ(k->CalcMaximum(), F("20")) << "the old expressions are gone";
}

// Synchronising skips the formula check, so this builds the cycle K1 ↔ K2. K1 then no longer
// reaches T1, and computing a mark fails without leaving a value.
TEST_F(ToetsTest, FormulasReferringToEachOtherEnd) {
    TIngaveToets* t1 = AddIngave("T1");
    TBerekenToets* k1 = AddBereken("K1", "T1");
    TBerekenToets* k2 = AddBereken("K2", "K1");
    k1->SetSynchronizing(true);
    k1->SetFormule("K2");
    k1->SetSynchronizing(false);
    EXPECT_FALSE(k1->UsesToets(*t1));
    EXPECT_TRUE(k2->UsesToets(*k1));
    TLeerling* jan = AddLeerling("Jan");
    std::unique_ptr<TPuntValue> value;
    EXPECT_FALSE(k1->CalculatePunt(jan, value));
    EXPECT_EQ(value, nullptr);
    std::string message;
    EXPECT_TRUE(t1->CanDelete(message)) << "neither column reaches T1";
}

// SetRapportPeriode makes the column the period's owner.
TEST_F(ToetsTest, ReportPeriodIsOwned) {
    TBerekenToets* k = AddBereken("K1", "");
    auto* first = new TRapportPeriode;
    k->SetRapportPeriode(first);
    EXPECT_EQ(first->Owner(), k);
    EXPECT_TRUE(k->HasRapportPeriode());
    k->SetObjectState(opf::posClean);
    // Setting the same period again is a no-op and leaves the state clean.
    k->SetRapportPeriode(first);
    EXPECT_EQ(k->ObjectState(), opf::posClean);
    k->SetRapportPeriode(new TRapportPeriode);  // frees the first
    k->ClearRapportPeriode();
    EXPECT_FALSE(k->HasRapportPeriode());
    EXPECT_EQ(k->ObjectState(), opf::posUpdate);
}

// SetDoorgestuurd marks the column dirty even when the value does not change.
TEST_F(ToetsTest, SentFlagsAndDirtyFlag) {
    TBerekenToets* k = AddBereken("K1", "");
    k->SetObjectState(opf::posClean);
    k->SetDoorgestuurd(false);
    EXPECT_EQ(k->ObjectState(), opf::posUpdate) << "always marks dirty";
    // The Doorgestuurd property sets bit 0, and flag 3 adds bit 3, giving 0b1001. Doorgestuurd()
    // then reads only bit 0.
    k->SetPropValue("Doorgestuurd", opf::Value(true));
    k->SetDoorgestuurdFlag(3, true);
    EXPECT_EQ(k->DoorgestuurdFlags(), 0b1001u);
    EXPECT_TRUE(k->Doorgestuurd());
    k->SetDoorgestuurdFlag(0, false);
    EXPECT_FALSE(k->Doorgestuurd());
    EXPECT_TRUE(k->DoorgestuurdFlag(3));

    // MarkDirty leaves the synchronisation flag alone. SetDirty(true) sets the state, the flag and
    // the flag for marks.
    k->SetObjectState(opf::posClean);
    k->MarkDirty();
    EXPECT_FALSE(k->SynchronisatieNodig()) << "the model's mark-dirty leaves it";
    k->SetObjectState(opf::posClean);
    k->SetDirty(true);
    EXPECT_EQ(k->ObjectState(), opf::posUpdate);
    EXPECT_TRUE(k->SynchronisatieNodig());
    EXPECT_TRUE(k->SynchronisatieNodigDoorPunten());
}

// With no marks, the average reads "0.0". A's 6 and B's 7.5 average to 6.75; C's empty mark and
// T2's mark are left out.
TEST_F(ToetsTest, AverageAndMarkHousekeeping) {
    TIngaveToets* t1 = AddIngave("T1");
    TIngaveToets* t2 = AddIngave("T2");
    EXPECT_EQ(t1->Gemiddelde(), "0.0");
    EXPECT_TRUE(t1->HasNoPunten());
    TLeerling* a = AddLeerling("A");
    TLeerling* b = AddLeerling("B");
    AddPunt(a, t1, "6");
    AddPunt(b, t1, "7.5");
    AddPunt(AddLeerling("C"), t1, "");  // empty: not counted
    AddPunt(a, t2, "20");
    EXPECT_EQ(t1->Gemiddelde(), "6.75");
    EXPECT_FALSE(t1->HasNoPunten());
    EXPECT_EQ(TIngaveToets().Gemiddelde(), "0.0");

    // A mark whose OID is negative makes its column need synchronising because of marks.
    TBasePunt* negative = AddPunt(b, t2, "1");
    EXPECT_FALSE(t2->SynchronisatieNodigDoorPunten());
    negative->SetOID("-5");
    EXPECT_TRUE(t2->SynchronisatieNodigDoorPunten());

    // Deleting T1 marks all three of its marks, including C's empty one, for deletion; T2's marks
    // stay.
    t1->MarkForDeletion();
    EXPECT_EQ(t1->ObjectState(), opf::posDelete);
    int deleted = 0;
    for (TBasePunt* p : groep->Punten()) deleted += p->ObjectState() == opf::posDelete;
    EXPECT_EQ(deleted, 3);
}

// Freeing a subject, an assessment type or a linked column nulls each reference to it. References
// to objects that still exist are kept.
TEST_F(ToetsTest, FreedReferencesBecomeNull) {
    TIngaveToets* t1 = AddIngave("T1");
    TIngaveToets* t2 = AddIngave("T2", 20, fr);
    t2->SetLinkedToets(t1);
    t1->SetLinkedToets(t1);
    groep->Vakken().Remove(fr);
    EXPECT_EQ(t2->Vak(), nullptr);
    EXPECT_EQ(t1->Vak(), wi);
    book->Configuratie()->TypeBeoordelingen().Remove(type);
    EXPECT_EQ(t1->TypeBeoordeling(), nullptr);
    EXPECT_EQ(t2->TypeBeoordeling(), nullptr);
    groep->Toetsen().Remove(t1);
    EXPECT_EQ(t2->LinkedToets(), nullptr);
    EXPECT_EQ(t2->Groep(), groep);
}

// FindOrCreatePunt creates K1's mark for Jan, worth 7, as computed from T1.
TEST_F(ToetsTest, FreeingAGroupLeavesItsMarksWithoutColumn) {
    TIngaveToets* t1 = AddIngave("T1");
    TBerekenToets* k1 = AddBereken("K1", "T1");
    TLeerling* jan = AddLeerling("Jan");
    TBasePunt* punt = AddPunt(jan, t1, "7");
    TBasePunt* berekend = groep->Punten().FindOrCreatePunt(jan, k1);
    ASSERT_NE(berekend, nullptr);
    EXPECT_EQ(berekend->GetValue()->GetAsFloat(), F("7"));
    // Freeing the group keeps both marks in the book but cuts them from their columns. The
    // calculated mark also loses its value, while the pupil link stays.
    book->Groepen().Remove(groep);
    groep = nullptr;
    ASSERT_EQ(book->Punten().Count(), 2);
    EXPECT_EQ(punt->Toets(), nullptr);
    EXPECT_EQ(berekend->Toets(), nullptr);
    EXPECT_EQ(berekend->GetValue(), nullptr);
    EXPECT_EQ(punt->Leerling(), jan);
}

// FindByID matches the numeric form of the string OID, so "42" is found as 42.
TEST_F(ToetsTest, ListOperations) {
    TIngaveToets* t1 = AddIngave("T1");
    TIngaveToets* f1 = AddIngave("F1", 20, fr);
    TBerekenToets* k1 = AddBereken("K1", "T1");
    t1->SetOID("41");
    k1->SetOID("42");
    TBaseToetsList& toetsen = groep->Toetsen();
    EXPECT_EQ(toetsen.FindByID(42), k1);
    EXPECT_EQ(toetsen.FindByID(7), nullptr);
    // FindDuplicateCode ignores case, skips the column passed as the third argument, and looks
    // only within the given subject.
    EXPECT_EQ(toetsen.FindDuplicateCode(wi, "k1", nullptr), k1);
    EXPECT_EQ(toetsen.FindDuplicateCode(wi, "k1", k1), nullptr);
    EXPECT_EQ(toetsen.FindDuplicateCode(fr, "T1", nullptr), nullptr);

    // The view collects the group's wi columns in list order and leaves out fr's F1.
    TBaseToetsList view(false);
    view.AddToetsenVanVak(groep, wi);
    ASSERT_EQ(view.Count(), 2);
    EXPECT_EQ(view.Items(0), t1);
    EXPECT_EQ(view.Items(1), k1);
    EXPECT_FALSE(view.Contains(f1));

    // FindOrAddByBronID adds a source owned by K1, which FindByPeriodeBronID then finds through
    // the group's list.
    TBron* bron = k1->PeriodeBronnen().FindOrAddByBronID(77);
    EXPECT_EQ(bron->Owner(), k1);
    EXPECT_EQ(toetsen.FindByPeriodeBronID(77), k1);
    EXPECT_EQ(toetsen.FindByPeriodeBronID(78), nullptr);
    groep->Toetsen().Remove(k1);
    EXPECT_EQ(view.Count(), 1) << "the view drops a freed column";
}

// MaxLength ignores case in the field name. It gives 0 for Formule, whose 512-character limit
// shows up in validation instead.
TEST_F(ToetsTest, FieldBoundsAndProperties) {
    EXPECT_EQ(TBaseToets::MaxLength("code"), 10);
    EXPECT_EQ(TBaseToets::MaxLength("OMSCHRIJVING"), 80);
    EXPECT_EQ(TBaseToets::MaxLength("Formule"), 0);
    for (const char* name :
         {"AangemaaktDoor", "Code", "Genormeerd", "Groep", "Omschrijving", "PublicatieDatum",
          "SynchronisatieNodig", "SynchronisatieOp", "TypeBeoordeling", "Vak", "LinkedToets",
          "Datum", "Maximum", "DoorgestuurdFlags", "PuntBron", "Gewenst", "ValueType",
          "Competenties"}) {
        EXPECT_NE(TIngaveToets::StaticClassInfo().FindProperty(name), nullptr) << name;
    }
    for (const char* name : {"Formule", "VakOnderdeelBronnen", "PeriodeBronnen", "Doorgestuurd"}) {
        EXPECT_NE(TBerekenToets::StaticClassInfo().FindProperty(name), nullptr) << name;
    }
    TIngaveToets* t1 = AddIngave("T1");
    // A text value given to the Maximum property is parsed into the Fixed value.
    t1->SetPropValue("Maximum", opf::Value(std::string("12.5")));
    EXPECT_EQ(t1->Maximum(), F("12.5"));
    EXPECT_EQ(t1->GetPropValue("Groep"), opf::Value(static_cast<opf::Object*>(groep)));
}

// RunGroups returns the names of the persistence groups a call runs. Remote mode switches Save and
// Read to the website groups, and local mode uses the class-named groups.
TEST_F(ToetsTest, ReadAndSaveRunTheWebsiteGroupsInRemoteMode) {
    TIngaveToets* t1 = AddIngave("T1");
    SetRemoteMode(true);
    EXPECT_EQ(RunGroups([&] { t1->Save(); }), std::vector<std::string>{"SaveToets"});
    EXPECT_EQ(RunGroups([&] { groep->Toetsen().Read(); }),
              std::vector<std::string>{"ReadToetsList"});
    SetRemoteMode(false);
    EXPECT_EQ(RunGroups([&] { t1->Save(); }), std::vector<std::string>{"TIngaveToetsSave"});
    EXPECT_EQ(RunGroups([&] { groep->Toetsen().Read(); }),
              std::vector<std::string>{"TBaseToetsListRead"});
}

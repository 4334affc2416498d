// Formulas of calculated columns evaluated over a small grade sheet: marks
// with the rescaling for missing marks, maxima, which columns a formula uses,
// the formula check, cycles and division by zero.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/toetsexpression_leerling.h"
#include "model/toetsformule.h"
#include "model/undo/toetsmemento.h"
#include "support/sheet_fixture.h"
#include "support/stateguard.h"
#include "support/validation.h"
#include "support/values.h"

namespace {

using namespace model;

/// Group "1A" with entered columns T1 (maximum 20), T2 (20), T3 (10), TZ (0),
/// a text column TX, a column F1 of another subject, and three pupils:
///   A: T1 14, T2 16, T3 0;  B: T1 14, T2 absent (no value), T3 5;  C: nothing.
class FormuleTest : public testsupport::SheetFixture {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        InstallFormuleEngine();
        t1 = AddIngave("T1", 20);
        t2 = AddIngave("T2", 20);
        t3 = AddIngave("T3", 10);
        tz = AddIngave("TZ", 0);
        tx = AddToets<TIngaveToets>("TX");
        tx->SetValueType(vtCharacter);
        f1 = AddIngave("F1", 20, fr);
        a = AddLeerling("A");
        b = AddLeerling("B");
        c = AddLeerling("C");
        AddPunt(a, t1, "14");
        AddPunt(a, t2, "16");
        AddPunt(a, t3, "0");
        AddPunt(b, t1, "14");
        AddPunt(b, t2, "")->SetAfwezigheidsCode("Z");
        AddPunt(b, t3, "5");
    }

    /// The pupil's mark in the column as text; "-" for none.
    std::string Mark(TBaseToets* toets, TLeerling* leerling) {
        TBasePunt* punt = groep->Punten().FindOrCreatePunt(leerling, toets);
        if (!punt) return "-";
        TPuntValue* value = punt->GetValue();
        return value ? value->GetAsFloat().ToString() : "-";
    }

    std::string Errors(TBerekenToets* toets, const std::string& formule) {
        opf::ErrorList errors;
        const bool valid = toets->ValidateFormule(errors, formule);
        EXPECT_EQ(valid, errors.Empty()) << formule;
        for (const auto& e : errors) EXPECT_EQ(e.property, "") << formule;
        return errors.AsText();
    }

    TIngaveToets* t1 = nullptr;
    TIngaveToets* t2 = nullptr;
    TIngaveToets* t3 = nullptr;
    TIngaveToets* tz = nullptr;
    TIngaveToets* tx = nullptr;
    TIngaveToets* f1 = nullptr;
    TLeerling* a = nullptr;
    TLeerling* b = nullptr;
    TLeerling* c = nullptr;
};

TEST_F(FormuleTest, MarksMaximaAndPupilMaxima) {
    struct Case {
        const char* formule;
        const char* markA;
        const char* markB;
        const char* maximum;
        const char* maximumB;  // B's own maximum
    };
    const Case cases[] = {
        {"T1 + T2", "30", "28", "40", "20"},        // B lacks T2: 14 scaled from 20 to 40
        {"(T1 + T2) / 2", "15", "14", "20", "10"},  // 7 x 20 / 10
        {"2*T1 + 3*T2", "76", "70", "100", "40"},
        {"t1 + 'T2'", "30", "28", "40", "20"},  // names ignore case, may be quoted
        {"T1 + T1", "28", "28", "40", "40"},
        {"T1 + TZ", "14", "14", "20", "20"},  // a maximum of 0 drops out
        {"T1 / T3", "-", "2.8", "2", "2"},    // A divides by 0: no mark
        {"T1 - T2", "-2", "-", "0", "0"},
        {"0", "-", "-", "0", "0"},
        {"", "-", "-", "0", "0"},
        {"T1 +", "-", "-", "0", "0"},     // incomplete
        {"T1 + TX", "-", "-", "0", "0"},  // text column: does not parse
        {"T1 + F1", "-", "-", "0", "0"},  // other subject
        {"T1 / (T3 - T3)", "-", "-", "0", "0"},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.formule);
        TBerekenToets* toets = AddBereken("K" + std::to_string(++n), k.formule);
        EXPECT_EQ(Mark(toets, a), k.markA);
        EXPECT_EQ(Mark(toets, b), k.markB);
        EXPECT_EQ(Mark(toets, c), "-");
        EXPECT_EQ(toets->CalcMaximum().ToString(), k.maximum);
        EXPECT_EQ(toets->Maximum().ToString(), k.maximum);
        EXPECT_EQ(toets->CalcMaximumVoorLeerling(b).ToString(), k.maximumB);
        EXPECT_EQ(toets->CalcMaximumVoorLeerling(c).ToString(), "0");
    }
}

TEST_F(FormuleTest, TypedMaximumScalesMarksAndHandEnteredMarksFeedOtherFormulas) {
    TBerekenToets* k1 = AddBereken("K1", "T1 + T2");
    TBerekenToets* k2 = AddBereken("K2", "K1 / 2");
    EXPECT_EQ(k2->Maximum().ToString(), "20");
    EXPECT_EQ(Mark(k2, a), "15");
    EXPECT_EQ(Mark(k2, b), "14");  // K1 is 28 for B, out of K1's full 40
    EXPECT_EQ(Mark(k2, c), "-");

    auto* punt = static_cast<TBerekenPunt*>(groep->Punten().FindOrCreatePunt(c, k1));
    punt->SetTochIngegeven(true);
    punt->GetValue()->SetAsFloat(opf::Fixed(30));
    EXPECT_EQ(Mark(k2, c), "15");

    k1->SetMaximum(opf::Fixed(10));  // typed by the teacher: 30 of 40 becomes 7.5 of 10
    EXPECT_EQ(Mark(k1, a), "7.5");
    EXPECT_EQ(Mark(k1, b), "7");  // 14 of B's own 20
}

TEST_F(FormuleTest, UsesToetsFollowsCalculatedColumns) {
    TBerekenToets* k1 = AddBereken("K1", "T1 + T2");
    TBerekenToets* k2 = AddBereken("K2", "K1 / 2");
    TBerekenToets* k3 = AddBereken("K3", "T3");
    struct Case {
        TBerekenToets* toets;
        TBaseToets* used;
        bool uses;
    };
    const Case cases[] = {
        {k1, t1, true}, {k1, t2, true},  {k1, t3, false}, {k1, k2, false}, {k2, k1, true},
        {k2, t1, true}, {k2, t3, false}, {k3, t3, true},  {k3, k1, false}, {k2, k2, false},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(k.toets->UsesToets(*k.used), k.uses) << k.toets->Code() << " " << k.used->Code();
    }
    std::string message;
    EXPECT_FALSE(t1->CanDelete(message));
    EXPECT_EQ(message, "Er zijn nog 2 kolommen (K1,K2) gebaseerd op deze kolom.");
    EXPECT_THROW(t2->SetCode("T9"), EScorelon);
    EXPECT_EQ(t2->Code(), "T2");
}

TEST_F(FormuleTest, FormulaCheckTexts) {
    TBerekenToets* k = AddBereken("K", "T1");
    AddBereken("K2", "K + T2");
    struct Case {
        const char* formule;
        const char* text;  // "" when valid
    };
    const Case cases[] = {
        {"(T1 + T2) / 2", ""},
        {"", ""},
        {"K + T1", "Fout in formule : Onbekende of niet numerieke beoordeling : K"},
        {"T1 + F1", "Fout in formule : Onbekende of niet numerieke beoordeling : F1"},
        {"TX", "Fout in formule : Onbekende of niet numerieke beoordeling : TX"},
        {"T1 +", "Fout in formule : Term is niet toegekend"},
        {"T1 * ", "Fout in formule : Een factor is niet toegekend"},
        {"T1 T2", "Fout in formule : Geen bewerking gevonden"},
        {"T1 + T2 T3", "Fout in formule : Getal/kolomnaam gekregen, maar bewerking verwacht"},
        {"'T1", "Fout in formule : Unterminated string"},
        {"T1 + K2", "Fout in formule : Kringverwijzing via beoordeling : K2"},
    };
    for (const Case& c : cases) EXPECT_EQ(Errors(k, c.formule), c.text) << c.formule;

    k->SetFormule("T1 +");
    opf::ErrorList errors;
    EXPECT_FALSE(k->IsValid(errors));
    EXPECT_NE(errors.AsText().find("Fout in formule : Term is niet toegekend"), std::string::npos);
}

TEST_F(FormuleTest, CyclesEndAndGiveNoMark) {
    // Direct: K1 and K2 use each other. Indirect: L1 -> L3 -> L2 -> L1.
    TBerekenToets* k1 = AddBereken("K1", "T1");
    TBerekenToets* k2 = AddBereken("K2", "K1 + T2");
    k1->SetFormule("T1 + K2");
    TBerekenToets* l1 = AddBereken("L1", "T1");
    TBerekenToets* l2 = AddBereken("L2", "L1");
    TBerekenToets* l3 = AddBereken("L3", "L2 + T3");
    l1->SetFormule("T1 + L3");
    TBerekenToets* outside = AddBereken("M", "L1 + T2");  // uses the cycle, is not in it

    for (TBerekenToets* toets : {k1, k2, l1, l2, l3}) {
        SCOPED_TRACE(toets->Code());
        EXPECT_TRUE(toets->UsesToets(*toets));
        EXPECT_TRUE(toets->UsesToets(*t1));
        for (TLeerling* leerling : {a, b, c}) EXPECT_EQ(Mark(toets, leerling), "-");
        EXPECT_EQ(Errors(toets, toets->Formule()).rfind("Fout in formule : Kringverwijzing", 0),
                  0u);
    }
    EXPECT_TRUE(k1->UsesToets(*t2));
    EXPECT_FALSE(l2->UsesToets(*t2));
    EXPECT_FALSE(outside->UsesToets(*outside));
    EXPECT_EQ(Errors(outside, outside->Formule()), "");
    // L1 has no mark and drops out: A's 16 on T2 is scaled from 20 to M's 70.
    EXPECT_EQ(outside->Maximum().ToString(), "70");
    EXPECT_EQ(Mark(outside, a), "56");
    EXPECT_EQ(Mark(outside, b), "-");

    std::string message;
    EXPECT_FALSE(t1->CanDelete(message));
    EXPECT_EQ(message, "Er zijn nog 6 kolommen (K1,K2,L1,L2,L3,M) gebaseerd op deze kolom.");
}

TEST_F(FormuleTest, MarksAreLookedUpAgainOnEveryComputation) {
    TBerekenToets* k = AddBereken("K", "T1 + T2");
    EXPECT_EQ(Mark(k, a), "30");
    // Free A's T2 mark: the next computation must not reach it.
    TBasePunt* t2a = groep->Punten().FindOrCreatePunt(a, t2);
    book->Punten().Remove(t2a);
    EXPECT_EQ(Mark(k, a), "28");
    AddPunt(a, t2, "10");
    EXPECT_EQ(Mark(k, a), "24");
    // A mark marked for deletion no longer counts.
    groep->Punten().FindOrCreatePunt(a, t1)->MarkForDeletion();
    EXPECT_EQ(Mark(k, a), "20");
    // A pupil who leaves: her marks lose their pupil, the others still compute.
    book->Leerlingen().Remove(b);
    EXPECT_EQ(Mark(k, a), "20");
}

TEST_F(FormuleTest, CachedExpressionsFollowTheGradeSheet) {
    TBerekenToets* k = AddBereken("K", "T1 + T5");  // T5 does not exist yet
    EXPECT_EQ(k->CalcMaximum().ToString(), "0");
    EXPECT_EQ(Mark(k, a), "-");
    TIngaveToets* t5 = AddIngave("T5", 20);
    AddPunt(a, t5, "6");
    k->SetMaximum(opf::Fixed());  // follow the formula again
    EXPECT_EQ(k->Maximum().ToString(), "40");
    EXPECT_EQ(Mark(k, a), "20");

    t5->SetMaximum(opf::Fixed(30));
    EXPECT_EQ(k->CalcMaximum().ToString(), "50");

    t5->SetValueType(vtCharacter);  // no longer a numeric column
    EXPECT_EQ(Mark(k, a), "-");
    EXPECT_EQ(k->CalcMaximum().ToString(), "0");
    t5->SetValueType(vtNumerical);
    EXPECT_EQ(k->CalcMaximum().ToString(), "50");

    // Freeing a named column leaves the formula without it, not dangling.
    groep->Toetsen().Remove(t5);
    EXPECT_EQ(Mark(k, a), "-");
    EXPECT_EQ(k->CalcMaximum().ToString(), "0");
    EXPECT_FALSE(k->UsesToets(*t1));
}

TEST_F(FormuleTest, ExpressionVariablesReadTheirColumns) {
    TBerekenToets* k = AddBereken("K", "T1 + T1 + T2");
    TBerekenPuntExpression punt(*k);
    punt.Parse(k->Formule());
    ASSERT_EQ(punt.Variables().size(), 3u);
    EXPECT_EQ(punt.Variables()[0]->Toets(), t1);
    EXPECT_EQ(punt.GetText(), "T1 + T1 + T2");
    punt.SetLeerling(b);
    {
        TPuntenScope scope(punt);
        EXPECT_EQ(punt.GetValue().ToString(), "28");
    }
    TBerekenToetsLLMaxExpression maximum(*k);
    maximum.Parse(k->Formule());
    maximum.SetLeerling(b);
    TPuntenScope scope(maximum);
    EXPECT_EQ(maximum.GetValue().ToString(), "40");

    TValidateToetsExpression check(*k);
    EXPECT_THROW(check.Parse("T1 + Q"), EExpression);
    EXPECT_TRUE(check.ParseFailed());
    EXPECT_TRUE(check.Variables().empty());
    EXPECT_EQ(check.Root(), nullptr);
}
using testsupport::Repeat;

// The road of a formula typed by a teacher or read from the website: stored
// on a calculated column, checked, and computed for every pupil. None may
// crash or throw; each gets its check text and no marks.
TEST_F(FormuleTest, HostileFormulasAreRefusedAndComputeNoMarks) {
    const std::string tooLong = "Fout in formule : Formule is te lang (maximaal 512 karakters)";
    const std::string tooDeep =
        "Fout in formule : Formule is te diep genest (maximaal 200 niveaus)";
    const std::string overflow = "Fout in formule : Uitkomst buiten bereik";
    struct Case {
        std::string name;
        std::string formule;
        std::string text;
    };
    const Case cases[] = {
        {"120 KB sum", "T1" + Repeat("+T1", 40'000), tooLong},
        {"80000 minus signs", Repeat("-", 80'000) + "T1", tooLong},
        {"80000 parentheses", Repeat("(", 40'000) + "T1" + Repeat(")", 40'000), tooLong},
        {"513 characters", "T1 +" + std::string(508, ' ') + "T2", tooLong},
        {"sum 201 deep", "T1" + Repeat("+1", 200), tooDeep},
        {"negations 201 deep", Repeat("-", 200) + "T1", tooDeep},
        {"negated groups 201 deep", Repeat("-(", 200) + "T1", tooDeep},
        {"product 201 deep", "T1" + Repeat("*1", 200), tooDeep},
        {"huge literal", "T1 * 99999999999999999999",
         "Fout in formule : Getal buiten bereik : 99999999999999999999"},
        {"huge product", "T1 * 100000000000000", overflow},
        {"huge sum", "T1 + 922337203685477", overflow},
        {"huge difference", "-922337203685477 - T2 - T1", overflow},
        {"huge quotient", "(T1 + 900000000000000) / 0.5", overflow},
        {"only the maxima overflow", "T1 * T2 * 10000000000000", overflow},
    };
    TBerekenToets* k = AddBereken("K", "T1");
    int n = 0;
    for (const Case& hostile : cases) {
        SCOPED_TRACE(hostile.name);
        EXPECT_EQ(Errors(k, hostile.formule), hostile.text);

        TBerekenToets* toets = AddToets<TBerekenToets>("H" + std::to_string(++n));
        EXPECT_NO_THROW(toets->SetFormule(hostile.formule));
        EXPECT_EQ(toets->Formule(), hostile.formule);
        EXPECT_EQ(toets->Maximum().ToString(), "0");
        std::vector<std::string> expected = {": " + hostile.text};
        // Over the length limit only the length check speaks.
        if (hostile.formule.size() > 512)
            expected = {"Formule: \"Formule\" mag maximal 512 karakters bevatten."};
        EXPECT_EQ(testsupport::ErrorLines(*toets), expected);
        // (C has no marks: only the constants would count.)
        for (TLeerling* leerling : {a, b}) EXPECT_EQ(Mark(toets, leerling), "-");
        EXPECT_EQ(toets->CalcMaximumVoorLeerling(a).ToString(), "0");
        EXPECT_FALSE(toets->UsesToets(*t3));

        // As the website's columns are read: the text is only stored.
        TBerekenToets* read = AddToets<TBerekenToets>("W" + std::to_string(n));
        read->SetSynchronizing(true);
        read->SetFormule(hostile.formule);
        read->SetSynchronizing(false);
        for (TLeerling* leerling : {a, b}) EXPECT_EQ(Mark(read, leerling), "-");
        EXPECT_EQ(read->CalcMaximum().ToString(), "0");
    }
}

TEST_F(FormuleTest, FormulasAtTheLimitsStillCompute) {
    // 200 deep and 512 long; the parentheses alone nest no tree.
    TBerekenToets* sum = AddBereken("S", "T1" + Repeat("+1", 199));
    TBerekenToets* minus = AddBereken("M", Repeat("-", 198) + "T1");
    TBerekenToets* groups = AddBereken("G", Repeat("(", 508) + "T1*2");
    for (TBerekenToets* toets : {sum, minus, groups}) {
        SCOPED_TRACE(toets->Code());
        EXPECT_EQ(Errors(toets, toets->Formule()), "");
        EXPECT_TRUE(toets->IsValid());
    }
    EXPECT_EQ(groups->Formule().size(), 512u);
    EXPECT_EQ(Mark(sum, a), "213");
    EXPECT_EQ(sum->Maximum().ToString(), "219");
    EXPECT_EQ(Mark(minus, a), "14");
    EXPECT_EQ(Mark(groups, b), "28");
}

TEST_F(FormuleTest, LongChainsOfCalculatedColumnsEnd) {
    // Each column adds 198 to the one before, 199 deep: K0 = T1 + 198, K1 =
    // K0 + 198, ... A mark that needs more than kMaxNestedColumns columns
    // computed inside each other has no value; the others are exact.
    const std::string tail = Repeat("+1", 198);
    std::vector<TBerekenToets*> chain;
    chain.push_back(AddBereken("K0", "T1" + tail));
    for (int i = 1; i < 40; ++i)
        chain.push_back(AddBereken("K" + std::to_string(i), chain.back()->Code() + tail));
    const int last = kMaxNestedColumns - 1;
    EXPECT_EQ(Mark(chain[last], a), std::to_string(14 + 198 * kMaxNestedColumns));
    EXPECT_EQ(Mark(chain[last], b), std::to_string(14 + 198 * kMaxNestedColumns));
    EXPECT_TRUE(chain[last]->UsesToets(*t1));
    EXPECT_FALSE(chain[last]->UsesToets(*t2));
    for (int i = last + 1; i < 40; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Mark(chain[i], a), "-");
        EXPECT_TRUE(chain[i]->UsesToets(*t1));
    }
    // A chain that long gives the same answer wherever it is entered.
    EXPECT_EQ(Mark(chain[5], a), std::to_string(14 + 198 * 6));
}

TEST_F(FormuleTest, WithoutEngineComputingAndCheckingAFormulaThrow) {
    TBerekenToets* k = AddBereken("K", "T1 + T2");
    TBerekenToets* leeg = AddBereken("L", "");
    SetFormuleEngine(nullptr);
    try {
        Mark(k, a);
        ADD_FAILURE() << "no exception";
    } catch (const EScorelon& e) {
        EXPECT_STREQ(e.what(),
                     "Kan de formule van kolom K niet berekenen: de formule-engine is niet "
                     "geïnstalleerd");
    }
    opf::ErrorList errors;
    try {
        k->ValidateFormule(errors, "T1");
        ADD_FAILURE() << "no exception";
    } catch (const EScorelon& e) {
        EXPECT_STREQ(e.what(),
                     "Kan de formule van kolom K niet controleren: de formule-engine is niet "
                     "geïnstalleerd");
    }
    EXPECT_THROW(k->IsValid(errors), EScorelon);
    // An empty formula gives no mark with any engine.
    EXPECT_TRUE(leeg->ValidateFormule(errors, ""));
    EXPECT_EQ(Mark(leeg, a), "-");
    InitModel();
    EXPECT_EQ(Mark(k, a), "30");
}

TEST(FormuleEngineTest, InitModelInstallsTheEngine) {
    testsupport::StateGuard state;
    SetFormuleEngine(nullptr);
    InitModel();
    EXPECT_NE(dynamic_cast<TToetsFormuleEngine*>(GetFormuleEngine()), nullptr);
}

}  // namespace

namespace {

using namespace model;

TEST_F(FormuleTest, CyclesAreFoundAgainAfterEveryFormulaChange) {
    // K1 -> K2 -> K3 -> T1; closing the cycle at the far end changes nothing
    // K1 names directly.
    TBerekenToets* k3 = AddBereken("K3", "T1");
    TBerekenToets* k2 = AddBereken("K2", "K3");
    TBerekenToets* k1 = AddBereken("K1", "K2");
    EXPECT_EQ(Mark(k1, a), "14");
    k3->SetFormule("T1 + K1");
    for (TBerekenToets* toets : {k1, k2, k3}) {
        SCOPED_TRACE(toets->Code());
        EXPECT_EQ(Mark(toets, a), "-");
        EXPECT_EQ(Mark(toets, b), "-");
    }
    k3->SetFormule("T2");
    EXPECT_EQ(Mark(k1, a), "16");
    k2->SetFormule("K3 + K1");
    EXPECT_EQ(Mark(k1, a), "-");
    EXPECT_EQ(Mark(k3, a), "16");  // outside the cycle
    k2->SetFormule("K3 + T1");
    EXPECT_EQ(Mark(k2, a), Mark(AddBereken("K4", "K3 + T1"), a));
    EXPECT_NE(Mark(k1, a), "-");
}

TEST_F(FormuleTest, MarksFoundBeforeFollowEveryChangeOfTheSheet) {
    // Each step changes the sheet, then every pupil is computed in turn, so
    // that what was found for one pupil is met again after the change.
    TBerekenToets* k = AddBereken("K", "T1 + T2");
    TBasePunt* t1a = groep->Punten().FindOrCreatePunt(a, t1);
    TBasePunt* t1b = groep->Punten().FindOrCreatePunt(b, t1);
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* markA;
        const char* markB;
        const char* markC;
    };
    const Step steps[] = {
        {"as built", [] {}, "30", "28", "-"},
        {"A's T1 mark moves to C", [&] { t1a->SetLeerling(c); }, "32", "28", "28"},
        {"A's T2 value changes",
         [&] { groep->Punten().FindOrCreatePunt(a, t2)->GetValue()->SetAsFloat(opf::Fixed(10)); },
         "20", "28", "28"},
        {"B's T1 mark marked for deletion", [&] { t1b->MarkForDeletion(); }, "20", "-", "28"},
        {"B's T1 mark kept after all", [&] { t1b->SetObjectState(opf::posClean); }, "20", "28",
         "28"},
        {"B's T1 mark deleted", [&] { t1b->SetObjectState(opf::posDeleted); }, "20", "-", "28"},
        {"B's T1 mark changed again", [&] { t1b->MarkDirty(); }, "20", "28", "28"},
        {"a new T1 mark for A", [&] { AddPunt(a, t1, "4"); }, "14", "28", "28"},
        {"C's T1 mark freed", [&] { book->Punten().Remove(t1a); }, "14", "28", "-"},
        // A's own maximum grows with T2's, B's (without T2) stays; the formulas
        // hear of the change only when the bracket ends.
        {"T2's maximum tripled inside an update bracket",
         [&] {
             t2->BeginUpdate();
             t2->SetMaximum(opf::Fixed(60));
         },
         "7", "28", "-"},
        {"the bracket ends", [&] { t2->EndUpdate(); }, "7", "28", "-"},
        // A cancelled column dialog puts the maximum back without its setter,
        // here inside an update bracket again.
        {"T2's maximum put back by a cancelled dialog",
         [&] {
             t2->SetMaximum(opf::Fixed(20));
             const std::unique_ptr<TBaseToetsMemento> before = t2->CreateMemento();
             t2->SetMaximum(opf::Fixed(60));
             EXPECT_EQ(Mark(k, a), "7");
             t2->BeginUpdate();
             t2->RestoreMemento(*before);
         },
         "14", "28", "-"},
        {"that bracket ends", [&] { t2->EndUpdate(); }, "14", "28", "-"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(Mark(k, a), step.markA);
        EXPECT_EQ(Mark(k, b), step.markB);
        EXPECT_EQ(Mark(k, c), step.markC);
    }
}

}  // namespace

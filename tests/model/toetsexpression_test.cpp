// Formulas of calculated columns evaluated over a small grade sheet: marks
// with the rescaling for missing marks, maxima, which columns a formula uses,
// the formula check, cycles and division by zero.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/toetsexpression_leerling.h"
#include "model/toetsformule.h"
#include "support/sheet_fixture.h"
#include "support/stateguard.h"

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

TEST(FormuleEngineTest, InitModelInstallsTheEngine) {
    testsupport::StateGuard state;
    SetFormuleEngine(nullptr);
    InitModel();
    EXPECT_NE(dynamic_cast<TToetsFormuleEngine*>(GetFormuleEngine()), nullptr);
}

}  // namespace

// The calculated-column dialog's rules without widgets: the columns offered
// for new terms, the formula written back as the terms change, a formula
// the terms cannot hold kept on OK, unknown codes, OK and Cancel.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/columns/berekendetoetspresenter.h"
#include "model/toetsformule.h"
#include "model/util/decimalseparator.h"
#include "support/grouprecorder.h"
#include "support/sheet_fixture.h"

namespace {

using gradesheet::BerekendeToetsPresenter;
using gradesheet::MessageKind;
using Toetsen = std::vector<model::TBaseToets*>;

// Strips only spaces, not tabs, from both ends. The refusal message quotes the typed weight
// trimmed this way, so " 2,0 " is expected as "2,0".
std::string TrimmedOf(std::string text) {
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Each test starts with the subject named Wiskunde holding T1 with maximum 20 and T2 with maximum
// 10. The expected maxima below are worked out from these two numbers.
class CalcFormTest : public testsupport::SheetFixture {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        // The engine is set to null and then installed in every SetUp, so no test runs on an
        // engine that an earlier test left behind.
        model::SetFormuleEngine(nullptr);
        model::InstallFormuleEngine();
        model::SetRemoteMode(true);  // saves run the website's group names
        wi->SetNaam("Wiskunde");
        t1 = AddIngave("T1", 20);
        t2 = AddIngave("T2", 10);
    }

    // The column edited, already on the website unless `isNew`.
    model::TBerekenToets* Edited(const std::string& formule, bool isNew = false) {
        // The column is always coded TOT, which is the code the other formulas in these tests name
        // when they use the edited column.
        model::TBerekenToets* toets = AddBereken("TOT", formule);
        toets->SetObjectState(isNew ? opf::posCreate : opf::posClean);
        return toets;
    }

    // The presenter gets the group's whole column list. It draws the candidates from that list and
    // looks up the codes of the formula in it.
    void Open(model::TBerekenToets* toets) { presenter.SetToets(toets, &groep->Toetsen()); }

    model::TIngaveToets* t1 = nullptr;
    model::TIngaveToets* t2 = nullptr;
    gradesheet::ScriptedPrompts prompts;
    // prompts is declared before presenter, so it is constructed first. The presenter is built
    // from it, and its messages land in prompts.History().
    BerekendeToetsPresenter presenter{prompts};
};

TEST_F(CalcFormTest, CaptionTellsNewFromExisting) {
    Open(Edited("", true));
    EXPECT_EQ(presenter.Caption(), "Nieuw berekend totaal");
    BerekendeToetsPresenter other(prompts);
    other.SetToets(AddBereken("K2", ""), &groep->Toetsen());
    // The state is set after SetToets and the caption still shows the existing-column form. So
    // Caption reads the column's state when it is called, not when the column is opened.
    other.Toets()->SetObjectState(opf::posClean);
    EXPECT_EQ(other.Caption(), "Berekend totaal \"K2\" bewerken");
}

// LET holds characters, FR1 belongs to another subject and WEG is marked for deletion, so none of
// the three is offered. The column being edited is not offered either. The offered order follows
// the group list: T2, then LOS.
TEST_F(CalcFormTest, OffersNumericColumnsOfTheSubjectThatDoNotUseTheColumn) {
    model::TIngaveToets* letters = AddIngave("LET");
    letters->SetValueType(model::vtCharacter);
    AddIngave("FR1", 20, fr);
    model::TIngaveToets* weg = AddIngave("WEG");
    weg->MarkForDeletion();
    model::TBerekenToets* edited = Edited("(1*'T1')");
    model::TBerekenToets* direct = AddBereken("DIR", "'TOT' + 'T2'");
    model::TBerekenToets* indirect = AddBereken("IND", "'DIR' * 2");
    model::TBerekenToets* los = AddBereken("LOS", "'T2'");
    Open(edited);
    // T1 is a term already; DIR uses the column, IND through DIR.
    EXPECT_EQ(presenter.Candidates(), (Toetsen{t2, los}));
    (void)direct;
    (void)indirect;
}

// K1 and K2 refer to each other, so the search for the edited column through their formulas must
// stop instead of looping. K3 names TOT and is left out. K1 and K2 never reach TOT and are
// offered.
TEST_F(CalcFormTest, FormulasThatUseEachOtherInACycleEndTheSearch) {
    model::TBerekenToets* k1 = AddBereken("K1", "'K2' + 'T1'");
    model::TBerekenToets* k2 = AddBereken("K2", "'K1' + 'T2'");
    model::TBerekenToets* k3 = AddBereken("K3", "'K1' + 'TOT'");
    model::TBerekenToets* edited = Edited("");
    Open(edited);
    EXPECT_EQ(presenter.Candidates(), (Toetsen{t1, t2, k1, k2}));
    (void)k3;
}

TEST_F(CalcFormTest, ChangingTheTermsWritesTheFormulaAndItsMaximum) {
    model::TBerekenToets* edited = Edited("", true);
    Open(edited);
    // Opening an empty new column prompts nothing.
    EXPECT_EQ(prompts.History().size(), 0u);
    // T1 is passed twice but becomes one term, in the order first given. The maximum is 1*10 +
    // 1*20 = 30.
    presenter.AddToetsen({t2, t1, t1});
    EXPECT_EQ(edited->Formule(), "(1*'T2')+(1*'T1')");
    EXPECT_EQ(edited->Maximum(), opf::Fixed(30));
    // The weight text is trimmed, so T1 gets weight 3 and the maximum becomes 1*10 + 3*20 = 70.
    presenter.SetWeight(1, " 3 ");
    EXPECT_EQ(edited->Formule(), "(1*'T2')+(3*'T1')");
    EXPECT_EQ(edited->Maximum(), opf::Fixed(70));
    // Deleting T2 leaves 3*20 = 60, and T2 becomes a candidate again.
    presenter.DeleteItem(0);
    EXPECT_EQ(edited->Formule(), "(3*'T1')");
    EXPECT_EQ(presenter.Candidates(), Toetsen{t2});
}

// Weights are whole numbers: a decimal separator is refused in words and
// the weight stays, never read as another number (1,5 as 15 or 1); any other
// text that is no whole number counts as 1.
TEST_F(CalcFormTest, ATypedWeightIsAWholeNumberAndADecimalIsRefused) {
    struct Case {
        const char* typed;
        int weight;    ///< the weight afterwards (it was 5)
        bool refused;  ///< told why, in Dutch
    };
    // "-2" and "1000" fall outside 0 to 999. Like "abc" and the empty text, they give weight 1
    // without a message. "1.5" is refused under both separators, so the refusal does not depend on
    // the current one.
    const Case cases[] = {
        {"2", 2, false}, {" 3 ", 3, false}, {"1,5", 5, true}, {"1.5", 5, true}, {" 2,0 ", 5, true},
        {",5", 5, true}, {"abc", 1, false}, {"", 1, false},   {"-2", 1, false}, {"1000", 1, false}};
    for (const char separator : {',', '.'}) {
        model::SetDecimalSeparator(separator);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("\"") + c.typed + "\" with " + separator);
            // Every case opens a fresh TOT column and first sets weight 5. A refused case
            // therefore shows 5, and its maximum is 20*5 = 100.
            Open(Edited("(5*'T1')"));
            presenter.SetWeight(0, "5");
            const std::string told = presenter.SetWeight(0, c.typed);
            EXPECT_EQ(presenter.Formule().Items(0)->Weight(), opf::Fixed(c.weight));
            EXPECT_EQ(presenter.Toets()->Formule(), "(" + std::to_string(c.weight) + "*'T1')");
            EXPECT_EQ(presenter.Toets()->Maximum(), opf::Fixed(20 * c.weight));
            if (c.refused) {
                EXPECT_EQ(told, "De weging \"" + TrimmedOf(c.typed) +
                                    "\" werd niet overgenomen: een weging is een geheel getal "
                                    "(zonder komma) van 0 tot 999. De weging blijft 5.");
            } else {
                EXPECT_EQ(told, "");
            }
        }
    }
    // Zero lies inside the range and is taken as typed.
    presenter.SetWeight(0, "0");
    EXPECT_EQ(presenter.Toets()->Formule(), "(0*'T1')");
}

TEST_F(CalcFormTest, OkKeepsAFormulaTheTermsCannotHoldAndSaysSo) {
    // None of these formulas fits the weighted terms. That includes a weight of 0.125, while 0.5
    // in a later test is read into a term.
    for (const char* formule : {"('T1' + 'T2') / 2", "(2*'T1')-(1*'T2')", "'T1' + 5",
                                "(2*('T1'+'T2'))", "(0.125*'T1')"}) {
        SCOPED_TRACE(formule);
        // A fresh prompts object and dialog per formula make the single information message the
        // only entry in History. That message quotes the formula.
        gradesheet::ScriptedPrompts told;
        BerekendeToetsPresenter dialog(told);
        // Prefixing the code with the current list count gives each loop's column a code not used
        // before.
        model::TBerekenToets* edited =
            AddBereken("K" + std::to_string(groep->Toetsen().Count()), formule);
        edited->SetObjectState(opf::posClean);
        dialog.SetToets(edited, &groep->Toetsen());
        ASSERT_EQ(told.History().size(), 1u);
        EXPECT_EQ(told.History()[0].kind, MessageKind::Information);
        EXPECT_NE(told.History()[0].text.find(formule), std::string::npos);
        EXPECT_TRUE(dialog.KeepsFormule());
        // Opening the column and telling about the kept formula leaves the column clean.
        EXPECT_EQ(edited->ObjectState(), opf::posClean);

        // The recorder is created just before Accept, so its runs hold only what OK sets off: one
        // SaveToets.
        testsupport::GroupRecorder recorder;
        EXPECT_TRUE(dialog.Accept());
        EXPECT_EQ(edited->Formule(), formule);
        EXPECT_EQ(recorder.runs, std::vector<std::string>{"SaveToets"});
    }
}

TEST_F(CalcFormTest, EditingTheTermsOfAKeptFormulaReplacesIt) {
    model::TBerekenToets* edited = Edited("('T1' + 'T2') / 2");
    Open(edited);
    EXPECT_NE(presenter.Notice(), "");
    // The term list started empty. Adding T1 therefore yields (1*'T1') alone, and the old
    // formula's T1 and T2 are not merged in.
    presenter.AddToetsen({t1});
    EXPECT_FALSE(presenter.KeepsFormule());
    EXPECT_EQ(presenter.Notice(), "");
    EXPECT_EQ(edited->Formule(), "(1*'T1')");
}

TEST_F(CalcFormTest, AnUnknownCodeIsShownAndTheDialogOpensWithTheTermsRead) {
    model::TBerekenToets* edited = Edited("(2*'T1')+(1*'XX')+(1*'T2')");
    Open(edited);
    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>{"Kon in vak Wiskunde geen toets vinden met de code XX"});
    EXPECT_EQ(prompts.History()[0].kind, MessageKind::Error);
    // Reading stops at XX, so T2 after it is not taken in and only T1 remains.
    ASSERT_EQ(presenter.Formule().Count(), 1);
    EXPECT_EQ(presenter.Formule().GetToets(0), t1);
    EXPECT_NE(presenter.Notice().find("niet bestaat"), std::string::npos);
    // The formula stands as it was, so OK checks it and refuses it.
    testsupport::GroupRecorder recorder;
    // The terms were not changed, so the unknown code is still in the formula. Its check fails,
    // and nothing is saved.
    EXPECT_FALSE(presenter.Accept());
    EXPECT_EQ(edited->Formule(), "(2*'T1')+(1*'XX')+(1*'T2')");
    EXPECT_EQ(recorder.runs, std::vector<std::string>{});
    EXPECT_NE(prompts.Messages().back().find("Fout in formule : "), std::string::npos);
}

TEST_F(CalcFormTest, OkSavesAValidColumnOnceAndClearsItsSentFlag) {
    model::TBerekenToets* edited = Edited("(1*'T1')");
    // The sent flag is set beforehand so the test can show that Accept clears it.
    edited->SetDoorgestuurd(true);
    Open(edited);
    presenter.AddToetsen({t2});
    testsupport::GroupRecorder recorder;
    EXPECT_TRUE(presenter.Accept());
    EXPECT_EQ(recorder.runs, std::vector<std::string>{"SaveToets"});
    EXPECT_FALSE(edited->Doorgestuurd());
    EXPECT_EQ(edited->Formule(), "(1*'T1')+(1*'T2')");
}

TEST_F(CalcFormTest, OkRefusesAnEmptyFormulaAndSavesNothing) {
    model::TBerekenToets* edited = Edited("", true);
    Open(edited);
    testsupport::GroupRecorder recorder;
    // An empty formula gets one error message and no SaveToets.
    EXPECT_FALSE(presenter.Accept());
    EXPECT_EQ(recorder.runs, std::vector<std::string>{});
    ASSERT_EQ(prompts.History().size(), 1u);
    EXPECT_EQ(prompts.History()[0].kind, MessageKind::Error);
}

TEST_F(CalcFormTest, CancelPutsTheColumnBack) {
    model::TBerekenToets* edited = Edited("(2*'T1')");
    edited->SetOmschrijving("Totaal");
    Open(edited);
    presenter.AddToetsen({t2});
    // The description is changed outside the presenter after opening, and Cancel still puts back
    // "Totaal".
    edited->SetOmschrijving("Anders");
    presenter.Cancel();
    EXPECT_EQ(edited->Formule(), "(2*'T1')");
    EXPECT_EQ(edited->Omschrijving(), "Totaal");
    // The maximum is back to 2*20 = 40.
    EXPECT_EQ(edited->Maximum(), opf::Fixed(40));
}

// What was typed and cancelled is nothing to save: a column that had nothing
// to save still has nothing, one with a change not yet saved keeps it.
TEST_F(CalcFormTest, CancelLeavesTheColumnAsMuchToSaveAsItHad) {
    // Clean stays clean, updated stays updated and new stays new, after terms, weights and
    // description were changed and then cancelled.
    for (const opf::TPerObjectState state : {opf::posClean, opf::posUpdate, opf::posCreate}) {
        SCOPED_TRACE(opf::ObjectStateName(state));
        model::TBerekenToets* edited = Edited("(2*'T1')");
        edited->SetObjectState(state);
        BerekendeToetsPresenter dialog(prompts);
        dialog.SetToets(edited, &groep->Toetsen());
        dialog.AddToetsen({t2});
        dialog.SetWeight(0, "3");
        edited->SetOmschrijving("Anders");
        dialog.Cancel();
        EXPECT_EQ(edited->Formule(), "(2*'T1')");
        EXPECT_STREQ(opf::ObjectStateName(edited->ObjectState()), opf::ObjectStateName(state));
    }
}

// Under a decimal comma the grid shows 0,5 but the formula keeps 0.5.
TEST_F(CalcFormTest, WeightsAreWrittenWithAPointUnderADecimalComma) {
    model::SetDecimalSeparator(',');
    model::TBerekenToets* edited = Edited("(0.5*'T1')");
    Open(edited);
    // A 0.5 weight fits the terms, so the formula is read rather than kept.
    EXPECT_FALSE(presenter.KeepsFormule());
    EXPECT_EQ(presenter.WeightText(0), "0,5");
    presenter.AddToetsen({t2});
    EXPECT_EQ(edited->Formule(), "(0.5*'T1')+(1*'T2')");
    // 0.5*20 + 1*10 = 20.
    EXPECT_EQ(edited->Maximum(), opf::Fixed(20));
    opf::ErrorList errors;
    // The formula engine accepts the point-written weight while the separator is a comma.
    EXPECT_TRUE(edited->IsValid(errors)) << errors.AsText();
}

TEST_F(CalcFormTest, ThePickerGetsTheCandidatesAndItsChoiceIsAdded) {
    model::TBerekenToets* edited = Edited("", true);
    Open(edited);
    Toetsen offered;
    // The picker is handed the current candidates; for an empty new column that is T1 and T2. The
    // terms it returns are added.
    EXPECT_TRUE(presenter.AddFromPicker([&](const Toetsen& candidates) {
        offered = candidates;
        return std::optional<Toetsen>(Toetsen{t2});
    }));
    EXPECT_EQ(offered, (Toetsen{t1, t2}));
    EXPECT_EQ(edited->Formule(), "(1*'T2')");
    // An empty optional means the choice was dropped. AddFromPicker then returns false and leaves
    // the formula as it was.
    EXPECT_FALSE(presenter.AddFromPicker([](const Toetsen&) { return std::optional<Toetsen>(); }));
    EXPECT_EQ(edited->Formule(), "(1*'T2')");
}

}  // namespace

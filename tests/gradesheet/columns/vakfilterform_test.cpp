/*
 * Tests three column-sheet dialogs through their presenters, with no widgets. The subject dialog's
 * OK and Cancel run against the fake website. The assessment-type filter is checked through its
 * list of checked types. The column chooser is checked through the columns and lines it offers and
 * what it selects. Subject tests read the fixture's REST log to prove what was or was not written.
 * Filter tests own both the full type list and the filter list and read the filter back in order.
 */
#include <gtest/gtest.h>

#include "columnsite_fixture.h"
#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/columns/filtertypebeoordelingpresenter.h"
#include "gradesheet/columns/selecttestspresenter.h"
#include "gradesheet/columns/vakpresenter.h"
#include "support/sheet_fixture.h"

namespace {

using gradesheet::FilterTypeBeoordelingPresenter;
using gradesheet::VakPresenter;

// ---- subject dialog

using VakPresenterTest = columnstest::ColumnSiteTest;

TEST_F(VakPresenterTest, AValidSubjectIsSavedOnOk) {
    // The presenter is made before the edit, so it holds the state that Cancel goes back to (see
    // the Cancel test below).
    VakPresenter presenter(wi);
    wi->SetNaam("Wiskunde B");
    gradesheet::ScriptedPrompts prompts;
    EXPECT_TRUE(presenter.Accept(prompts));
    EXPECT_TRUE(prompts.History().empty());
    EXPECT_EQ(WriteCalls(), (std::vector<std::string>{"PUT scorelonvak/" + wi->OID()}));
    EXPECT_EQ((*site->FindRecord("scorelonvak", wi->GetID()))["Naam"], "Wiskunde B");
}

TEST_F(VakPresenterTest, AnInvalidSubjectIsRefusedWithItsErrorsAndNotSaved) {
    VakPresenter presenter(wi);
    wi->SetCode("");
    wi->SetNaam("");
    gradesheet::ScriptedPrompts prompts;
    EXPECT_FALSE(presenter.Accept(prompts));
    ASSERT_EQ(prompts.Messages().size(), 1u);
    const std::string message = prompts.Messages()[0];
    // rfind from position 0 equal to 0 is a starts-with check on the heading.
    EXPECT_EQ(message.rfind("Kan het vak niet bewaren:\n", 0), 0u) << message;
    // The heading is 26 characters including its newline. A further newline after it shows the two
    // errors (empty code, empty name) are on separate lines.
    EXPECT_NE(message.find('\n', 26), std::string::npos) << "one line per error: " << message;
    // A refused subject sends nothing at all to the website, not even a read.
    EXPECT_TRUE(RESTCalls().empty());
}

TEST_F(VakPresenterTest, CancelRestoresASavedSubjectButNotANewOne) {
    VakPresenter presenter(wi);
    wi->SetNaam("Anders");
    wi->SetPubliekeOmschrijving("Op de website");
    presenter.Cancel();
    // The saved name and the empty public description come back.
    EXPECT_EQ(wi->Naam(), "Wiskunde");
    EXPECT_EQ(wi->PubliekeOmschrijving(), "");

    // This subject is added but never saved, so Cancel has no saved state to restore and the edit
    // stays.
    model::TVak* nieuw = AddVak(*groep, "GE", "Geschiedenis");
    VakPresenter nieuwForm(nieuw);
    nieuw->SetNaam("Aardrijkskunde");
    nieuwForm.Cancel();
    EXPECT_EQ(nieuw->Naam(), "Aardrijkskunde");
    EXPECT_TRUE(RESTCalls().empty());
}

// ---- assessment-type filter

class TypeFilterTest : public testsupport::GradeBookTest {
protected:
    // Each code also serves as the description. All three types go into `alle`, and `types` keeps
    // them by index: 0 TOETS, 1 TAAK, 2 EXAMEN.
    void SetUp() override {
        GradeBookTest::SetUp();
        for (const char* code : {"TOETS", "TAAK", "EXAMEN"}) {
            model::TTypeBeoordeling* type = alle.AddNew(false);
            type->SetCode(code);
            type->SetOmschrijving(code);
            types.push_back(type);
        }
    }
    // Copies the filter's items in order, so a test can compare them with a vector.
    std::vector<model::TTypeBeoordeling*> Filter() const {
        std::vector<model::TTypeBeoordeling*> result;
        for (int i = 0; i < filter.Count(); ++i) result.push_back(filter.Items(i));
        return result;
    }

    model::TTypeBeoordelingList alle;
    model::TTypeBeoordelingList filter{false};
    std::vector<model::TTypeBeoordeling*> types;
};

TEST_F(TypeFilterTest, EveryTypeCheckedMeansNoFilter) {
    filter.Add(types[1]);
    FilterTypeBeoordelingPresenter presenter(alle, filter);
    // The presenter's selection starts from the filter's current contents: one type here.
    EXPECT_EQ(presenter.Selectie().Count(), 1);
    // With all three types checked, Accept stores an empty filter, so every type is shown.
    presenter.SelectAll(true);
    presenter.Accept();
    EXPECT_TRUE(filter.Empty());
}

TEST_F(TypeFilterTest, CheckedTypesGoIntoTheFilterInTheOrderChecked) {
    filter.Add(types[2]);
    FilterTypeBeoordelingPresenter presenter(alle, filter);
    presenter.Selectie().Add(types[0]);
    presenter.Accept();
    // The type already in the filter (EXAMEN) stays first, and the newly checked TOETS is appended
    // after it.
    EXPECT_EQ(Filter(), (std::vector<model::TTypeBeoordeling*>{types[2], types[0]}));

    FilterTypeBeoordelingPresenter none(alle, filter);
    // Checking nothing also leaves the filter empty.
    none.SelectAll(false);
    none.Accept();
    EXPECT_TRUE(filter.Empty());
}

TEST_F(TypeFilterTest, WithoutOkTheFilterStaysAsItWas) {
    filter.Add(types[0]);
    {
        // The presenter is destroyed without Accept, so its SelectAll never reaches the filter.
        FilterTypeBeoordelingPresenter presenter(alle, filter);
        presenter.SelectAll(true);
    }
    EXPECT_EQ(Filter(), (std::vector<model::TTypeBeoordeling*>{types[0]}));
}

// ---- column chooser

using SelectTestsTest = testsupport::SheetFixture;

TEST_F(SelectTestsTest, OffersOnlyEnteredColumnsInSheetOrderWithTheirDates) {
    model::TIngaveToets* t1 = AddIngave("T1");
    t1->SetDatum(opf::DateTime::EncodeDate(2024, 10, 3));
    // The calculated column B1 is left out of the chooser. T2 has no date, so its line shows
    // "(geen datum)".
    AddBereken("B1", "T1");
    model::TIngaveToets* t2 = AddIngave("T2");
    model::TBaseToetsList shown(false);
    for (model::TBaseToets* toets : groep->Toetsen()) shown.Add(toets);

    gradesheet::SelectTestsPresenter presenter;
    presenter.SetToetsen(&shown);
    EXPECT_EQ(presenter.Toetsen(), (std::vector<model::TIngaveToets*>{t1, t2}));
    EXPECT_EQ(presenter.Lines(), (std::vector<std::string>{"03/10/2024 : Toets T1 (T1)",
                                                           "(geen datum) : Toets T2 (T2)"}));

    model::TBaseToetsList chosen(false);
    // The list is filled first to show that GetSelectedToetsen replaces its contents rather than
    // appending to them.
    chosen.Add(t1);
    presenter.GetSelectedToetsen(chosen);
    EXPECT_TRUE(chosen.Empty()) << "nothing is checked at first";
    presenter.SelectAll(true);
    // Unchecking row 0 (T1) leaves only T2 chosen.
    presenter.SetChecked(0, false);
    presenter.GetSelectedToetsen(chosen);
    ASSERT_EQ(chosen.Count(), 1);
    EXPECT_EQ(chosen.Items(0), t2);
}

}  // namespace

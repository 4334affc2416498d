// The print dialog: the column list by its keys, the single/several-columns
// coupling, the refusals on OK and the report font kept in the settings on
// every close.

#include <gtest/gtest.h>

#include <QListWidget>
#include <QRadioButton>
#include <fstream>
#include <sstream>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/print/prepareprintform.h"
#include "gradesheet/print/prepareprintpresenter.h"
#include "model/settings/config.h"
#include "print_fixture.h"
#include "support/tempfolder.h"

namespace printtest {
namespace {

using gradesheet::PreparePrintPresenter;

// Points the settings file into a temporary folder and installs a fresh environment. Adds two
// dated assessments (T3 on 5 Nov, T1 on 20 Sep) and two undated ones (Z, and "a" with no
// assessment type). toetsen holds them as t3, t1, z, a, which is deliberately not the dialog's
// order.
class PreparePrint : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        // The settings written when the dialog closes end up in the temporary folder, where
        // SavedSettings reads them back.
        model::TEnvironment::SetConfigDirOverride(folder.Path().string() + "/");
        model::ReplaceEnvironment(std::make_unique<model::TEnvironment>());
        t3 = Dated("T3", 2024, 11, 5);
        t1 = Dated("T1", 2024, 9, 20);
        z = AddIngave("Z");
        a = AddIngave("a");
        // With no assessment type, "a" is the column the "TOETS" filter must leave unchecked.
        a->SetTypeBeoordeling(nullptr);
        toetsen = {t3, t1, z, a};
    }

    model::TBaseToets* Dated(const std::string& code, int y, int m, int d) {
        model::TIngaveToets* toets = AddIngave(code);
        toets->SetDatum(opf::DateTime::EncodeDate(y, m, d));
        return toets;
    }

    // Adds " [x]" to checked lines, so a single vector shows both the line order and the checks.
    std::vector<std::string> Texts(const PreparePrintPresenter& presenter) const {
        std::vector<std::string> texts;
        for (const auto& line : presenter.Lines()) {
            texts.push_back(line.text + (line.checked ? " [x]" : ""));
        }
        return texts;
    }

    // Reads the whole saved settings file as text, so a test can search it for one key.
    std::string SavedSettings() const {
        std::ifstream file(model::TEnvironment::ConfigFileName(false));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    testsupport::TempFolder folder{"printdialog"};
    gradesheet::ScriptedPrompts prompts;
    model::TBaseToets* t1 = nullptr;
    model::TBaseToets* t3 = nullptr;
    model::TIngaveToets* z = nullptr;
    model::TIngaveToets* a = nullptr;
    std::vector<model::TBaseToets*> toetsen;
};

// Dated columns come first, by date, so T1 (20/09) comes before T3 although the list had T3 first.
// Undated ones follow by code, ignoring case: "a" before "Z". A dated line's key is "00" followed
// by the date as year, month, day ("0020240920"); an undated line's key is its code.
TEST_F(PreparePrint, ListsDatedColumnsByDateThenTheOthersByCode) {
    PreparePrintPresenter presenter(prompts);
    presenter.SetToetsen(toetsen);
    EXPECT_EQ(Texts(presenter), (std::vector<std::string>{
                                    "20/09/2024 : Toets T1 (T1)",
                                    "05/11/2024 : Toets T3 (T3)",
                                    "(geen datum) : Toets a (a)",
                                    "(geen datum) : Toets Z (Z)",
                                }));
    EXPECT_EQ(presenter.Lines()[0].key, "0020240920");
    EXPECT_EQ(presenter.Lines()[3].key, "Z");
}

// The filter is set before the list, and every line whose assessment type it names is checked. "a"
// has no type and stays unchecked.
TEST_F(PreparePrint, FilterChecksColumnsOfTheChosenAssessmentTypes) {
    PreparePrintPresenter presenter(prompts);
    presenter.SetFilter({"TOETS"});
    presenter.SetToetsen(toetsen);
    EXPECT_EQ(Texts(presenter), (std::vector<std::string>{
                                    "20/09/2024 : Toets T1 (T1) [x]",
                                    "05/11/2024 : Toets T3 (T3) [x]",
                                    "(geen datum) : Toets a (a)",
                                    "(geen datum) : Toets Z (Z) [x]",
                                }));
}

TEST_F(PreparePrint, CheckingChoosesSeveralColumnsAndSingleUnchecksAll) {
    PreparePrintPresenter presenter(prompts);
    presenter.SetToetsen(toetsen);
    EXPECT_FALSE(presenter.Multi());
    EXPECT_TRUE(presenter.HideKlasEnabled());

    presenter.SetChecked(1, true);
    EXPECT_TRUE(presenter.Multi());
    EXPECT_FALSE(presenter.HideKlasEnabled());
    EXPECT_EQ(presenter.SelectedToetsen(), (std::vector<model::TBaseToets*>{t3}));
    // The same list again keeps the checks.
    presenter.SetToetsen(toetsen);
    EXPECT_EQ(presenter.SelectedToetsen().size(), 1u);

    presenter.SetMulti(false);
    EXPECT_TRUE(presenter.SelectedToetsen().empty());

    presenter.SetSelectAll(true);
    EXPECT_TRUE(presenter.Multi());
    EXPECT_EQ(presenter.SelectedToetsen(), (std::vector<model::TBaseToets*>{t1, t3, a, z}));
    presenter.SetSelectAll(false);
    EXPECT_TRUE(presenter.SelectedToetsen().empty());
    EXPECT_TRUE(presenter.Multi());

    presenter.SetDecimals(9);
    EXPECT_EQ(presenter.Decimals(), 5);
    presenter.SetDecimals(-1);
    EXPECT_EQ(presenter.Decimals(), 0);
}

// Cancel passes without a selection. OK in single mode without a column asks once and refuses;
// AnswerChoose(0) supplies the answer for that prompt. OK in several-columns mode with nothing
// checked asks a second time, with its own text. Each prompt offers only an "OK" button.
TEST_F(PreparePrint, OkWithoutUsableSelectionIsRefused) {
    PreparePrintPresenter presenter(prompts);
    presenter.SetToetsen(toetsen);
    EXPECT_TRUE(presenter.CanClose(false));
    prompts.AnswerChoose(0);
    EXPECT_FALSE(presenter.CanClose(true));
    presenter.SetToets(t1);
    EXPECT_TRUE(presenter.CanClose(true));

    presenter.SetMulti(true);
    prompts.AnswerChoose(0);
    EXPECT_FALSE(presenter.CanClose(true));
    presenter.SetChecked(0, true);
    EXPECT_TRUE(presenter.CanClose(true));

    ASSERT_EQ(prompts.History().size(), 2u);
    EXPECT_EQ(prompts.History()[0].caption, "Ongeldige selectie");
    EXPECT_EQ(prompts.History()[0].text,
              "U dient de toets aan te duiden die afgedrukt moet worden.");
    EXPECT_EQ(prompts.History()[1].text,
              "U dient een of meerdere toetsen aan te vinken die afgedrukt moeten worden.");
    EXPECT_EQ(prompts.History()[1].buttonCaptions, (std::vector<std::string>{"OK"}));
}

// With no column the caption is generic; with one it names the column's description in brackets.
TEST_F(PreparePrint, SingleOptionNamesTheSelectedColumn) {
    EXPECT_EQ(gradesheet::SingleOptionCaption(nullptr), "Druk details af voor geselecteerde toets");
    EXPECT_EQ(gradesheet::SingleOptionCaption(t1),
              "Druk details af van geselecteerde toets (Toets T1)");
}

// The form shows the environment's report font. The list and the radio buttons follow the
// presenter's single/several coupling both ways. A refused OK leaves the form open. Cancel hides
// it and still stores the presenter's font in the environment and in the settings file.
TEST_F(PreparePrint, DialogStoresTheFontOnCancelAndStaysOpenOnARefusedOk) {
    model::GetEnvironment()->SetReportFontName("DejaVu Sans");
    gradesheet::TPreparePrintForm form(prompts);
    form.SetToetsen(toetsen);
    form.show();
    EXPECT_EQ(form.Presenter().FontName(), "DejaVu Sans");

    // Checking a line in the list chooses the several-columns option.
    auto* list = form.findChild<QListWidget*>("CLBToetsen");
    ASSERT_NE(list, nullptr);
    list->item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(form.GetMulti());
    EXPECT_TRUE(form.findChild<QRadioButton*>("RBMulti")->isChecked());
    form.findChild<QRadioButton*>("RBSingle")->setChecked(true);
    EXPECT_FALSE(form.GetMulti());
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);

    // Queues the answer to the invalid-selection prompt that accept raises with nothing chosen in
    // single mode.
    prompts.AnswerChoose(0);
    form.accept();
    EXPECT_TRUE(form.isVisible());

    form.Presenter().SetFontName("Courier");
    form.reject();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(model::GetEnvironment()->ReportFontName(), "Courier");
    EXPECT_NE(SavedSettings().find("ReportFontName=Courier"), std::string::npos);
}

}  // namespace
}  // namespace printtest

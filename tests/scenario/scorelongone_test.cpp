// The whole grade book deleted on the other computer (B, played by the test
// on the website's records) while this program (A) has it open. Each write A
// tries afterwards saves nothing into it and tells the teacher, in Dutch,
// what did not happen and why: a mark typed in the mark-entry dialog (which
// then closes, as no retry can help, and the sheet shows the mark the
// website holds), a column deleted on the sheet (the sheet's own words for
// the failed action), the configuration closed after a change, and the save
// at exit. The website holds what it held before.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <string>
#include <vector>

#include "app/config/configuratieform.h"
#include "app/core/startup.h"
#include "app/windows/mainform.h"
#include "gradesheet/entry/ingavepuntenform.h"
#include "gradesheet/window/puntenform.h"
#include "model/configuratie.h"
#include "model/groep.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"

namespace scenario::scorelongone {
namespace {

using fakesite::Json;
using gradesheet::SheetAction;
using gradesheet::TPuntenForm;

constexpr const char* kGroep = "5A Wiskunde";

class ScorelonGoneTest : public LocaleScenarioTest {
protected:
    /// What the website holds of the grade book's marks, columns and own
    /// record (without its "Deleted" mark).
    std::vector<Json> Held() const {
        std::vector<Json> held;
        for (const char* resource : {"ScorelonPunt", "scorelontoets", "scorelon"})
            for (Json record : site.Records(resource)) {
                record.erase("Deleted");
                held.push_back(record);
            }
        return held;
    }

    void OtherComputerDeletesTheBook() {
        std::vector<Json> books = site.Records("scorelon");
        for (Json& book : books)
            if (book["ID"] == kDemoBookID) book["Deleted"] = true;
        site.SetRecords("scorelon", books);
    }
};

TEST_P(ScorelonGoneTest, NothingGoesIntoAGradeBookDeletedElsewhereAndEachWriteSaysWhy) {
    WriteSettings(DemoSettings());
    passwords = {"demo"};
    StartProgram({"-d", kDemoBookName});
    ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
    Trigger(MainForm().Action(app::MainAction::Toetsen));
    TPuntenForm* sheet = OpenWindow<TPuntenForm>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(SelectGroep(*sheet, kGroep));
    const std::string mark = CellText(*sheet, ColumnOf(*sheet, "T2"), 1);
    const std::vector<Json> held = Held();
    OtherComputerDeletesTheBook();
    const std::string gone = model::ScorelonGoneText(kDemoBookName);

    // A mark: the dialog closes, the sheet shows the website's mark.
    ClickCell(*sheet, ColumnOf(*sheet, "T2"), 1);
    AnswerModal<gradesheet::TIngavePuntenForm>(
        [](gradesheet::TIngavePuntenForm& dialog) { TypeOtherMark(dialog); });
    Trigger(sheet->Action(SheetAction::IngavePunten));
    EXPECT_TRUE(OpenWindows<gradesheet::TIngavePuntenForm>().empty());
    EXPECT_EQ(prompts.Texts().back(), "De punten zijn niet bewaard.\n" + gone);
    EXPECT_EQ(CellText(*sheet, ColumnOf(*sheet, "T2"), 1), mark);

    // A column deleted: it stays on the sheet, as on the website.
    ClickCell(*sheet, ColumnOf(*sheet, "TOT"), 1);
    prompts.AnswerChoose(1);  // "Ja, verwijder de kolom"
    Trigger(sheet->Action(SheetAction::DeleteToets));
    // The sheet's deletion tells the website's refusal as it tells a total
    // over the column: the reason alone.
    EXPECT_EQ(prompts.Texts().back(), gone);
    EXPECT_GE(ColumnOf(*sheet, "TOT"), 0);
    Trigger(sheet->Action(SheetAction::Exit));

    // The configuration: the window closes.
    AnswerModal<app::TConfiguratieForm>([](app::TConfiguratieForm& window) {
        auto* height = window.findChild<QSpinBox*>("ERijhoogte");
        ASSERT_NE(height, nullptr);
        height->setValue(30);
        window.CloseButton()->click();
    });
    Click(app::MainAction::Config);
    EXPECT_TRUE(OpenWindows<app::TConfiguratieForm>().empty());
    EXPECT_EQ(prompts.Texts().back(), "De configuratie is niet bewaard.\n" + gone);

    // At exit the row height is still the teacher's and cannot be saved.
    prompts = gradesheet::ScriptedPrompts();
    EXPECT_EQ(StopProgram(), 1);
    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>{std::string(app::kShutdownFailedText) + "\n\n" + gone});
    EXPECT_EQ(Held(), held) << "nothing went into the deleted grade book";
    // Read back as the book was when it was deleted (a deleted book is read
    // by no program).
    std::vector<Json> books = site.Records("scorelon");
    for (Json& book : books) book.erase("Deleted");
    site.SetRecords("scorelon", books);
    ReadBack(kDemoBookID, [&](model::TScorelon& book) {
        EXPECT_EQ(book.Configuratie()->RowHeight(), 20);
        model::TGroep* groep = book.Groepen().FindByID(101);
        ASSERT_NE(groep, nullptr);
        std::vector<std::string> codes;
        for (model::TBaseToets* toets : groep->Toetsen()) codes.push_back(toets->Code());
        EXPECT_NE(std::find(codes.begin(), codes.end(), "TOT"), codes.end());
    });
}

// Nothing of the teacher's is left to save at exit: the grade book deleted
// meanwhile is not told then (its use-count stamp only goes to the log).
TEST_P(ScorelonGoneTest, AnExitWithNothingOfTheTeachersToSaveTellsNothing) {
    WriteSettings(DemoSettings());
    passwords = {"demo"};
    StartProgram({"-d", kDemoBookName});
    ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
    const std::vector<Json> held = Held();
    OtherComputerDeletesTheBook();
    prompts = gradesheet::ScriptedPrompts();
    EXPECT_EQ(StopProgram(), 0);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{});
    EXPECT_EQ(Held(), held);
}

INSTANTIATE_TEST_SUITE_P(Locales, ScorelonGoneTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace scenario::scorelongone

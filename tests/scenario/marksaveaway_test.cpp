// A teacher types marks in "Punten" and confirms while the website is gone:
// the dialog says in Dutch that not every mark was saved and why, stays
// open with the marks typed, and OK once the website is back saves them;
// the website then holds them.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableView>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/windows/mainform.h"
#include "gradesheet/entry/ingavepuntenform.h"
#include "gradesheet/entry/ingavepuntenpresenter.h"
#include "gradesheet/sheet/displaypunteningave.h"
#include "gradesheet/window/puntenform.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/puntlist.h"
#include "model/puntvalue.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "opf/fixed.h"
#include "opf/log.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"
#include "support/logcapture.h"

namespace scenario {
namespace marksaveaway {
namespace {

// Drives the running program through a failed save and a retry in the mark-entry dialog, once per
// locale. The test opens the grade sheet on a group and the dialog from a cell, then answers the
// modal from a callback. The callback types two marks, stops the fake website, clicks OK, restarts
// the website and clicks OK again. What the callback records is checked after the modal returns,
// then against the sheet's cells, then against the grade book read back from the website.
constexpr const char* kGroep = "5A Wiskunde";
constexpr const char* kToets = "T1";  // maximum 20

class MarkSaveAwayTest : public LocaleScenarioTest {};

/// A pupil of the dialog and the mark typed for them.
struct Typed {
    // The ID finds the pupil's mark in the grade book read back, and the name finds the pupil's
    // row on the sheet.
    std::int64_t id = 0;
    std::string name;
    std::string mark;
};

TEST_P(MarkSaveAwayTest, TheDialogSaysWhyAndKeepsTheMarksUntilTheWebsiteIsBack) {
    WriteSettings(DemoSettings());
    passwords = {"demo"};
    StartProgram({"-d", kDemoBookName});
    ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
    Trigger(MainForm().Action(app::MainAction::Toetsen));
    gradesheet::TPuntenForm* sheet = OpenWindow<gradesheet::TPuntenForm>();
    ASSERT_NE(sheet, nullptr);
    SelectGroep(*sheet, kGroep);
    const int col = ColumnOf(*sheet, kToets);
    ASSERT_GE(col, 0);
    ClickCell(*sheet, col, 1);

    std::vector<Typed> typed;
    std::string told;
    std::string logged;
    bool openAfterFailure = false;
    AnswerModal<gradesheet::TIngavePuntenForm>([&](gradesheet::TIngavePuntenForm& dialog) {
        gradesheet::TDisplayPuntenIngaveList& rows = dialog.Presenter().Rows();
        QTableView& grid = *dialog.Grid();
        ASSERT_GE(rows.Count(), 2);
        for (int row = 0; row < 2; ++row) {
            // A mark the pupil does not hold yet.
            const gradesheet::TDisplayPuntenIngave& pupil = *rows.Items(row);
            // A mark equal to the stored one would save nothing new, so such a pupil gets "11".
            // For example, row 0 gets "7" unless it already holds 7, and row 1 gets "8" unless it
            // holds 8.
            const bool holds = !pupil.IsEmpty() && pupil.PuntAsFloat() == opf::Fixed(row + 7);
            typed.push_back({pupil.Leerling()->GetID(), pupil.LeerlingOmschrijving(),
                             holds ? "11" : std::to_string(row + 7)});
            TypeInGrid(grid, typed.back().mark);
        }
        // The count taken here lets the test require exactly one message after the failed OK and
        // none after the retry.
        const std::size_t before = prompts.Messages().size();

        site.Stop();
        {
            // Only the first click is captured, so `logged` holds just the failed save's output.
            testsupport::LogCapture log;
            dialog.OkButton()->click();
            logged = log.Text();
        }
        // Visibility is read before the website restarts, so it reflects the failure alone.
        openAfterFailure = dialog.isVisible();
        ASSERT_EQ(prompts.Messages().size(), before + 1);
        told = prompts.Messages().back();
        for (int row = 0; row < 2; ++row)
            EXPECT_EQ(rows.Items(row)->PuntAsFloat(), opf::Fixed(std::stoi(typed[row].mark)))
                << "the typed marks stay";

        const int port = site.Port();
        site.Start();
        // The retry goes to the address the program already uses, so the restarted website must
        // listen on the same port.
        ASSERT_EQ(site.Port(), port);
        dialog.OkButton()->click();
        EXPECT_EQ(prompts.Messages().size(), before + 1) << prompts.Messages().back();
    });
    Trigger(sheet->Action(gradesheet::SheetAction::IngavePunten));

    EXPECT_TRUE(openAfterFailure) << "the dialog stays open after the failed save";
    EXPECT_EQ(told,
              "Niet alle punten konden bewaard worden op de website. De punten blijven ingevuld: "
              "probeer opnieuw met OK.\nEr kon geen verbinding gemaakt worden met de website.");
    EXPECT_NE(logged.find("got no complete reply (no connection): Failed to connect"),
              std::string::npos)
        << logged;
    EXPECT_EQ(logged.find("Not found"), std::string::npos) << logged;
    ASSERT_EQ(typed.size(), 2u);
    for (const Typed& pupil : typed)
        EXPECT_EQ(CellText(*sheet, col, RowOf(*sheet, pupil.name)), pupil.mark) << pupil.name;
    Trigger(sheet->Action(gradesheet::SheetAction::Exit));
    EXPECT_EQ(StopProgram(), 0);

    // This runs after StopProgram, so it checks what the website stored, not what the program
    // still held.
    ReadBack(kDemoBookID, [&](model::TScorelon& book) {
        for (const Typed& pupil : typed)
            EXPECT_EQ(MarkOf(book, kGroep, kToets, pupil.id), opf::Fixed(std::stoi(pupil.mark)))
                << pupil.name;
    });
}

INSTANTIATE_TEST_SUITE_P(Locales, MarkSaveAwayTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace marksaveaway
}  // namespace scenario

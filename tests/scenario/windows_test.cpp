// The program's windows around the main window: one window per action,
// dialogs that give the window in use its place back, the log window, and a
// main window that stays while another window of the program is open.

#include <gtest/gtest.h>

#include <filesystem>

#include <QPlainTextEdit>
#include <QPushButton>

#include "app/core/databank.h"
#include "app/windows/logwindow.h"
#include "app/windows/mainform.h"
#include "gradesheet/base/qtprompts.h"
#include "gradesheet/entry/ingavepuntenform.h"
#include "gradesheet/pupils/leerlingform.h"
#include "gradesheet/window/puntenform.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"

namespace scenario {
namespace {

using gradesheet::TLeerlingForm;
using gradesheet::TPuntenForm;

TEST_F(ScenarioTest, EachActionHasOneWindowAndClosingTheBookClosesThem) {
    WriteSettings(DemoSettings());
    passwords = {"demo"};
    StartProgram();
    Click(app::MainAction::Open);
    ASSERT_NE(app::CurrentDatabank(), nullptr);

    for (int i = 0; i < 2; ++i) {
        Click(app::MainAction::Toetsen);
        Click(app::MainAction::Leerlingen);
    }
    EXPECT_EQ(OpenWindows<TPuntenForm>().size(), 1u);
    EXPECT_EQ(OpenWindows<TLeerlingForm>().size(), 1u);

    // A window closed by the teacher is made again on the next click.
    OpenWindow<TLeerlingForm>()->close();
    Settle();
    EXPECT_TRUE(OpenWindows<TLeerlingForm>().empty());
    Click(app::MainAction::Leerlingen);
    EXPECT_EQ(OpenWindows<TLeerlingForm>().size(), 1u);

    // Opening a grade book again closes the windows of the one open.
    Click(app::MainAction::Open);
    EXPECT_NE(app::CurrentDatabank(), nullptr);
    EXPECT_TRUE(OpenWindows<TPuntenForm>().empty());
    EXPECT_TRUE(OpenWindows<TLeerlingForm>().empty());
    EXPECT_EQ(StopProgram(), 0);
}

TEST_F(ScenarioTest, ADialogGivesTheWindowInUseItsPlaceBack) {
    WriteSettings(DemoSettings());
    passwords = {"demo"};
    StartProgram({"-d", kDemoBookName});
    Click(app::MainAction::Toetsen);
    TPuntenForm* sheet = OpenWindow<TPuntenForm>();
    ASSERT_NE(sheet, nullptr);
    SelectGroep(*sheet, "5A Wiskunde");
    sheet->activateWindow();
    Settle();
    ASSERT_EQ(QApplication::activeWindow(), sheet);

    // The mark-entry dialog belongs to the sheet, so the window manager
    // gives the sheet its place back when the dialog closes; a message of
    // the program's own prompts asked meanwhile belongs to the dialog, not
    // to the main window they fall back on.
    ClickCell(*sheet, ColumnOf(*sheet, "T2"), 1);
    gradesheet::QtPrompts qtPrompts(&MainForm());
    QWidget* parent = nullptr;
    QWidget* promptParent = nullptr;
    AnswerModal<gradesheet::TIngavePuntenForm>([&](gradesheet::TIngavePuntenForm& dialog) {
        parent = dialog.parentWidget();
        promptParent = qtPrompts.Parent();
        EXPECT_EQ(promptParent, &dialog);
        dialog.CancelButton()->click();
    });
    Trigger(sheet->Action(gradesheet::SheetAction::IngavePunten));
    EXPECT_EQ(parent, sheet);
    EXPECT_NE(promptParent, nullptr);

    sheet->close();
    EXPECT_EQ(StopProgram(), 0);
}

TEST_F(ScenarioTest, TheMainWindowStaysWhileAnotherWindowIsOpenTheLogWindowNotCounted) {
    for (const bool logToGUI : {false, true}) {
        SCOPED_TRACE(logToGUI ? "with the log window" : "without the log window");
        std::filesystem::remove_all(root.File("config"));
        WriteSettings(DemoSettings() + "[Logging]\nEnabled=1\nToGUI=" + (logToGUI ? "1" : "0") +
                      "\nFileName=" + root.File("scorelon.log").string() + "\n");
        passwords = {"demo"};
        StartProgram({"-d", kDemoBookName});
        ASSERT_TRUE(ProgramRunning());
        app::LogWindow* log = OpenWindow<app::LogWindow>();
        EXPECT_EQ(log != nullptr, logToGUI);
        if (log) {
            EXPECT_GT(log->LineCount(), 0);
        }

        Click(app::MainAction::Toetsen);
        TPuntenForm* sheet = OpenWindow<TPuntenForm>();
        ASSERT_NE(sheet, nullptr);
        SelectGroep(*sheet, "5A Wiskunde");
        const std::string pupil = CellText(*sheet, 2, 1);
        ASSERT_FALSE(pupil.empty());

        // Refused: the sheet and its grade book stay.
        Click(app::MainAction::Close);
        EXPECT_TRUE(MainForm().isVisible());
        EXPECT_NE(app::CurrentDatabank(), nullptr);
        EXPECT_EQ(CellText(*sheet, 2, 1), pupil);

        // With only the log window beside it, the main window may close: the
        // run ends, and the main window stays, with the log window, until
        // the grade book is saved at exit; then both close.
        sheet->close();
        Settle();
        Click(app::MainAction::Close);
        EXPECT_TRUE(MainForm().isVisible());
        EXPECT_EQ(OpenWindows<app::LogWindow>().size(), logToGUI ? 1u : 0u);
        EXPECT_EQ(StopProgram(), 0);
        EXPECT_TRUE(OpenWindows<app::LogWindow>().empty());
    }
}

}  // namespace
}  // namespace scenario

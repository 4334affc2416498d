// A grade sheet only looked at writes nothing. The report columns P1, P2 and
// P3 of 5A Wiskunde are made in an earlier session, with their period
// sources, as the report-column dialog makes them. Then the teacher opens the
// grade book and the sheet, looks at that group and another one, opens the
// dialogs of a total and of a report column and cancels them, closes the
// sheet and the program: the website receives no PUT, POST or DELETE, with
// the grade book named on the command line (saved whole at exit) as with the
// one the teacher opened. A total the teacher did change and whose save
// failed is still saved at exit, a cancelled dialog over it or not.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/core/databank.h"
#include "app/windows/mainform.h"
#include "fakesite/failure.h"
#include "gradesheet/columns/berekendetoetsform.h"
#include "gradesheet/entry/ingavepuntenform.h"
#include "gradesheet/synchro/synchronizetoetsenform.h"
#include "gradesheet/window/puntenform.h"
#include "model/berekentoets.h"
#include "model/groep.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"

namespace scenario::lookonly {
namespace {

using gradesheet::SheetAction;
using gradesheet::TPuntenForm;

constexpr const char* kGroep = "5A Wiskunde";
constexpr const char* kAndereGroep = "5B Frans en Economie";
constexpr const char* kRapportKolommen[] = {"P1", "P2", "P3"};

class LookOnlyTest : public LocaleScenarioTest {
protected:
    /// An earlier session: the teacher opens the grade book, makes the
    /// report columns of 5A Wiskunde with the report-column dialog and ends
    /// the program. The website's request log is cleared afterwards.
    void MakeReportColumns() {
        passwords = {"demo"};
        StartProgram();
        ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
        Click(app::MainAction::Open);
        ASSERT_NE(app::CurrentDatabank(), nullptr);
        TPuntenForm* sheet = OpenSheet();
        ASSERT_NE(sheet, nullptr);
        AnswerModal<gradesheet::TSynchronizeToetsenForm>(
            [](gradesheet::TSynchronizeToetsenForm& form) {
                form.CreateButton().click();
                form.CloseButton().click();
            });
        Trigger(sheet->Action(SheetAction::ImportToetsen));
        for (const char* code : kRapportKolommen)
            ASSERT_GE(ColumnOf(*sheet, code), 0) << code << " was not made";
        Trigger(sheet->Action(SheetAction::Exit));
        ASSERT_EQ(StopProgram(), 0);
        site.ClearRequests();
    }

    /// Opens the grade sheet with the main window's "Toetsen" on 5A Wiskunde.
    TPuntenForm* OpenSheet() {
        Trigger(MainForm().Action(app::MainAction::Toetsen));
        TPuntenForm* sheet = OpenWindow<TPuntenForm>();
        if (sheet) SelectGroep(*sheet, kGroep);
        return sheet;
    }

    /// Selects the column `code`, opens its calculated-column dialog, lets
    /// `type` change something in it and cancels.
    static void CancelDialogOf(TPuntenForm& sheet, const std::string& code,
                               const std::function<void(gradesheet::TBerekendeToetsForm&)>& type) {
        const int col = ColumnOf(sheet, code);
        ASSERT_GE(col, 0) << code;
        ClickCell(sheet, col, 1);
        bool opened = false;
        AnswerModal<gradesheet::TBerekendeToetsForm>(
            [&opened, &type](gradesheet::TBerekendeToetsForm& dialog) {
                opened = true;
                type(dialog);
                dialog.reject();
            });
        Trigger(sheet.Action(SheetAction::EditToets));
        EXPECT_TRUE(opened) << "the dialog of " << code << " did not open";
    }

    /// The teacher only looks: another group, then 5A Wiskunde with its
    /// report columns (the last group read, so nothing read later covers
    /// what reading it did), the dialog of the total with a weight typed and
    /// that of a report column with a description typed, both cancelled,
    /// and the sheet closed.
    void LookAtTheSheet() {
        Trigger(MainForm().Action(app::MainAction::Toetsen));
        TPuntenForm* sheet = OpenWindow<TPuntenForm>();
        ASSERT_NE(sheet, nullptr);
        ASSERT_NO_FATAL_FAILURE(SelectGroep(*sheet, kAndereGroep));
        ASSERT_NO_FATAL_FAILURE(SelectGroep(*sheet, kGroep));
        for (const char* code : kRapportKolommen)
            EXPECT_GE(ColumnOf(*sheet, code), 0) << code << " is not shown";
        ASSERT_NO_FATAL_FAILURE(
            CancelDialogOf(*sheet, "TOT", [](gradesheet::TBerekendeToetsForm& dialog) {
                QAbstractItemModel& terms = *dialog.FormuleGrid()->model();
                ASSERT_GT(terms.rowCount(), 0);
                EXPECT_TRUE(terms.setData(terms.index(0, 0), "2", Qt::EditRole));
            }));
        ASSERT_NO_FATAL_FAILURE(
            CancelDialogOf(*sheet, "P1", [](gradesheet::TBerekendeToetsForm& dialog) {
                auto* edit = dialog.findChild<QLineEdit*>("EOmschrijving");
                ASSERT_NE(edit, nullptr);
                edit->setFocus();
                QTest::keyClicks(edit, " (nagekeken)");
                QTest::keyClick(edit, Qt::Key_Tab);
            }));
        Trigger(sheet->Action(SheetAction::Exit));
        EXPECT_TRUE(OpenWindows<TPuntenForm>().empty());
    }

    /// Every write (PUT, POST, DELETE) of a REST resource whose path holds
    /// `resource` that the website received, as "PUT /REST/resource/ID".
    std::vector<std::string> Writes(const std::string& resource = "/REST/") const {
        std::vector<std::string> writes;
        for (const fakesite::RecordedRequest& request : site.Requests()) {
            const std::size_t rest = request.path.find("/REST/");
            if (request.method != "GET" && rest != std::string::npos &&
                request.path.find(resource) != std::string::npos)
                writes.push_back(request.method + " " + request.path.substr(rest));
        }
        return writes;
    }
};

TEST_P(LookOnlyTest, TheGradeBookNamedOnTheCommandLineWritesNothingAtExit) {
    WriteSettings(DemoSettings());
    ASSERT_NO_FATAL_FAILURE(MakeReportColumns());

    passwords = {"demo"};
    StartProgram({"-d", kDemoBookName});
    ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
    ASSERT_NO_FATAL_FAILURE(LookAtTheSheet());
    EXPECT_EQ(Writes(), std::vector<std::string>{}) << "while the sheet was open";
    EXPECT_EQ(StopProgram(), 0);
    EXPECT_EQ(Writes(), std::vector<std::string>{}) << "at exit";
}

TEST_P(LookOnlyTest, TheGradeBookTheTeacherOpenedWritesNothing) {
    WriteSettings(DemoSettings());
    ASSERT_NO_FATAL_FAILURE(MakeReportColumns());

    passwords = {"demo"};
    StartProgram();
    ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
    Click(app::MainAction::Open);
    ASSERT_NE(app::CurrentDatabank(), nullptr);
    ASSERT_NO_FATAL_FAILURE(LookAtTheSheet());
    // Twice in one session: the second opening finds everything read.
    ASSERT_NO_FATAL_FAILURE(LookAtTheSheet());
    EXPECT_EQ(StopProgram(), 0);
    EXPECT_EQ(Writes(), std::vector<std::string>{});
}

// A total the teacher made unsent by entering a mark, whose save the website
// refused, stays changed through a cancelled dialog: the save at exit sends it.
TEST_P(LookOnlyTest, AChangedTotalIsStillSavedAtExit) {
    // The website holds the total as sent to the report.
    std::vector<fakesite::Json> toetsen = site.Records("scorelontoets");
    for (fakesite::Json& toets : toetsen)
        if (toets["ID"] == 405) toets["Flags"] = 1;
    site.SetRecords("scorelontoets", toetsen);
    WriteSettings(DemoSettings());

    passwords = {"demo"};
    StartProgram({"-d", kDemoBookName});
    ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
    TPuntenForm* sheet = OpenSheet();
    ASSERT_NE(sheet, nullptr);
    const int col = ColumnOf(*sheet, "T2");
    ASSERT_GE(col, 0);
    ClickCell(*sheet, col, 1);
    fakesite::Failure refused;
    refused.method = "PUT";
    refused.pathContains = "/REST/scorelontoets";
    site.Inject(refused);
    AnswerModal<gradesheet::TIngavePuntenForm>(
        [](gradesheet::TIngavePuntenForm& dialog) { TypeOtherMark(dialog); });
    Trigger(sheet->Action(SheetAction::IngavePunten));
    ASSERT_EQ(site.FindRecord("scorelontoets", 405).value()["Flags"], 1) << "the save was refused";
    ASSERT_NO_FATAL_FAILURE(CancelDialogOf(*sheet, "TOT", [](gradesheet::TBerekendeToetsForm&) {}));
    Trigger(sheet->Action(SheetAction::Exit));
    site.ClearRequests();
    EXPECT_EQ(StopProgram(), 0);
    EXPECT_EQ(Writes("/REST/scorelontoets/"),
              std::vector<std::string>{"PUT /REST/scorelontoets/405"});

    ReadBack(kDemoBookID, [](model::TScorelon& book) {
        model::TBerekenToets* total = nullptr;
        for (model::TGroep* groep : book.Groepen())
            for (model::TBaseToets* toets : groep->Toetsen())
                if (toets->GetID() == 405) total = dynamic_cast<model::TBerekenToets*>(toets);
        ASSERT_NE(total, nullptr);
        EXPECT_FALSE(total->Doorgestuurd());
    });
}

INSTANTIATE_TEST_SUITE_P(Locales, LookOnlyTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace scenario::lookonly

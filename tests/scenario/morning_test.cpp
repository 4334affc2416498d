// A teacher's morning through the assembled program: the grade book named on
// the command line opens, the grade sheet is one window however often it is
// asked for, a mark entered today is on the website, and tomorrow the same
// grade book opens with the mark in it.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QPushButton>
#include <QTableView>

#include "app/core/databank.h"
#include "app/windows/mainform.h"
#include "gradesheet/entry/ingavepuntenform.h"
#include "gradesheet/entry/mediatoringavepuntenpresenter.h"
#include "gradesheet/sheet/displaylid.h"
#include "gradesheet/sheet/displaypunteningave.h"
#include "gradesheet/sheet/puntengridmediator.h"
#include "gradesheet/sheet/puntengridview.h"
#include "gradesheet/window/puntenform.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/puntlist.h"
#include "model/puntvalue.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"

namespace scenario {
namespace {

constexpr const char* kGroep = "5A Wiskunde";
constexpr const char* kToets = "T2";

/// The pupil of the sheet's first row and the mark to enter (one that
/// differs from the one the demo data holds).
struct Entry {
    std::string pupil;
    std::int64_t pupilID = 0;
    int mark = 0;
};

/// Types `mark` for `pupil` in the mark-entry dialog and confirms.
void TypeMark(gradesheet::TIngavePuntenForm& dialog, const Entry& entry) {
    QAbstractItemModel& table = *dialog.Grid()->model();
    gradesheet::TDisplayPuntenIngaveList& rows = dialog.Presenter().Rows();
    int row = -1;
    for (int r = 0; r < rows.Count() && r < table.rowCount(); ++r)
        if (rows.Items(r)->Leerling() && rows.Items(r)->Leerling()->GetID() == entry.pupilID)
            row = r;
    ASSERT_GE(row, 0) << entry.pupil << " is not in the mark-entry dialog";
    const QModelIndex cell = table.index(row, gradesheet::MediatorIngavePuntenPresenter::kPunt);
    ASSERT_TRUE(table.setData(cell, QString::number(entry.mark), Qt::EditRole));
    dialog.OkButton()->click();
}

/// Enters, through the mark-entry dialog, a mark for the pupil of the
/// sheet's first row in the test column, one that differs from the mark
/// shown; `entry` tells which.
void EnterMarkInFirstRow(gradesheet::TPuntenForm& sheet, Entry& entry) {
    const int col = ColumnOf(sheet, kToets);
    ASSERT_GE(col, 0);
    entry.pupil = CellText(sheet, 2, 1);
    entry.pupilID = sheet.Grid()->Mediator()->Leden()->Items(0)->Leerling()->GetID();
    entry.mark = CellText(sheet, col, 1) == "3" ? 4 : 3;
    ClickCell(sheet, col, 1);
    AnswerModal<gradesheet::TIngavePuntenForm>(
        [&entry](gradesheet::TIngavePuntenForm& dialog) { TypeMark(dialog, entry); });
    Trigger(sheet.Action(gradesheet::SheetAction::IngavePunten));
}

/// Opens the grade sheet on the group with the main window's "Toetsen".
gradesheet::TPuntenForm* OpenSheet(app::TMainForm& main) {
    Trigger(main.Action(app::MainAction::Toetsen));
    gradesheet::TPuntenForm* sheet = OpenWindow<gradesheet::TPuntenForm>();
    if (!sheet) return nullptr;
    SelectGroep(*sheet, kGroep);
    return sheet;
}

TEST_P(LocaleScenarioTest, TheNamedGradeBookOpensEveryMorningWithYesterdaysMarks) {
    WriteSettings(DemoSettings());
    const std::vector<std::string> args = {"-d", kDemoBookName};

    // Monday: the program starts on the demo grade book of the website.
    passwords = {"demo"};
    StartProgram(args);
    ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
    ASSERT_NE(app::CurrentDatabank(), nullptr);
    EXPECT_EQ(app::CurrentDatabank()->ID(), kDemoBookID);
    EXPECT_EQ(MainForm().Presenter().ScorelonCaption(), "Demo scorelonje (schooljaar: 2024)");
    EXPECT_EQ(WebsiteBooksNamed(kDemoBookName), 1);

    // "Toetsen" twice: one grade sheet.
    gradesheet::TPuntenForm* sheet = OpenSheet(MainForm());
    ASSERT_NE(sheet, nullptr);
    Trigger(MainForm().Action(app::MainAction::Toetsen));
    EXPECT_EQ(OpenWindows<gradesheet::TPuntenForm>().size(), 1u);
    sheet = OpenWindow<gradesheet::TPuntenForm>();
    ASSERT_NE(sheet, nullptr);

    Entry entry;
    ASSERT_NO_FATAL_FAILURE(EnterMarkInFirstRow(*sheet, entry));

    Trigger(sheet->Action(gradesheet::SheetAction::Exit));
    EXPECT_TRUE(OpenWindows<gradesheet::TPuntenForm>().empty());
    EXPECT_EQ(StopProgram(), 0);

    // Tuesday: the same grade book of the website, with the mark.
    passwords = {"demo"};
    StartProgram(args);
    ASSERT_TRUE(ProgramRunning());
    ASSERT_NE(app::CurrentDatabank(), nullptr);
    EXPECT_EQ(app::CurrentDatabank()->ID(), kDemoBookID);
    sheet = OpenSheet(MainForm());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(CellText(*sheet, ColumnOf(*sheet, kToets), RowOf(*sheet, entry.pupil)),
              std::to_string(entry.mark));
    Trigger(sheet->Action(gradesheet::SheetAction::Exit));
    EXPECT_EQ(StopProgram(), 0);

    // What the website holds, read afresh: one such grade book, the mark in it.
    EXPECT_EQ(WebsiteBooksNamed(kDemoBookName), 1);
    ReadBack(kDemoBookID, [&](model::TScorelon& book) {
        int found = 0;
        for (model::TGroep* groep : book.Groepen()) {
            if (groep->Omschrijving() != kGroep) continue;
            for (model::TBasePunt* punt : groep->Punten()) {
                if (!punt->Toets() || punt->Toets()->Code() != kToets || !punt->Leerling() ||
                    punt->Leerling()->GetID() != entry.pupilID)
                    continue;
                ++found;
                ASSERT_NE(punt->Value(), nullptr);
                EXPECT_EQ(punt->Value()->GetAsFloat(), opf::Fixed(entry.mark));
            }
        }
        EXPECT_EQ(found, 1);
    });
    EXPECT_EQ(loginDialogs, 2);
}

// The grid shows a mark the mark-entry dialog saved right after OK, through
// the program's own main window and grade sheet.
TEST_P(LocaleScenarioTest, TheGridShowsAnEnteredMarkAtOnce) {
    WriteSettings(DemoSettings());
    passwords = {"demo"};
    StartProgram({"-d", kDemoBookName});
    gradesheet::TPuntenForm* sheet = OpenSheet(MainForm());
    ASSERT_NE(sheet, nullptr);
    Entry entry;
    ASSERT_NO_FATAL_FAILURE(EnterMarkInFirstRow(*sheet, entry));
    EXPECT_EQ(CellText(*sheet, ColumnOf(*sheet, kToets), RowOf(*sheet, entry.pupil)),
              std::to_string(entry.mark));
    sheet->close();
    EXPECT_EQ(StopProgram(), 0);
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleScenarioTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace scenario

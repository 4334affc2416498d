// A teacher types a mark above the maximum in "Punten", reads the refusal and
// types the correction: it goes to the pupil whose mark was refused, the next
// pupil keeps theirs, and the website holds that.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableView>

#include <cstdint>
#include <optional>
#include <string>

#include "app/windows/mainform.h"
#include "gradesheet/entry/ingavepuntenform.h"
#include "gradesheet/entry/mediatoringavepuntenpresenter.h"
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
#include "scenario_fixture.h"
#include "scenario_widgets.h"

namespace scenario {
namespace refusedmark {
namespace {

// The group and column the test edits; every lookup below goes by these names, not by ids.
constexpr const char* kGroep = "5A Wiskunde";
constexpr const char* kToets = "T1";  // maximum 20

// Parameterised by ScenarioLocales, so the test runs once under "C" and once under "nl_BE.UTF-8".
class RefusedMarkTest : public LocaleScenarioTest {};

/// A pupil's row in the mark-entry dialog: who, and the mark it held.
struct Pupil {
    std::int64_t id = 0;
    std::string name;
    // Empty when the row held no mark, so an empty cell and a mark of zero compare as different.
    std::optional<opf::Fixed> mark;
};

// Takes a copy of the row's pupil and mark, so the later edits to the rows leave this snapshot as
// it was.
Pupil PupilOf(const gradesheet::TDisplayPuntenIngave& row) {
    Pupil pupil{row.Leerling()->GetID(), row.LeerlingOmschrijving(), std::nullopt};
    if (!row.IsEmpty()) pupil.mark = row.PuntAsFloat();
    return pupil;
}

TEST_P(RefusedMarkTest, TheCorrectionOfARefusedMarkGoesToTheRefusedPupil) {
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
    // Selects the T1 cell of the first pupil row; the dialog is then asserted to open on row 0 in
    // the mark column.
    ClickCell(*sheet, col, 1);

    Pupil refused;
    Pupil next;
    // The handler is set up before the IngavePunten trigger below opens the dialog, and it runs
    // while the dialog is shown.
    AnswerModal<gradesheet::TIngavePuntenForm>([&](gradesheet::TIngavePuntenForm& dialog) {
        gradesheet::TDisplayPuntenIngaveList& rows = dialog.Presenter().Rows();
        QTableView& grid = *dialog.Grid();
        ASSERT_GE(rows.Count(), 2);
        ASSERT_EQ(grid.currentIndex().row(), 0);
        ASSERT_EQ(grid.currentIndex().column(), gradesheet::MediatorIngavePuntenPresenter::kPunt);
        refused = PupilOf(*rows.Items(0));
        next = PupilOf(*rows.Items(1));
        // If the first pupil already held 9, the correction could not be told apart from the old
        // mark.
        ASSERT_NE(refused.mark, opf::Fixed(9)) << "the correction must change the mark";

        // 25 lies above T1's maximum of 20, so the entry is refused and the last message shown
        // must name it.
        TypeInGrid(grid, "25");
        EXPECT_EQ(prompts.Messages().back(), "25 is meer dan het maximum.");
        // Typed straight after the refusal, the 9 must land on row 0; the next check shows that
        // row 1 kept its mark.
        TypeInGrid(grid, "9");
        EXPECT_EQ(rows.Items(0)->PuntAsFloat(), opf::Fixed(9));
        EXPECT_EQ(PupilOf(*rows.Items(1)).mark, next.mark);
        dialog.OkButton()->click();
    });
    Trigger(sheet->Action(gradesheet::SheetAction::IngavePunten));
    // An empty name would make RowOf look up nothing useful.
    ASSERT_FALSE(refused.name.empty());
    EXPECT_EQ(CellText(*sheet, col, RowOf(*sheet, refused.name)), "9");
    Trigger(sheet->Action(gradesheet::SheetAction::Exit));
    EXPECT_EQ(StopProgram(), 0);

    // Reads a fresh model from the website, so these checks see what was saved rather than the
    // program's memory.
    ReadBack(kDemoBookID, [&](model::TScorelon& book) {
        EXPECT_EQ(MarkOf(book, kGroep, kToets, refused.id), opf::Fixed(9)) << refused.name;
        EXPECT_EQ(MarkOf(book, kGroep, kToets, next.id), next.mark) << next.name;
    });
}

// Each test of the suite is instantiated once per locale name.
INSTANTIATE_TEST_SUITE_P(Locales, RefusedMarkTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace refusedmark
}  // namespace scenario

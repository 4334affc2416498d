// The grade book's own settings through the assembled program, with a second
// computer on the same grade book. This program opened the demo grade book
// and keeps its grade sheet open; the other computer then sets the pupil
// order to "Klasnummer". Here the teacher opens "Configuratie", sees that
// order, changes only the row height and closes. The other computer's order
// stays on the website, the row height is stored beside it, the program uses
// both, and after a restart the window shows both again.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/config/configuratieform.h"
#include "app/windows/mainform.h"
#include "gradesheet/entry/ingavepuntenform.h"
#include "gradesheet/window/puntenform.h"
#include "model/configuratie.h"
#include "model/scorelon.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"

namespace scenario::configuratie {
namespace {

using gradesheet::TPuntenForm;

constexpr const char* kGroep = "5A Wiskunde";
constexpr const char* kAnderGroep = "5A Latijn";
constexpr const char* kToets = "T2";
/// The first pupil of 5A Wiskunde by name; given the last class number, so
/// that the order by number differs from the order by name.
constexpr const char* kAerts = "Aerts";
constexpr int kRowHeight = 30;

/// What the configuration window shows of the grade book's own settings.
struct Shown {
    int rowHeight = 0;
    std::string sort;
};

class ConfiguratieTest : public LocaleScenarioTest {
protected:
    /// Aerts Lotte gets class number 21 in 5A Wiskunde.
    void AertsLast() {
        std::vector<fakesite::Json> leden = site.Records("ScorelonLid");
        for (fakesite::Json& lid : leden)
            if (lid["GroepID"] == 101 && lid["KlasNummer"] == 1) lid["KlasNummer"] = 21;
        site.SetRecords("ScorelonLid", leden);
    }

    /// The other computer stores the pupil order "Klasnummer" in the grade
    /// book's record.
    void OtherComputerSortsByNumber() {
        std::vector<fakesite::Json> books = site.Records("scorelon");
        for (fakesite::Json& book : books)
            if (book["ID"] == kDemoBookID) book["LeerlingSort"] = 1;
        site.SetRecords("scorelon", books);
    }

    /// Opens "Configuratie" from the main window, notes what it shows, runs
    /// `whileOpen`, sets the row height when `rowHeight` is not 0 and closes
    /// it with "Sluiten".
    Shown OpenConfiguratie(int rowHeight = 0, const std::function<void()>& whileOpen = {}) {
        Shown shown;
        AnswerModal<app::TConfiguratieForm>([&](app::TConfiguratieForm& window) {
            auto* height = window.findChild<QSpinBox*>("ERijhoogte");
            auto* sort = window.findChild<QComboBox*>("CBSortering");
            ASSERT_NE(height, nullptr);
            ASSERT_NE(sort, nullptr);
            shown = {height->value(), sort->currentText().toStdString()};
            if (whileOpen) whileOpen();
            if (rowHeight) height->setValue(rowHeight);
            window.CloseButton()->click();
        });
        Click(app::MainAction::Config);
        return shown;
    }

    /// The row height of the mark-entry dialog opened on the sheet.
    static int MarkEntryRowHeight(TPuntenForm& sheet) {
        int height = 0;
        ClickCell(sheet, ColumnOf(sheet, kToets), 1);
        AnswerModal<gradesheet::TIngavePuntenForm>(
            [&height](gradesheet::TIngavePuntenForm& dialog) {
                height = dialog.Grid()->verticalHeader()->defaultSectionSize();
                dialog.CancelButton()->click();
            });
        Trigger(sheet.Action(gradesheet::SheetAction::IngavePunten));
        return height;
    }

    static bool StartsWith(const std::string& text, const std::string& start) {
        return text.rfind(start, 0) == 0;
    }
};

TEST_P(ConfiguratieTest, TheOtherComputersOrderStaysAndTheRowHeightIsKept) {
    AertsLast();
    WriteSettings(DemoSettings());
    passwords = {"demo"};
    StartProgram({"-d", kDemoBookName});
    ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
    Click(app::MainAction::Toetsen);
    TPuntenForm* sheet = OpenWindow<TPuntenForm>();
    ASSERT_NE(sheet, nullptr);
    SelectGroep(*sheet, kGroep);
    ASSERT_TRUE(StartsWith(CellText(*sheet, 2, 1), kAerts)) << CellText(*sheet, 2, 1);

    OtherComputerSortsByNumber();
    const std::size_t told = prompts.History().size();

    // The window shows the other computer's order; the teacher changes only
    // the row height.
    const Shown first = OpenConfiguratie(kRowHeight);
    EXPECT_EQ(first.rowHeight, 20);
    EXPECT_EQ(first.sort, "Klasnummer");
    EXPECT_EQ(prompts.History().size(), told) << ::testing::PrintToString(prompts.Texts());

    // The program uses both: the sheet's pupils by class number once the
    // group is shown again, the mark-entry dialog's rows at the new height.
    const model::TConfiguratie& config = *model::GetScorelon()->Configuratie();
    EXPECT_EQ(config.LeerlingSort(), model::lsNummer);
    EXPECT_EQ(config.RowHeight(), kRowHeight);
    SelectGroep(*sheet, kAnderGroep);
    SelectGroep(*sheet, kGroep);
    EXPECT_FALSE(StartsWith(CellText(*sheet, 2, 1), kAerts)) << CellText(*sheet, 2, 1);
    EXPECT_TRUE(StartsWith(CellText(*sheet, 2, 20), kAerts)) << CellText(*sheet, 2, 20);
    EXPECT_EQ(MarkEntryRowHeight(*sheet), kRowHeight);

    // After a restart the window shows both again.
    sheet->close();
    passwords = {"demo"};
    RestartProgram({"-d", kDemoBookName});
    ASSERT_TRUE(ProgramRunning());
    const std::size_t toldBefore = prompts.History().size();
    const Shown again = OpenConfiguratie();
    EXPECT_EQ(again.rowHeight, kRowHeight);
    EXPECT_EQ(again.sort, "Klasnummer");
    EXPECT_EQ(prompts.History().size(), toldBefore) << ::testing::PrintToString(prompts.Texts());
    EXPECT_EQ(StopProgram(), 0);

    ReadBack(kDemoBookID, [](model::TScorelon& book) {
        EXPECT_EQ(book.Configuratie()->LeerlingSort(), model::lsNummer);
        EXPECT_EQ(book.Configuratie()->RowHeight(), kRowHeight);
    });
}

// The window was open when the other computer stored its order: it shows
// "Naam" as it read it, the teacher changes only the row height and closes.
// The other computer's order stays on the website, the row height is stored
// beside it, and the program, and the window opened again, show both.
TEST_P(ConfiguratieTest, AnOrderStoredElsewhereWhileTheWindowIsOpenStays) {
    WriteSettings(DemoSettings());
    passwords = {"demo"};
    StartProgram({"-d", kDemoBookName});
    ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
    const std::size_t told = prompts.History().size();

    const Shown first = OpenConfiguratie(kRowHeight, [this] { OtherComputerSortsByNumber(); });
    EXPECT_EQ(first.sort, "Naam");
    EXPECT_EQ(prompts.History().size(), told) << ::testing::PrintToString(prompts.Texts());
    const model::TConfiguratie& config = *model::GetScorelon()->Configuratie();
    EXPECT_EQ(config.LeerlingSort(), model::lsNummer) << "the program uses the stored order";
    EXPECT_EQ(config.RowHeight(), kRowHeight);
    const Shown again = OpenConfiguratie();
    EXPECT_EQ(again.rowHeight, kRowHeight);
    EXPECT_EQ(again.sort, "Klasnummer");
    EXPECT_EQ(StopProgram(), 0);

    ReadBack(kDemoBookID, [](model::TScorelon& book) {
        EXPECT_EQ(book.Configuratie()->LeerlingSort(), model::lsNummer);
        EXPECT_EQ(book.Configuratie()->RowHeight(), kRowHeight);
    });
}

INSTANTIATE_TEST_SUITE_P(Locales, ConfiguratieTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace scenario::configuratie

// One computer, through the assembled program. The teacher stored the pupil
// order "Klasnummer" and row height 30 in the demo grade book earlier; the
// book has no colour stored for "Punt voor op rapport doorgestuurd" (a book an
// older program made), so opening it shows the default colour. The teacher
// enters a mark in the grade sheet, which leaves the book's use-count stamp
// for the next save of the whole book, then synchronises, and ends the
// program. The synchronisation's save and the save at exit send the stamp
// and nothing of the configuration: the website keeps the order and the row
// height, the sheet keeps showing them, and no colour is written.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/windows/mainform.h"
#include "gradesheet/entry/ingavepuntenform.h"
#include "gradesheet/pupils/leerlingform.h"
#include "gradesheet/synchro/synchronizeform.h"
#include "gradesheet/synchro/synchronizepresenter.h"
#include "gradesheet/window/puntenform.h"
#include "model/configuratie.h"
#include "model/scorelon.h"
#include "opf/object.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"

namespace scenario::storedsettings {
namespace {

using fakesite::Json;
using gradesheet::SheetAction;
using gradesheet::TPuntenForm;

constexpr const char* kGroep = "5A Wiskunde";
constexpr const char* kAnderGroep = "5A Latijn";
constexpr const char* kToets = "T2";
/// The first pupil of 5A Wiskunde by name; given the last class number, so
/// that the order by number differs from the order by name.
constexpr const char* kAerts = "Aerts";
constexpr int kAertsByNumber = 20;
constexpr int kRowHeight = 30;

bool StartsWith(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
}

class StoredSettingsTest : public LocaleScenarioTest {
protected:
    /// The demo book as the teacher left it on the website: "Klasnummer",
    /// row height 30, no colour stored for "TRIM2"; Aerts Lotte has class
    /// number 21 in 5A Wiskunde.
    void StoredBook() {
        std::vector<Json> books = site.Records("scorelon");
        for (Json& book : books) {
            if (book["ID"] != kDemoBookID) continue;
            book["LeerlingSort"] = 1;
            book["RowHeight"] = kRowHeight;
        }
        site.SetRecords("scorelon", books);
        std::vector<Json> parameters = site.Records("ScorelonParameter");
        std::erase_if(parameters, [](const Json& p) { return Trim2(p); });
        site.SetRecords("ScorelonParameter", parameters);
        std::vector<Json> leden = site.Records("ScorelonLid");
        for (Json& lid : leden)
            if (lid["GroepID"] == 101 && lid["KlasNummer"] == 1) lid["KlasNummer"] = 21;
        site.SetRecords("ScorelonLid", leden);
    }

    static bool Trim2(const Json& parameter) {
        return parameter.value("ParameterType", "") == "KLEUR" &&
               parameter.value("Code", "") == "TRIM2";
    }

    /// What the sheet shows of the stored settings: Aerts by class number,
    /// and the mark-entry dialog's rows at the stored height.
    void SheetShowsTheStoredSettings(TPuntenForm& sheet) {
        SelectGroep(sheet, kAnderGroep);
        SelectGroep(sheet, kGroep);
        EXPECT_FALSE(StartsWith(CellText(sheet, 2, 1), kAerts)) << CellText(sheet, 2, 1);
        EXPECT_TRUE(StartsWith(CellText(sheet, 2, kAertsByNumber), kAerts))
            << CellText(sheet, 2, kAertsByNumber);
        int height = 0;
        ClickCell(sheet, ColumnOf(sheet, kToets), 1);
        AnswerModal<gradesheet::TIngavePuntenForm>(
            [&height](gradesheet::TIngavePuntenForm& dialog) {
                height = dialog.Grid()->verticalHeader()->defaultSectionSize();
                dialog.CancelButton()->click();
            });
        Trigger(sheet.Action(SheetAction::IngavePunten));
        EXPECT_EQ(height, kRowHeight);
    }

    /// The writes the website got since the last ClearRequests that touch
    /// the configuration: a colour, or the book's record with anything but
    /// the empty use-count stamp.
    std::vector<std::string> ConfigurationWrites() const {
        std::vector<std::string> writes;
        for (const fakesite::RecordedRequest& request : site.Requests()) {
            if (request.method == "GET" || request.path.find("/REST/") == std::string::npos)
                continue;
            const bool colour = request.path.find("/REST/ScorelonParameter") != std::string::npos;
            const bool book = request.path.find("/REST/scorelon/") != std::string::npos &&
                              Json::parse(request.body.empty() ? "{}" : request.body, nullptr,
                                          false) != Json::object();
            if (colour || book)
                writes.push_back(request.method + " " + request.path + " " + request.body);
        }
        return writes;
    }
};

TEST_P(StoredSettingsTest, TheStoredOrderAndRowHeightSurviveTheSavesAfterAMark) {
    StoredBook();
    WriteSettings(DemoSettings());
    passwords = {"demo"};
    StartProgram({"-d", kDemoBookName});
    ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
    const model::TConfiguratie& config = *model::GetScorelon()->Configuratie();
    EXPECT_EQ(config.KleurDoorgestuurd(), 0x808000) << "the default colour is shown";
    EXPECT_FALSE(config.Dirty());
    site.ClearRequests();

    // A mark, saved at once; the stamp waits for the next save of the book.
    Trigger(MainForm().Action(app::MainAction::Toetsen));
    TPuntenForm* sheet = OpenWindow<TPuntenForm>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(SelectGroep(*sheet, kGroep));
    EXPECT_TRUE(StartsWith(CellText(*sheet, 2, kAertsByNumber), kAerts))
        << CellText(*sheet, 2, kAertsByNumber);
    const int col = ColumnOf(*sheet, kToets);
    ASSERT_GE(col, 0);
    ClickCell(*sheet, col, 1);
    AnswerModal<gradesheet::TIngavePuntenForm>(
        [](gradesheet::TIngavePuntenForm& dialog) { TypeOtherMark(dialog); });
    Trigger(sheet->Action(SheetAction::IngavePunten));
    ASSERT_EQ(model::GetScorelon()->ObjectState(), opf::posUpdate) << "no stamp to save";

    // The synchronisation: the demo book has every group the administration
    // offers, so its first step saves the whole book.
    Trigger(MainForm().Action(app::MainAction::Leerlingen));
    gradesheet::TLeerlingForm* pupils = OpenWindow<gradesheet::TLeerlingForm>();
    ASSERT_NE(pupils, nullptr);
    bool saved = false;
    WhenSynchronizePrepared(
        [&saved](gradesheet::TSynchronizeForm& form) {
            form.SynchronizeButton().click();
            saved = form.Presenter().CurrentPage() ==
                    gradesheet::SynchronizePresenter::Page::Leerlingen;
        },
        LeftOpen::IsCancelled);
    Trigger(pupils->Action(gradesheet::LeerlingAction::GroepSync));
    ASSERT_TRUE(saved);
    EXPECT_EQ(model::GetScorelon()->ObjectState(), opf::posClean) << "the stamp was saved";
    pupils->close();
    EXPECT_EQ(config.LeerlingSort(), model::lsNummer);
    EXPECT_EQ(config.RowHeight(), kRowHeight);
    SheetShowsTheStoredSettings(*sheet);

    // Another mark a few minutes later (a stamp of its own), and the save at exit.
    clock.Advance(5.0 / (24 * 60));
    ClickCell(*sheet, col, 1);
    AnswerModal<gradesheet::TIngavePuntenForm>(
        [](gradesheet::TIngavePuntenForm& dialog) { TypeOtherMark(dialog); });
    Trigger(sheet->Action(SheetAction::IngavePunten));
    ASSERT_EQ(model::GetScorelon()->ObjectState(), opf::posUpdate) << "no stamp to save";
    sheet->close();
    EXPECT_EQ(StopProgram(), 0) << ::testing::PrintToString(prompts.Texts());

    EXPECT_EQ(ConfigurationWrites(), std::vector<std::string>{});
    for (const Json& parameter : site.Records("ScorelonParameter"))
        EXPECT_FALSE(Trim2(parameter)) << parameter.dump();
    const Json book = site.FindRecord("scorelon", kDemoBookID).value();
    EXPECT_EQ(book["Naam"], kDemoBookName);
    ReadBack(kDemoBookID, [](model::TScorelon& read) {
        EXPECT_EQ(read.Configuratie()->LeerlingSort(), model::lsNummer);
        EXPECT_EQ(read.Configuratie()->RowHeight(), kRowHeight);
    });
}

INSTANTIATE_TEST_SUITE_P(Locales, StoredSettingsTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace scenario::storedsettings

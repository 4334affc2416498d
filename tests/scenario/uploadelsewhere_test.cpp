// Report marks through the assembled program while the other computer
// changes the book: the teacher gives a pupil 7,25 on T1, makes the report
// columns with P1 over T1 and opens "Naar rapport", which shows 36,25. The
// other computer (played by the test on the website's records) changes that
// mark to 3 and makes P1 unsent. "Punten zenden" sends nothing: the window
// shows 15, what the book now gives, and asks to send again; P1 stays
// unsent. The second press sends 15 and stores P1 as sent; the sheet shows 3.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/windows/mainform.h"
#include "gradesheet/entry/ingavepuntenform.h"
#include "gradesheet/sheet/displaylid.h"
#include "gradesheet/sheet/puntengridmediator.h"
#include "gradesheet/sheet/puntengridview.h"
#include "gradesheet/upload/displayupload.h"
#include "gradesheet/upload/uploadpuntenform.h"
#include "gradesheet/views/objectlistmodel.h"
#include "gradesheet/window/puntenform.h"
#include "model/berekentoets.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/punt.h"
#include "model/puntvalue.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "opf/fixed.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"
#include "support/othercomputer.h"

namespace scenario::uploadelsewhere {
namespace {

using fakesite::Json;
using gradesheet::SheetAction;

constexpr const char* kGroep = "5A Wiskunde";
const char* const kChanged =
    "De punten zijn niet doorgestuurd: de punten waarop ze steunen, werden intussen op een "
    "andere computer gewijzigd. Het venster toont nu de punten zoals de website ze geeft, voor: ";

/// The user's text of a mark ("7,25" on a Dutch desktop).
std::string Shown(const char* value) { return model::PuntToStr(opf::Fixed::Parse(value)); }

/// The percentage the upload window's grid shows for the pupil ("?" when
/// the pupil has no row), and the pupil's career.
std::string WindowShows(gradesheet::TUploadPuntenForm& window, std::int64_t pupilID,
                        std::int64_t* loopbaan = nullptr) {
    gradesheet::TObjectListModel& grid = window.GridModel();
    for (int r = 0; r < grid.rowCount(); ++r) {
        auto* row = dynamic_cast<gradesheet::TDisplayUploadPunt*>(grid.ObjectAt(r));
        if (!row || row->Lid()->Leerling()->GetID() != pupilID) continue;
        if (loopbaan) *loopbaan = row->Lid()->LB_ID();
        return grid.data(grid.index(r, 3), Qt::DisplayRole).toString().toStdString();
    }
    return "?";
}

TEST_P(LocaleScenarioTest, TheReportGetsWhatTheBookHoldsWhenItIsSent) {
    WriteSettings(DemoSettings());
    passwords = {"demo"};
    StartProgram({"-d", kDemoBookName});
    ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
    Trigger(MainForm().Action(app::MainAction::Toetsen));
    gradesheet::TPuntenForm* sheet = OpenWindow<gradesheet::TPuntenForm>();
    ASSERT_NE(sheet, nullptr);
    SelectGroep(*sheet, kGroep);

    // 7,25 of 20 on T1 for the pupil of the first row.
    const std::string pupil = CellText(*sheet, 2, 1);
    const model::TLeerling& leerling = *sheet->Grid()->Mediator()->Leden()->Items(0)->Leerling();
    const std::int64_t pupilID = leerling.GetID();
    const std::string named = leerling.Voornaam() + " " + leerling.Naam();
    const int t1 = ColumnOf(*sheet, "T1");
    ASSERT_GE(t1, 0);
    const std::int64_t t1ID = sheet->Grid()->Mediator()->GetColumnToets(t1)->GetID();
    ClickCell(*sheet, t1, 1);
    AnswerModal<gradesheet::TIngavePuntenForm>(
        [&](gradesheet::TIngavePuntenForm& dialog) { TypeMark(dialog, pupilID, Shown("7.25")); });
    Trigger(sheet->Action(SheetAction::IngavePunten));
    const int p1 = MakeP1Over(*sheet, "T1");
    ASSERT_GE(p1, 0);
    const std::int64_t p1ID = sheet->Grid()->Mediator()->GetColumnToets(p1)->GetID();
    std::int64_t markID = 0;
    for (const Json& mark : site.Records("ScorelonPunt"))
        if (mark.value("ToetsID", std::int64_t{0}) == t1ID &&
            mark.value("PersoonID", std::int64_t{0}) == pupilID)
            markID = mark.value("ID", std::int64_t{0});
    ASSERT_NE(markID, 0);

    // "Naar rapport": the other computer changes the mark while it is open.
    ClickCell(*sheet, p1, 1);
    const std::size_t shownBefore = prompts.Texts().size();
    prompts.AnswerChoose(0).AnswerChoose(0);
    std::string first;
    std::int64_t loopbaan = -1;
    std::string afterFirstPress;
    std::size_t callsAfterFirstPress = 99;
    int flagsAfterFirstPress = -1;
    std::vector<std::string> told;
    AnswerModal<gradesheet::TUploadPuntenForm>([&](gradesheet::TUploadPuntenForm& window) {
        QTreeView& tree = window.Tree();
        tree.setCurrentIndex(tree.model()->index(0, 0));
        QTest::keyClick(&tree, Qt::Key_Return);
        window.Pages().setCurrentIndex(1);
        ASSERT_EQ(window.Pages().currentIndex(), 1);
        first = WindowShows(window, pupilID, &loopbaan);

        testsupport::OtherComputerChanges(site, "ScorelonPunt", markID,
                                          [](Json& r) { r["Numeriek"] = 3; });
        testsupport::OtherComputerChanges(site, "scorelontoets", p1ID,
                                          [](Json& r) { r["Flags"] = 0; });
        window.UploadButton().click();
        afterFirstPress = WindowShows(window, pupilID);
        callsAfterFirstPress = site.RapportPuntenCalls().size();
        flagsAfterFirstPress = site.FindRecord("scorelontoets", p1ID)->value("Flags", -1);
        told = prompts.Texts();
        window.UploadButton().click();
    });
    Trigger(sheet->Action(SheetAction::UploadPunten));
    EXPECT_TRUE(OpenWindows<gradesheet::TUploadPuntenForm>().empty()) << "sent: the window closed";

    EXPECT_EQ(first, Shown("36.25"));
    EXPECT_EQ(callsAfterFirstPress, 0u) << "nothing old is sent";
    EXPECT_EQ(afterFirstPress, Shown("15")) << "the window shows what the book now gives";
    EXPECT_EQ(flagsAfterFirstPress & 1, 0) << "the other computer's unsend stays";
    ASSERT_EQ(told.size(), shownBefore + 2) << ::testing::PrintToString(told);
    EXPECT_EQ(told.back().rfind(kChanged + named, 0), 0u) << told.back();
    EXPECT_EQ(prompts.Texts().back(), "De punten zijn correct doorgestuurd.");

    // The second press sent what the book gives now; the sheet shows it.
    const std::vector<Json> calls = site.RapportPuntenCalls();
    ASSERT_EQ(calls.size(), 1u);
    bool found = false;
    for (const Json& mark : calls[0])
        if (mark.value("LoopbaanID", std::int64_t{0}) == loopbaan) {
            found = true;
            EXPECT_EQ(mark["Punt"].get<double>(), 15);
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(CellText(*sheet, t1, RowOf(*sheet, pupil)), "3");
    EXPECT_EQ(CellText(*sheet, p1, RowOf(*sheet, pupil)), "3");

    Trigger(sheet->Action(SheetAction::Exit));
    EXPECT_EQ(StopProgram(), 0);

    // The website holds P1 as sent, over the other computer's copy.
    ReadBack(kDemoBookID, [&](model::TScorelon& book) {
        model::TBerekenToets* rapport = nullptr;
        const model::TBasePunt* mark = nullptr;
        for (model::TGroep* groep : book.Groepen()) {
            if (groep->Omschrijving() != kGroep) continue;
            for (model::TBaseToets* toets : groep->Toetsen())
                if (toets->Code() == "P1") rapport = dynamic_cast<model::TBerekenToets*>(toets);
            for (const model::TBasePunt* punt : groep->Punten())
                if (punt->Toets() && punt->Toets()->GetID() == t1ID && punt->Leerling() &&
                    punt->Leerling()->GetID() == pupilID)
                    mark = punt;
        }
        ASSERT_NE(rapport, nullptr);
        EXPECT_TRUE(rapport->Doorgestuurd());
        ASSERT_NE(mark, nullptr);
        ASSERT_NE(mark->Value(), nullptr);
        EXPECT_EQ(mark->Value()->GetAsFloat(), opf::Fixed(3));
    });
}

}  // namespace
}  // namespace scenario::uploadelsewhere

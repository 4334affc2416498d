// Report marks through the assembled program while the website restarts: the
// teacher makes the report columns of the subject, lets P1 take T1, opens
// "Naar rapport", types a value and a comment, and the website forgets its
// sessions before "Punten zenden". The send is refused; "Punten opnieuw
// doorsturen" logs in again and the marks arrive, with what was typed and
// the percentages as the window showed them.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include <cstdint>
#include <string>
#include <vector>

#include "app/windows/mainform.h"
#include "gradesheet/entry/ingavepuntenform.h"
#include "gradesheet/entry/mediatoringavepuntenpresenter.h"
#include "gradesheet/sheet/displaylid.h"
#include "gradesheet/sheet/displaypunteningave.h"
#include "gradesheet/sheet/puntengridmediator.h"
#include "gradesheet/sheet/puntengridview.h"
#include "gradesheet/upload/displayupload.h"
#include "gradesheet/upload/uploadpuntenform.h"
#include "gradesheet/views/objectlistmodel.h"
#include "gradesheet/window/puntenform.h"
#include "model/berekentoets.h"
#include "model/bron.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "opf/fixed.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"

namespace scenario::uploadretry {
namespace {

using fakesite::Json;
using gradesheet::SheetAction;

constexpr const char* kGroep = "5A Wiskunde";

/// The user's text of a mark ("8,3" on a Dutch desktop).
std::string Shown(const char* value) { return model::PuntToStr(opf::Fixed::Parse(value)); }

/// The mark of the career in the call the website stored.
Json SentFor(const Json& call, std::int64_t loopbaan) {
    for (const Json& mark : call)
        if (mark.value("LoopbaanID", std::int64_t{-1}) == loopbaan) return mark;
    return Json();
}

/// What the teacher saw and typed in the upload window.
struct Typed {
    std::int64_t loopbaan = 0;       ///< the pupil with 8,3 on T1
    std::string shown;               ///< the percentage the window showed for them
    std::int64_t otherLoopbaan = 0;  ///< the pupil whose value and comment were typed
};

/// Chooses WIS for 5A, goes to the marks page, types 55 and a comment for
/// another pupil, lets the website forget its sessions and presses "Punten
/// overbrengen" (the scripted prompts confirm and retry).
void SendWhileTheWebsiteRestarts(gradesheet::TUploadPuntenForm& window, std::int64_t pupilID,
                                 fakesite::FakeSite& site, Typed& typed) {
    QTreeView& tree = window.Tree();
    const QModelIndex wis = tree.model()->index(0, 0);
    ASSERT_EQ(wis.data().toString(), "WIS Wiskunde");
    tree.setCurrentIndex(wis);
    QTest::keyClick(&tree, Qt::Key_Return);
    window.Pages().setCurrentIndex(1);
    ASSERT_EQ(window.Pages().currentIndex(), 1) << "WIS chosen: the marks page opens";

    gradesheet::TObjectListModel& grid = window.GridModel();
    int other = -1;
    for (int r = 0; r < grid.rowCount(); ++r) {
        auto* row = dynamic_cast<gradesheet::TDisplayUploadPunt*>(grid.ObjectAt(r));
        ASSERT_NE(row, nullptr);
        if (row->Lid()->Leerling()->GetID() == pupilID) {
            typed.loopbaan = row->Lid()->LB_ID();
            typed.shown = grid.data(grid.index(r, 3), Qt::DisplayRole).toString().toStdString();
        } else if (other < 0) {
            other = r;
            typed.otherLoopbaan = row->Lid()->LB_ID();
        }
    }
    ASSERT_GE(other, 0);
    ASSERT_TRUE(grid.setData(grid.index(other, 3), "55", Qt::EditRole));
    ASSERT_TRUE(grid.setData(grid.index(other, 4), "Goed gewerkt", Qt::EditRole));

    site.ExpireSessions();
    window.UploadButton().click();
}

TEST_P(LocaleScenarioTest, ReportMarksArriveAfterTheWebsiteForgotTheSession) {
    WriteSettings(DemoSettings());
    passwords = {"demo"};
    StartProgram({"-d", kDemoBookName});
    ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
    Trigger(MainForm().Action(app::MainAction::Toetsen));
    gradesheet::TPuntenForm* sheet = OpenWindow<gradesheet::TPuntenForm>();
    ASSERT_NE(sheet, nullptr);
    SelectGroep(*sheet, kGroep);

    // 8,3 of 20 on T1 for the pupil of the first row.
    const std::string pupil = CellText(*sheet, 2, 1);
    const std::int64_t pupilID = sheet->Grid()->Mediator()->Leden()->Items(0)->Leerling()->GetID();
    ClickCell(*sheet, ColumnOf(*sheet, "T1"), 1);
    AnswerModal<gradesheet::TIngavePuntenForm>(
        [&](gradesheet::TIngavePuntenForm& dialog) { TypeMark(dialog, pupilID, Shown("8.3")); });
    Trigger(sheet->Action(SheetAction::IngavePunten));

    // The report columns of the subject; P1 takes T1.
    const int p1 = MakeP1Over(*sheet, "T1");
    ASSERT_GE(p1, 0);
    EXPECT_EQ(CellText(*sheet, p1, RowOf(*sheet, pupil)), Shown("8.3"));

    // "Naar rapport"; the website restarts before the send.
    ClickCell(*sheet, p1, 1);
    const int dialogsBefore = loginDialogs;
    // "Punten zenden", "Punten opnieuw doorsturen", and "Later nog eens
    // proberen." should the retry fail as well.
    prompts.AnswerChoose(0).AnswerChoose(0).AnswerChoose(1);
    Typed typed;
    AnswerModal<gradesheet::TUploadPuntenForm>([&](gradesheet::TUploadPuntenForm& window) {
        SendWhileTheWebsiteRestarts(window, pupilID, site, typed);
    });
    Trigger(sheet->Action(SheetAction::UploadPunten));
    EXPECT_TRUE(OpenWindows<gradesheet::TUploadPuntenForm>().empty()) << "sent: the window closed";
    EXPECT_EQ(loginDialogs, dialogsBefore) << "the password of this run logs in again";
    EXPECT_EQ(prompts.Pending(), 1u) << "the first retry sent the marks";
    const std::vector<std::string> texts = prompts.Texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2],
              "Het doorsturen van de punten is mislukt.\nDe volgende foutboodschap werd "
              "ontvangen:\nNot logged in\nWat wilt u doen ?")
        << "the website's own words, without the web client's";
    EXPECT_EQ(texts.back(), "De punten zijn correct doorgestuurd.");

    // The website got the marks once, on the new session: the percentage
    // as the window showed it, the typed value and comment.
    EXPECT_EQ(typed.shown, Shown("41.5"));
    ASSERT_EQ(site.RapportPuntenCalls().size(), 1u);
    const Json call = site.RapportPuntenCalls()[0];
    const Json mark = SentFor(call, typed.loopbaan);
    ASSERT_TRUE(mark.is_object());
    EXPECT_EQ(mark["Punt"].get<double>(), 41.5);
    EXPECT_EQ(mark["VakonderdeelID"], 61);
    EXPECT_EQ(mark["PeriodeID"], 41);
    const Json other = SentFor(call, typed.otherLoopbaan);
    ASSERT_TRUE(other.is_object());
    EXPECT_EQ(other["Punt"].get<double>(), 55);
    EXPECT_EQ(other["Commentaar"], "Goed gewerkt");
    bool wire = false;
    for (const fakesite::RecordedRequest& request : site.Requests())
        if (request.body.find("SetRapportPunten") != std::string::npos &&
            request.body.find("\"Punt\":41.5,") != std::string::npos)
            wire = true;
    EXPECT_TRUE(wire) << "41.5 on the wire, without binary noise";

    Trigger(sheet->Action(SheetAction::Exit));
    EXPECT_EQ(StopProgram(), 0);

    // The website holds the column as sent, with the chosen subject part.
    ReadBack(kDemoBookID, [](model::TScorelon& book) {
        model::TBerekenToets* rapport = nullptr;
        for (model::TGroep* groep : book.Groepen()) {
            if (groep->Omschrijving() != kGroep) continue;
            for (model::TBaseToets* toets : groep->Toetsen())
                if (toets->Code() == "P1") rapport = dynamic_cast<model::TBerekenToets*>(toets);
        }
        ASSERT_NE(rapport, nullptr);
        EXPECT_TRUE(rapport->Doorgestuurd());
        rapport->VakOnderdeelBronnen().Read();
        ASSERT_EQ(rapport->VakOnderdeelBronnen().Count(), 1);
        EXPECT_EQ(rapport->VakOnderdeelBronnen().Items(0)->BronID(), 61);
    });
}

}  // namespace
}  // namespace scenario::uploadretry

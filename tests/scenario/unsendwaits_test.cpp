// A total whose "not sent" flag the website refused waits in the program
// (A) for a later save, while the other computer (B, played by the test on
// the website's records) changes that total's formula and maximum. The save
// at exit keeps B's formula and maximum and writes only A's own change, the
// flag, on top; "Naar rapport" on the total meanwhile computes from B's
// formula and maximum, and the total is stored as sent with them.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/windows/mainform.h"
#include "fakesite/failure.h"
#include "gradesheet/entry/ingavepuntenform.h"
#include "gradesheet/sheet/puntengridmediator.h"
#include "gradesheet/sheet/puntengridview.h"
#include "gradesheet/upload/uploadpuntenform.h"
#include "gradesheet/window/puntenform.h"
#include "model/berekentoets.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "opf/fixed.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"

namespace scenario::unsendwaits {
namespace {

using fakesite::Json;
using gradesheet::SheetAction;
using gradesheet::TPuntenForm;

constexpr const char* kGroep = "5A Wiskunde";
constexpr const char* kRefused = "De website weigert dit nu.";

std::string Shown(const char* value) { return model::PuntToStr(opf::Fixed::Parse(value)); }

class UnsendWaitsTest : public LocaleScenarioTest {
protected:
    /// Starts the program on the demo book, gives the first pupil 10 of 20
    /// in T1 and 8 of 10 in T2, makes P1 over T1 and sends it to the report
    /// (50 %). Then a mark in T1 makes P1 not sent while the website refuses
    /// the total's save: the flag waits in the program. B then makes P1
    /// 'T2' of 40, sent (`flagsOnB`) or not.
    void LeaveP1Waiting(int flagsOnB) {
        WriteSettings(DemoSettings());
        passwords = {"demo"};
        StartProgram({"-d", kDemoBookName});
        ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
        Trigger(MainForm().Action(app::MainAction::Toetsen));
        sheet = OpenWindow<TPuntenForm>();
        ASSERT_NE(sheet, nullptr);
        ASSERT_NO_FATAL_FAILURE(SelectGroep(*sheet, kGroep));
        const model::TLeerling& pupil = *sheet->Grid()->Mediator()->Leden()->Items(0)->Leerling();
        pupilID = pupil.GetID();
        administratie = pupil.LL_ID();
        ASSERT_NO_FATAL_FAILURE(Enter("T1", "10"));
        ASSERT_NO_FATAL_FAILURE(Enter("T2", "8"));
        ASSERT_GE(MakeP1Over(*sheet, "T1"), 0);
        p1 = sheet->Grid()->Mediator()->GetColumnToets(ColumnOf(*sheet, "P1"))->OIDAsInt64();
        ASSERT_EQ(SendP1(true), 50) << "10 of 20";
        ASSERT_EQ(P1OnTheWebsite().value("Flags", 0), 1);

        fakesite::Failure refused;
        refused.status = 409;
        refused.message = kRefused;
        refused.method = "PUT";
        refused.pathContains = "/REST/scorelontoets";
        site.Inject(refused);
        ASSERT_NO_FATAL_FAILURE(Enter("T1", "12"));
        ASSERT_EQ(P1OnTheWebsite().value("Flags", 0), 1) << "the flag was refused";
        ASSERT_NE(prompts.Texts().back().find("opnieuw doorgestuurd"), std::string::npos)
            << prompts.Texts().back();

        std::vector<Json> toetsen = site.Records("scorelontoets");
        for (Json& toets : toetsen) {
            if (toets.value("ID", std::int64_t{0}) != p1) continue;
            toets["Formule"] = "'T2'";
            toets["Maximum"] = 40;
            toets["Omschrijving"] = "Rapport van B";
            toets["Flags"] = flagsOnB;
        }
        site.SetRecords("scorelontoets", toetsen);
        site.ClearRequests();
    }

    /// Types the first pupil's mark in the column and confirms.
    void Enter(const std::string& code, const char* mark) {
        const int col = ColumnOf(*sheet, code);
        ASSERT_GE(col, 0) << code;
        ClickCell(*sheet, col, 1);
        AnswerModal<gradesheet::TIngavePuntenForm>(
            [&](gradesheet::TIngavePuntenForm& dialog) { TypeMark(dialog, pupilID, Shown(mark)); });
        Trigger(sheet->Action(SheetAction::IngavePunten));
    }

    /// "Naar rapport" on P1, the class's subject part chosen the first time
    /// (the window remembers it); answers the percentage sent for the first
    /// pupil (-1 when none was sent).
    int SendP1(bool choosePart = false) {
        const std::size_t calls = site.RapportPuntenCalls().size();
        ClickCell(*sheet, ColumnOf(*sheet, "P1"), 1);
        prompts.AnswerChoose(0);  // "Punten zenden"
        AnswerModal<gradesheet::TUploadPuntenForm>(
            [choosePart](gradesheet::TUploadPuntenForm& window) {
                if (choosePart) {
                    QTreeView& tree = window.Tree();
                    tree.setCurrentIndex(tree.model()->index(0, 0));
                    QTest::keyClick(&tree, Qt::Key_Return);
                }
                window.Pages().setCurrentIndex(1);
                window.UploadButton().click();
            });
        Trigger(sheet->Action(SheetAction::UploadPunten));
        if (site.RapportPuntenCalls().size() != calls + 1) return -1;
        const Json call = site.RapportPuntenCalls().back();
        for (const Json& mark : call)
            if (mark.value("LeerlingID", std::int64_t{0}) == administratie)
                return mark.value("Punt", -1);
        return -1;
    }

    Json P1OnTheWebsite() const { return site.FindRecord("scorelontoets", p1).value_or(Json()); }

    /// P1 as the website holds it, read into a fresh model.
    void ExpectP1Stored(bool doorgestuurd) {
        ReadBack(kDemoBookID, [&](model::TScorelon& book) {
            auto* stored = dynamic_cast<model::TBerekenToets*>(book.Groepen().FindToetsByID(p1));
            ASSERT_NE(stored, nullptr);
            EXPECT_EQ(stored->Formule(), "'T2'");
            EXPECT_EQ(stored->Maximum(), opf::Fixed(40));
            EXPECT_EQ(stored->Omschrijving(), "Rapport van B");
            EXPECT_EQ(stored->Doorgestuurd(), doorgestuurd);
        });
    }

    TPuntenForm* sheet = nullptr;
    std::int64_t pupilID = 0;
    std::int64_t administratie = 0;
    std::int64_t p1 = 0;
};

// B left P1 sent: the save at exit writes A's "not sent" over B's copy, B's
// formula, maximum and name kept.
TEST_P(UnsendWaitsTest, TheSaveAtExitPutsOnlyTheFlagOnTheOtherComputersTotal) {
    ASSERT_NO_FATAL_FAILURE(LeaveP1Waiting(1));
    Trigger(sheet->Action(SheetAction::Exit));
    EXPECT_EQ(StopProgram(), 0) << ::testing::PrintToString(prompts.Texts());
    ExpectP1Stored(false);
}

// B left P1 not sent, as its own window does after a new formula. "Naar
// rapport" on A sends 80 % (8 of 10 in T2, as B's formula has it, not 12 of
// 20 in T1 as A had it), and P1 is stored sent with B's formula and
// maximum, also after the exit.
TEST_P(UnsendWaitsTest, TheReportGetsWhatTheOtherComputersFormulaComputes) {
    ASSERT_NO_FATAL_FAILURE(LeaveP1Waiting(0));
    EXPECT_EQ(SendP1(), 80);
    EXPECT_EQ(P1OnTheWebsite().value("Flags", 0), 1);
    EXPECT_EQ(P1OnTheWebsite().value("Formule", ""), "'T2'");
    Trigger(sheet->Action(SheetAction::Exit));
    EXPECT_EQ(StopProgram(), 0) << ::testing::PrintToString(prompts.Texts());
    ExpectP1Stored(true);
}

INSTANTIATE_TEST_SUITE_P(Locales, UnsendWaitsTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace scenario::unsendwaits

// The grade book open on two computers, through the assembled program. The
// program here (A) read the book and keeps the sheet open; the other computer
// (B, played by the test on the website's records) changes the book; then the
// teacher on A goes on. The report gets the website's marks and the sent flag
// goes over B's copy of the column; a column B deleted leaves A's sheet once,
// told, and no mark is sent for it.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/windows/mainform.h"
#include "gradesheet/entry/ingavepuntenform.h"
#include "gradesheet/sheet/puntengridmediator.h"
#include "gradesheet/sheet/puntengridview.h"
#include "gradesheet/upload/uploadpuntenform.h"
#include "gradesheet/window/puntenform.h"
#include "model/berekentoets.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/puntlist.h"
#include "model/puntvalue.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "model/vak.h"
#include "opf/fixed.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"
#include "support/othercomputer.h"

namespace scenario::twocomputers {
namespace {

using fakesite::Json;
using gradesheet::SheetAction;

constexpr const char* kGroep = "5A Wiskunde";

std::string Shown(const char* value) { return model::PuntToStr(opf::Fixed::Parse(value)); }

std::int64_t IDOf(const Json& record) { return record.value("ID", std::int64_t{0}); }

/// The other computer changes the records of a resource that `which` picks.
void OtherComputer(fakesite::FakeSite& site, const std::string& resource,
                   const std::function<bool(const Json&)>& which,
                   const std::function<void(Json&)>& change) {
    std::vector<Json> records = site.Records(resource);
    for (Json& record : records)
        if (which(record)) change(record);
    site.SetRecords(resource, records);
}

using testsupport::OtherComputerDeletes;
using testsupport::OtherComputerMakes;

class TwoComputersTest : public LocaleScenarioTest {
protected:
    gradesheet::TPuntenForm* OpenSheet() {
        WriteSettings(DemoSettings());
        passwords = {"demo"};
        StartProgram({"-d", kDemoBookName});
        EXPECT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
        Trigger(MainForm().Action(app::MainAction::Toetsen));
        gradesheet::TPuntenForm* sheet = OpenWindow<gradesheet::TPuntenForm>();
        if (sheet) SelectGroep(*sheet, kGroep);
        return sheet;
    }

    std::int64_t ColumnID(gradesheet::TPuntenForm& sheet, const std::string& code) {
        const int col = ColumnOf(sheet, code);
        EXPECT_GE(col, 0) << code;
        return col < 0 ? 0 : sheet.Grid()->Mediator()->GetColumnToets(col)->OIDAsInt64();
    }
};

// P1 takes T1 and A shows 7,25 of 20 for the first pupil; B then gives that
// pupil 3 and renames P1. "Naar rapport" on A sends 15 %, the website's
// mark, and P1 is saved sent over B's copy, B's name kept.
TEST_P(TwoComputersTest, TheReportGetsTheWebsitesMarksAndTheSentFlagKeepsTheOtherCopy) {
    gradesheet::TPuntenForm* sheet = OpenSheet();
    ASSERT_NE(sheet, nullptr);
    const model::TLeerling& pupil = *sheet->Grid()->Mediator()->Leden()->Items(0)->Leerling();
    const std::int64_t pupilID = pupil.GetID();
    const std::int64_t administratie = pupil.LL_ID();
    ClickCell(*sheet, ColumnOf(*sheet, "T1"), 1);
    AnswerModal<gradesheet::TIngavePuntenForm>(
        [&](gradesheet::TIngavePuntenForm& dialog) { TypeMark(dialog, pupilID, Shown("7.25")); });
    Trigger(sheet->Action(SheetAction::IngavePunten));
    const int p1 = MakeP1Over(*sheet, "T1");
    ASSERT_GE(p1, 0);
    const std::int64_t t1 = ColumnID(*sheet, "T1");
    const std::int64_t p1ID = ColumnID(*sheet, "P1");

    OtherComputer(
        site, "ScorelonPunt",
        [&](const Json& mark) {
            return mark.value("ToetsID", std::int64_t{0}) == t1 &&
                   mark.value("PersoonID", std::int64_t{0}) == pupilID;
        },
        [](Json& mark) { mark["Numeriek"] = 3; });
    OtherComputer(
        site, "scorelontoets", [&](const Json& column) { return IDOf(column) == p1ID; },
        [](Json& column) { column["Omschrijving"] = "Rapport van B"; });

    ClickCell(*sheet, p1, 1);
    prompts.AnswerChoose(0);  // "Punten zenden"
    AnswerModal<gradesheet::TUploadPuntenForm>([](gradesheet::TUploadPuntenForm& window) {
        QTreeView& tree = window.Tree();
        tree.setCurrentIndex(tree.model()->index(0, 0));
        QTest::keyClick(&tree, Qt::Key_Return);
        window.Pages().setCurrentIndex(1);
        window.UploadButton().click();
    });
    Trigger(sheet->Action(SheetAction::UploadPunten));
    EXPECT_EQ(prompts.Texts().back(), "De punten zijn correct doorgestuurd.");
    EXPECT_EQ(CellText(*sheet, ColumnOf(*sheet, "T1"), 1), "3") << "A's sheet shows B's mark";

    ASSERT_EQ(site.RapportPuntenCalls().size(), 1u);
    const Json call = site.RapportPuntenCalls()[0];
    bool found = false;
    for (const Json& mark : call)
        if (mark.value("LeerlingID", std::int64_t{0}) == administratie) found = mark["Punt"] == 15;
    EXPECT_TRUE(found) << "3 of 20, as the website holds it: " << call.dump();
    Trigger(sheet->Action(SheetAction::Exit));
    EXPECT_EQ(StopProgram(), 0);
    ReadBack(kDemoBookID, [&](model::TScorelon& book) {
        model::TBaseToets* stored = book.Groepen().FindToetsByID(p1ID);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->Omschrijving(), "Rapport van B");
        EXPECT_TRUE(static_cast<model::TBerekenToets*>(stored)->Doorgestuurd());
    });
}

// B deleted T2 and its marks. Mark entry in T2 on A tells the teacher once,
// T2 leaves the grid, and no mark is sent; entering a mark in T1 goes on as
// usual, and the website keeps T1's mark and no T2.
TEST_P(TwoComputersTest, AColumnDeletedOnTheOtherComputerLeavesTheSheetOnce) {
    gradesheet::TPuntenForm* sheet = OpenSheet();
    ASSERT_NE(sheet, nullptr);
    const std::int64_t t2 = ColumnID(*sheet, "T2");
    OtherComputerDeletes(site, "scorelontoets", [&](const Json& c) { return IDOf(c) == t2; });
    OtherComputerDeletes(site, "ScorelonPunt", [&](const Json& mark) {
        return mark.value("ToetsID", std::int64_t{0}) == t2;
    });
    site.ClearRequests();
    const std::size_t told = prompts.Texts().size();

    ClickCell(*sheet, ColumnOf(*sheet, "T2"), 1);
    Trigger(sheet->Action(SheetAction::IngavePunten));
    EXPECT_TRUE(OpenWindows<gradesheet::TIngavePuntenForm>().empty());
    EXPECT_LT(ColumnOf(*sheet, "T2"), 0) << "T2 left the grid";
    ASSERT_EQ(prompts.Texts().size(), told + 1);
    EXPECT_EQ(prompts.Texts().back().rfind("Deze kolom staat niet meer op de website", 0), 0u);
    for (const fakesite::RecordedRequest& request : site.Requests())
        EXPECT_EQ(request.method, "GET") << request.path;

    ClickCell(*sheet, ColumnOf(*sheet, "T1"), 1);
    AnswerModal<gradesheet::TIngavePuntenForm>(
        [](gradesheet::TIngavePuntenForm& dialog) { TypeOtherMark(dialog); });
    Trigger(sheet->Action(SheetAction::IngavePunten));
    EXPECT_EQ(prompts.Texts().size(), told + 1) << "told once";
    const std::string mark = CellText(*sheet, ColumnOf(*sheet, "T1"), 1);
    Trigger(sheet->Action(SheetAction::Exit));
    EXPECT_EQ(StopProgram(), 0);
    ReadBack(kDemoBookID,
             [&](model::TScorelon& book) { EXPECT_EQ(book.Groepen().FindToetsByID(t2), nullptr); });
    EXPECT_FALSE(mark.empty());
}

// B deletes T2 while A's teacher types a mark in it. OK cannot save it: the
// dialog closes instead of offering a retry that would fail the same way,
// the teacher is told once, T2 leaves the grid, and nothing of T2 is left on
// the website.
TEST_P(TwoComputersTest, AColumnDeletedWhileItsMarksAreTypedEndsTheDialogOnceTold) {
    gradesheet::TPuntenForm* sheet = OpenSheet();
    ASSERT_NE(sheet, nullptr);
    const std::int64_t t2 = ColumnID(*sheet, "T2");
    const std::size_t told = prompts.Texts().size();
    ClickCell(*sheet, ColumnOf(*sheet, "T2"), 1);
    AnswerModal<gradesheet::TIngavePuntenForm>([&](gradesheet::TIngavePuntenForm& dialog) {
        OtherComputerDeletes(site, "scorelontoets", [&](const Json& c) { return IDOf(c) == t2; });
        OtherComputerDeletes(site, "ScorelonPunt", [&](const Json& mark) {
            return mark.value("ToetsID", std::int64_t{0}) == t2;
        });
        TypeOtherMark(dialog);
    });
    Trigger(sheet->Action(SheetAction::IngavePunten));

    EXPECT_TRUE(OpenWindows<gradesheet::TIngavePuntenForm>().empty());
    EXPECT_LT(ColumnOf(*sheet, "T2"), 0) << "T2 left the grid";
    ASSERT_EQ(prompts.Texts().size(), told + 1) << ::testing::PrintToString(prompts.Texts());
    EXPECT_EQ(prompts.Texts().back().rfind("Deze kolom staat niet meer op de website", 0), 0u);
    Trigger(sheet->Action(SheetAction::Exit));
    EXPECT_EQ(StopProgram(), 0);
    for (const Json& mark : site.Records("ScorelonPunt"))
        EXPECT_NE(mark.value("ToetsID", std::int64_t{0}), t2);
    EXPECT_FALSE(site.FindRecord("scorelontoets", t2).has_value());
}

// B made a new subject sheet with a column and a mark in A's group. Mark
// entry in T1, in A's own subject, opens and saves A's mark; A's sheet gets
// B's subject as a tab; the website, read into a fresh model, holds both.
TEST_P(TwoComputersTest, ASubjectSheetMadeOnTheOtherComputerIsTakenInAtMarkEntry) {
    gradesheet::TPuntenForm* sheet = OpenSheet();
    ASSERT_NE(sheet, nullptr);
    const int tabs = sheet->VakTabs()->count();
    const model::TLeerling& pupil = *sheet->Grid()->Mediator()->Leden()->Items(0)->Leerling();
    const std::int64_t pupilID = pupil.GetID();
    const std::int64_t t1 = ColumnID(*sheet, "T1");
    const Json t1Record = *site.FindRecord("scorelontoets", t1);
    const std::int64_t fysica = OtherComputerMakes(
        site, "scorelonvak", *site.FindRecord("scorelonvak", t1Record.value("VakID", 0)),
        [](Json& vak) {
            vak["Naam"] = "Fysica";
            vak["Code"] = "FYS";
        });
    const std::int64_t f1 = OtherComputerMakes(site, "scorelontoets", t1Record, [&](Json& column) {
        column["VakID"] = fysica;
        column["Code"] = "F1";
    });
    Json mark;
    for (const Json& record : site.Records("ScorelonPunt"))
        if (record.value("ToetsID", std::int64_t{0}) == t1) mark = record;
    OtherComputerMakes(site, "ScorelonPunt", mark, [&](Json& made) {
        made["ToetsID"] = f1;
        made["PersoonID"] = pupilID;
        made["Numeriek"] = 6;
    });
    const std::size_t told = prompts.Texts().size();

    ClickCell(*sheet, ColumnOf(*sheet, "T1"), 1);
    AnswerModal<gradesheet::TIngavePuntenForm>(
        [&](gradesheet::TIngavePuntenForm& dialog) { TypeMark(dialog, pupilID, Shown("7.5")); });
    Trigger(sheet->Action(SheetAction::IngavePunten));

    EXPECT_EQ(prompts.Texts().size(), told) << ::testing::PrintToString(prompts.Texts());
    EXPECT_EQ(sheet->VakTabs()->count(), tabs + 1) << "B's subject sheet is A's too";
    EXPECT_EQ(CellText(*sheet, ColumnOf(*sheet, "T1"), 1), Shown("7.5"));
    InEventLoop([&] { sheet->VakTabs()->setCurrentIndex(sheet->VakTabs()->count() - 1); });
    ASSERT_GE(ColumnOf(*sheet, "F1"), 0) << "B's column shows in B's subject sheet";
    EXPECT_EQ(CellText(*sheet, ColumnOf(*sheet, "F1"), 1), Shown("6"));
    Trigger(sheet->Action(SheetAction::Exit));
    EXPECT_EQ(StopProgram(), 0);
    ReadBack(kDemoBookID, [&](model::TScorelon& book) {
        model::TBaseToets* column = book.Groepen().FindToetsByID(f1);
        ASSERT_NE(column, nullptr);
        ASSERT_NE(column->Vak(), nullptr);
        EXPECT_EQ(column->Vak()->Naam(), "Fysica");
        std::vector<std::string> marks;
        for (model::TBasePunt* punt : book.Punten())
            if (punt->Leerling() && punt->Leerling()->GetID() == pupilID &&
                (punt->Toets() == column || punt->Toets()->OIDAsInt64() == t1))
                marks.push_back(punt->Toets()->Code() + " " + punt->GetValue()->GetAsString());
        std::sort(marks.begin(), marks.end());
        EXPECT_EQ(marks, (std::vector<std::string>{"F1 6", "T1 7.5"}));
    });
}

INSTANTIATE_TEST_SUITE_P(Locales, TwoComputersTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace scenario::twocomputers

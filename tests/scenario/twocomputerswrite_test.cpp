// The grade book open on two computers, through the assembled program: what
// the grade sheet deletes and saves. The program here (A) read the book and
// keeps the sheet open; the other computer (B, played by the test on the
// website's records) changes the book; then the teacher on A deletes a
// column or a subject sheet, or saves a mark. The website, read back into a
// fresh model, keeps B's work, holds no mark naming a deleted column, no
// column naming a deleted subject, and one mark per pupil and column.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabBar>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/windows/mainform.h"
#include "gradesheet/columns/ingavetoetsform.h"
#include "gradesheet/entry/ingavepuntenform.h"
#include "gradesheet/sheet/puntengridmediator.h"
#include "gradesheet/sheet/puntengridview.h"
#include "gradesheet/window/puntenform.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/puntvalue.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "model/vak.h"
#include "opf/fixed.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"
#include "support/othercomputer.h"

namespace scenario::twocomputerswrite {
namespace {

using fakesite::Json;
using gradesheet::SheetAction;

constexpr const char* kGroep = "5A Wiskunde";
constexpr std::int64_t kGroepID = 101;
constexpr std::int64_t kWiskunde = 201;
constexpr std::int64_t kT1 = 401;
constexpr std::int64_t kTot = 405;

std::int64_t IDOf(const Json& record) { return record.value("ID", std::int64_t{0}); }

class TwoComputersWriteTest : public LocaleScenarioTest {
protected:
    /// A record like `like`, without its ID, changed, stored as another
    /// computer stores it. Answers its ID.
    std::int64_t Make(const std::string& resource, Json like,
                      const std::function<void(Json&)>& change) {
        return testsupport::OtherComputerMakes(site, resource, std::move(like), change);
    }
    /// A column of the group's subject, like T1 without marks.
    std::int64_t MakeColumn(const std::string& code) {
        return Make("scorelontoets", *site.FindRecord("scorelontoets", kT1),
                    [&](Json& r) { r["Code"] = code; });
    }
    std::int64_t MakeMark(std::int64_t toets, std::int64_t pupil, double value) {
        return site.AddRecord("ScorelonPunt", Json{{"ToetsID", toets},
                                                   {"PersoonID", pupil},
                                                   {"Numeriek", value},
                                                   {"EmptyValue", false},
                                                   {"ScorelonID", kDemoBookID}});
    }
    std::vector<Json> MarksOn(std::int64_t toets, std::int64_t pupil = 0) {
        std::vector<Json> found;
        for (const Json& mark : site.Records("ScorelonPunt"))
            if (mark.value("ToetsID", std::int64_t{0}) == toets &&
                (pupil == 0 || mark.value("PersoonID", std::int64_t{0}) == pupil))
                found.push_back(mark);
        return found;
    }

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

    void Delete(gradesheet::TPuntenForm& sheet, const std::string& code) {
        ClickCell(sheet, ColumnOf(sheet, code), 1);
        Trigger(sheet.Action(SheetAction::DeleteToets));
    }

    /// Every column of the book read back names a subject of its group and
    /// every mark a column: the book opens on every computer.
    static void EveryRecordPlaced(model::TScorelon& book) {
        for (model::TGroep* groep : book.Groepen())
            for (model::TBaseToets* toets : groep->Toetsen()) {
                ASSERT_NE(toets->Vak(), nullptr) << toets->Code();
                EXPECT_TRUE(groep->Vakken().Contains(toets->Vak())) << toets->Code();
            }
        for (model::TBasePunt* punt : book.Punten()) EXPECT_NE(punt->Toets(), nullptr);
    }
};

// B put T5 in the total's formula, gave a pupil A has no mark for a mark in
// T6, and, while A confirmed deleting T7, made a total over T7. A cannot
// delete T5 or T7 and reads which total uses each; T6 goes with every mark
// the website held for it.
TEST_P(TwoComputersWriteTest, AColumnIsDeletedAsTheWebsiteHoldsItsTotalsAndMarks) {
    const std::int64_t t5 = MakeColumn("T5");
    const std::int64_t t6 = MakeColumn("T6");
    const std::int64_t t7 = MakeColumn("T7");
    gradesheet::TPuntenForm* sheet = OpenSheet();
    ASSERT_NE(sheet, nullptr);
    const std::int64_t pupil =
        sheet->Grid()->Mediator()->Leden()->Items(0)->Leerling()->OIDAsInt64();
    std::vector<Json> kolommen = site.Records("scorelontoets");
    for (Json& column : kolommen)
        if (IDOf(column) == kTot) column["Formule"] = "'T1' + 'T5'";
    site.SetRecords("scorelontoets", kolommen);
    MakeMark(t6, pupil, 4);
    const std::size_t told = prompts.Texts().size();

    Delete(*sheet, "T5");
    ASSERT_EQ(prompts.Texts().size(), told + 1) << ::testing::PrintToString(prompts.Texts());
    EXPECT_EQ(prompts.Texts().back(),
              "Deze kolom kan niet worden verwijderd:\r\nEr is nog een andere kolom (TOT) "
              "gebaseerd op deze kolom.");
    EXPECT_GE(ColumnOf(*sheet, "T5"), 0);

    prompts.AnswerChoose(1);  // "Ja, verwijder de kolom"
    Delete(*sheet, "T6");
    EXPECT_LT(ColumnOf(*sheet, "T6"), 0);

    prompts.AnswerChoose(1);
    prompts.WhileShown([&](const gradesheet::ScriptedPrompts::Shown& shown) {
        if (shown.caption != "Bevestig verwijderen") return;
        Make("scorelontoets", *site.FindRecord("scorelontoets", kTot), [](Json& r) {
            r["Code"] = "TOT2";
            r["Formule"] = "'T7' * 2";
        });
    });
    Delete(*sheet, "T7");
    prompts.WhileShown(nullptr);
    EXPECT_EQ(prompts.Texts().back(),
              "Deze kolom kan niet worden verwijderd:\r\nEr is nog een andere kolom (TOT2) "
              "gebaseerd op deze kolom.");
    EXPECT_GE(ColumnOf(*sheet, "T7"), 0) << "T7 stays on the sheet";

    Trigger(sheet->Action(SheetAction::Exit));
    EXPECT_EQ(StopProgram(), 0);
    EXPECT_TRUE(MarksOn(t6).empty()) << "no mark left naming a deleted column";
    ReadBack(kDemoBookID, [&](model::TScorelon& book) {
        EXPECT_NE(book.Groepen().FindToetsByID(t5), nullptr);
        EXPECT_EQ(book.Groepen().FindToetsByID(t6), nullptr);
        EXPECT_NE(book.Groepen().FindToetsByID(t7), nullptr);
        EveryRecordPlaced(book);
    });
}

// A's subject sheet "Leeg" is empty; B gave it a column. Deleting the sheet
// on A is refused as on one computer, and the book opens afterwards with
// B's column in the sheet.
TEST_P(TwoComputersWriteTest, ASubjectSheetWithAColumnElsewhereIsNotDeleted) {
    const std::int64_t leeg =
        Make("scorelonvak", *site.FindRecord("scorelonvak", kWiskunde), [](Json& r) {
            r["Naam"] = "Leeg";
            r["Code"] = "LG";
        });
    gradesheet::TPuntenForm* sheet = OpenSheet();
    ASSERT_NE(sheet, nullptr);
    int tab = -1;
    for (int i = 0; i < sheet->VakTabs()->count(); ++i)
        if (sheet->VakTabs()->tabText(i).toStdString() == "Leeg") tab = i;
    ASSERT_GE(tab, 0);
    InEventLoop([&] { sheet->VakTabs()->setCurrentIndex(tab); });
    ASSERT_LT(ColumnOf(*sheet, "T1"), 0) << "the empty sheet is shown";
    const std::int64_t b1 =
        Make("scorelontoets", *site.FindRecord("scorelontoets", kT1), [&](Json& r) {
            r["VakID"] = leeg;
            r["Code"] = "B1";
        });
    site.ClearRequests();

    Trigger(sheet->Action(SheetAction::DeleteVak));

    EXPECT_EQ(prompts.Texts().back(),
              "Dit puntenblad kan niet verwijderd worden: er zijn nog toetsen aanwezig");
    for (const fakesite::RecordedRequest& request : site.Requests())
        EXPECT_EQ(request.method, "GET") << request.path;
    EXPECT_EQ(sheet->VakTabs()->tabText(sheet->VakTabs()->currentIndex()).toStdString(), "Leeg");
    EXPECT_GE(ColumnOf(*sheet, "B1"), 0) << "B's column shows in the sheet that stayed";
    Trigger(sheet->Action(SheetAction::Exit));
    EXPECT_EQ(StopProgram(), 0);
    ReadBack(kDemoBookID, [&](model::TScorelon& book) {
        model::TBaseToets* column = book.Groepen().FindToetsByID(b1);
        ASSERT_NE(column, nullptr);
        ASSERT_NE(column->Vak(), nullptr);
        EXPECT_EQ(column->Vak()->OIDAsInt64(), leeg);
        EveryRecordPlaced(book);
    });
}

// Both type a mark for the same pupil in T6's empty cell; B saves first,
// while A's mark entry is open. The website holds one mark for the pupil in
// T6, A's (the later save wins), and A's sheet shows it.
TEST_P(TwoComputersWriteTest, AMarkTypedOnBothComputersIsOneMarkWithTheLaterValue) {
    const std::int64_t t6 = MakeColumn("T6");
    gradesheet::TPuntenForm* sheet = OpenSheet();
    ASSERT_NE(sheet, nullptr);
    const model::TLeerling& leerling = *sheet->Grid()->Mediator()->Leden()->Items(0)->Leerling();
    const std::int64_t pupil = leerling.OIDAsInt64();
    const std::string eight = model::PuntToStr(opf::Fixed(8));
    const std::size_t told = prompts.Texts().size();
    ClickCell(*sheet, ColumnOf(*sheet, "T6"), 1);
    AnswerModal<gradesheet::TIngavePuntenForm>([&](gradesheet::TIngavePuntenForm& dialog) {
        MakeMark(t6, pupil, 6);
        TypeMark(dialog, pupil, eight);
    });
    Trigger(sheet->Action(SheetAction::IngavePunten));

    EXPECT_EQ(prompts.Texts().size(), told) << ::testing::PrintToString(prompts.Texts());
    EXPECT_EQ(CellText(*sheet, ColumnOf(*sheet, "T6"), 1), eight);
    const std::vector<Json> marks = MarksOn(t6, pupil);
    ASSERT_EQ(marks.size(), 1u) << "one mark record for the pupil";
    EXPECT_EQ(marks[0]["Numeriek"], 8);
    Trigger(sheet->Action(SheetAction::Exit));
    EXPECT_EQ(StopProgram(), 0);
    ReadBack(kDemoBookID, [&](model::TScorelon& book) {
        std::vector<std::string> held;
        for (model::TBasePunt* punt : book.Punten())
            if (punt->Toets() && punt->Toets()->OIDAsInt64() == t6 && punt->Leerling() &&
                punt->Leerling()->OIDAsInt64() == pupil)
                held.push_back(punt->GetValue()->GetAsString());
        EXPECT_EQ(held, std::vector<std::string>{"8"});
        EveryRecordPlaced(book);
    });
}

// B made a column T7 while A's dialog on T6 was open; A gives T6 the code
// T7. The OK is refused as on one computer and the dialog stays open; after
// Cancel the sheet shows T6 and B's T7 once, and the website keeps both.
TEST_P(TwoComputersWriteTest, AColumnIsNotRenamedToACodeMadeElsewhere) {
    const std::int64_t t6 = MakeColumn("T6");
    gradesheet::TPuntenForm* sheet = OpenSheet();
    ASSERT_NE(sheet, nullptr);
    std::int64_t t7 = 0;
    std::vector<std::string> told;
    ClickCell(*sheet, ColumnOf(*sheet, "T6"), 1);
    AnswerModal<gradesheet::TIngaveToetsForm>([&](gradesheet::TIngaveToetsForm& dialog) {
        t7 = MakeColumn("T7");
        const std::size_t before = prompts.Texts().size();
        dialog.CodeEdit()->setText("T7");
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible()) << "the refused OK leaves the dialog open";
        const std::vector<std::string> texts = prompts.Texts();
        told.assign(texts.begin() + static_cast<std::ptrdiff_t>(before), texts.end());
        dialog.reject();
    });
    Trigger(sheet->Action(SheetAction::EditToets));

    EXPECT_EQ(told, std::vector<std::string>{"Code komt reeds voor bij deze groep en dit vak"});
    EXPECT_GE(ColumnOf(*sheet, "T6"), 0);
    const gradesheet::TPuntenGridMediator& grid = *sheet->Grid()->Mediator();
    int shownT7 = 0;
    for (int col = 0; col < grid.ColCount(); ++col)
        if (const model::TBaseToets* toets = grid.GetColumnToets(col);
            toets && toets->Code() == "T7")
            ++shownT7;
    EXPECT_EQ(shownT7, 1) << "B's T7, once";
    Trigger(sheet->Action(SheetAction::Exit));
    EXPECT_EQ(StopProgram(), 0);
    ReadBack(kDemoBookID, [&](model::TScorelon& book) {
        ASSERT_NE(book.Groepen().FindToetsByID(t6), nullptr);
        EXPECT_EQ(book.Groepen().FindToetsByID(t6)->Code(), "T6");
        ASSERT_NE(book.Groepen().FindToetsByID(t7), nullptr);
        EXPECT_EQ(book.Groepen().FindToetsByID(t7)->Code(), "T7");
        EveryRecordPlaced(book);
    });
}

// B deleted T6 while A's dialog on it was open; A changes its description
// and confirms. Nothing is written, the dialog closes, and T6 leaves the
// sheet, told once.
TEST_P(TwoComputersWriteTest, AColumnDeletedElsewhereWhileItsDialogIsOpenIsLetGo) {
    const std::int64_t t6 = MakeColumn("T6");
    gradesheet::TPuntenForm* sheet = OpenSheet();
    ASSERT_NE(sheet, nullptr);
    const std::size_t told = prompts.Texts().size();
    ClickCell(*sheet, ColumnOf(*sheet, "T6"), 1);
    AnswerModal<gradesheet::TIngaveToetsForm>([&](gradesheet::TIngaveToetsForm& dialog) {
        testsupport::OtherComputerDeletes(site, "scorelontoets",
                                          [&](const Json& r) { return IDOf(r) == t6; });
        dialog.OmschrijvingEdit()->setText("Anders");
        dialog.accept();
    });
    Trigger(sheet->Action(SheetAction::EditToets));

    const std::vector<std::string> texts = prompts.Texts();
    ASSERT_EQ(texts.size(), told + 1) << ::testing::PrintToString(texts);
    EXPECT_NE(texts.back().find("T6"), std::string::npos) << texts.back();
    EXPECT_LT(ColumnOf(*sheet, "T6"), 0);
    EXPECT_EQ(site.FindRecord("scorelontoets", t6), std::nullopt);
    Trigger(sheet->Action(SheetAction::Exit));
    EXPECT_EQ(StopProgram(), 0);
}

INSTANTIATE_TEST_SUITE_P(Locales, TwoComputersWriteTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace scenario::twocomputerswrite

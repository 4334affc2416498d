// Both computers type a mark in the same empty cell, and the other computer
// (B, played by the test on the website's records) saves first, with a
// comment, while the mark entry here (A) is open. A's OK saves at once: its
// mark goes over B's as a PUT that names the mark, the website takes it, the
// teacher reads nothing and retries nothing. The website, read back into a
// fresh model, holds one mark in the cell: A's value with B's comment.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/windows/mainform.h"
#include "gradesheet/entry/ingavepuntenform.h"
#include "gradesheet/sheet/puntengridmediator.h"
#include "gradesheet/sheet/puntengridview.h"
#include "gradesheet/window/puntenform.h"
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

namespace scenario::sameemptycell {
namespace {

using fakesite::Json;
using gradesheet::SheetAction;

constexpr const char* kGroep = "5A Wiskunde";
constexpr std::int64_t kT1 = 401;

class SameEmptyCellTest : public LocaleScenarioTest {};

TEST_P(SameEmptyCellTest, TheMarkEntrysOkSavesOnceOverTheMarkTheOtherComputerSaved) {
    // T6: a column of the group without marks.
    const std::int64_t t6 = testsupport::OtherComputerMakes(site, "scorelontoets",
                                                            *site.FindRecord("scorelontoets", kT1),
                                                            [](Json& r) { r["Code"] = "T6"; });
    WriteSettings(DemoSettings());
    passwords = {"demo"};
    StartProgram({"-d", kDemoBookName});
    ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
    Trigger(MainForm().Action(app::MainAction::Toetsen));
    gradesheet::TPuntenForm* sheet = OpenWindow<gradesheet::TPuntenForm>();
    ASSERT_NE(sheet, nullptr);
    SelectGroep(*sheet, kGroep);
    const std::int64_t pupil =
        sheet->Grid()->Mediator()->Leden()->Items(0)->Leerling()->OIDAsInt64();
    const std::string eight = model::PuntToStr(opf::Fixed(8));
    const std::size_t told = prompts.Texts().size();
    std::int64_t bMark = 0;
    bool closedByOk = false;

    ClickCell(*sheet, ColumnOf(*sheet, "T6"), 1);
    AnswerModal<gradesheet::TIngavePuntenForm>([&](gradesheet::TIngavePuntenForm& dialog) {
        bMark = site.AddRecord("ScorelonPunt", Json{{"ToetsID", t6},
                                                    {"PersoonID", pupil},
                                                    {"Numeriek", 6},
                                                    {"EmptyValue", false},
                                                    {"Commentaar", "ziek"},
                                                    {"ScorelonID", kDemoBookID}});
        site.ClearRequests();
        TypeMark(dialog, pupil, eight);
        closedByOk = !dialog.isVisible();
    });
    Trigger(sheet->Action(SheetAction::IngavePunten));

    EXPECT_TRUE(closedByOk) << "one OK saves: no retry";
    EXPECT_EQ(prompts.Texts().size(), told) << ::testing::PrintToString(prompts.Texts());
    std::vector<Json> puts;
    for (const fakesite::RecordedRequest& request : site.Requests()) {
        if (request.path.find("/REST/ScorelonPunt") == std::string::npos) continue;
        EXPECT_NE(request.method, "POST") << "nothing made twice";
        if (request.method == "PUT") puts.push_back(Json::parse(request.body));
    }
    ASSERT_EQ(puts.size(), 1u) << "one PUT, taken";
    EXPECT_EQ(puts[0].value("ID", std::int64_t{0}), bMark) << "the PUT names the mark";
    std::vector<Json> held;
    for (const Json& mark : site.Records("ScorelonPunt"))
        if (mark.value("ToetsID", std::int64_t{0}) == t6 &&
            mark.value("PersoonID", std::int64_t{0}) == pupil)
            held.push_back(mark);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0]["Numeriek"], 8);
    EXPECT_EQ(held[0]["Commentaar"], "ziek") << "B's comment: A gave none";
    EXPECT_EQ(CellText(*sheet, ColumnOf(*sheet, "T6"), 1), eight);

    Trigger(sheet->Action(SheetAction::Exit));
    EXPECT_EQ(StopProgram(), 0);
    ReadBack(kDemoBookID, [&](model::TScorelon& book) {
        std::vector<std::string> marks;
        for (model::TBasePunt* punt : book.Punten())
            if (punt->Toets() && punt->Toets()->OIDAsInt64() == t6 && punt->Leerling() &&
                punt->Leerling()->OIDAsInt64() == pupil)
                marks.push_back(punt->GetValue()->GetAsString() + " " + punt->Commentaar());
        EXPECT_EQ(marks, std::vector<std::string>{"8 ziek"});
    });
}

INSTANTIATE_TEST_SUITE_P(Locales, SameEmptyCellTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace scenario::sameemptycell

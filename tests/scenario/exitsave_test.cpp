// A save at exit that does not go through is told as every other failure of
// the program: the Dutch sentence, then what the website said, its own
// message or why it gave no reply, never the web client's text. The grade
// book is named on the command line, so it is saved at exit; what is left to
// save is a total the teacher made unsent by entering a mark, whose save the
// website refused while the sheet was open.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/core/startup.h"
#include "fakesite/failure.h"
#include "gradesheet/entry/ingavepuntenform.h"
#include "gradesheet/window/puntenform.h"
#include "model/berekentoets.h"
#include "model/groep.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"

namespace scenario::exitsave {
namespace {

using gradesheet::SheetAction;
using gradesheet::TPuntenForm;

constexpr const char* kGroep = "5A Wiskunde";
/// The total over T2 in that group, and the website's flag for "sent to the report".
constexpr std::int64_t kTotaal = 405;
constexpr int kDoorgestuurd = 1;

class ExitSaveTest : public LocaleScenarioTest {
protected:
    /// The website's flags of the total.
    int TotaalFlags() const {
        return site.FindRecord("scorelontoets", kTotaal).value()["Flags"].get<int>();
    }

    /// Starts the program on the demo book named on the command line, opens
    /// the sheet of 5A Wiskunde, enters a mark in T2 (which makes the total
    /// over it unsent) while the website refuses the total's save, and
    /// closes the sheet: the total is left for the save at exit.
    void LeaveATotalToSaveAtExit() {
        std::vector<fakesite::Json> toetsen = site.Records("scorelontoets");
        for (fakesite::Json& toets : toetsen)
            if (toets["ID"] == kTotaal) toets["Flags"] = kDoorgestuurd;
        site.SetRecords("scorelontoets", toetsen);
        WriteSettings(DemoSettings());

        passwords = {"demo"};
        StartProgram({"-d", kDemoBookName});
        ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
        Trigger(MainForm().Action(app::MainAction::Toetsen));
        TPuntenForm* sheet = OpenWindow<TPuntenForm>();
        ASSERT_NE(sheet, nullptr);
        ASSERT_NO_FATAL_FAILURE(SelectGroep(*sheet, kGroep));
        const int col = ColumnOf(*sheet, "T2");
        ASSERT_GE(col, 0);
        ClickCell(*sheet, col, 1);
        fakesite::Failure refused;
        refused.method = "PUT";
        refused.pathContains = "/REST/scorelontoets";
        site.Inject(refused);
        AnswerModal<gradesheet::TIngavePuntenForm>(
            [](gradesheet::TIngavePuntenForm& dialog) { TypeOtherMark(dialog); });
        Trigger(sheet->Action(SheetAction::IngavePunten));
        ASSERT_EQ(TotaalFlags(), kDoorgestuurd) << "the save was refused";
        Trigger(sheet->Action(SheetAction::Exit));
        EXPECT_TRUE(OpenWindows<TPuntenForm>().empty());
    }
};

TEST_P(ExitSaveTest, ASaveRefusedAtExitIsToldInTheWebsitesWords) {
    const std::string sentence = app::kShutdownFailedText;
    const std::string vergrendeld = "Toets \"TOT\" is vergrendeld: het rapport is afgedrukt.";
    struct Case {
        const char* what;
        std::function<void()> atExit;  ///< what the website does at exit
        std::string shown;             ///< the start of the message shown at exit
    };
    const std::vector<Case> cases = {
        {"refused with a message of its own",
         [&] {
             fakesite::Failure locked;
             locked.status = 409;
             locked.message = vergrendeld;
             locked.method = "PUT";
             locked.pathContains = "/REST/scorelontoets";
             site.Inject(locked);
         },
         sentence + "\n\n" + vergrendeld},
        {"gone", [&] { site.Stop(); }, sentence + "\n\nde website gaf geen antwoord ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(LeaveATotalToSaveAtExit());
        c.atExit();
        prompts = gradesheet::ScriptedPrompts();
        EXPECT_EQ(StopProgram(), 1);
        site.ClearFailures();
        if (!site.Running()) site.Start();

        const std::vector<std::string> shown = prompts.Messages();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().rfind(c.shown, 0), 0u) << shown.back();
        if (c.shown.ends_with(vergrendeld)) {
            EXPECT_EQ(shown.back(), c.shown);
        }
        for (const char* raw : {"Request failed", "content:", "Fout bij bewaren gegevens"})
            EXPECT_EQ(shown.back().find(raw), std::string::npos) << shown.back();

        // The website still holds the total as sent, as it did before.
        EXPECT_EQ(TotaalFlags(), kDoorgestuurd);
        ReadBack(kDemoBookID, [](model::TScorelon& book) {
            const model::TBerekenToets* total = nullptr;
            for (model::TGroep* groep : book.Groepen())
                for (model::TBaseToets* toets : groep->Toetsen())
                    if (toets->GetID() == kTotaal)
                        total = dynamic_cast<const model::TBerekenToets*>(toets);
            ASSERT_NE(total, nullptr);
            EXPECT_TRUE(total->Doorgestuurd());
        });
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, ExitSaveTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace scenario::exitsave

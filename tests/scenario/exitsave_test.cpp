// A save at exit that does not go through is told as every other failure of
// the program: the Dutch sentence, then what the website said, its own
// message or why it gave no reply, never the web client's text. The grade
// book is named on the command line, so it is saved at exit; what is left to
// save is a total the teacher made unsent by entering a mark, whose save the
// website refused while the sheet was open. A save at exit that sends only
// the grade book's use-count stamp is not the teacher's: when it fails, the
// log says so and the teacher reads nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/core/startup.h"
#include "fakesite/failure.h"
#include "gradesheet/entry/ingavepuntenform.h"
#include "gradesheet/entry/ingavepuntenpresenter.h"
#include "gradesheet/sheet/displaypunteningave.h"
#include "gradesheet/window/puntenform.h"
#include "model/berekentoets.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/puntlist.h"
#include "model/puntvalue.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "opf/object.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"
#include "support/logcapture.h"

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
        {"gone", [&] { site.Stop(); },
         sentence + "\n\nEr kon geen verbinding gemaakt worden met de website."},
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
        EXPECT_EQ(shown.back(), c.shown);
        for (const char* raw :
             {"Request failed", "content:", "Fout bij bewaren gegevens", "Failed to connect"})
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

/// A mark as the program holds it: its website ID and its value.
struct Mark {
    std::int64_t id = 0;
    std::string value;
};

class StampAtExitTest : public ExitSaveTest {
protected:
    /// Starts the program on the demo book named on the command line and
    /// enters a mark in T2 of 5A Wiskunde, which the website saves at once:
    /// the write leaves the grade book's use-count stamp for the save at
    /// exit. Answers the mark entered.
    Mark EnterAMark() {
        WriteSettings(DemoSettings());
        passwords = {"demo"};
        StartProgram({"-d", kDemoBookName});
        EXPECT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
        if (!ProgramRunning()) return {};
        Trigger(MainForm().Action(app::MainAction::Toetsen));
        sheet_ = OpenWindow<TPuntenForm>();
        EXPECT_NE(sheet_, nullptr);
        if (!sheet_) return {};
        SelectGroep(*sheet_, kGroep);
        const int col = ColumnOf(*sheet_, "T2");
        EXPECT_GE(col, 0);
        ClickCell(*sheet_, col, 1);
        model::TLeerling* pupil = nullptr;
        AnswerModal<gradesheet::TIngavePuntenForm>([&](gradesheet::TIngavePuntenForm& dialog) {
            pupil = dialog.Presenter().Rows().Items(0)->Leerling();
            TypeOtherMark(dialog);
        });
        Trigger(sheet_->Action(SheetAction::IngavePunten));
        EXPECT_NE(pupil, nullptr);
        const model::TBasePunt* punt = pupil ? model::TBasePunt::FindLive(T2(), *pupil) : nullptr;
        EXPECT_NE(punt, nullptr);
        if (!punt) return {};
        EXPECT_EQ(punt->ObjectState(), opf::posClean) << "the mark was not saved at once";
        EXPECT_EQ(model::GetScorelon()->ObjectState(), opf::posUpdate) << "no stamp to save";
        return {punt->GetID(), punt->GetValue()->GetAsString()};
    }

    /// The column T2 of 5A Wiskunde in the program's grade book.
    model::TBaseToets& T2() const {
        for (model::TGroep* groep : model::GetScorelon()->Groepen())
            if (groep->Omschrijving() == kGroep)
                for (model::TBaseToets* toets : groep->Toetsen())
                    if (toets->Code() == "T2") return *toets;
        throw std::logic_error("no column T2 in 5A Wiskunde");
    }

    /// Another mark of T2 gets a comment the program has not saved yet.
    Mark LeaveAMarkUnsaved(const Mark& entered) {
        Mark unsaved;
        model::TBasePunt::ForEachOfToets(T2(), [&](model::TBasePunt& punt) {
            if (unsaved.id != 0 || punt.GetID() == entered.id) return;
            punt.SetCommentaar("Nog te bewaren");
            unsaved = {punt.GetID(), punt.GetValue()->GetAsString()};
        });
        EXPECT_NE(unsaved.id, 0);
        return unsaved;
    }

    /// The mark as the website holds it, read afresh: its value and comment.
    std::pair<std::string, std::string> OnTheWebsite(const Mark& mark) {
        std::pair<std::string, std::string> found;
        ReadBack(kDemoBookID, [&](model::TScorelon& book) {
            for (model::TBasePunt* punt : book.Punten())
                if (punt->GetID() == mark.id)
                    found = {punt->GetValue()->GetAsString(), punt->Commentaar()};
        });
        return found;
    }

    TPuntenForm* sheet_ = nullptr;
};

// Only what is the teacher's is told at exit. The grade book's own record
// carries nothing but the use-count stamp (an empty PUT): when only that is
// not saved, the log says so and the teacher reads nothing.
TEST_P(StampAtExitTest, AStampNotSavedAtExitGoesToTheLogAMarkNotSavedIsTold) {
    const std::string sentence = app::kShutdownFailedText;
    const std::string vergrendeld = "Toets \"T2\" is vergrendeld: het rapport is afgedrukt.";
    const std::string stampLog = "use-count stamp failed; the other groups go on";
    struct Case {
        const char* what;
        bool markUnsaved;              ///< a mark is left for the save at exit
        std::function<void()> atExit;  ///< what the website does at exit
        int exitCode;
        std::string shown;                ///< what the teacher reads at exit (empty: nothing)
        std::vector<std::string> logged;  ///< what the log holds
    };
    const std::vector<Case> cases = {
        {"only the stamp fails",
         false,
         [&] {
             fakesite::Failure refused;
             refused.method = "PUT";
             refused.pathContains = "/REST/scorelon/" + std::to_string(kDemoBookID);
             site.Inject(refused);
         },
         0,
         "",
         {stampLog + ": Request failed with code 500"}},
        {"a mark's save fails",
         true,
         [&] {
             fakesite::Failure locked;
             locked.status = 409;
             locked.message = vergrendeld;
             locked.method = "PUT";
             locked.pathContains = "/REST/ScorelonPunt";
             site.Inject(locked);
         },
         1,
         sentence + "\n\n" + vergrendeld,
         {sentence + " Fout bij bewaren gegevens: Request failed with code 409"}},
        {"the website gone with nothing unsaved but the stamp",
         false,
         [&] { site.Stop(); },
         0,
         "",
         // The stamp's write first reads the book (is it still there?): that
         // read is what finds the website gone.
         {"/REST/scorelon/" + std::to_string(kDemoBookID), "Couldn't connect to server",
          stampLog + ": "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Mark entered = EnterAMark();
        ASSERT_NE(entered.id, 0);
        const Mark unsaved = c.markUnsaved ? LeaveAMarkUnsaved(entered) : Mark{};
        Trigger(sheet_->Action(SheetAction::Exit));
        c.atExit();
        prompts = gradesheet::ScriptedPrompts();
        int exitCode = -1;
        std::string logged;
        {
            testsupport::LogCapture log;
            exitCode = StopProgram();
            logged = log.Text();
        }
        site.ClearFailures();
        if (!site.Running()) site.Start();

        EXPECT_EQ(exitCode, c.exitCode);
        if (c.shown.empty()) {
            EXPECT_TRUE(prompts.Messages().empty()) << prompts.Messages().front();
        } else {
            ASSERT_EQ(prompts.Messages().size(), 1u);
            EXPECT_EQ(prompts.Messages().front(), c.shown);
        }
        for (const std::string& line : c.logged)
            EXPECT_NE(logged.find(line), std::string::npos) << line << " not in\n" << logged;
        // The mark the teacher entered is on the website, whatever came at exit.
        EXPECT_EQ(OnTheWebsite(entered).first, entered.value);
        if (c.markUnsaved) {
            EXPECT_EQ(OnTheWebsite(unsaved).second, "") << "the refused comment was kept";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, ExitSaveTest, ::testing::ValuesIn(ScenarioLocales()));
INSTANTIATE_TEST_SUITE_P(Locales, StampAtExitTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace scenario::exitsave

#pragma once

// The scenario harness: the real program, assembled as main() assembles it
// (AppStart with the command line, RegisterAll, the real TMainForm with the
// program's own services and windows), on the in-process fake school website
// with the demo school as the demo website serves it, in the school year of
// `clock` (a fixture that sets the clock in its constructor gets the demo of
// that school year). Only the person at the keyboard is scripted: `prompts`
// answers messages and questions, `passwords` the login dialog, `choose` /
// `newName` the selection window. Windows are driven offscreen with the
// helpers of scenario_widgets.h.
//
// Adding a step: write a test file of your own in tests/scenario/ (named
// *_test.cpp) with TEST_F(ScenarioTest, ...) or TEST_P(LocaleScenarioTest,
// ...). Start the program (StartProgram with the arguments), click through
// the windows (Click, scenario::Trigger, scenario::OpenWindow,
// scenario::AnswerModal), check what the grid shows (scenario::CellText),
// stop or restart the program as main() ends (StopProgram, RestartProgram),
// then check what the website holds by reading it back into a fresh grade
// book (ReadBack, WebsiteBooks), never only the objects in memory.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/keyring.h"
#include "app/windows/mainform.h"
#include "app/windows/mainservices.h"
#include "fakesite/fakesite.h"
#include "gradesheet/base/scriptedprompts.h"
#include "opf/datetime.h"
#include "opf/fixed.h"
#include "support/stateguard.h"
#include "support/tempfolder.h"

namespace model {
class TScorelon;
}

namespace scenario {

/// The demo data's grade book: its name and website ID.
inline constexpr const char* kDemoBookName = "Demo scorelonje";
inline constexpr std::int64_t kDemoBookID = 1;
/// The school year of the harness's clock (7 October 2024).
inline constexpr int kSchooljaar = 2024;

/// A grade book as the website lists it (the selection window's list).
struct WebsiteBook {
    std::int64_t id = 0;
    std::string name;
    int schooljaar = 0;
};

class ScenarioTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The program -----------------------------------------------------------
    /// Starts the program as main() does, with `args` (without the program's
    /// name): status stack, AppStart with a keyring of its own, the exception
    /// handler's window facts, RegisterAll, the main window with the
    /// program's services (the person scripted), shown. Returns once the work
    /// of the first show (first-start question, the grade book named at
    /// start) is done. Failures of the start are shown through `prompts` as
    /// the program shows them.
    void StartProgram(const std::vector<std::string>& args = {});
    /// Clicks "Afsluiten" on the main window, which must then end the run
    /// (it stays shown), and ends as main() ends: AppShutdown under the busy
    /// window (a failure is shown as the program shows it), the main window
    /// closed, the status stack freed, the log removed, the windows and
    /// process-wide objects freed. Answers the exit code (0, or 1 after a
    /// failed save at exit).
    int StopProgram();
    /// StopProgram, then StartProgram with `args` on the same website and
    /// settings folder.
    int RestartProgram(const std::vector<std::string>& args = {});
    bool ProgramRunning() const { return mainWindow_ != nullptr; }
    app::TMainForm& MainForm() const { return *mainWindow_; }
    /// Clicks the main window's action (its button), then lets the events run.
    void Click(app::MainAction action);

    // The website -----------------------------------------------------------
    /// The grade books the website lists now, read with a website operations
    /// object of its own (as the selection window reads them).
    std::vector<WebsiteBook> WebsiteBooks();
    /// How many of them carry the name in the school year.
    int WebsiteBooksNamed(const std::string& name, int schooljaar = kSchooljaar);
    /// Reads grade book `id` afresh from the website through the REST
    /// visitors into a new grade book (every group's subjects, members,
    /// columns and marks too), hands it to `look`, then frees it. Only while
    /// the program is not running (it would replace the program's book).
    void ReadBack(std::int64_t id, const std::function<void(model::TScorelon&)>& look);

    // The settings folder ---------------------------------------------------
    std::string SettingsPath() const;
    void WriteSettings(const std::string& text);
    std::string SettingsText() const;
    /// The settings of a teacher who used the website before: its address
    /// and the user name "demo" (the password is asked).
    std::string DemoSettings() const;

    // The administration ----------------------------------------------------
    /// The administration knows the demo teacher by the website's user name
    /// ("demo"), so it offers the teacher's classes and pupils.
    void SchoolOfTheDemoTeacher();
    /// The administration also offers the demo teacher class group 23
    /// ("5AB/FR", "Frans 5AB") of the first three pupils of class 5A.
    void OfferFrans();
    /// The other computer made class group 23's group `naam` as this program
    /// makes it: the group, its source described `bron`, and the first two
    /// pupils of 5A Wiskunde in it.
    void OtherComputerMakesFrans(const std::string& naam, const std::string& bron);

    // The person at the keyboard --------------------------------------------
    gradesheet::ScriptedPrompts prompts;
    /// Each login dialog types the next password; none left: cancelled.
    std::deque<std::string> passwords;
    int loginDialogs = 0;
    /// The selection window's choice: `newName` when not empty (a new grade
    /// book), else the grade book described as `choose`.
    std::string choose = kDemoBookName;
    std::string newName;

    // The world -------------------------------------------------------------
    testsupport::TempFolder root{"scenario"};
    opf::FixedClock clock{opf::DateTime::Encode(2024, 10, 7, 10)};
    opf::ScopedClock useClock{clock};
    fakesite::FakeSite site;

private:
    app::MainServices Services();
    void FreeProgram();

    std::unique_ptr<app::KeyringSecretStore> keyring_;
    bool runEnded_ = false;
    std::unique_ptr<app::TMainForm> mainWindow_;
};

/// The scenario under each process locale of the parameter ("C",
/// "nl_BE.UTF-8"): the C locale, std::locale and Qt's default locale are set
/// for the test and put back after it. A locale missing on this computer
/// skips the test with a message.
class LocaleScenarioTest : public ScenarioTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    std::string previousC_;
    bool changed_ = false;
};

/// The value of the pupil's mark in column `toets` of group `groep` as
/// `book` holds it; none when the mark has no value.
std::optional<opf::Fixed> MarkOf(model::TScorelon& book, const std::string& groep,
                                 const std::string& toets, std::int64_t pupilID);

/// The locales LocaleScenarioTest runs under.
std::vector<std::string> ScenarioLocales();

}  // namespace scenario

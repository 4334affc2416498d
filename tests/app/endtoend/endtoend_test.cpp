// The program's roads from start to exit against the fake website with the
// demo data.

#include <gtest/gtest.h>

#include <functional>

#include "endtoend_fixture.h"
#include "model/configuratie.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/puntlist.h"
#include "model/toets.h"
#include "model/vak.h"
#include "opf/oid.h"

namespace {

using endtoend::EndToEndTest;

// Settings are written before Start, so the program starts on the fake website as the demo user.
// The password list is the scripted answer for the login dialog, and it is filled just before
// OpenScorelon needs it.
TEST_F(EndToEndTest, OpensTheDemoGradeBookChosenInTheSelection) {
    WriteSettings(DemoSettings());
    Start();
    presenter->FormShow();
    passwords = {"demo"};
    presenter->OpenScorelon(false);

    // There is one login dialog, and the selection offered only the demo grade book, which is the
    // one that opens.
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(offered, std::vector<std::string>{"Demo scorelonje"});
    ASSERT_NE(model::GetScorelon(), nullptr);
    model::TScorelon& book = *model::GetScorelon();
    EXPECT_EQ(book.Name(), "Demo scorelonje");
    EXPECT_EQ(book.Groepen().Count(), 4);
    EXPECT_EQ(book.Leerlingen().Count(), 39);  // one pupil is in both classes
    EXPECT_EQ(book.Configuratie()->TypeBeoordelingen().Count(), 5);
    EXPECT_EQ(presenter->StatusText(), "Klaar om met scorelonje te werken.");
    // The demo grade book is the record with ID 1. A grade book created later gets a higher ID, as
    // the next test checks.
    ASSERT_NE(app::CurrentDatabank(), nullptr);
    EXPECT_EQ(app::CurrentDatabank()->ID(), 1);

    // A group opens as the grade sheet reads it: its subjects, members,
    // columns and marks are all on the website.
    model::TGroep& groep = *book.Groepen().Items(0);
    // Each Read fetches its list from the fake website. The counts below are those of the demo
    // data for the first group.
    groep.Vakken().Read();
    groep.Leden().Read();
    groep.Toetsen().Read();
    groep.Punten().Read();
    EXPECT_EQ(groep.Vakken().Count(), 1);
    EXPECT_EQ(groep.Leden().Count(), 20);
    EXPECT_EQ(groep.Toetsen().Count(), 5);
    EXPECT_EQ(groep.Punten().Count(), 80);

    // Opening changes nothing on the website.
    for (const char* method : {"POST", "PUT", "DELETE"})
        EXPECT_TRUE(Requests(method, "/REST/").empty()) << method;
    // The definition is written to the settings, the password is not.
    const std::string settings = SettingsText();
    EXPECT_NE(settings.find("Demo scorelonje"), std::string::npos);
    // "Username" is 8 characters, so the first "=demo\n" must sit at the user name's offset plus
    // 8. A second search, starting one character further, must find nothing: "demo" is stored only
    // as the user name, never as a password.
    EXPECT_EQ(settings.find("=demo\n"), settings.find("Username=demo\n") + 8) << settings;
    EXPECT_EQ(settings.find("=demo\n", settings.find("Username=demo\n") + 9), std::string::npos)
        << settings;
    // The keyring notice is the only message, shown once the login was accepted.
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{app::kNoKeyringText});
}

TEST_F(EndToEndTest, ANewGradeBookIsCreatedOnceWithItsCodeTables) {
    WriteSettings(DemoSettings());
    Start();
    presenter->FormShow();
    passwords = {"demo"};
    // A non-empty new name makes the selection create a grade book instead of choosing one from
    // the list.
    newName = "Wiskunde 6A";
    presenter->OpenScorelon(false);

    ASSERT_NE(model::GetScorelon(), nullptr);
    EXPECT_EQ(model::GetScorelon()->Name(), "Wiskunde 6A");
    std::int64_t id = app::CurrentDatabank()->ID();
    EXPECT_GT(id, 1);
    const auto record = site.FindRecord("scorelon", id);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ((*record)["Naam"], "Wiskunde 6A");
    int types = 0, absences = 0;
    // Only the parameters of the new grade book count. Each of its two code tables should get five
    // entries.
    for (const fakesite::Json& parameter : site.Records("ScorelonParameter")) {
        if (parameter.value("ScorelonID", 0) != id) continue;
        types += parameter.value("ParameterType", "") == "TPBEO";
        absences += parameter.value("ParameterType", "") == "AFWCO";
    }
    EXPECT_EQ(types, 5);
    EXPECT_EQ(absences, 5);
    ExpectNothingSentTwice();
    // Two grade books in the website's list: the demo one and the new one.
    EXPECT_EQ(site.Records("scorelon").size(), 2u);
}

// RunProgram drives the whole program through these steps. The arguments "-d Examen" open a grade
// book already in AppStart, so no OpenScorelon call is made here.
TEST_F(EndToEndTest, AGradeBookOpenedAtStartIsSavedOnceAtExit) {
    WriteSettings(DemoSettings());
    passwords = {"demo"};
    int exitCode = -1;
    app::ProgramSteps steps;
    steps.prompts = &prompts;
    steps.appStart = [this] {
        app::AppStart({"-d", "Examen"}, keyring.get());
        presenter = std::make_unique<app::MainPresenter>(*model::GetEnvironment(), Services());
        // An empty handler gives the presenter's change notices a target when there is no window.
        presenter->OnChanged = [] {};
    };
    steps.registerAll = [] { app::RegisterAll(); };
    steps.createMainWindow = [this] { presenter->FormShow(); };
    // This step stands in for the window's event loop. It edits the book, asks to close as the
    // window would, and returns 0 as the loop's exit code.
    steps.runEventLoop = [this] {
        // The teacher adds a group; it gets its OID from the default generator.
        model::TGroep* groep = model::GetScorelon()->Groepen().AddNew(true);
        groep->SetOmschrijving("6A Examengroep");
        EXPECT_TRUE(presenter->CloseQuery());
        return 0;
    };
    steps.appShutdown = [] { app::AppShutdown(); };
    exitCode = app::RunProgram(steps);

    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{app::kNoKeyringText});
    std::vector<std::string> groups;
    for (const fakesite::Json& record : site.Records("scorelongroep"))
        groups.push_back(record.value("Omschrijving", ""));
    // The new group reaches the website exactly once: one record and one POST.
    EXPECT_EQ(std::count(groups.begin(), groups.end(), "6A Examengroep"), 1);
    EXPECT_EQ(Requests("POST", "/REST/scorelongroep").size(), 1u);
    ExpectNothingSentTwice();
}

TEST_F(EndToEndTest, AFailingSaveAtExitIsShownAndEndsWithAnError) {
    // The log is switched on and written inside the test folder, so the test can check the file
    // after a failed exit.
    WriteSettings(DemoSettings() + "[Logging]\nEnabled=1\nKeepLogs=0\nFileName=" +
                  root.File("exit.log").string() + "\n");
    passwords = {"demo"};
    app::ProgramSteps steps;
    steps.prompts = &prompts;
    steps.appStart = [this] {
        app::AppStart({"-d", "Examen"}, keyring.get());
        presenter = std::make_unique<app::MainPresenter>(*model::GetEnvironment(), Services());
        presenter->OnChanged = [] {};
    };
    steps.registerAll = [] { app::RegisterAll(); };
    steps.createMainWindow = [this] { presenter->FormShow(); };
    steps.runEventLoop = [this] {
        model::GetScorelon()->Groepen().AddNew(true)->SetOmschrijving("Nooit bewaard");
        // The failure is armed only after the edit. It is met by the save during shutdown, after
        // the loop has returned.
        site.FailNext(500, "Databank niet bereikbaar", 5);
        return 0;
    };
    steps.appShutdown = [] { app::AppShutdown(); };

    // A failed shutdown makes RunProgram return 1. The failure is the second message shown.
    EXPECT_EQ(app::RunProgram(steps), 1);
    ASSERT_EQ(prompts.Messages().size(), 2u);
    // rfind with position 0 is a starts-with test.
    EXPECT_EQ(prompts.Messages()[1].rfind(app::kShutdownFailedText, 0), 0u);
    // The website's own words follow the sentence; the web client's text
    // stays in the log.
    EXPECT_EQ(prompts.Messages()[1],
              std::string(app::kShutdownFailedText) + "\n\nDatabank niet bereikbaar");
    // The log stays for whoever looks into the failure.
    EXPECT_TRUE(std::filesystem::exists(root.File("exit.log")));
}

TEST_F(EndToEndTest, BadInputIsToldInDutchAndKeepsTheSettings) {
    struct Case {
        const char* what;
        std::string webSite;
        std::function<void()> arrange;
        std::string message;
    };
    // This is the only case where the login succeeds, so the keyring notice comes before the final
    // text.
    const std::string kListText = "Kan de lijst van scorelonjes niet ophalen van de website.";
    const std::vector<Case> cases = {
        {"wrong password", "", [this] { passwords = {"fout"}; },
         "Kan niet aanmelden op de website:\nAanmeldgegevens zijn niet correct."},
        // Nothing listens on port 1 of this computer.
        {"unreachable website", "http://127.0.0.1:1/", [this] { passwords = {"demo"}; },
         "Kan niet aanmelden op de website:\nKan de website niet contacteren.\nEr kon geen "
         "verbinding gemaakt worden met de website."},
        {"garbage answer", "",
         [this] {
             passwords = {"demo"};
             fakesite::Failure garbage;
             garbage.kind = fakesite::Failure::Kind::RawBody;
             garbage.status = 200;
             garbage.body = "<html>Onderhoud</html>";
             garbage.contentType = "text/html";
             garbage.method = "GET";
             garbage.pathContains = "/REST/scorelon";
             // The HTML body with status 200 lets the login pass, but the list answer from
             // "/REST/scorelon" cannot be read.
             site.Inject(garbage, 0, 5);
         },
         kListText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSettings(DemoSettings(c.webSite));
        // Prompts and keyring are renewed, so each case counts only its own texts.
        prompts = gradesheet::ScriptedPrompts();
        keyring = NewKeyring();
        // A retry is offered after a failed login: the teacher declines.
        prompts.AnswerChoose(1);
        Start();
        presenter->FormShow();
        c.arrange();
        // OpenScorelon must report the failure, not throw. It must also leave no grade book and no
        // current databank.
        EXPECT_NO_THROW(presenter->OpenScorelon(false));
        EXPECT_EQ(model::GetScorelon(), nullptr);
        EXPECT_EQ(app::CurrentDatabank(), nullptr);
        // Before it, the missing keyring is told only when a login was
        // accepted: a refused password is never kept.
        ASSERT_FALSE(prompts.Texts().empty());
        EXPECT_EQ(prompts.Texts().back(), c.message);
        // The list case shows two texts (keyring notice, then the list text). The login failures
        // show one.
        EXPECT_EQ(prompts.Texts().size(), c.message == kListText ? 2u : 1u);
        // Nothing is lost from the settings.
        const std::string settings = SettingsText();
        // An empty webSite means DemoSettings used the fake site's BaseUrl, so that is the address
        // that must remain.
        EXPECT_NE(settings.find("WebSite=" + (c.webSite.empty() ? site.BaseUrl() : c.webSite)),
                  std::string::npos);
        EXPECT_NE(settings.find("Username=demo"), std::string::npos);
        // The presenter, the shared web communication and the injected failures are cleared, so
        // the next case starts from nothing left by this one.
        presenter.reset();
        server::FreeWebSiteComm();
        site.ClearFailures();
    }
}

TEST_F(EndToEndTest, ADamagedSettingsFileStopsTheStartAndIsLeftAsItWas) {
    // The text ends inside an unclosed section header.
    const std::string damaged =
        "[Synchronization]\nWebSite=" + site.BaseUrl() +
        "\nUsername=demo\n[Configuration]\nDefaultLoginType=\xff\xfe\n[Databank";
    WriteSettings(damaged);
    app::ProgramSteps steps;
    steps.prompts = &prompts;
    steps.appStart = [this] { app::AppStart({}, keyring.get()); };
    bool windowMade = false;
    // Only the start and window steps are given. The window step records whether the start got
    // that far.
    steps.createMainWindow = [&windowMade] { windowMade = true; };
    // A failed start returns 1 and never builds the window.
    EXPECT_EQ(app::RunProgram(steps), 1);
    EXPECT_FALSE(windowMade);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].rfind(app::kStartFailedText, 0), 0u);
    // The damaged file is left byte for byte as it was written.
    EXPECT_EQ(SettingsText(), damaged);
}

}  // namespace

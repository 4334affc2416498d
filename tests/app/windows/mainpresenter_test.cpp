/*
 * Drives app::MainPresenter without widgets, against the fake website and the fixture's hooks.
 * Each test sets fixture fields or scripted prompt answers, calls an entry point such as FormShow,
 * OpenScorelon, NewScorelon, GUIOpenScorelon, Execute or CloseQuery, and then checks the hook log
 * in calls, the website requests, the prompts' messages and the captions and action states. Prompt
 * answers are used up in the order the presenter asks. Several tests loop over cases on one
 * presenter, and reset it when a case needs a fresh FormShow.
 */
#include "app/windows/mainpresenter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mainpresenter_fixture.h"
#include "support/busyrecorder.h"

namespace {

using app::MainAction;
using apptest::MainPresenterTest;

// The clock of the fixture stands on 20 August 2025: school year 2024.
constexpr int kYear = 2024;

TEST_F(MainPresenterTest, ActionsFollowTheOpenBookTheOpeningAndTheBusyWindow) {
    // Giving these hooks is what lets Toetsen, Leerlingen and Config turn on; without them they
    // stay disabled even with a book open, as the next test shows.
    services.showGradeSheet = [] {};
    services.showPupils = [] {};
    services.showConfig = [] {};
    struct Case {
        bool open, atStart, busyShown;
        bool toetsen, nieuw, config, sluiten;
    };
    // Columns: open, opened at start, busy window shown, then the expected Toetsen/Leerlingen,
    // New/Open, Config and Close. In row three a book opened at start turns off only New and Open;
    // in row four the busy window turns off everything.
    const Case cases[] = {
        {false, false, false, false, true, true, true},
        {true, false, false, true, true, true, true},
        {true, true, false, true, false, true, true},
        {true, false, true, false, false, false, false},
    };
    model::TDatabank* definition = env.Databanken().AddDatabank("Wiskunde", kYear);
    for (const Case& c : cases) {
        definition->SetAddedAtStart(c.atStart);
        current = c.open ? definition : nullptr;
        busy = c.busyShown;
        // The same presenter serves every case; Enabled reads current and busy again on each call,
        // so only the hook fields change between rows.
        const app::MainPresenter& main = Presenter();
        SCOPED_TRACE(testing::Message() << c.open << c.atStart << c.busyShown);
        EXPECT_EQ(main.Enabled(MainAction::Toetsen), c.toetsen);
        EXPECT_EQ(main.Enabled(MainAction::Leerlingen), c.toetsen);
        EXPECT_EQ(main.Enabled(MainAction::New), c.nieuw);
        EXPECT_EQ(main.Enabled(MainAction::Open), c.nieuw);
        EXPECT_EQ(main.Enabled(MainAction::Config), c.config);
        EXPECT_EQ(main.Enabled(MainAction::Close), c.sluiten);
    }
}

TEST_F(MainPresenterTest, WindowsOfLaterBuildsStayDisabled) {
    // SQL is allowed and the mode is local, yet the action stays hidden here because no showSQL
    // hook is given.
    env.SetAllowSQL(true);
    env.SetPersistence(model::pmLocal);
    current = env.Databanken().AddDatabank("Wiskunde", kYear);
    app::MainPresenter& main = Presenter();
    main.FormShow();
    for (MainAction action :
         {MainAction::Toetsen, MainAction::Leerlingen, MainAction::Config, MainAction::SQL}) {
        EXPECT_FALSE(main.Enabled(action)) << static_cast<int>(action);
    }
    EXPECT_FALSE(main.Visible(MainAction::SQL));
    EXPECT_TRUE(main.Enabled(MainAction::Open));
}

TEST_F(MainPresenterTest, SqlShowsOnlyInLocalModeWhenAllowed) {
    services.showSQL = [] {};
    struct Case {
        bool allow;
        model::TPersistenceMode mode;
        bool visible;
    };
    for (const Case& c : {Case{true, model::pmLocal, true}, Case{false, model::pmLocal, false},
                          Case{true, model::pmRemote, false}}) {
        // A fresh presenter per case, because SQL visibility is checked after FormShow and these
        // settings change from case to case.
        presenter.reset();
        env.SetAllowSQL(c.allow);
        env.SetPersistence(c.mode);
        Presenter().FormShow();
        EXPECT_EQ(Presenter().Visible(MainAction::SQL), c.visible);
        EXPECT_FALSE(Presenter().Enabled(MainAction::SQL));  // no grade book open
    }
}

TEST_F(MainPresenterTest, TextsShowModeBookAndUser) {
    app::MainPresenter& main = Presenter();
    EXPECT_EQ(main.WindowCaption(), "Scorelon");
    EXPECT_EQ(main.ScorelonCaption(), "(geen scorelonje open)");
    EXPECT_EQ(main.UserCaption(), "(geen gebruiker)");
    EXPECT_EQ(main.WorkModeHint(), "online modus");
    // The captions follow the persistence mode without a new presenter.
    env.SetPersistence(model::pmLocal);
    EXPECT_EQ(main.WindowCaption(), "Scorelon (lokaal)");
    EXPECT_EQ(main.WorkModeHint(), "offline modus");
}

TEST_F(MainPresenterTest, FirstStartAsksBeforeOpeningTheConfiguredBook) {
    // No settings file yet: Load finds none.
    env.Load();
    // With no settings file, Load marks the file as new, which is what sends FormShow down the
    // first-start road.
    ASSERT_TRUE(env.IsNewFile());
    env.SetSyncWebSite(site->BaseUrl());
    env.SetSyncUser(fakesite::Options{}.user);
    env.SetSyncPassword(fakesite::Options{}.password);
    // The website's grade book of the name decides the ID, not the one kept.
    const std::int64_t onWebsite =
        site->AddRecord("scorelon", server::Json{{"Naam", "Werkboekje"}, {"Schooljaar", kYear}});
    configured = env.Databanken().AddDatabank("Werkboekje", kYear);
    configured->SetAddedAtStart(true);
    // The kept ID 12 is not the one loaded; the expected load line uses the website record's ID,
    // looked up by name and year.
    configured->SetID(12);
    // Choice 1 in the first-start prompt opens the configured book; choice 0, in the next test,
    // fetches the server data instead.
    prompts.AnswerChoose(1);

    app::MainPresenter& main = Presenter();
    main.FormShow();

    ASSERT_EQ(prompts.History().size(), 1u);
    EXPECT_EQ(prompts.History()[0].caption, "Eerste start scorelonje");
    EXPECT_EQ(calls, (std::vector<std::string>{"connect",
                                               "load Werkboekje " + std::to_string(onWebsite)}));
    EXPECT_EQ(main.ScorelonCaption(), "Werkboekje (schooljaar: 2024)");
    EXPECT_EQ(main.StatusText(), "Klaar om met scorelonje te werken.");
    // The book counts as opened at start here, so New and Open stay off, as in row three of the
    // action table.
    EXPECT_FALSE(main.Enabled(MainAction::New));
    EXPECT_FALSE(main.Enabled(MainAction::Open));
    EXPECT_FALSE(main.Opening());
}

TEST_F(MainPresenterTest, FirstStartDownloadLogsInThroughTheDialog) {
    env.Load();
    env.SetSyncWebSite(site->BaseUrl());
    env.SetSyncUser(fakesite::Options{}.user);
    env.SetSyncPassword(fakesite::Options{}.password);
    prompts.AnswerChoose(0);
    dialogAnswers.push_back(true);

    Presenter().FormShow();
    // The download road makes its own comm and logs in through the dialog with this reason; no
    // book is loaded.
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "new comm",
                         "dialog: Het scorelon programma moet de servergegevens van de ULVO "
                         "Administratie\nophalen van de website."}));
    EXPECT_EQ(Presenter().UserCaption(), "Welkom, Jan Peeters.");
}

TEST_F(MainPresenterTest, OpenLogsInAndOpensTheChosenBook) {
    choice = app::ScorelonChoice{false, "Wiskunde", kYear, 31};
    app::MainPresenter& main = Presenter();
    main.OpenScorelon(true);

    // showAll=true reaches selectScorelon as "select all"; the login shows first as "connect".
    EXPECT_EQ(calls, (std::vector<std::string>{"connect", "select all", "load Wiskunde 31"}));
    EXPECT_EQ(main.ScorelonCaption(), "Wiskunde (schooljaar: 2024)");
    EXPECT_EQ(main.UserCaption(), "Welkom, Jan Peeters.");
    ASSERT_NE(model::GetScorelon(), nullptr);
    // A book just loaded is clean: it has no unsaved changes.
    EXPECT_EQ(model::GetScorelon()->ObjectState(), opf::posClean);
    EXPECT_TRUE(main.Enabled(MainAction::New));
}

TEST_F(MainPresenterTest, OpenClosesTheOpenBookFirstAndACancelledChoiceOpensNothing) {
    current = env.Databanken().AddDatabank("Frans", kYear);
    app::MainPresenter& main = Presenter();
    main.OpenScorelon(false);
    // The open Frans book is closed before the login; choice is unset, so select returns nothing
    // and no load follows, but the user stays logged in.
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "connect", "select"}));
    EXPECT_EQ(main.ScorelonCaption(), "(geen scorelonje open)");
    EXPECT_EQ(main.UserCaption(), "Welkom, Jan Peeters.");
}

TEST_F(MainPresenterTest, RefusedLoginEndsTheOpenSilently) {
    env.SetSyncPassword("fout");
    // With a wrong password the login prompt is answered with choice 1; the open then stops
    // without a hook call or a message.
    prompts.AnswerChoose(1);  // "Niet aanmelden"
    Presenter().OpenScorelon(false);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(prompts.Messages().size(), 0u);
}

TEST_F(MainPresenterTest, NewNameIsAskedUntilOneIsFree) {
    env.Databanken().AddDatabank("Lokaal", kYear);
    env.Databanken().AddDatabank("Vorig", kYear - 1);
    site->SetRecords("scorelon", {{{"ID", 40}, {"Naam", "Website"}, {"Schooljaar", kYear}},
                                  {{"ID", 41}, {"Naam", "Weg"}, {"Deleted", true}}});
    // Five answers, three messages: an empty name is asked again without a message, "Lokaal"
    // clashes with the local book of the same year, "website" clashes with the site's "Website"
    // despite the case, "Weg" matches a deleted record, and nullopt cancels. "Vorig" of the year
    // before is never typed here.
    prompts.AnswerInput("")
        .AnswerInput("Lokaal")
        .AnswerInput("website")
        .AnswerInput("Weg")
        .AnswerInput(std::nullopt);

    Presenter().NewScorelon();
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{
                  "Er bestaat reeds een scorelonje met naam \"Lokaal\" in schooljaar "
                  "2024.\r\nGelieve een andere naam te kiezen.",
                  "\"website\" bestaat reeds op de server. Gelieve een andere naam te kiezen.",
                  "\"Weg\" is reeds een verwijderde scorelon. Gelieve een andere naam te "
                  "kiezen."}));
    EXPECT_EQ(prompts.History()[0].caption, "Nieuw scorelon");
    EXPECT_EQ(prompts.History()[0].text, "Geef de naam voor een nieuw scorelon:");
    // Cancelled: nothing created, nothing loaded.
    EXPECT_EQ(calls, std::vector<std::string>{"new comm"});
    EXPECT_EQ(CountRequests("POST", "scorelon"), 0);
}

TEST_F(MainPresenterTest, GarbageFromTheWebsiteStopsWithADutchMessage) {
    fakesite::Failure garbage;
    garbage.kind = fakesite::Failure::Kind::RawBody;
    garbage.status = 200;
    garbage.body = "<html>onderhoud</html>";
    garbage.method = "GET";
    garbage.pathContains = "/REST/scorelon";
    // A 200 answer with an HTML body on the list fetch must stop the road with a message rather
    // than a crash.
    site->Inject(garbage);

    Presenter().NewScorelon();
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{
                                      "Kan de lijst van scorelonjes niet ophalen van de website."});
    EXPECT_EQ(prompts.Pending(), 0u);  // no name was asked
    EXPECT_EQ(CountRequests("POST", "scorelon"), 0);

    // A parse error thrown by the choice hook is shown as a message too; the count of 2 includes
    // the earlier one.
    services.selectScorelon = [](bool) -> std::optional<app::ScorelonChoice> {
        throw std::runtime_error("JSON parse error");
    };
    presenter.reset();
    Presenter().OpenScorelon(false);
    EXPECT_EQ(prompts.Messages().size(), 2u);
    EXPECT_EQ(model::GetScorelon(), nullptr);
}

TEST_F(MainPresenterTest, NewBookIsCreatedOnTheWebsiteOnceAndOpened) {
    env.Databanken().AddDatabank("Vorig", kYear - 1);
    // The name is trimmed to "Vorig"; the book of the same name in the year before does not block
    // it.
    prompts.AnswerInput("  Vorig ");

    app::MainPresenter& main = Presenter();
    main.NewScorelon();

    ASSERT_EQ(CountRequests("POST", "scorelon"), 1);
    const auto records = site->Records("scorelon");
    ASSERT_EQ(records.size(), 1u);
    const std::int64_t id = records[0]["ID"].get<std::int64_t>();
    EXPECT_EQ(records[0]["Naam"], "Vorig");
    // Two comms: one for the name check against the list, one for the create; then the load uses
    // the ID the website gave, and the default code tables follow.
    EXPECT_EQ(calls, (std::vector<std::string>{"new comm", "connect", "new comm",
                                               "load Vorig " + std::to_string(id), "defaults"}));
    EXPECT_EQ(main.ScorelonCaption(), "Vorig (schooljaar: 2024)");
    EXPECT_TRUE(prompts.Messages().empty());
}

// Every wait of the main window for the website stands under the busy
// window: the logins, the grade-book list, the new book made on the website,
// the reading of a book opened (here the fixture's stand-in) and its default
// code tables. Nothing is asked or told under it.
TEST_F(MainPresenterTest, EveryWaitForTheWebsiteRunsUnderTheBusyWindow) {
    const std::int64_t wiskunde =
        site->AddRecord("scorelon", {{"Naam", "Wiskunde"}, {"Schooljaar", kYear}});
    // The website's requests, and the stand-ins' reads and writes.
    const auto waits = [this] {
        std::size_t count = site->Requests().size();
        for (const std::string& call : calls)
            count += call.starts_with("load ") || call == "defaults";
        return count;
    };
    testsupport::BusyRecorder recorder{waits};
    // Counts prompts shown, so any prompt raised while the busy window shows is reported as
    // ForbiddenInside.
    recorder.Forbid([this] { return prompts.History().size(); });
    services.busy = recorder.AsHook();
    const std::string login = "Aanmelden op de website";
    const std::string list = "Lijst van scorelonjes ophalen";
    struct Case {
        const char* road;
        std::function<void(app::MainPresenter&)> run;
        std::vector<std::string> messages;
    };
    // Each case lists the expected busy texts in the order recorded.
    const std::vector<Case> cases = {
        {"a new grade book",
         [this](app::MainPresenter& main) {
             prompts.AnswerInput("Nieuw");
             main.NewScorelon();
         },
         {login, list, login, login, "Scorelonje aanmaken", "Scorelonje aanmaken"}},
        {"the grade book named at start",
         [this](app::MainPresenter& main) {
             configured = env.Databanken().AddDatabank("Wiskunde", kYear);
             main.FormShow();
         },
         {login, list, "Scorelonje openen"}},
        {"a grade book chosen",
         [this, wiskunde](app::MainPresenter& main) {
             choice = app::ScorelonChoice{false, "Wiskunde", kYear, wiskunde};
             main.OpenScorelon(false);
         },
         {login, "Scorelonje openen"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        presenter.reset();
        // Each case starts with no open book and a new presenter, so it does not inherit the
        // previous case's state.
        current = configured = nullptr;
        model::SetScorelon(nullptr);
        recorder.Clear();
        c.run(Presenter());
        EXPECT_EQ(recorder.Messages(), c.messages);
        EXPECT_NE(current, nullptr) << ::testing::PrintToString(prompts.Texts());
        EXPECT_EQ(recorder.ForbiddenInside(), 0u) << "nothing shown under the busy window";
        EXPECT_EQ(recorder.WorkInside(), waits()) << "a wait for the website without it";
        // Requests and calls are cleared after the check, so the next case's waits() counts only
        // its own work.
        site->ClearRequests();
        calls.clear();
    }
}

TEST_F(MainPresenterTest, FailedCreateOnTheWebsiteStopsTheOpening) {
    prompts.AnswerInput("Nieuw");
    fakesite::Failure failure;
    failure.message = "database weg";
    failure.method = "POST";
    failure.pathContains = "/REST/scorelon";
    site->Inject(failure);

    app::MainPresenter& main = Presenter();
    main.NewScorelon();

    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Kan scorelonje niet aanmaken"});
    EXPECT_EQ(model::GetScorelon(), nullptr);
    // The failed POST stops the road after the second comm: no load and no defaults, and New is
    // enabled again.
    EXPECT_EQ(calls, (std::vector<std::string>{"new comm", "connect", "new comm"}));
    EXPECT_FALSE(main.Opening());
    EXPECT_EQ(main.ScorelonCaption(), "(geen scorelonje open)");
    EXPECT_TRUE(main.Enabled(MainAction::New));
}

TEST_F(MainPresenterTest, RefusedLoginForTheCreateStopsTheOpeningToo) {
    model::TDatabank definition;
    definition.SetName("Nieuw");
    definition.SetSchooljaar(kYear);
    env.SetSyncPassword("fout");
    prompts.AnswerChoose(1);

    // create=true with a refused login reports the create failure and sends no POST.
    Presenter().GUIOpenScorelon(definition, true);
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Kan scorelonje niet aanmaken"});
    EXPECT_EQ(model::GetScorelon(), nullptr);
    EXPECT_EQ(CountRequests("POST", "scorelon"), 0);
}

TEST_F(MainPresenterTest, LocalModeNeverContactsTheWebsite) {
    env.SetPersistence(model::pmLocal);
    env.SetSyncPassword("");
    prompts.AnswerInput("Thuis");
    Presenter().NewScorelon();
    // In local mode the book loads with ID 0 and gets its default tables; no request reaches the
    // site.
    EXPECT_EQ(calls, (std::vector<std::string>{"load Thuis 0", "defaults"}));
    EXPECT_TRUE(site->Requests().empty());
}

TEST_F(MainPresenterTest, NewWithoutStoredLoginAsksForItFirst) {
    env.SetSyncPassword("");
    Presenter().NewScorelon();
    // No stored password: the dialog is asked, but dialogAnswers is empty, so it refuses and the
    // create fails with a message.
    EXPECT_EQ(calls, std::vector<std::string>{"dialog: Aanmaken nieuw scorelonje."});
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Kan scorelonje niet aanmaken"});
}

TEST_F(MainPresenterTest, AFailureWhileOpeningClosesTheHalfOpenedBook) {
    struct Case {
        bool load, defaults;
        std::vector<std::string> calls;
    };
    // A failure while loading, or while writing the default tables, is followed by "close"; the
    // exception still reaches the caller.
    const Case cases[] = {
        {true, false, {"load Nieuw 0", "close"}},
        {false, true, {"load Nieuw 0", "defaults", "close"}},
    };
    env.SetPersistence(model::pmLocal);
    for (const Case& c : cases) {
        calls.clear();
        failLoad = c.load;
        failDefaults = c.defaults;
        model::TDatabank definition;
        definition.SetName("Nieuw");
        app::MainPresenter& main = Presenter();
        model::SetStatus("vooraf");
        EXPECT_THROW(main.GUIOpenScorelon(definition, true), model::EScorelon);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(model::GetScorelon(), nullptr);
        EXPECT_EQ(current, nullptr);
        EXPECT_FALSE(main.Opening());
        EXPECT_EQ(main.ScorelonCaption(), "(geen scorelonje open)");
    }
}

TEST_F(MainPresenterTest, NoActionStartsWhileAnotherRunsOrTheBusyWindowShows) {
    choice = app::ScorelonChoice{false, "Wiskunde", kYear, 31};
    // Wraps the fixture's loader: while the book loads it fires New and Open again; the expected
    // calls show they start nothing.
    services.loadDatabank = [this, load = services.loadDatabank](model::TDatabank& definition) {
        // Input handled while the grade book loads must not start a second road.
        Presenter().Execute(MainAction::New);
        Presenter().Execute(MainAction::Open);
        return load(definition);
    };
    Presenter().Execute(MainAction::Open);
    EXPECT_EQ(calls, (std::vector<std::string>{"connect", "select", "load Wiskunde 31"}));

    calls.clear();
    // With the busy window shown, Execute starts no road and asks nothing.
    busy = true;
    Presenter().Execute(MainAction::Open);
    Presenter().Execute(MainAction::New);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(prompts.History().empty());
}

TEST_F(MainPresenterTest, AnEmptyBookOffersTheSynchronisationOnce) {
    std::vector<bool> synchronised;
    services.synchronize = [&](bool hasGroups) { synchronised.push_back(hasGroups); };
    struct Case {
        int answer;
        std::vector<bool> synchronised;
    };
    // Answer 1 declines the synchronisation offer; answer 0 runs it once with hasGroups false.
    // Each open of the empty book asks once, two prompts in all.
    for (const Case& c : {Case{1, {}}, Case{0, {false}}}) {
        synchronised.clear();
        choice = app::ScorelonChoice{false, "Leeg", kYear, 33};
        prompts.AnswerChoose(c.answer);
        Presenter().OpenScorelon(false);
        EXPECT_EQ(synchronised, c.synchronised);
        EXPECT_EQ(prompts.Pending(), 0u);
        ASSERT_NE(model::GetScorelon(), nullptr);
    }
    ASSERT_EQ(prompts.History().size(), 2u);
    EXPECT_EQ(prompts.History()[0].caption, "Geen leerlingen in scorelon");
}

TEST_F(MainPresenterTest, CloseQueryCountsWindowsAndClosesOnlyWhatTheUserOpened) {
    struct Case {
        int windows;
        bool logWindow;
        bool canClose;
    };
    // The log window is not among the windows counted: with or without it,
    // any other window keeps the main window open.
    for (const Case& c :
         {Case{1, false, true}, Case{2, false, false}, Case{1, true, true}, Case{2, true, false}}) {
        windows = c.windows;
        env.SetLogToGUI(c.logWindow);
        EXPECT_EQ(Presenter().CloseQuery(), c.canClose) << c.windows << c.logWindow;
    }
    EXPECT_TRUE(calls.empty());

    windows = 1;
    model::TDatabank* atStart = env.Databanken().AddDatabank("Start", kYear);
    atStart->SetAddedAtStart(true);
    current = atStart;
    // A book opened at start is not closed here; calls stays empty.
    EXPECT_TRUE(Presenter().CloseQuery());
    EXPECT_TRUE(calls.empty());  // saved at exit instead

    current = env.Databanken().AddDatabank("Gekozen", kYear);
    EXPECT_TRUE(Presenter().CloseQuery());
    // A book the user chose is closed by CloseQuery, which clears the caption.
    EXPECT_EQ(calls, std::vector<std::string>{"close"});
    EXPECT_EQ(Presenter().ScorelonCaption(), "(geen scorelonje open)");
}

TEST_F(MainPresenterTest, SimulatedErrorOnCloseHappensOncePerRun) {
    env.SetSendErrorReport(true);
    env.SetSimulateErrorOnClose(true);
    // The simulated error throws on the first CloseQuery only; the second one of the same run
    // answers true.
    EXPECT_THROW(Presenter().CloseQuery(), model::EScorelon);
    EXPECT_TRUE(Presenter().CloseQuery());
}

}  // namespace

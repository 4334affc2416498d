/*
 * Runs the whole program inside the test process against a fake website. SetUp loads the demo
 * school into the site and points the settings folder at the test's temporary root. StartProgram
 * builds the program steps with services the test controls: logins take passwords from a queue,
 * the book is chosen by name and no keyring is used. StopProgram closes the main window and ends
 * the program, and FreeProgram releases the global state that main would leave to the end of the
 * process. ReadBack, which needs a stopped program, and WebsiteBooks swap in settings of their own
 * through WebsiteReader and read the website afresh. LocaleScenarioTest sets the C, C++ and Qt
 * locales from its parameter before the base SetUp.
 */
#include "scenario_fixture.h"

#include <QApplication>
#include <QLocale>
#include <QWidget>

#include <clocale>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale>
#include <stdexcept>

#include "app/core/application.h"
#include "app/core/databank.h"
#include "app/core/exceptionhandler.h"
#include "app/core/keyring.h"
#include "app/core/logsetup.h"
#include "app/core/startup.h"
#include "app/windows/mainform.h"
#include "app/windows/selectscorelonpresenter.h"
#include "demo/demoschool.h"
#include "gradesheet/base/statusform.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/punt.h"
#include "model/puntlist.h"
#include "model/puntvalue.h"
#include "model/scorelon.h"
#include "model/scorelonstore.h"
#include "model/settings/config.h"
#include "model/toets.h"
#include "model/toetslist.h"
#include "model/util/wautils.h"
#include "model/vak.h"
#include "opf/persistence.h"
#include "scenario_widgets.h"
#include "server/rest/availablescorelon.h"
#include "server/website/commwebsite.h"
#include "server/website/websitelists.h"
#include "support/fransoffer.h"

namespace scenario {

namespace {

/// A desktop without a keyring: the password is asked at every start.
class NoKeyring : public app::KeyringBackend {
public:
    // Each call answers Unavailable and stores nothing, so no password survives from one
    // StartProgram to the next.
    Status Read(const std::string&, std::string&) override { return Status::Unavailable; }
    Status Write(const std::string&, const std::string&) override { return Status::Unavailable; }
    Status Remove(const std::string&) override { return Status::Unavailable; }
};

}  // namespace

void ScenarioTest::SetUp() {
    // SettingsPath and WriteSettings use this same config folder, so the settings a test writes
    // are the ones the program reads.
    model::TEnvironment::SetConfigDirOverride(root.File("config").string() + "/");
    // The demo school as the demo website serves it, in the school year of the clock.
    demo::LoadDemoSchool(site, SCORELON_DEMO_DATA, model::DateToSchooljaar(opf::Now()));
    site.Start();
    // Tests close and reopen windows between runs; without this, Qt would quit the application
    // when the last window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    // Clears the databank and log setup that an earlier test may have left in these globals.
    app::ResetCurrentDatabank();
    app::ResetLogSetup();
}

void ScenarioTest::TearDown() {
    // A test that failed partway leaves the program running; it is ended here with default steps
    // instead of StopProgram's Close click.
    if (ProgramRunning()) {
        CloseEveryWindow();
        app::EndProgram(app::ProgramSteps{}, 0);
    }
    FreeProgram();
    // Connection pools are removed only when a default persistence layer was registered.
    if (!opf::GPersistenceLayers().DefaultLayerName().empty())
        opf::GPersistenceLayers().RemoveAllConnectionPools();
    testsupport::IsolatedTest::TearDown();
}

app::MainServices ScenarioTest::Services() {
    app::MainServices services = app::DefaultMainServices(prompts);
    // Each login takes the next password from the front of the queue. With passwords {"demo"}, the
    // first login succeeds and a second one answers false, as a cancelled dialog would.
    // loginDialogs counts every ask, refused ones included.
    services.loginDialog = [this](model::TEnvironment& settings, const std::string&) {
        ++loginDialogs;
        if (passwords.empty()) return false;
        settings.SetSyncPassword(passwords.front());
        passwords.pop_front();
        return true;
    };
    // The event loop is the test's: the end of the run is noted, the main
    // window stays shown until StopProgram closes it after the save at exit.
    services.endRun = [this] { runEnded_ = true; };
    // With newName set, a new book of that name is chosen. Otherwise each shown book whose
    // Description equals choose is selected, so the last such match wins. A failed Validate gives
    // no choice.
    services.selectScorelon = [this](bool showAll) -> std::optional<app::ScorelonChoice> {
        app::SelectScorelonPresenter selection(
            *model::GetEnvironment(), prompts,
            [](server::TAvailableScorelonList& list) { list.Read(); }, nullptr);
        selection.SetToonAlle(showAll);
        selection.Show();
        selection.SetNew(!newName.empty());
        selection.SetName(newName);
        for (int i = 0; newName.empty() && i < static_cast<int>(selection.Shown().size()); ++i)
            if (selection.Shown()[i]->Description() == choose) selection.SetSelected(i);
        if (!selection.Validate()) return std::nullopt;
        return selection.Choice();
    };
    return services;
}

void ScenarioTest::StartProgram(const std::vector<std::string>& args) {
    ASSERT_FALSE(ProgramRunning()) << "the program is already running";
    runEnded_ = false;
    // A fresh keyring store is made for each start, backed by the keyring that never holds
    // anything.
    keyring_ = std::make_unique<app::KeyringSecretStore>(std::make_unique<NoKeyring>(), &prompts);
    app::SetExceptionPrompts(&prompts);
    app::ProgramSteps steps;
    steps.prompts = &prompts;
    // Captures args by reference; this is sound because BeginProgram runs these steps before
    // StartProgram returns.
    steps.appStart = [&] {
        app::AppStart(args, keyring_.get(), &prompts);
        app::TExceptionHandler* handler = app::GetExceptionHandler();
        handler->SetReportDir(root.File("reports").string());
        // The launcher always answers false, so a crash report is written to the test's reports
        // folder but never opened.
        handler->SetLauncher(
            [](const std::string&, const std::vector<std::string>&) { return false; });
    };
    steps.registerAll = [] { app::RegisterAll(); };
    steps.createMainWindow = [this] {
        mainWindow_ = std::make_unique<app::TMainForm>(*model::GetEnvironment(), Services());
        mainWindow_->show();
    };
    // When startup fails, what was built so far is freed, and the test goes on with a stopped
    // program.
    if (!app::BeginProgram(steps)) {
        mainWindow_.reset();
        FreeProgram();
        return;
    }
    // The first show's work runs once the window is on screen.
    Settle();
}

// Calling this on a stopped program adds a failure and returns -1 as the exit code.
int ScenarioTest::StopProgram() {
    if (!ProgramRunning()) {
        ADD_FAILURE() << "the program is not running";
        return -1;
    }
    // Clicking Close must reach the endRun service, which sets runEnded_; the check below relies
    // on it.
    Click(app::MainAction::Close);
    EXPECT_TRUE(runEnded_) << "the main window did not end the run";
    app::ProgramSteps steps;
    steps.prompts = &prompts;
    steps.appShutdown = [] { app::AppShutdown(gradesheet::ProcessingFormHook()); };
    steps.closeMainWindow = [this] { mainWindow_->CloseAtEnd(); };
    const int exitCode = app::EndProgram(steps, 0);
    EXPECT_FALSE(mainWindow_->isVisible()) << "the main window did not close";
    CloseEveryWindow();
    FreeProgram();
    return exitCode;
}

// Returns the stop's exit code; whether the new start worked shows through ProgramRunning.
int ScenarioTest::RestartProgram(const std::vector<std::string>& args) {
    const int exitCode = StopProgram();
    StartProgram(args);
    return exitCode;
}

// The main window goes first, before the book, databank, website connection and settings are
// freed.
void ScenarioTest::FreeProgram() {
    // As main() ends; what the end of the process frees goes too.
    mainWindow_.reset();
    CloseEveryWindow();
    model::SetScorelon(nullptr);
    app::ResetCurrentDatabank();
    app::SetExceptionPrompts(nullptr);
    server::FreeWebSiteComm();
    app::FreeExceptionHandler();
    model::FreeEnvironment();
    app::ResetLogSetup();
    keyring_.reset();
}

void ScenarioTest::Click(app::MainAction action) {
    ASSERT_TRUE(ProgramRunning()) << "the program is not running";
    Trigger(mainWindow_->Action(action));
}

namespace {

/// A settings object of its own pointing at the site, for reading the
/// website beside the program; the program's is put back afterwards.
class WebsiteReader {
public:
    // Redirects the config folder to one of the reader's own and installs settings logged in as
    // demo on the fake site. It also switches remote mode on; the destructor undoes the three
    // steps in reverse. Copying is deleted so that the restore happens only once.
    WebsiteReader(const fakesite::FakeSite& site, const testsupport::TempFolder& root)
        : configDir_(root.File("config").string() + "/") {
        // Logging in saves the settings: into a folder of the reader's own.
        model::TEnvironment::SetConfigDirOverride(root.File("reader").string() + "/");
        auto settings = std::make_unique<model::TEnvironment>();
        settings->SetSyncWebSite(site.BaseUrl());
        settings->SetSyncUser("demo");
        settings->SetSyncPassword("demo");
        previous_ = model::ReplaceEnvironment(std::move(settings));
        // The previous remote mode is kept so the destructor can put it back.
        remote_ = model::RemoteMode();
        model::SetRemoteMode(true);
    }
    ~WebsiteReader() {
        model::SetRemoteMode(remote_);
        model::ReplaceEnvironment(std::move(previous_));
        model::TEnvironment::SetConfigDirOverride(configDir_);
    }
    WebsiteReader(const WebsiteReader&) = delete;
    WebsiteReader& operator=(const WebsiteReader&) = delete;

private:
    std::string configDir_;
    std::unique_ptr<model::TEnvironment> previous_;
    bool remote_ = false;
};

}  // namespace

// Throws std::runtime_error when the login fails; the list of deleted books is fetched but
// ignored.
std::vector<WebsiteBook> ScenarioTest::WebsiteBooks() {
    WebsiteReader reader(site, root);
    server::TWebSiteComm comm;
    if (comm.ConnectWebSite(*model::GetEnvironment()) != server::TConnectResult::crOK)
        throw std::runtime_error("cannot log in on the fake website");
    server::TServerScorelonList list;
    std::vector<std::string> deleted;
    comm.GetScorelonList(list, deleted);
    std::vector<WebsiteBook> books;
    for (const server::TServerScorelon* book : list)
        books.push_back({book->OIDAsInt64(), book->Description(), book->Schooljaar()});
    return books;
}

// Each book whose name and school year both match adds 1, because the bool converts to 0 or 1.
int ScenarioTest::WebsiteBooksNamed(const std::string& name, int schooljaar) {
    int count = 0;
    for (const WebsiteBook& book : WebsiteBooks())
        count += book.name == name && book.schooljaar == schooljaar;
    return count;
}

// The reader must exist before FreeWebSiteComm, so the next connection logs in with the reader's
// settings. Free is declared after the reader, so it is destroyed first: the book and connection
// go while the reader's settings are still in place.
void ScenarioTest::ReadBack(std::int64_t id, const std::function<void(model::TScorelon&)>& look) {
    ASSERT_FALSE(ProgramRunning()) << "read back after the program stopped";
    ASSERT_EQ(model::GetScorelon(), nullptr);
    WebsiteReader reader(site, root);
    // The shared website object the REST visitors log in with, fresh for the reader.
    server::FreeWebSiteComm();
    app::RegisterAll();
    model::InitModel();
    struct Free {
        ~Free() {
            model::SetScorelon(nullptr);
            server::FreeWebSiteComm();
        }
    } freeAfter;
    model::CreateScorelonObject("scorelon", "", "demo", "demo", id);
    model::TScorelon& book = *model::GetScorelon();
    // Each group's subjects, members, columns and marks are read explicitly before look sees the
    // book.
    for (model::TGroep* groep : book.Groepen()) {
        groep->Vakken().Read();
        groep->Leden().Read();
        groep->Toetsen().Read();
        groep->Punten().Read();
    }
    look(book);
}

std::string ScenarioTest::SettingsPath() const { return root.File("config/scorelon.ini").string(); }

void ScenarioTest::WriteSettings(const std::string& text) {
    testsupport::WriteFile(SettingsPath(), text);
}

std::string ScenarioTest::SettingsText() const {
    std::ifstream in(SettingsPath(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Holds only the site and the user name; the password comes through the login dialog service.
std::string ScenarioTest::DemoSettings() const {
    return "[Synchronization]\nWebSite=" + site.BaseUrl() + "\nUsername=demo\n";
}

// Every school record is made to belong to the demo teacher.
void ScenarioTest::SchoolOfTheDemoTeacher() {
    std::vector<fakesite::Json> scholen = site.Records("SchoolData");
    for (fakesite::Json& school : scholen) school["Username"] = "demo";
    site.SetRecords("SchoolData", scholen);
}

void ScenarioTest::OfferFrans() {
    SchoolOfTheDemoTeacher();
    testsupport::OfferFrans(site);
}

// The source links to the new group by putting the group's id, as a string, in Source.
void ScenarioTest::OtherComputerMakesFrans(const std::string& naam, const std::string& bron) {
    const std::int64_t groep = site.AddRecord(
        "scorelongroep", fakesite::Json{{"Omschrijving", naam}, {"ScorelonID", kDemoBookID}});
    site.AddRecord("scorelonbron", fakesite::Json{{"ScorelonID", kDemoBookID},
                                                  {"BronType", "btLesverdeling"},
                                                  {"Code", "5AB/FR"},
                                                  {"ExterneID", 23},
                                                  {"Omschrijving", bron},
                                                  {"SubType", "bstKlasgroep"},
                                                  {"Source", std::to_string(groep)},
                                                  {"InstellingID", 101}});
    // The first two pupils' memberships of 5A Wiskunde (group 101), in the new group.
    int made = 0;
    // lid is a copy; erasing its ID lets AddRecord give the copy a new one, so the original
    // membership stays.
    for (fakesite::Json lid : site.Records("ScorelonLid")) {
        if (made == 2) break;
        // Only members of group 101 in class 5A with a class number of at most 2 are copied; the
        // loop stops after two, and the assertion fails if fewer are found.
        if (lid["GroepID"] != 101 || lid["KlasCode"] != "5A" || lid["KlasNummer"] > 2) continue;
        lid.erase("ID");
        lid["GroepID"] = groep;
        site.AddRecord("ScorelonLid", lid);
        ++made;
    }
    ASSERT_EQ(made, 2);
}

// Matches by group description, column code and pupil GetID. When several marks match, the last
// one that has a value wins. The result is empty when no mark matches or none has a value.
std::optional<opf::Fixed> MarkOf(model::TScorelon& book, const std::string& groep,
                                 const std::string& toets, std::int64_t pupilID) {
    std::optional<opf::Fixed> found;
    for (model::TGroep* g : book.Groepen()) {
        if (g->Omschrijving() != groep) continue;
        for (model::TBasePunt* punt : g->Punten()) {
            if (!punt->Toets() || punt->Toets()->Code() != toets || !punt->Leerling() ||
                punt->Leerling()->GetID() != pupilID)
                continue;
            if (punt->Value()) found = punt->Value()->GetAsFloat();
        }
    }
    return found;
}

std::vector<std::string> ScenarioLocales() { return {"C", "nl_BE.UTF-8"}; }

void LocaleScenarioTest::SetUp() {
    // The current C locale is saved first. If the requested locale is missing, the test is
    // skipped, and changed_ stays false so TearDown restores nothing.
    previousC_ = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, GetParam().c_str()))
        GTEST_SKIP() << "The locale " << GetParam()
                     << " is missing on this computer (scripts/install-deps.sh makes it)";
    changed_ = true;
    std::locale::global(std::locale(GetParam()));
    // Qt gets the same locale as C and C++, with "C" mapped to QLocale::c().
    QLocale::setDefault(GetParam() == "C" ? QLocale::c()
                                          : QLocale(QString::fromStdString(GetParam())));
    ScenarioTest::SetUp();
}

void LocaleScenarioTest::TearDown() {
    // The base teardown runs while the test's locale is still set. Afterwards C gets its saved
    // locale back, while C++ and Qt go back to classic and c rather than to their earlier values.
    ScenarioTest::TearDown();
    if (!changed_) return;
    std::setlocale(LC_ALL, previousC_.c_str());
    std::locale::global(std::locale::classic());
    QLocale::setDefault(QLocale::c());
}

}  // namespace scenario

// From the program's start to "Klaar om met scorelonje te werken." with the
// year-size grade book on the fake school website over loopback, against the
// bare REST open of the same book (login and the store's read) in the same
// run. Each run repeats both 5 times and prints the ratio of their medians;
// the aim is at most 1.2.
//
// The start-up runs what main() runs without windows: AppStart (settings
// file, logging, exception handler), RegisterAll, the main window's rules
// (the show, Open, the login with the password the person types, the
// selection of the grade book from the website's list) and LoadDatabank.
//
// SCORELON_BENCH_GROUPS in the environment sets the number of groups (12,
// the year size, when unset).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/databank.h"
#include "app/core/exceptionhandler.h"
#include "app/core/logsetup.h"
#include "app/core/startup.h"
#include "app/windows/mainpresenter.h"
#include "app/windows/selectscorelonpresenter.h"
#include "benchstats.h"
#include "fakesite/certificates.h"
#include "fakesite/fakesite.h"
#include "gradesheet/base/scriptedprompts.h"
#include "model/leerling.h"
#include "model/scorelon.h"
#include "model/scorelonstore.h"
#include "model/settings/config.h"
#include "model/util/statusstack.h"
#include "opf/oid.h"
#include "opf/persistence.h"
#include "opf/visitor.h"
#include "server/rest/availablescorelon.h"
#include "server/rest/restregistration.h"
#include "server/website/commwebsite.h"
#include "support/yearbook.h"

namespace {

using bench::Median;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr const char* kReady = "Klaar om met scorelonje te werken.";
constexpr int kRepetitions = 5;

/// The fake site holding the saved year book, and the settings file that
/// points at it.
class Session {
public:
    static Session& Get() {
        static Session session;
        return session;
    }

    std::int64_t BookId() const { return bookId_; }
    std::vector<double> startup, bare;

private:
    Session() {
        std::string pattern = (fs::temp_directory_path() / "startupbench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        root_ = pattern;
        fs::create_directories(root_ / "certs");
        certs_ = fakesite::MakeTestCertificates(root_ / "certs");
        model::TEnvironment::SetConfigDirOverride((root_ / "config").string() + "/");

        fakesite::Options options;
        options.https = true;
        options.certFile = certs_.certFile;
        options.keyFile = certs_.keyFile;
        site_ = std::make_unique<fakesite::FakeSite>(options);
        site_->Start();
        const int year = model::TEnvironment::CurrentSchooljaar();
        bookId_ = site_->AddRecord("scorelon",
                                   fakesite::Json{{"Naam", "Jaarboek"}, {"Schooljaar", year}});
        WriteSettings(options.user);
        SaveYearBook(options, year);
    }

    void WriteSettings(const std::string& user) {
        fs::create_directories(root_ / "config");
        std::ofstream(root_ / "config" / "scorelon.ini")
            << "[Synchronization]\nWebSite=" << site_->BaseUrl() << "\nUsername=" << user
            << "\nCAFile=" << certs_.caFile << "\n";
    }

    /// Saves the year book onto the site once, through the program's own road.
    void SaveYearBook(const fakesite::Options& options, int year) {
        model::InitModel();
        opf::SetDefaultOIDGenerator(std::make_unique<opf::TtiOIDGeneratorInt64>());
        model::ReplaceEnvironment(std::make_unique<model::TEnvironment>());
        model::TEnvironment& settings = *model::GetEnvironment();
        settings.Load();
        settings.SetSyncPassword(options.password);
        model::SetRemoteMode(true);
        server::RegisterRESTVisitors();
        if (server::GetWebSiteComm().ConnectWebSite(settings) != server::crOK)
            throw std::runtime_error("login on the fake website failed");

        testsupport::YearBookShape shape;
        if (const char* groups = std::getenv("SCORELON_BENCH_GROUPS");
            groups && std::atoi(groups) > 0)
            shape.groups = std::atoi(groups);
        model::TScorelon* book = testsupport::BuildYearBook(shape);
        book->SetOID(std::to_string(bookId_));
        book->SetSchooljaar(year);
        testsupport::FirstSaveStates states;
        book->Iterate(states);
        for (model::TLeerling* leerling : book->Leerlingen()) {
            const std::int64_t id = site_->AddRecord(
                "scorelonpersoon", fakesite::Json{{"LeerlingID", leerling->LL_ID()},
                                                  {"Naam", leerling->Naam()},
                                                  {"Voornaam", leerling->Voornaam()},
                                                  {"ScorelonID", bookId_}});
            leerling->SetOID(std::to_string(id));
            leerling->SetObjectState(opf::posClean);
        }
        model::SaveAllScorelonData();
        model::SetScorelon(nullptr);
        server::FreeWebSiteComm();
        model::FreeEnvironment();
    }

    fs::path root_;
    fakesite::TestCertificates certs_;
    std::unique_ptr<fakesite::FakeSite> site_;
    std::int64_t bookId_ = 0;
};

/// What the program holds between runs is freed, so each run starts cold
/// (the visitor groups stay registered, as they would in a new process).
void EndRun() {
    app::CloseDatabank();
    server::FreeWebSiteComm();
    app::FreeExceptionHandler();
    model::DoneStatusStack();
    model::FreeEnvironment();
}

/// main() up to the ready text, with the person scripted.
void StartToReady() {
    gradesheet::ScriptedPrompts prompts;
    model::MemorySecretStore secrets;
    model::InitStatusStack();
    app::AppStart({}, &secrets);
    app::RegisterAll();
    model::TEnvironment& settings = *model::GetEnvironment();

    app::MainServices services;
    services.prompts = &prompts;
    services.loginDialog = [](model::TEnvironment& s, const std::string&) {
        s.SetSyncPassword("geheim");
        return true;
    };
    services.newComm = [] { return std::make_unique<server::TWebSiteComm>(); };
    services.sharedComm = []() -> server::TWebSiteComm& { return server::GetWebSiteComm(); };
    services.selectScorelon = [&](bool) -> std::optional<app::ScorelonChoice> {
        app::SelectScorelonPresenter selection(
            settings, prompts, [](server::TAvailableScorelonList& list) { list.Read(); }, nullptr);
        selection.Show();
        if (!selection.Validate()) return std::nullopt;
        return selection.Choice();
    };
    services.busyShown = [] { return false; };
    services.openWindowCount = [] { return 1; };
    services.selectDatabank = [](bool& force) { return app::SelectDatabank(force); };
    services.loadDatabank = [](model::TDatabank& d) { return app::LoadDatabank(d); };
    services.closeDatabank = [] { app::CloseDatabank(); };
    services.currentDatabank = [] { return app::CurrentDatabank(); };
    services.createDefaultConfiguratie = [] { app::CreateDefaultConfiguratie(); };
    services.connectDatabase = [] {
        if (!opf::GPersistenceLayers().IsConnected("scorelon"))
            opf::GPersistenceLayers().ConnectDatabase("scorelon", "", "", "");
    };
    app::MainPresenter form(settings, services);
    form.OnChanged = [] {};
    form.FormShow();
    form.OpenScorelon(false);
    if (form.StatusText() != kReady) throw std::runtime_error("not ready: " + form.StatusText());
}

/// Login and the store's read of the same grade book, nothing else.
void BareRestOpen(std::int64_t id) {
    model::InitModel();
    model::ReplaceEnvironment(std::make_unique<model::TEnvironment>());
    model::TEnvironment& settings = *model::GetEnvironment();
    settings.Load();
    settings.SetSyncPassword("geheim");
    model::SetRemoteMode(true);
    if (server::GetWebSiteComm().ConnectWebSite(settings) != server::crOK)
        throw std::runtime_error("login failed");
    model::CreateScorelonObject("scorelon", "", "", "", id);
}

void StartupToReady(benchmark::State& state) {
    Session& session = Session::Get();
    for (auto _ : state) {
        const auto start = Clock::now();
        StartToReady();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        session.startup.push_back(seconds);
        EndRun();
    }
}
BENCHMARK(StartupToReady)->Unit(benchmark::kMillisecond)->Iterations(kRepetitions)->UseManualTime();

void BareRestOpenOfTheSameBook(benchmark::State& state) {
    Session& session = Session::Get();
    for (auto _ : state) {
        const auto start = Clock::now();
        BareRestOpen(session.BookId());
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        session.bare.push_back(seconds);
        model::SetScorelon(nullptr);
        server::FreeWebSiteComm();
        model::FreeEnvironment();
    }
}
BENCHMARK(BareRestOpenOfTheSameBook)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRepetitions)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Session& session = Session::Get();
    if (!session.startup.empty() && !session.bare.empty()) {
        const double startup = Median(session.startup), bare = Median(session.bare);
        std::printf(
            "start to ready %.1f ms, bare REST open %.1f ms, ratio %.2f (aim: at most 1.2)\n",
            startup * 1000, bare * 1000, startup / bare);
    }
    return 0;
}

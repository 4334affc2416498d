// demosite: the fake school website with the demo school and its demo grade
// book, as a program that the run command starts beside Scorelon. Serves on
// 127.0.0.1 until interrupted (Ctrl+C or SIGTERM). Everything lives in
// memory: each start serves the demo data afresh.
//
// The demo data is written for the school year 2024-2025; at every start it
// moves into the current school year (demoschool.h), so the demo never goes
// out of date.
//
//   demosite [--port N] [--data FILE] [--https] [--url-file FILE]
//
// Without --data it serves demodata.json from the folder of the program. With
// --url-file the site's address is written to FILE once the site accepts
// connections.

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>

#include "demo/demoschool.h"
#include "tests/fakesite/fakesite.h"

namespace {

namespace fs = std::filesystem;

int Usage() {
    std::cerr << "gebruik: demosite [--port N] [--data BESTAND] [--https] [--url-file BESTAND]\n";
    return 2;
}

fs::path ProgramFolder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path() : self.parent_path();
}

/// The user name and password of the data file's "login" member, or the
/// site's own defaults.
std::pair<std::string, std::string> DemoAccount(const fakesite::Options& options,
                                                const std::string& dataFile) {
    std::string user = options.user, password = options.password;
    std::ifstream in(dataFile);
    const fakesite::Json data = fakesite::Json::parse(in, nullptr, false);
    if (data.is_object() && data.contains("login") && data["login"].is_object()) {
        user = data["login"].value("user", user);
        password = data["login"].value("password", password);
    }
    return {user, password};
}

}  // namespace

int main(int argc, char** argv) {
    fakesite::Options options;
    std::string urlFile;
    std::string dataFile = (ProgramFolder() / "demodata.json").string();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--https") {
            options.https = true;
        } else if (arg == "--port" && i + 1 < argc) {
            options.port = std::atoi(argv[++i]);
        } else if (arg == "--data" && i + 1 < argc) {
            dataFile = argv[++i];
        } else if (arg == "--url-file" && i + 1 < argc) {
            urlFile = argv[++i];
        } else {
            return Usage();
        }
    }

    // Block the stop signals before any server thread exists, so that only the
    // sigwait below receives them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        fakesite::FakeSite site(options);
        const int schooljaar = demo::CurrentSchooljaar();
        demo::LoadDemoSchool(site, dataFile, schooljaar);
        site.Start();
        const auto [user, password] = DemoAccount(options, dataFile);
        std::cout << "Demowebsite van de school op " << site.BaseUrl() << " (schooljaar "
                  << schooljaar << "-" << schooljaar + 1 << ")\n"
                  << "Demo-account: gebruiker \"" << user << "\", wachtwoord \"" << password
                  << "\"\n";
        if (const auto certificates = site.Certificates())
            std::cout << "CA-certificaat: " << certificates->caFile << "\n";
        std::cout << std::flush;
        if (!urlFile.empty()) {
            const std::string partial = urlFile + ".part";
            std::ofstream(partial) << site.BaseUrl() << "\n";
            fs::rename(partial, urlFile);
        }
        int received = 0;
        sigwait(&signals, &received);
        site.Stop();
    } catch (const std::exception& e) {
        std::cerr << "demosite: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

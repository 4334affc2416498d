// demosite: the fake school website with the demo school and its demo grade
// book, as a program that the run command starts beside Scorelon. Serves on
// 127.0.0.1 until interrupted (Ctrl+C or SIGTERM).
//
// The demo data is written for the school year 2024-2025: a grade book whose
// "Schooljaar" is 0 becomes one of the current school year, and its column
// dates and membership starts move along, so the demo never goes out of date.
//
//   demosite [--port N] [--data FILE] [--https] [--url-file FILE]
//
// Without --data it serves demodata.json from the folder of the program. With
// --url-file the site's address is written to FILE once the site accepts
// connections.

#include <signal.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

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

/// The calendar year in which the current school year started (September).
int CurrentSchoolYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return local.tm_year + 1900 - (local.tm_mon < 8 ? 1 : 0);
}

/// The school year the dates of the demo data are written for.
constexpr int kDataSchoolYear = 2024;

/// Moves the dates ("yyyy-mm-dd ...") of a member by `years`; "0000-..." stays.
void ShiftYears(fakesite::FakeSite& site, const char* resource, const char* member, int years) {
    std::vector<fakesite::Json> records = site.Records(resource);
    for (fakesite::Json& record : records) {
        if (!record.contains(member) || !record[member].is_string()) continue;
        std::string date = record[member].get<std::string>();
        if (date.size() < 4 || date.compare(0, 4, "0000") == 0) continue;
        date.replace(0, 4, std::to_string(std::stoi(date.substr(0, 4)) + years));
        record[member] = date;
    }
    site.SetRecords(resource, std::move(records));
}

/// Gives the grade books without a school year the current one, and moves
/// their columns and memberships into it.
void DateGradeBooks(fakesite::FakeSite& site) {
    const int year = CurrentSchoolYear();
    std::vector<fakesite::Json> books = site.Records("scorelon");
    for (fakesite::Json& book : books)
        if (book.value("Schooljaar", 0) == 0) book["Schooljaar"] = year;
    site.SetRecords("scorelon", std::move(books));
    ShiftYears(site, "scorelontoets", "Datum", year - kDataSchoolYear);
    ShiftYears(site, "ScorelonLid", "DatumIn", year - kDataSchoolYear);
}

/// The user name and password of the data file's "login" member, or the
/// site's own defaults.
std::pair<std::string, std::string> DemoAccount(const fakesite::Options& options) {
    std::string user = options.user, password = options.password;
    std::ifstream in(options.dataFile);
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
    options.dataFile = (ProgramFolder() / "demodata.json").string();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--https") {
            options.https = true;
        } else if (arg == "--port" && i + 1 < argc) {
            options.port = std::atoi(argv[++i]);
        } else if (arg == "--data" && i + 1 < argc) {
            options.dataFile = argv[++i];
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
        DateGradeBooks(site);
        site.Start();
        const auto [user, password] = DemoAccount(options);
        std::cout << "Demowebsite van de school op " << site.BaseUrl() << "\n"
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

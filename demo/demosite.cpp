// fakesite_server: the fake school website as a program, so that a person can
// point the client at it. Serves until interrupted (Ctrl+C or SIGTERM).
//
//   fakesite_server [--port N] [--data FILE] [--https]

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "fakesite/fakesite.h"

namespace {

int Usage() {
    std::cerr << "usage: fakesite_server [--port N] [--data FILE] [--https]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    fakesite::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--https") {
            options.https = true;
        } else if (arg == "--port" && i + 1 < argc) {
            options.port = std::atoi(argv[++i]);
        } else if (arg == "--data" && i + 1 < argc) {
            options.dataFile = argv[++i];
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
        site.Start();
        std::cout << "Fake school website at " << site.BaseUrl() << "\n"
                  << "Log in as the data file's \"login\" user (without one: docent, geheim)\n";
        if (const auto certificates = site.Certificates())
            std::cout << "CA certificate: " << certificates->caFile << "\n";
        std::cout << std::flush;
        int received = 0;
        sigwait(&signals, &received);
        site.Stop();
    } catch (const std::exception& e) {
        std::cerr << "fakesite_server: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

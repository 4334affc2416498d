#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "fakesite/fakesite.h"
#include "model/settings/config.h"
#include "opf/datetime.h"
#include "opf/log.h"
#include "opf/logwriters.h"
#include "server/website/commwebsite.h"

namespace webtest {

namespace fs = std::filesystem;

/// A fake school website over HTTPS with throw-away certificates, settings
/// that point at it (configuration folder in a temporary folder), and a
/// website operations object that trusts the site's CA. The clock stands on
/// 20 August 2025, 10:00; log lines are captured at every severity.
class WebsiteTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "website-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "certs");
        certs = fakesite::MakeTestCertificates(root / "certs");
        model::TEnvironment::SetConfigDirOverride((root / "config").string() + "/");
        previousLevel = opf::GetLogSeverities();
        opf::SetLogLevel(3);
        log = static_cast<opf::MemoryLogWriter*>(
            opf::AddLogWriter(std::make_unique<opf::MemoryLogWriter>()));

        fakesite::Options options = SiteOptions();
        options.https = true;
        if (options.certFile.empty()) {
            options.certFile = certs.certFile;
            options.keyFile = certs.keyFile;
        }
        site = std::make_unique<fakesite::FakeSite>(options);
        site->Start();

        env.SetSyncWebSite(site->BaseUrl());
        env.SetSyncUser(options.user);
        env.SetSyncPassword(options.password);
        comm = std::make_unique<server::TWebSiteComm>();
        TrustCA(certs.caFile);
    }

    void TearDown() override {
        comm.reset();
        site.reset();
        opf::RemoveLogWriter(log);
        opf::SetLogSeverities(previousLevel);
        model::TEnvironment::SetConfigDirOverride("");
        fs::remove_all(root);
    }

    /// The site's options; tests override parts of them.
    virtual fakesite::Options SiteOptions() { return {}; }

    void TrustCA(const std::string& caFile) {
        server::HttpTransportOptions options = comm->WebClient().Transport().Options();
        options.caFile = caFile;
        comm->WebClient().Transport().SetOptions(options);
    }

    /// Connects and fails the test unless the login succeeded.
    void Connect() { ASSERT_EQ(comm->ConnectWebSite(env), server::crOK) << comm->WebClient().LastAPIError(); }

    static std::string ReadFile(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string LogText() const {
        std::string text;
        for (const std::string& line : log->Lines()) text += line + "\n";
        return text;
    }

    fs::path root;
    fakesite::TestCertificates certs;
    opf::LogSeverities previousLevel;
    opf::MemoryLogWriter* log = nullptr;
    opf::FixedClock clock{opf::DateTime::Encode(2025, 8, 20, 10)};
    opf::ScopedClock useClock{clock};
    std::unique_ptr<fakesite::FakeSite> site;
    model::TEnvironment env;
    std::unique_ptr<server::TWebSiteComm> comm;
};

}  // namespace webtest

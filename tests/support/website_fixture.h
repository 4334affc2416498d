#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fakesite/fakesite.h"
#include "model/settings/config.h"
#include "model/util/statusstack.h"
#include "opf/datetime.h"
#include "server/website/commwebsite.h"
#include "support/logcapture.h"
#include "support/stateguard.h"
#include "support/tempfolder.h"

namespace testsupport {

namespace fs = std::filesystem;

/// A fake school website over HTTPS with throw-away certificates, settings
/// that point at it (configuration folder in a temporary folder), and a
/// website operations object that trusts the site's CA. The clock stands on
/// 20 August 2025, 10:00; log lines are captured at every severity.
class WebsiteTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override {
        fs::create_directories(root.File("certs"));
        certs = fakesite::MakeTestCertificates(root.File("certs"));
        model::TEnvironment::SetConfigDirOverride(root.File("config").string() + "/");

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
        IsolatedTest::TearDown();
    }

    /// The site's options; tests override parts of them.
    virtual fakesite::Options SiteOptions() { return {}; }

    void TrustCA(const std::string& caFile) {
        server::HttpTransportOptions options = comm->WebClient().Transport().Options();
        options.caFile = caFile;
        comm->WebClient().Transport().SetOptions(options);
    }

    /// Connects and fails the test unless the login succeeded.
    void Connect() {
        ASSERT_EQ(comm->ConnectWebSite(env), server::crOK) << comm->WebClient().LastAPIError();
    }

    testsupport::TempFolder root{"website"};
    fakesite::TestCertificates certs;
    testsupport::LogCapture log;
    opf::FixedClock clock{opf::DateTime::Encode(2025, 8, 20, 10)};
    opf::ScopedClock useClock{clock};
    std::unique_ptr<fakesite::FakeSite> site;
    model::TEnvironment env;
    std::unique_ptr<server::TWebSiteComm> comm;
};

/// The site's options with the sample school's data.
inline fakesite::Options SampleSchoolOptions() {
    fakesite::Options options;
    options.dataFile = SCORELON_TEST_DATA_DIR "/sampleschool.json";
    return options;
}

/// Logged in to the site; the status texts shown from then on are recorded
/// in `shown`, and the login's requests are forgotten.
class ConnectedSiteTest : public WebsiteTest {
protected:
    void SetUp() override {
        WebsiteTest::SetUp();
        Connect();
        model::InitStatusStack();
        model::SetOnStatus([this](const std::string& text) { shown.push_back(text); });
        site->ClearRequests();
    }

    std::vector<std::string> shown;
};

}  // namespace testsupport

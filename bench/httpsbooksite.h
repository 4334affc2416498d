#pragma once

// The fake school website over HTTPS on loopback (plain HTTP on request, to
// compare) with one grade-book record, and the model set up to talk to it:
// the settings point at the site (in a temporary folder, never the user's),
// remote mode and the REST visitors on.
// Shared by the benchmarks that open and save a year book; each logs in
// itself, so it can put its own transport in between.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "fakesite/certificates.h"
#include "fakesite/fakesite.h"
#include "model/leerling.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "opf/oid.h"
#include "server/rest/restregistration.h"
#include "server/website/commwebsite.h"
#include "support/yearbook.h"

namespace bench {

class HttpsBookSite {
public:
    /// `folderPrefix` names the temporary folder ("restbench" gives
    /// restbench-XXXXXX). Throws when the folder or the site cannot be made.
    /// With `https` false the site speaks plain HTTP (only to compare).
    explicit HttpsBookSite(const std::string& folderPrefix, bool https = true) {
        namespace fs = std::filesystem;
        model::InitModel();
        opf::SetDefaultOIDGenerator(std::make_unique<opf::TtiOIDGeneratorInt64>());
        std::string pattern = (fs::temp_directory_path() / (folderPrefix + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        root_ = pattern;
        fs::create_directories(root_ / "certs");
        certs_ = fakesite::MakeTestCertificates(root_ / "certs");
        // A login saves the settings: keep them out of the user's folder.
        model::TEnvironment::SetConfigDirOverride((root_ / "config").string() + "/");

        fakesite::Options options;
        options.https = https;
        options.certFile = certs_.certFile;
        options.keyFile = certs_.keyFile;
        site_ = std::make_unique<fakesite::FakeSite>(options);
        site_->Start();
        scorelonId_ =
            site_->AddRecord("scorelon", server::Json{{"Naam", "Jaarboek"}, {"Schooljaar", 2026}});

        auto settings = std::make_unique<model::TEnvironment>();
        settings->SetSyncWebSite(site_->BaseUrl());
        settings->SetSyncUser(options.user);
        settings->SetSyncPassword(options.password);
        settings->SetCAFile(certs_.caFile);
        previousSettings_ = model::ReplaceEnvironment(std::move(settings));
        model::SetRemoteMode(true);
        server::RegisterRESTVisitors();
        server::FreeWebSiteComm();
    }

    /// Frees the current grade book and the website operations, puts the
    /// previous settings back and removes the temporary folder.
    ~HttpsBookSite() {
        model::SetScorelon(nullptr);
        server::FreeWebSiteComm();
        model::SetRemoteMode(false);
        model::ReplaceEnvironment(std::move(previousSettings_));
        site_.reset();
        model::TEnvironment::SetConfigDirOverride("");
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    HttpsBookSite(const HttpsBookSite&) = delete;
    HttpsBookSite& operator=(const HttpsBookSite&) = delete;

    fakesite::FakeSite& Site() { return *site_; }
    /// The website ID of the grade-book record.
    std::int64_t ScorelonId() const { return scorelonId_; }

    /// Builds a grade book of `shape` as the current one, ready for its
    /// first save as the site's grade-book record `scorelonId`: every object
    /// new, except the grade book and the pupils, which are seeded on the
    /// site (persons come from the administration).
    model::TScorelon* PrepareFirstSave(const testsupport::YearBookShape& shape,
                                       std::int64_t scorelonId) {
        model::TScorelon* book = testsupport::BuildYearBook(shape);
        book->SetOID(std::to_string(scorelonId));
        testsupport::FirstSaveStates states;
        book->Iterate(states);
        for (model::TLeerling* leerling : book->Leerlingen()) {
            const std::int64_t id =
                site_->AddRecord("scorelonpersoon", server::Json{{"LeerlingID", leerling->LL_ID()},
                                                                 {"Naam", leerling->Naam()},
                                                                 {"Voornaam", leerling->Voornaam()},
                                                                 {"ScorelonID", scorelonId}});
            leerling->SetOID(std::to_string(id));
            leerling->SetObjectState(opf::posClean);
        }
        return book;
    }

private:
    std::filesystem::path root_;
    fakesite::TestCertificates certs_;
    std::unique_ptr<fakesite::FakeSite> site_;
    std::int64_t scorelonId_ = 0;
    std::unique_ptr<model::TEnvironment> previousSettings_;
};

}  // namespace bench

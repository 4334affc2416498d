/*
 * Gives each operations object one TUlvoWebClient and drives it. ConnectWebSite checks the
 * settings, sets up the transport, opens an optional private dump file, loads the API description
 * and logs in, stamping lastConnect_ for ConnectionExpired. After that, the REST wrappers put a
 * Limit into every list query. PostRecord keeps a record from being created twice through the
 * program-wide GUnconfirmedRecords set and FindStoredRecord. The delete-list helpers work on the
 * model's "key:ID" entries, and one shared instance is created lazily by GetWebSiteComm and freed
 * by FreeWebSiteComm.
 */
#include "server/website/commwebsite.h"
#include "opf/text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <exception>
#include <fstream>

#include "model/remoteobject.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "model/util/statusstack.h"
#include "opf/exceptions.h"
#include "opf/log.h"
#include "server/web/jsonutil.h"
#include "server/web/urlutil.h"
#include "server/website/resendkeys.h"
#include "server/website/websitewords.h"

namespace server {

namespace {

// A function-local static, so GetWebSiteComm and FreeWebSiteComm share one holder that exists from
// its first use.
std::unique_ptr<TWebSiteComm>& SharedComm() {
    static std::unique_ptr<TWebSiteComm> comm;
    return comm;
}

}  // namespace

TWebSiteComm::TWebSiteComm() : webClient_(std::make_unique<TUlvoWebClient>()) {}

TWebSiteComm::TWebSiteComm(std::unique_ptr<HttpTransport> transport)
    : webClient_(std::make_unique<TUlvoWebClient>(std::move(transport))) {}

// dumpFile_ is destroyed before webClient_, being declared after it, so the stream is detached
// first and the client never holds a pointer to a closed file.
TWebSiteComm::~TWebSiteComm() {
    if (webClient_) webClient_->SetDumpStream(nullptr);
    dumpFile_.reset();
}

// "Jan [school1]" gives "school1"; "a]b[" has "]" first and keeps the whole name. An empty pair
// "[]" leaves the field empty, so a later call sets it again.
void TWebSiteComm::SetSchoolDataUser(const std::string& user) {
    if (!schoolDataUser_.empty()) return;
    const auto open = user.find('[');
    const auto close = user.find(']');
    if (open != std::string::npos && close != std::string::npos && open < close) {
        schoolDataUser_ = user.substr(open + 1, close - open - 1);
    } else {
        schoolDataUser_ = user;
    }
}

bool TWebSiteComm::ConnectionExpired() const {
    // Whole minutes, counted on the difference rounded to milliseconds so
    // that exactly 11 minutes do not read as 10.99...
    const double days = std::fabs(opf::Now().Days() - lastConnect_.Days());
    const auto milliseconds = std::llround(days * 86400000.0);
    // 10 minutes 59.999 seconds is 659999 ms, 10 whole minutes, not expired; 660000 ms is 11 and
    // expired. fabs makes a clock set back count as well.
    return milliseconds / 60000 > 10;
}

void TWebSiteComm::OpenDumpFile(const std::string& fileName) {
    // Readable by the user alone: the dump shows the traffic with the
    // website, pupils' data included. The mode of open only applies to a new
    // file; one that already exists is made private too.
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw opf::Exception("Unable to create file \"" + fileName + "\"");
    const bool madePrivate = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (!madePrivate) throw opf::Exception("Unable to make file \"" + fileName + "\" private");
    // The file is still made private, but an existing dump stream is kept rather than replaced.
    if (webClient_->IsDumping()) return;
    // Appended, so traffic from earlier connects stays in the file.
    auto file = std::make_unique<std::ofstream>(fileName, std::ios::binary | std::ios::app);
    if (!*file) throw opf::Exception("Unable to open file \"" + fileName + "\"");
    dumpFile_ = std::move(file);
    webClient_->SetDumpStream(dumpFile_.get());
}

TConnectResult TWebSiteComm::ConnectWebSite(model::TEnvironment& settings) {
    // Nothing is saved here: the caller saves after an accepted login, so a
    // mistyped password never replaces the one the settings keep.
    TConnectResult result = crConnectFailed;
    // These checks throw before any traffic is sent.
    if (settings.SyncWebSite().empty()) {
        throw model::EScorelon("De website locatie is niet beschikbaar.");
    }
    if (settings.SyncUser().empty() || settings.SyncPassword().empty()) {
        throw model::EScorelon("De website login gegevens zijn niet beschikbaar.");
    }
    SetSchoolDataUser(settings.SyncUser());
    const std::string& site = settings.SyncWebSite();
    // site refers into the settings; the check above guarantees back() has a character. The
    // address is read again below because SetSyncWebSite may replace the text site points at.
    if (site.back() != '/' && ParseURI(site, "http", 80).Document.empty()) {
        settings.SetSyncWebSite(site + "/");
    }
    webClient_->SetURL(settings.SyncWebSite());
    {
        // Copied, changed and set back, so transport options not named here keep their values.
        HttpTransportOptions options = webClient_->Transport().Options();
        if (!settings.CAFile().empty()) options.caFile = settings.CAFile();
        options.totalTimeoutSec = settings.RequestTimeout();
        webClient_->Transport().SetOptions(options);
    }
    if (!settings.SynchroDumpFile().empty()) OpenDumpFile(settings.SynchroDumpFile());
    // An API description that cannot be loaded answers crConnectFailed without throwing.
    if (!webClient_->ReloadAPI()) return crConnectFailed;

    try {
        result = crLoginFailed;
        // Reset first, so a refused login leaves no earlier user ID behind.
        settings.SetSyncUserID(-1);
        if (Login(settings)) {
            settings.SetSyncUserID(webClient_->UserID());
            settings.SetAdminUserName(webClient_->UserName());
            // An accepted login with a user ID of 0 or less still answers crLoginFailed.
            if (settings.SyncUserID() > 0) {
                result = crOK;
                lastConnect_ = opf::Now();
                settings.AcceptSyncLogin();
            }
        }
    } catch (const std::exception& error) {
        opf::Log(opf::lsNormal, std::string("ERROR: ") + error.what());
        // Every failure during login is logged in full and reaches the caller as an EScorelon with
        // WhyNotRead's text.
        throw model::EScorelon("Kon niet aanmelden op de Website\n\n" + WhyNotRead(error));
    }
    return result;
}

bool TWebSiteComm::Login(const model::TEnvironment& settings) {
    if (settings.SyncLoginType() == model::ltOffice365) {
        return webClient_->ExternalAuthenticate("office365", settings.SyncUser(),
                                                settings.SyncPassword());
    }
    return webClient_->Authenticate(settings.SyncUser(), settings.SyncPassword());
}

void TWebSiteComm::CheckLimit(std::string& query) {
    // "" becomes "Limit=0", "a=1" becomes "a=1&Limit=0", and "LIMIT=5" stays as it is.
    if (opf::AsciiLowerCase(query).find("limit=") != std::string::npos) return;
    if (!query.empty()) query += "&";
    query += "Limit=0";
}

std::optional<Json> TWebSiteComm::GetResourceJSON(const std::string& resource,
                                                  const std::string& id, std::string query) {
    CheckLimit(query);
    return webClient_->RESTGetJSON(resource, id, query);
}

Json TWebSiteComm::GetResourceList(const std::string& resource, const std::string& id,
                                   std::string query) {
    CheckLimit(query);
    return webClient_->RESTGetList(resource, id, query);
}

void TWebSiteComm::GetResourceLists(std::vector<TRESTAddress> addresses, std::vector<Json>& lists,
                                    std::vector<std::exception_ptr>& errors) {
    // The addresses are a copy, so the caller's queries are not changed.
    for (TRESTAddress& address : addresses) CheckLimit(address.query);
    webClient_->RESTGetLists(addresses, lists, errors);
}

std::int64_t TWebSiteComm::PostObject(const std::string& resource, const Json& object,
                                      std::int64_t scorelonID) {
    return PostRecord(resource, object, scorelonID, nullptr);
}

std::int64_t TWebSiteComm::PostRecord(const std::string& resource, const Json& object,
                                      std::int64_t scorelonID, bool* notStored) {
    if (notStored != nullptr) *notStored = false;
    if (scorelonID <= 0) {
        const Json* own = FindMember(object, "ScorelonID");
        // Only an integer "ScorelonID" replaces a non-positive scorelonID.
        if (own != nullptr && own->is_number_integer()) scorelonID = own->get<std::int64_t>();
    }
    // No key means the resource has no resend key, and the POST goes out without any guard.
    const std::optional<std::string> key = ResendKeyText(resource, object, scorelonID);
    // Only called once key is known to hold a value, at the check below and after the rethrow test
    // in the handler.
    auto adopt = [&](std::int64_t id) {
        opf::LogWarning("An earlier POST of \"" + resource + "\" was stored after all as ID " +
                        std::to_string(id) + "; that record is taken: " + JSONText(object));
        GUnconfirmedRecords().erase(*key);
        return id;
    };
    if (key && GUnconfirmedRecords().count(*key) > 0) {
        // An earlier POST of this record may have been stored: look first.
        if (const auto found = FindStoredRecord(*this, resource, object, scorelonID))
            return adopt(*found);
    }
    // Tells a failure after the website answered (a reply without a usable "ID") from a failure of
    // the request itself.
    bool answered = false;
    try {
        const Json stored = webClient_->RESTPost(resource, object);
        answered = true;
        // 64 bits wide: a stored object must never look failed for the size
        // of its ID, or the next save would create it a second time.
        const std::int64_t id = JSONAsInt64(JSONMember(stored, "ID"));
        if (key) GUnconfirmedRecords().erase(*key);
        return id;
    } catch (const std::exception& error) {
        // Rethrown unchanged when the resource has no key, or when no answer came and the client
        // does not mark the POST as unconfirmed.
        if (!key || !(answered || webClient_->LastPostUnconfirmed())) throw;
        // Kept before the look-up, so the look-up's own failure does not replace the POST's.
        const std::exception_ptr failure = std::current_exception();
        // Remembered before the look-up, so whatever happens below, the next POST of this record
        // looks first.
        GUnconfirmedRecords().insert(*key);
        opf::LogWarning("The POST of \"" + resource +
                        "\" got no usable reply; the website may hold it: " + error.what());
        // A website that did not answer in time would keep the look-up
        // waiting as long again: the next POST of the record looks first.
        if (NoAnswerInTime(error)) throw;
        std::optional<std::int64_t> found;
        try {
            found = FindStoredRecord(*this, resource, object, scorelonID);
        } catch (const std::exception& lookup) {
            opf::LogError("Looking up the POST of \"" + resource + "\" failed: " + lookup.what());
            std::rethrow_exception(failure);
        }
        if (found) return adopt(*found);
        // Set only when the look-up ran and found nothing; the key stays remembered.
        if (notStored != nullptr) *notStored = true;
        throw;
    }
}

void TWebSiteComm::PutObject(const std::string& resource, std::int64_t id, const Json& object) {
    webClient_->RESTPutID(resource, id, object);
}

void TWebSiteComm::StartProgress(const std::string& title) {
    model::PushStatus(title + ": website contacteren.");
}

void TWebSiteComm::ShowProgress(const std::string& title, int index, int count) {
    model::SetStatusFmt("%s: verwerking %d/%d", title.c_str(), index, count);
}

void TWebSiteComm::GetRemoteDeleteList(const std::string& key, std::vector<std::string>& ids,
                                       bool clear) {
    if (clear) ids.clear();
    for (const std::string& entry : model::DeletedRemoteIDs()) {
        const auto colon = entry.find(':');
        // The text before the first colon must equal the key: key "Toets" takes "17" from
        // "Toets:17" but nothing from "ToetsX:17"; an entry without a colon is skipped.
        if (colon != std::string::npos && entry.compare(0, colon, key) == 0) {
            ids.push_back(entry.substr(colon + 1));
        }
    }
}

void TWebSiteComm::RemoveItemsFromRemoteDeleteList(const std::string& key,
                                                   const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        const std::string entry = key + ":" + id;
        // erase answers 0 for an entry that was not there.
        if (model::DeletedRemoteIDs().erase(entry) == 0) {
            opf::LogError("Failed to find <" + entry + "> in gRemoteDeleteList");
        }
    }
}

void TWebSiteComm::DeleteRemoteObjects(const std::string& key, const std::string& resource) {
    std::vector<std::string> ids;
    GetRemoteDeleteList(key, ids, true);
    if (ids.empty()) return;
    // The IDs are collected first and deleted one by one; all of them are forgotten afterwards,
    // whether their DELETE succeeded or not.
    for (const std::string& id : ids) {
        opf::LogDebug("Deleting remote " + key + " via REST: " + id);
        try {
            webClient_->RESTDelete(resource, id);
        } catch (const std::exception&) {
            // A failed delete is forgotten all the same: the record is only a hint.
        }
    }
    RemoveItemsFromRemoteDeleteList(key, ids);
}

void TWebSiteComm::SynchronizeLeerlingIDs(model::TLeerlingList& leerlingen) { (void)leerlingen; }

TWebSiteComm& GetWebSiteComm() {
    auto& comm = SharedComm();
    if (!comm) comm = std::make_unique<TWebSiteComm>();
    return *comm;
}

void FreeWebSiteComm() { SharedComm().reset(); }

}  // namespace server

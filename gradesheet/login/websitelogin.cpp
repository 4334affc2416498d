#include "gradesheet/login/websitelogin.h"

#include <exception>
#include <string>

#include "gradesheet/base/prompts.h"
#include "model/settings/config.h"
#include "opf/log.h"
#include "server/website/commwebsite.h"

namespace gradesheet {

namespace {

/// Why the login failed: a website that could not be contacted says why
/// (no connection, a refused certificate, ...) on a line of its own.
std::string FailureText(server::TConnectResult result, server::TWebSiteComm& comm) {
    if (result != server::crConnectFailed) return "Aanmeldgegevens zijn niet correct.";
    const std::string& why = comm.WebClient().LastAPIWhy();
    return "Kan de website niet contacteren." + (why.empty() ? "" : "\n" + why);
}

/// What the login dialog and a connect change in the settings. When no login
/// succeeds they are put back, so that a refused password is neither tried
/// again later in the run nor kept by a later save.
class LoginSettings {
public:
    explicit LoginSettings(const model::TEnvironment& settings)
        : webSite_(settings.SyncWebSite()),
          user_(settings.SyncUser()),
          password_(settings.SyncPassword()),
          adminUserName_(settings.AdminUserName()),
          loginType_(settings.SyncLoginType()),
          persistence_(settings.Persistence()),
          userID_(settings.SyncUserID()),
          savePassword_(settings.SaveSyncPassword()) {}

    void PutBack(model::TEnvironment& settings) const {
        settings.SetSyncWebSite(webSite_);
        settings.SetSyncUser(user_);
        settings.SetSyncPassword(password_);
        settings.SetAdminUserName(adminUserName_);
        settings.SetSyncLoginType(loginType_);
        settings.SetPersistence(persistence_);
        settings.SetSyncUserID(userID_);
        settings.SetSaveSyncPassword(savePassword_);
    }

private:
    std::string webSite_;
    std::string user_;
    std::string password_;
    std::string adminUserName_;
    model::TLoginType loginType_;
    model::TPersistenceMode persistence_;
    int userID_;
    bool savePassword_;
};

/// Connects once; answers whether comm is logged in. A refusal asks whether to
/// try again and sets stop when the user does not want to.
bool Attempt(server::TWebSiteComm& comm, model::TEnvironment& settings, Prompts& prompts,
             const BusyHook& busy, bool& stop) {
    server::TConnectResult result = server::crConnectFailed;
    RunBusy(busy, "Aanmelden op de website",
            [&result, &comm, &settings] { result = comm.ConnectWebSite(settings); });
    if (result == server::crOK) {
        // The login stands even when the settings cannot be written: asking
        // again would not make the folder writable.
        try {
            settings.Save();
        } catch (const std::exception& e) {
            opf::LogError(std::string("Saving the settings after the login failed: ") + e.what());
            prompts.Message(MessageKind::Warning, "Kan de instellingen niet bewaren.");
        }
        return true;
    }
    const std::string failure = FailureText(result, comm);
    opf::LogDebug("Website login failed: " + failure);
    const int answer = prompts.Choose(MessageKind::Warning, "Aanmelden op website mislukt",
                                      "Kan niet aanmelden op de website:\n" + failure,
                                      {"&Opnieuw proberen", "&Niet aanmelden"}, 0);
    stop = answer != 0;
    return false;
}

}  // namespace

bool TryConnectToWebSite(server::TWebSiteComm& comm, const std::string& reason, bool showAlways,
                         model::TEnvironment& settings, Prompts& prompts,
                         const LoginDialogFn& dialog, const BusyHook& busy) {
    opf::LogDebug("Entering TryConnectToWebSite");
    bool showDialog = showAlways || !settings.HasSyncLogin();
    const LoginSettings before(settings);
    bool connected = false;
    for (;;) {
        if (showDialog && !dialog(settings, reason)) break;
        bool stop = false;
        try {
            connected = Attempt(comm, settings, prompts, busy, stop);
        } catch (const std::exception& e) {
            const std::string message = e.what();
            opf::LogError("Unexpected error logging in to the website: " + message);
            prompts.Message(MessageKind::Error,
                            "Onverwachte fout bij aanmelden op server:" + message);
        }
        if (connected || stop) break;
        showDialog = true;
    }
    if (!connected) before.PutBack(settings);
    opf::LogDebug(std::string("Exiting TryConnectToWebSite: ") + (connected ? "True" : "False"));
    return connected;
}

std::unique_ptr<server::TWebSiteComm> NewWebSiteComm() {
    return std::make_unique<server::TWebSiteComm>();
}

std::unique_ptr<server::TWebSiteComm> ConnectedComm(const CommFactory& factory,
                                                    const std::string& reason,
                                                    model::TEnvironment& settings, Prompts& prompts,
                                                    const LoginDialogFn& dialog,
                                                    const std::string& failure,
                                                    const BusyHook& busy) {
    std::unique_ptr<server::TWebSiteComm> comm = factory();
    if (TryConnectToWebSite(*comm, reason, false, settings, prompts, dialog, busy)) return comm;
    if (!failure.empty()) prompts.Message(MessageKind::Error, failure);
    return nullptr;
}

}  // namespace gradesheet

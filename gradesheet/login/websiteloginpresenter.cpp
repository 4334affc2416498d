/*
 * Holds the login dialog's rules apart from the widgets. Load copies the settings into plain
 * fields and builds the offered login kinds, IsComplete decides whether OK may be used, Accept
 * writes the fields back, and FirstFocus picks the starting edit. The form calls Load once, then
 * copies its controls into the fields before each IsComplete or Accept.
 */
#include "gradesheet/login/websiteloginpresenter.h"

#include "gradesheet/base/prompts.h"
#include "model/settings/config.h"

namespace gradesheet {

namespace {

// Fixes the order of the kind box whatever order the offered set has; each type's caption is
// looked up by its ordinal in kLoginTypeCaptions.
constexpr model::TLoginType kLoginTypes[] = {model::ltNone, model::ltUser, model::ltOffice365};

}  // namespace

void WebsiteLoginPresenter::Load(const model::TEnvironment& settings) {
    website = settings.SyncWebSite();
    user = settings.SyncUser();
    password = settings.SyncPassword();

    const model::TLoginTypes offered = settings.LoginTypes();
    // When nothing, or only the plain user login, is offered, there is nothing to choose, so the
    // box stays hidden and selectedKind stays -1.
    loginKindVisible = !(offered.IsEmpty() || offered == model::TLoginTypes{model::ltUser});
    loginKinds.clear();
    selectedKind = -1;
    if (loginKindVisible) {
        for (model::TLoginType type : kLoginTypes) {
            if (offered.Contains(type)) {
                loginKinds.push_back(
                    {type, std::string(model::kLoginTypeCaptions[static_cast<int>(type)])});
            }
        }
        auto indexOf = [this](model::TLoginType type) {
            for (std::size_t i = 0; i < loginKinds.size(); ++i) {
                if (loginKinds[i].type == type) return static_cast<int>(i);
            }
            return -1;
        };
        selectedKind = indexOf(settings.SyncLoginType());
        // Falls back to the default type when the stored type is not offered; when neither is
        // offered, -1 leaves the form incomplete.
        if (selectedKind < 0) selectedKind = indexOf(settings.DefaultLoginType());
    }

    savePasswordVisible = !settings.NoUserSave();
    savePassword = settings.SaveSyncPassword();
    offline = settings.IsLocal();
}

bool WebsiteLoginPresenter::IsComplete() const {
    // Local mode counts as complete even with empty website, user and password.
    if (offline) return true;
    if (website.empty() || user.empty() || password.empty()) return false;
    return !loginKindVisible || (selectedKind >= 0 && selectedKind < int(loginKinds.size()));
}

bool WebsiteLoginPresenter::Accept(model::TEnvironment& settings, Prompts& prompts) const {
    if (!IsComplete()) {
        prompts.Message(MessageKind::Error, "Alle velden moeten ingevuld zijn.");
        return false;
    }
    settings.SetSyncWebSite(website);
    settings.SetSyncUser(user);
    const bool kindChosen =
        loginKindVisible && selectedKind >= 0 && selectedKind < int(loginKinds.size());
    // Without a visible box, or without a valid choice, the plain user login is stored.
    settings.SetSyncLoginType(kindChosen ? loginKinds[selectedKind].type : model::ltUser);
    settings.SetSyncPassword(password);
    settings.SetSaveSyncPassword(savePassword);
    settings.SetPersistence(offline ? model::pmLocal : model::pmRemote);
    return true;
}

WebsiteLoginPresenter::Focus WebsiteLoginPresenter::FirstFocus() const {
    if (website.empty()) return Focus::Website;
    if (user.empty()) return Focus::User;
    return Focus::Password;
}

}  // namespace gradesheet

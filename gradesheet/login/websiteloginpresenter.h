#pragma once

// The rules of the website login dialog, without widgets: which settings the
// dialog shows, when it is complete, and what OK writes back.

#include <string>
#include <vector>

#include "model/settings/configtypes.h"

namespace model {
class TEnvironment;
}

namespace gradesheet {

class Prompts;

/// The default reason line of the login dialog.
inline constexpr const char* kDefaultLoginReason =
    "De scorelon moet verbinding hebben met de website.";

/// The values the login dialog edits. The widget copies its controls in and
/// out; every rule lives here.
class WebsiteLoginPresenter {
public:
    /// Which edit gets the focus when the dialog opens.
    enum class Focus { Website, User, Password };

    /// One entry of the login-kind box.
    struct LoginKind {
        model::TLoginType type;
        std::string caption;
    };

    /// Fills the values from the settings: website, user, plain password,
    /// the login kinds on offer (the box is hidden when only "ULVO
    /// gebruikersnaam" or nothing is offered) with the selected one
    /// (SyncLoginType, else DefaultLoginType, else none), the keep-password
    /// box (hidden with NoUserSave) and local mode.
    void Load(const model::TEnvironment& settings);

    /// Local mode, or website, user and password all filled and, when the
    /// login-kind box shows, a kind chosen.
    bool IsComplete() const;

    /// OK: when complete, writes the values into the settings and answers
    /// true; otherwise shows "Alle velden moeten ingevuld zijn." and answers
    /// false (the dialog stays open). The settings are not saved here.
    bool Accept(model::TEnvironment& settings, Prompts& prompts) const;

    /// The first empty of website and user, else the password.
    Focus FirstFocus() const;

    std::string website;
    std::string user;
    std::string password;
    bool savePassword = false;
    bool savePasswordVisible = true;
    bool offline = false;
    bool loginKindVisible = false;
    std::vector<LoginKind> loginKinds;
    /// Index into loginKinds; -1 for none.
    int selectedKind = -1;
    std::string reason = kDefaultLoginReason;
};

}  // namespace gradesheet

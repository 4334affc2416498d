#pragma once

// The rules of the main window, without widgets: which actions are enabled,
// the texts it shows, what happens when it is shown, and the roads of
// opening, creating and closing a grade book.

#include <functional>
#include <string>

#include "app/windows/mainservices.h"

namespace model {
class TDatabank;
class TEnvironment;
}  // namespace model

namespace server {
class TToetsConflictList;
}

namespace app {

/// The main window's state and rules. The widget calls the operations from
/// its actions and shows the texts; OnChanged tells it to refresh.
class MainPresenter {
public:
    /// settings is not owned; services.prompts must be set.
    MainPresenter(model::TEnvironment& settings, MainServices services);

    /// Called whenever a text or an action's state may have changed.
    std::function<void()> OnChanged;

    // What the window shows -------------------------------------------------
    /// The product's name, followed by " (lokaal)" in local mode.
    std::string WindowCaption() const;
    /// "%s (schooljaar: %d)" of the open grade book, or "(geen scorelonje open)".
    const std::string& ScorelonCaption() const { return scorelonCaption_; }
    /// "(geen gebruiker)" until the first welcome, then "Welkom, %s.".
    const std::string& UserCaption() const { return userCaption_; }
    /// The last status text.
    const std::string& StatusText() const { return status_; }
    /// The status hook: shows the text.
    void DisplayStatus(const std::string& text);
    bool Online() const;
    /// "online modus" or "offline modus".
    std::string WorkModeHint() const;

    // Actions ----------------------------------------------------------------
    bool Enabled(MainAction action) const;
    bool Visible(MainAction action) const;
    /// A grade book is open and the busy window is not shown.
    bool ScorelonActive() const;
    /// No opening in progress, the open grade book (if any) was not opened
    /// from the start-up settings, and the busy window is not shown.
    bool NotForced() const;
    bool Opening() const { return opening_; }

    /// Runs an enabled action (Close only answers; the window closes itself).
    void Execute(MainAction action);

    // Roads -----------------------------------------------------------------
    /// When the window is first shown: the first-start question, the SQL
    /// action's visibility, the grade book named by the settings.
    void FormShow();
    /// Open: closes the open grade book, logs in, lets the teacher choose.
    /// showAll shows every school year in the selection window.
    void OpenScorelon(bool showAll);
    /// New: logs in, asks a name until one passes, creates and opens it.
    void NewScorelon();
    /// Opens the definition (a new one when its ID is 0 or less). A failed
    /// create on the website stops with "Kan scorelonje niet aanmaken"; any
    /// failure closes the half-opened grade book and passes on.
    void GUIOpenScorelon(model::TDatabank& definition, bool force);
    /// Whether the main window may close now: never while another window of
    /// the program is open (the log window not counted); closes a grade book
    /// the user opened (without saving). Throws EScorelon "Some exception" once per
    /// run when SendErrorReport and SimulateErrorOnClose are both on.
    bool CloseQuery();
    /// Once CloseQuery allowed the close: ends the program's event loop with
    /// the window still shown (MainServices::endRun), so that the save at
    /// exit runs under it; every action is disabled from then on. False when
    /// the program gives no such service: the window closes at once.
    bool EndRun();
    /// The run was ended by EndRun.
    bool Ended() const { return ended_; }
    /// Closes the grade book's windows, then the grade book, and refreshes
    /// the captions; false, nothing closed, when a window stayed open.
    bool CloseAndClear();
    /// The test-column synchronisation's resolve callback: shows the
    /// conflicts and sets continueSync to whether the teacher confirmed with
    /// OK (false when no conflict window is part of this build).
    void DoResolveToetsConflict(server::TToetsConflictList& conflicts, bool& continueSync);

private:
    void CheckNewConfig();
    void CheckOpenScorelon();
    /// Remote mode: logs in and gives the definition the ID of the website's
    /// grade book of its name and school year (the oldest, the lowest ID,
    /// when the website lists several), or 0 when the website has none (the
    /// opening then creates it). False, nothing to open, when the login was
    /// refused or the list could not be read (said in Dutch).
    bool FindOnWebsite(model::TDatabank& definition);
    void ShowWelcome();
    void UpdateCaptions();
    bool CreateScorelonOnServer();
    void MaybeSynchronizeWithAdministration();
    bool LoginShared();
    void Changed();

    model::TEnvironment& settings_;
    MainServices services_;
    gradesheet::Prompts& prompts_;
    std::string scorelonCaption_;
    std::string userCaption_;
    std::string status_;
    bool opening_ = false;
    bool sqlVisible_ = false;
    bool ended_ = false;
};

}  // namespace app

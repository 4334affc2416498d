#pragma once

// What the main window's rules need from the program: dialogs, the website,
// the current-definition operations and the windows of later builds.

#include <functional>
#include <memory>
#include <optional>

#include "app/windows/selectscorelonpresenter.h"
#include "gradesheet/base/busyhook.h"
#include "gradesheet/login/websitelogin.h"

namespace model {
class TDatabank;
}
namespace server {
class TToetsConflictList;
class TWebSiteComm;
}  // namespace server
namespace gradesheet {
class Prompts;
}

namespace app {

/// The main window's actions.
enum class MainAction { Leerlingen, Toetsen, New, Open, Config, Close, SQL };

/// What the main window's rules need from the program. The program fills it
/// with the real dialogs, website and current-definition operations
/// (DefaultMainServices); tests with scripted ones. A function left empty
/// means the feature is not part of this build: its action stays disabled.
struct MainServices {
    /// Not owned; must outlive the window.
    gradesheet::Prompts* prompts = nullptr;
    /// The login dialog (ExecuteWebsiteLogin).
    gradesheet::LoginDialogFn loginDialog;
    /// A short-lived website operations object of the window's own.
    std::function<std::unique_ptr<server::TWebSiteComm>()> newComm;
    /// The shared website operations object, which the REST visitors use.
    std::function<server::TWebSiteComm&()> sharedComm;
    /// Runs the selection window; nothing when it was cancelled.
    std::function<std::optional<ScorelonChoice>(bool showAll)> selectScorelon;
    /// Whether the busy window is shown.
    std::function<bool()> busyShown;
    /// The busy window every wait for the website runs under (empty: none).
    gradesheet::BusyHook busy;
    /// Ends the program's event loop once the main window may close, with
    /// the window still shown: the program saves the grade book at exit under
    /// it and closes it afterwards (TMainForm::CloseAtEnd). Empty: the window
    /// closes at once.
    std::function<void()> endRun;
    /// How many top-level windows are open, the main window included (the
    /// report engine's windows not counted).
    std::function<int()> openWindowCount;

    // The current grade-book definition (the program's start-up core).
    /// The definition named by the settings or command line, or nullptr;
    /// sets force.
    std::function<model::TDatabank*(bool& force)> selectDatabank;
    /// Opens the definition's grade book and makes both current; answers the
    /// definition in the settings' list that became current (the caller
    /// keeps the one passed).
    std::function<model::TDatabank*(model::TDatabank& definition)> loadDatabank;
    /// Disconnects and frees the current grade book and definition.
    std::function<void()> closeDatabank;
    /// The current definition, or nullptr.
    std::function<model::TDatabank*()> currentDatabank;
    /// Gives the current grade book its default code tables and saves them.
    std::function<void()> createDefaultConfiguratie;
    /// Connects the database "scorelon" when the default layer lacks it.
    std::function<void()> connectDatabase;

    // Windows of later builds; empty until they exist.
    /// The synchronisation window (ExecuteSynchronize), on the pupil page
    /// when the book has groups already.
    std::function<void(bool hasGroups)> synchronize;
    /// Open the grade-sheet window, the groups and pupils window: made on
    /// first use, brought in front again afterwards.
    std::function<void()> showGradeSheet;
    std::function<void()> showPupils;
    /// Closes those windows before their grade book closes; false when one
    /// of them refused to close.
    std::function<bool()> closeBookWindows;
    std::function<void()> showConfig;
    std::function<void()> showSQL;
    /// Lets the teacher resolve the test-column conflicts; answers whether
    /// the window closed with OK.
    std::function<bool(server::TToetsConflictList& conflicts)> resolveToetsConflicts;
};

}  // namespace app

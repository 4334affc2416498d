#pragma once

// The one entry through which every road that needs the teachers' website
// logs in: stored settings first, the login dialog when they are missing or
// refused, and a retry question after each failure.

#include <functional>
#include <memory>
#include <string>

#include "gradesheet/base/busyhook.h"

namespace model {
class TEnvironment;
}
namespace server {
class TWebSiteComm;
}

namespace gradesheet {

class Prompts;

/// Shows the login dialog over the settings with the reason line; true when
/// the user confirmed with OK (the settings are then updated, not saved).
using LoginDialogFn = std::function<bool(model::TEnvironment& settings, const std::string& reason)>;

/// Logs comm in with settings. The dialog is shown first when showAlways is
/// set or the settings lack website, user or password, and always from the
/// second attempt on. A successful login saves the settings. A refused or
/// unreachable website asks "Opnieuw proberen" / "Niet aanmelden"; an
/// unexpected exception while connecting is shown and the next attempt
/// follows. Answers whether comm is logged in; false after a cancelled
/// dialog or "Niet aanmelden", and the login settings (website, user,
/// password, login type, keep-password, mode, user ID, admin name) are then
/// as they were before the call: nothing the website refused is kept.
/// Throws nothing of its own; an exception from the dialog or the prompts
/// passes on. Each connect runs under `busy` (the busy window); the dialog
/// and the questions never do.
bool TryConnectToWebSite(server::TWebSiteComm& comm, const std::string& reason, bool showAlways,
                         model::TEnvironment& settings, Prompts& prompts,
                         const LoginDialogFn& dialog, const BusyHook& busy = {});

/// Makes a new website connection (tests hand in a connection to a fake site).
using CommFactory = std::function<std::unique_ptr<server::TWebSiteComm>()>;

/// A new, not yet connected website connection: the program's CommFactory.
std::unique_ptr<server::TWebSiteComm> NewWebSiteComm();

/// A new connection from `factory`, logged in through TryConnectToWebSite
/// (the dialog only when the settings lack a login or it is refused; each
/// connect under `busy`), or nullptr when no login happened; `failure`, when
/// not empty, is then shown as an error. Throws what TryConnectToWebSite and
/// the factory throw.
std::unique_ptr<server::TWebSiteComm> ConnectedComm(const CommFactory& factory,
                                                    const std::string& reason,
                                                    model::TEnvironment& settings, Prompts& prompts,
                                                    const LoginDialogFn& dialog,
                                                    const std::string& failure = {},
                                                    const BusyHook& busy = {});

}  // namespace gradesheet

#pragma once

// Asks the website for the version of the latest installer and offers to
// open the website when it is newer than the running program.

#include <functional>
#include <string>

namespace gradesheet {
class Prompts;
}
namespace server {
class TWebSiteComm;
}

namespace app {

enum class TUpdateAction { uaError, uaUpdate, uaNoUpdate };
using enum TUpdateAction;

/// Opens a web address in the desktop's browser; the address is one argument,
/// never passed through a shell. Throws opf::Exception when it cannot.
using UrlOpener = std::function<void(const std::string& url)>;
/// The opener of the running program (QDesktopServices).
UrlOpener DesktopUrlOpener();

/// True for an address with the scheme http or https and a host.
bool IsWebAddress(const std::string& url);

/// The check with its sources given: `ownVersion` (empty: unknown, the
/// website is not asked), `remoteVersion` (its exceptions count as no
/// version), the address to open. Answers uaError when a version is missing
/// or invalid, uaNoUpdate when the website's version is not newer or the user
/// declines, uaUpdate when the user chose to download (the address was
/// opened). An address that is not http or https is not opened: uaError.
TUpdateAction CheckForUpdate(const std::string& ownVersion,
                             const std::function<std::string()>& remoteVersion,
                             const std::string& url, gradesheet::Prompts& prompts,
                             const UrlOpener& opener);

/// The check for a connected website: the program's version, the website's
/// installer version and the website's address.
TUpdateAction CheckForUpdate(server::TWebSiteComm& comm, gradesheet::Prompts& prompts,
                             const UrlOpener& opener);

}  // namespace app

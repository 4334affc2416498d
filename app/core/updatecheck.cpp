/*
 * Compares the running program's version with the installer version the website reports and, when
 * the website's is newer, asks the user whether to download and opens the website's address in the
 * browser. Both versions are expanded and validated first; a missing or invalid one ends the check
 * as uaError before the user is asked. The TWebSiteComm overload only supplies the three sources
 * to the general check.
 */
#include "app/core/updatecheck.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include "app/core/exceptionhandler.h"
#include "gradesheet/base/prompts.h"
#include "gradesheet/base/version.h"
#include "opf/exceptions.h"
#include "opf/log.h"
#include "opf/text.h"
#include "server/website/commwebsite.h"

namespace app {

namespace {

/// The text with four parts when it is a valid version, else empty.
std::string ValidExpanded(const std::string& text) {
    // ExpandVersion alone does not reject bad text, so its result is checked with ParseVersion;
    // the parsed quad itself is not used.
    const std::string expanded = gradesheet::ExpandVersion(text);
    gradesheet::TVersionQuad quad{};
    return gradesheet::ParseVersion(expanded, quad) ? expanded : "";
}

}  // namespace

UrlOpener DesktopUrlOpener() {
    return [](const std::string& url) {
        // StrictMode rejects malformed addresses instead of repairing them; a false answer becomes
        // an exception, which CheckForUpdate passes on to its caller.
        if (!QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode)))
            throw opf::Exception("Cannot open " + url + " in the browser");
    };
}

bool IsWebAddress(const std::string& url) {
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    if (!parsed.isValid()) return false;
    const QString scheme = parsed.scheme().toLower();
    return (scheme == "http" || scheme == "https") && !parsed.host().isEmpty();
}

TUpdateAction CheckForUpdate(const std::string& ownVersion,
                             const std::function<std::string()>& remoteVersion,
                             const std::string& url, gradesheet::Prompts& prompts,
                             const UrlOpener& opener) {
    std::string remote;
    // Without a known own version the website is not asked; remote stays empty and the check
    // answers uaError.
    if (!ownVersion.empty()) {
        try {
            remote = remoteVersion();
        } catch (...) {
            remote.clear();
        }
    }
    const std::string own = ValidExpanded(ownVersion);
    const std::string theirs = ValidExpanded(remote);
    opf::LogDebug(
        opf::Format("Checking remote version \"%s\" (expanded: \"%s\") to program version \"%s\" "
                    "(expanded: \"%s\")",
                    remote.c_str(), gradesheet::ExpandVersion(remote).c_str(), ownVersion.c_str(),
                    gradesheet::ExpandVersion(ownVersion).c_str()));
    if (own.empty() || theirs.empty()) return uaError;
    if (!gradesheet::IsNewerVersion(theirs, own)) return uaNoUpdate;

    const std::string text = opf::Format(
        "Er is een update (versie %s) van het programma beschikbaar.\n"
        "Het programma waar u nu mee werkt heeft versie %s.\n"
        "Wenst U de website te openen om de update te downloaden ?",
        remote.c_str(), ownVersion.c_str());
    // Index 0 is the first option, downloading; any other index counts as declining.
    const int choice =
        prompts.Choose(gradesheet::MessageKind::Confirmation, "Update beschikbaar", text,
                       {"Ja, ik wil de update downloaden.", "Nee, ik wil voortwerken."}, 0);
    if (choice != 0) return uaNoUpdate;
    if (!IsWebAddress(url)) {
        opf::LogError("Not opening \"" + url + "\": not an http or https address");
        return uaError;
    }
    opener(url);
    return uaUpdate;
}

TUpdateAction CheckForUpdate(server::TWebSiteComm& comm, gradesheet::Prompts& prompts,
                             const UrlOpener& opener) {
    return CheckForUpdate(
        ProgramVersion(), [&comm] { return comm.GetScorelonjeInstallVersion(); },
        comm.WebClient().URL(), prompts, opener);
}

}  // namespace app

/*
 * Holds the program's settings object and the process-wide instance of it, together with the
 * folder, password and server-address rules it applies. Function-local statics keep the
 * configuration-folder override, the program-folder override and the single TEnvironment, so they
 * exist before first use and are shared by every caller. CreateEnvironment builds a fresh object,
 * attaches the secret store, loads the settings file, applies the command line and only then
 * installs it. The static path helpers can be called without any instance.
 */
#include "model/settings/config.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "model/util/descrypt.h"
#include "opf/datetime.h"
#include "opf/log.h"

namespace model {

namespace {

/// The salt of GetDBCryptPassword; any two characters of the crypt(3)
/// alphabet would do, but it must never change once passwords are derived.
constexpr const char* kDBCryptSalt = "Sc";

// An empty text becomes "/", so with HOME unset DefaultBoekenmap gives "/.scorelon".
std::string WithTrailingSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

std::string EnvironmentVariable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// Empty means no override; SetConfigDirOverride writes it and GetConfigDir reads it.
std::string& ConfigDirOverride() {
    static std::string dir;
    return dir;
}

std::string& ProgramDirOverride() {
    static std::string dir;
    return dir;
}

std::unique_ptr<TEnvironment>& Instance() {
    static std::unique_ptr<TEnvironment> instance;
    return instance;
}

}  // namespace

TEnvironment::TEnvironment() : scrambleKey_(EnvironmentVariable("SCORELON_SCRAMBLE_KEY")) {
    SetDefaults();
}

void TEnvironment::SetDefaults() {
    // Only the TEnvironmentSettings fields are reset; the members declared in TEnvironment itself
    // (password, scrambling key, server address, password keeper, definitions) keep their values.
    static_cast<TEnvironmentSettings&>(*this) = TEnvironmentSettings();
    formsDir_ = ProgramDir() + "Forms/";
    boekenmap_ = DefaultBoekenmap();
    persistence_ = StrToPersistenceMode("pmRemote");
}

std::string TEnvironment::DefaultBoekenmap() {
    return WithTrailingSlash(EnvironmentVariable("HOME")) + ".scorelon";
}

void TEnvironment::SetBoekenmap(const std::string& value) {
    // An empty folder stays empty rather than becoming "/".
    const std::string folder = value.empty() ? value : WithTrailingSlash(value);
    boekenmap_ = folder;
}

void TEnvironment::SetDBFilename(const std::string& value) {
    if (value == dbFilename_) {
        return;
    }
    dbFilename_ = value;
    dbName_.clear();
    // Searching from the end makes the last matching definition win when several share a file
    // name.
    for (int i = databanken_.Count() - 1; i >= 0; --i) {
        if (databanken_.GetItem(i)->Filename() == value) {
            dbName_ = databanken_.GetItem(i)->Name();
            break;
        }
    }
}

void TEnvironment::SetDBName(const std::string& value) {
    if (value == dbName_) {
        return;
    }
    dbName_ = value;
    dbFilename_ = databanken_.FindFilename(value, CurrentSchooljaar());
}

// For example, 0 and -5 are both stored as 1, while 30 is stored as 30.
void TEnvironment::SetMinReportInterval(int value) { minReportInterval_ = value <= 0 ? 1 : value; }

void TEnvironment::SetSendErrorReport(bool value) {
    if (value == sendErrorReport_) {
        return;
    }
    sendErrorReport_ = value;
    // Switching the report off leaves Logging as it was.
    if (value) {
        logging_ = true;
    }
}

std::string TEnvironment::WebsitePassword() const {
    return ScramblePassword(syncPassword_, scrambleKey_);
}

void TEnvironment::SetWebsitePassword(const std::string& stored) {
    if (scrambleKey_.empty()) {
        opf::LogWarning(
            "No scrambling key (SCORELON_SCRAMBLE_KEY) set: a stored website password cannot be "
            "read");
        return;
    }
    // A stored form equal to the current scrambled password means the password is unchanged, so it
    // is not unscrambled again.
    if (stored != WebsitePassword()) {
        syncPassword_ = UnscramblePassword(stored, scrambleKey_);
    }
}

std::string TEnvironment::SyncPasswordKey() const { return PasswordKey(syncUser_, syncWebSite_); }

std::string TEnvironment::PasswordKey(const std::string& user, const std::string& webSite) {
    return "scorelon:" + user + "@" + webSite;
}

bool TEnvironment::HasSyncLogin() const {
    return !syncWebSite_.empty() && !syncUser_.empty() && !syncPassword_.empty();
}

void TEnvironment::SetServerURL(const std::string& value) {
    if (value == serverURL_) {
        return;
    }
    std::string url = value;
    if (!url.empty()) {
        if (url.find('/') == std::string::npos) {
            if (url.find(':') == std::string::npos) {
                url += ":212";
            }
            url = "http://" + url + "/";
        } else if (url.back() != '/') {
            if (url.find(':') == std::string::npos) {
                url += ":212";
            } else if (url.find(':') == 4) {
                url.erase(0, 5);
                if (url.find(':') == std::string::npos) {
                    url += ":212";
                }
                url = "http:" + url;
            }
            url += "/";
        }
        // The upper-case copy makes the "REST/" check ignore case, so "/rest/" is not added twice;
        // an address already ending in "/" only gets "REST/" when missing.
        std::string upper = url;
        for (char& c : upper) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        if (upper.find("REST/") == std::string::npos) {
            url += "REST/";
        }
    }
    serverURL_ = url;
}

std::string TEnvironment::GetDBCryptPassword() const {
    // Only the first 255 characters count, so longer passwords that share them give the same
    // result.
    return Crypt(std::string_view(syncPassword_).substr(0, 255), kDBCryptSalt);
}

int TEnvironment::CurrentSchooljaar() {
    const opf::DateTime today = opf::Today();
    // January to August belong to the school year that began the previous calendar year.
    return today.Month() < 9 ? today.Year() - 1 : today.Year();
}

std::string TEnvironment::GetConfigDir(bool create) {
    std::string dir = ConfigDirOverride();
    if (dir.empty()) {
        const std::string xdg = EnvironmentVariable("XDG_CONFIG_HOME");
        // The XDG rules ignore a relative XDG_CONFIG_HOME.
        dir = (!xdg.empty() && xdg.front() == '/')
                  ? WithTrailingSlash(xdg)
                  : WithTrailingSlash(EnvironmentVariable("HOME")) + ".config/";
        dir += "scorelon";
    }
    // An override without a trailing "/" gets one here too.
    dir = WithTrailingSlash(dir);
    if (create) {
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        // The is_directory check catches an existing path that is a file, which create_directories
        // does not report as an error.
        if (error || !std::filesystem::is_directory(dir, error)) {
            throw EConfiguration("Kon de configuratie map \"" + dir + "\" niet aanmaken.");
        }
    }
    return dir;
}

std::string TEnvironment::ConfigFileName(bool create) {
    return GetConfigDir(create) + "scorelon.ini";
}

void TEnvironment::SetConfigDirOverride(const std::string& dir) { ConfigDirOverride() = dir; }

std::string TEnvironment::ProgramDir() {
    if (!ProgramDirOverride().empty()) {
        return WithTrailingSlash(ProgramDirOverride());
    }
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // When the link cannot be read, the current folder "./" is used.
    return error ? std::string("./") : WithTrailingSlash(exe.parent_path().string());
}

void TEnvironment::SetProgramDir(const std::string& dir) { ProgramDirOverride() = dir; }

TEnvironment& CreateEnvironment(const std::vector<std::string>& args, SecretStore* store) {
    auto env = std::make_unique<TEnvironment>();
    env->SetSecretStore(store);
    env->Load();
    env->ParseCommandLine(args);
    // The new object is installed only after Load and ParseCommandLine succeed, so an exception
    // leaves the previous one current.
    Instance() = std::move(env);
    return *Instance();
}

TEnvironment* GetEnvironment() { return Instance().get(); }

std::unique_ptr<TEnvironment> ReplaceEnvironment(std::unique_ptr<TEnvironment> env) {
    // The swap hands back the previous object, or an empty pointer if there was none.
    std::swap(Instance(), env);
    return env;
}

void FreeEnvironment() { Instance().reset(); }

}  // namespace model

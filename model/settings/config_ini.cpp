// Reading and writing the settings file.
#include <algorithm>
#include <exception>
#include <filesystem>

#include "model/settings/config.h"
#include "model/util/statusstack.h"
#include "opf/log.h"

namespace model {

namespace {

// Section names shared by ReadFromIni and WriteToIni, so the keys read and the keys written stay
// in step. kDatabanken is handed to TDatabanken as its global section.
constexpr const char* kConfiguration = "Configuration";
constexpr const char* kSynchronization = "Synchronization";
constexpr const char* kLogging = "Logging";
constexpr const char* kDatabanken = "Databanken";
// Key under kSynchronization that holds a scrambled website password in the file itself.
// ReadPasswordFromIni moves its value into passwords_, and WriteToIni deletes it.
constexpr const char* kPasswordKey = "WebsitePassword";

}  // namespace

// newFile_ records whether the file existed before it was read. The error_code overload of exists
// does not throw and returns false on an error, so a location that cannot be checked also counts
// as a new file.
void TEnvironment::Load() {
    const std::string fileName = ConfigFileName(false);
    std::error_code error;
    newFile_ = !std::filesystem::exists(fileName, error);
    ReadFromIni(fileName);
}

// Writes to ConfigFileName(true), while Load reads ConfigFileName(false). newFile_ is cleared only
// after WriteToIni returns, so a write that throws leaves it set.
void TEnvironment::Save() {
    WriteToIni(ConfigFileName(true));
    newFile_ = false;
}

// Rewrites only the grade-book list and keeps every other key as the file has it. Unlike
// WriteToIni, it writes the list in remote mode as well.
void TEnvironment::SaveDatabanken() {
    IniFile ini(ConfigFileName(true));
    databanken_.SaveToIni(ini, kDatabanken);
    ini.UpdateFile();
}

void TEnvironment::ReadFromIni(const std::string& fileName) {
    const IniFile ini(fileName);
    const char* const c = kConfiguration;
    const char* const s = kSynchronization;
    const char* const l = kLogging;

    // Persistence is read first because IsRemote decides below which keys are read. The match
    // ignores case, so "PMLOCAL" gives pmLocal. An unknown value such as "local" leaves
    // persistence_ untouched, hence the explicit reset to pmRemote.
    const std::string mode = ini.ReadString(c, "Persistence", "pmRemote");
    if (!TryStrToPersistenceMode(mode, persistence_)) {
        opf::LogWarning("Unknown Persistence \"" + mode + "\" in " + fileName + ": using pmRemote");
        persistence_ = pmRemote;
    }

    // The local-database keys are read only outside remote mode; in remote mode these fields keep
    // whatever they held.
    if (!IsRemote()) {
        SetBoekenmap(ini.ReadString(c, "Boekenmap", DefaultBoekenmap()));
        backupDir_ = ini.ReadString(c, "BackupDir", backupDir_);
        dbFilename_ = ini.ReadString(c, "Filename", dbFilename_);
        // The database credentials are never taken from the file; each local load empties them.
        dbPassword_.clear();
        dbUsername_.clear();
        forceCreate_ = ini.ReadBool(c, "ForceCreate", false);
        const std::string embedded = ini.ReadString(c, "Embedded", "");
        // A missing or empty Embedded counts as true. Otherwise only a value starting with '1' is
        // true, so "1" and "10" give true, and "true" or "0" give false.
        embedded_ = embedded.empty() || embedded.front() == '1';
        allowSQL_ = ini.ReadBool(c, "AllowSQL", false);
        dbName_ = ini.ReadString(c, "Name", dbName_);
        dbCreateScriptFileName_ =
            ini.ReadString(c, "CreateScriptFileName", dbCreateScriptFileName_);
    }

    noUserSave_ = ini.ReadBool(c, "NoUserSave", false);
    // The default text gives ltUser and ltOffice365. Unknown words are dropped, so a value made
    // only of unknown words gives the empty set.
    loginTypes_ = StrToLoginTypes(ini.ReadString(c, "LoginTypes", "user,office365"));
    openPuntenDefault_ = ini.ReadBool(c, "OpenPuntenDefault", false);
    showCalcToetsAantal_ = ini.ReadBool(c, "ShowCalcToetsAantal", false);
    showNotSentOnChange_ = ini.ReadBool(c, "ShowNotSentOnChange", false);
    designDPI_ = ini.ReadInteger(c, "DesignDPI", 0);
    std::string forms = ini.ReadString(c, "Forms", formsDir_);
    std::error_code error;
    // A named folder that is not a directory, or cannot be checked, is replaced by the program's
    // own Forms folder. An empty value stays empty.
    if (!forms.empty() && !std::filesystem::is_directory(forms, error)) {
        forms = ProgramDir() + "Forms/";
    }
    formsDir_ = forms;
    reportFontName_ = ini.ReadString(c, "ReportFontName", "Helvetica");
    // StrToLoginType throws EConvertError for text it does not know, and the fields above have
    // already been assigned by then.
    defaultLoginType_ = StrToLoginType(ini.ReadString(c, "DefaultLoginType", "user"));

    // The user and website held before this read are kept so that, under NoUserSave, the passwords
    // of both the old identity and the file's identity can be forgotten.
    const std::string previousUser = syncUser_;
    const std::string previousWebSite = syncWebSite_;
    syncWebSite_ = ini.ReadString(s, "WebSite", "");

    if (noUserSave_) {
        ForgetPasswords({previousUser, ini.ReadString(s, "Username", "")},
                        {previousWebSite, syncWebSite_});
        adminUserName_.clear();
        syncUser_.clear();
        saveSyncPassword_ = false;
        syncPassword_.clear();
        syncUserID_ = -1;
        syncLoginType_ = ltNone;
    } else {
        if (!IsRemote()) {
            adminUserName_ = ini.ReadString(c, "AdminUserName", "");
        }
        syncUser_ = ini.ReadString(s, "Username", syncUser_);
        saveSyncPassword_ = ini.ReadBool(s, "SavePassword", true);
        if (saveSyncPassword_) {
            ReadPasswordFromIni(ini);
        }
        syncUserID_ = ini.ReadInteger(s, "UserID", -1);
        // TryStrToLoginType leaves the type untouched on unknown text. The reset therefore makes
        // an unknown LoginType give ltNone, while a missing one gives ltUser through the default
        // text.
        syncLoginType_ = ltNone;
        TryStrToLoginType(ini.ReadString(s, "LoginType", "user"), syncLoginType_);
    }

    // These defaults are the current values, so a missing key keeps what memory holds.
    // SetRequestTimeout turns 0 or a negative value into kDefaultRequestTimeout.
    checkUpdates_ = ini.ReadBool(s, "CheckUpdates", checkUpdates_);
    synchroDumpFile_ = ini.ReadString(s, "Dumpfile", synchroDumpFile_);
    caFile_ = ini.ReadString(s, "CAFile", caFile_);
    SetRequestTimeout(ini.ReadInteger(s, "RequestTimeout", requestTimeout_));

    logging_ = ini.ReadBool(l, "Enabled", logging_);
    logLevel_ = ini.ReadInteger(l, "Level", logLevel_);
    verbose_ = ini.ReadBool(l, "Verbose", verbose_);
    logToConsole_ = ini.ReadBool(l, "ToConsole", logToConsole_);
    logFileName_ = ini.ReadString(l, "FileName", logFileName_);
    logToGUI_ = ini.ReadBool(l, "ToGUI", logToGUI_);
    // KeepLogs defaults to the Logging value just read, not to the stored keepLogs_.
    keepLogs_ = ini.ReadBool(l, "KeepLogs", logging_);
    SetSendErrorReport(ini.ReadBool(l, "SendErrorReport", sendErrorReport_));
    errorReportURL_ = ini.ReadString(l, "ErrorReportURL", errorReportURL_);
    errorReportClientID_ = ini.ReadString(l, "ErrorReportClientID", errorReportClientID_);
    SetMinReportInterval(ini.ReadInteger(l, "MinReportInterval", minReportInterval_));
    // Unlike the keys around it, SimulateErrorOnClose is reset to false when the key is absent.
    simulateErrorOnClose_ = ini.ReadBool(l, "SimulateErrorOnClose", false);

    if (!IsRemote()) {
        databanken_.LoadFromIni(ini, kDatabanken);
    }
}

// The file key is tried first, and the store supplies the password only when the file key yields
// none (key absent, value empty, or no scrambling key). For example, a key with a value and a
// scrambling key set is unscrambled, accepted and written to the store with saving on and no
// previous key, and then the method returns.
void TEnvironment::ReadPasswordFromIni(const IniFile& ini) {
    // A password key written by an older version is migrated into the store
    // once; it wins over the store because it is the newer of the two.
    if (ini.ValueExists(kSynchronization, kPasswordKey)) {
        if (scrambleKey_.empty()) {
            opf::LogWarning(
                "The settings file holds a stored website password, but no scrambling key "
                "(SCORELON_SCRAMBLE_KEY) is set: the password must be entered again");
        } else {
            const std::string stored = ini.ReadString(kSynchronization, kPasswordKey, "");
            // Set even for an empty stored value, so the next WriteToIni that keeps users deletes
            // the key.
            legacyPasswordRead_ = true;
            if (!stored.empty()) {
                syncPassword_ = UnscramblePassword(stored, scrambleKey_);
                // It was kept before; the store takes it over.
                AcceptSyncLogin();
                passwords_.Update(SyncPasswordKey(), syncPassword_, true, "");
                return;
            }
        }
    }
    // When the store has nothing under SyncPasswordKey, syncPassword_ keeps its previous value.
    if (auto secret = passwords_.Read(SyncPasswordKey())) {
        syncPassword_ = *secret;
    }
}

// Builds the key of every pairing of a non-empty user with a website, without duplicates, and
// forgets them in one call. For example, users {"a", ""} and websites {"x", "x"} give the single
// key PasswordKey("a", "x"); an empty website is not skipped.
void TEnvironment::ForgetPasswords(const std::vector<std::string>& users,
                                   const std::vector<std::string>& webSites) {
    std::vector<std::string> keys;
    for (const std::string& user : users) {
        if (user.empty()) continue;
        for (const std::string& webSite : webSites) {
            const std::string key = PasswordKey(user, webSite);
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
        }
    }
    passwords_.ForgetAll(keys);
}

void TEnvironment::WriteToIni(const std::string& fileName) {
    StatusScope status("Schrijven van configuratie in " + fileName);
    IniFile ini(fileName);
    const char* const c = kConfiguration;
    const char* const s = kSynchronization;
    const char* const l = kLogging;

    // Who the file named before this write: the password kept for that user
    // goes when this write names another user or website, or nobody.
    const std::string fileUser = ini.ReadString(s, "Username", "");
    const std::string fileWebSite = ini.ReadString(s, "WebSite", "");

    // Both keys are removed on every write; ReadFromIni reads neither.
    ini.DeleteKey(c, "OnlineModel");
    ini.DeleteKey(c, "Offline");
    ini.WriteString(c, "Persistence", PersistenceModeToStr(persistence_));
    // AllowSQL is read above but never written here, so it changes only when the file is edited.
    if (!IsRemote()) {
        ini.WriteString(c, "Boekenmap", boekenmap_);
        ini.WriteString(c, "BackupDir", backupDir_);
        ini.WriteString(c, "Filename", dbFilename_);
        ini.WriteBool(c, "ForceCreate", forceCreate_);
        ini.WriteBool(c, "Embedded", embedded_);
    }
    // Name and CreateScriptFileName are written in every mode, although ReadFromIni reads them
    // only outside remote mode.
    ini.WriteString(c, "Name", dbName_);
    ini.WriteString(c, "Forms", formsDir_);
    ini.WriteInteger(c, "DesignDPI", designDPI_);
    ini.WriteBool(c, "ShowCalcToetsAantal", showCalcToetsAantal_);
    ini.WriteBool(c, "OpenPuntenDefault", openPuntenDefault_);
    ini.WriteBool(c, "ShowNotSentOnChange", showNotSentOnChange_);
    ini.WriteString(c, "CreateScriptFileName", dbCreateScriptFileName_);
    ini.WriteString(c, "ReportFontName", reportFontName_);
    ini.WriteString(s, "WebSite", syncWebSite_);

    // Under NoUserSave the file keeps no identity: the user fields are emptied and UserID becomes
    // -1. SavePassword is left as the file has it.
    if (noUserSave_) {
        if (!IsRemote()) {
            ini.WriteString(c, "AdminUserName", "");
        }
        ini.WriteString(s, "Username", "");
        // Nothing of any user may outlive the write, a kept password least of all.
        ForgetPasswords({syncUser_, fileUser}, {syncWebSite_, fileWebSite});
        ini.DeleteKey(s, kPasswordKey);
        ini.WriteString(s, "Password", "");
        ini.WriteInteger(s, "UserID", -1);
        ini.WriteString(s, "LoginType", "");
    } else {
        if (!IsRemote()) {
            ini.WriteString(c, "AdminUserName", adminUserName_);
        }
        ini.WriteString(s, "Username", syncUser_);
        ini.WriteBool(s, "SavePassword", saveSyncPassword_);
        // The previous key passed is that of the user the file named before this write, or empty
        // when it named none. For example, a file naming "a" at "x" passes PasswordKey("a", "x").
        passwords_.Update(SyncPasswordKey(), syncPassword_, saveSyncPassword_,
                          fileUser.empty() ? "" : PasswordKey(fileUser, fileWebSite));
        // The file key goes when passwords are not saved, or when ReadPasswordFromIni has read it;
        // otherwise it stays.
        if (!saveSyncPassword_ || legacyPasswordRead_) ini.DeleteKey(s, kPasswordKey);
        ini.WriteInteger(s, "UserID", syncUserID_);
        ini.WriteString(s, "LoginType", LoginTypeName(syncLoginType_));
    }

    ini.WriteBool(s, "CheckUpdates", checkUpdates_);
    ini.WriteString(s, "Dumpfile", synchroDumpFile_);
    // CAFile and RequestTimeout are written only when they differ from their defaults or are
    // already in the file. A timeout of 60 with no key adds nothing, a timeout of 30 adds the key,
    // and a key once present is kept up to date.
    if (!caFile_.empty() || ini.ValueExists(s, "CAFile")) ini.WriteString(s, "CAFile", caFile_);
    if (requestTimeout_ != kDefaultRequestTimeout || ini.ValueExists(s, "RequestTimeout"))
        ini.WriteInteger(s, "RequestTimeout", requestTimeout_);
    // KeepLogs, MinReportInterval and SimulateErrorOnClose are read but not written.
    ini.WriteBool(l, "Enabled", logging_);
    ini.WriteInteger(l, "Level", logLevel_);
    ini.WriteBool(l, "Verbose", verbose_);
    ini.WriteBool(l, "ToConsole", logToConsole_);
    ini.WriteString(l, "FileName", logFileName_);
    ini.WriteBool(l, "ToGUI", logToGUI_);
    ini.WriteBool(l, "SendErrorReport", sendErrorReport_);
    ini.WriteString(l, "ErrorReportURL", errorReportURL_);
    ini.WriteString(l, "ErrorReportClientID", errorReportClientID_);

    if (!IsRemote()) {
        databanken_.SaveToIni(ini, kDatabanken);
    }
    ini.UpdateFile();
    // Cleared only after UpdateFile returns, so a write that throws keeps the flag and the next
    // write deletes the key again.
    legacyPasswordRead_ = false;
}

}  // namespace model

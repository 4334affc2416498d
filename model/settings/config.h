#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/settings/configsettings.h"
#include "model/settings/databank.h"
#include "model/settings/passwordkeeper.h"

namespace model {

/// The program's settings: built-in defaults, then the settings file
/// "scorelon.ini" in the user's configuration folder, then the command line.
/// One instance per process (GetEnvironment). Owns the list of grade-book
/// definitions. Main thread only.
///
/// The website password is never written to the settings file. When
/// SaveSyncPassword is on, a password the website accepted is kept in the
/// SecretStore under SyncPasswordKey() (see PasswordKeeper); without a store
/// it lives in memory only. With NoUserSave no password stays in the store.
class TEnvironment : public TEnvironmentSettings {
public:
    /// The built-in defaults; no file is read. The scrambling key is taken
    /// from the environment variable SCORELON_SCRAMBLE_KEY (empty when unset).
    TEnvironment();
    TEnvironment(const TEnvironment&) = delete;
    TEnvironment& operator=(const TEnvironment&) = delete;

    /// Puts every setting back to its built-in default (the definitions stay).
    void SetDefaults();

    /// A non-empty folder gets a trailing "/".
    void SetBoekenmap(const std::string& value);
    /// DBName becomes the name of the last definition whose Filename equals
    /// value exactly, or empty.
    void SetDBFilename(const std::string& value);
    /// DBFilename becomes the Filename of the definition with that name in the
    /// current school year, or empty.
    void SetDBName(const std::string& value);
    /// A value of 0 or less is stored as 1.
    void SetMinReportInterval(int value);
    /// Switching it on also switches Logging on.
    void SetSendErrorReport(bool value);

    /// The plain website password (memory only).
    const std::string& SyncPassword() const { return syncPassword_; }
    void SetSyncPassword(const std::string& value) { syncPassword_ = value; }
    /// The scrambled form of the website password (empty without a scrambling key).
    std::string WebsitePassword() const;
    /// Takes a scrambled form and keeps the plain password; without a
    /// scrambling key the password is left as it is and a warning is logged.
    void SetWebsitePassword(const std::string& stored);

    /// The key of the installation that (un)scrambles the old stored form.
    const std::string& ScrambleKey() const { return scrambleKey_; }
    void SetScrambleKey(std::string key) { scrambleKey_ = std::move(key); }

    /// The store of the website password; not owned, may be nullptr.
    SecretStore* GetSecretStore() const { return passwords_.Store(); }
    void SetSecretStore(SecretStore* store) { passwords_.SetStore(store); }
    /// The website accepted the current login: the next save may keep its password.
    void AcceptSyncLogin() { passwords_.Accept(SyncPasswordKey(), syncPassword_); }
    /// "scorelon:" + SyncUser + "@" + SyncWebSite: one password per user and
    /// website (a website address holds no "@", so the key is unambiguous).
    std::string SyncPasswordKey() const;
    /// The key under which the password of user on webSite is kept.
    static std::string PasswordKey(const std::string& user, const std::string& webSite);

    /// Reads "scorelon.ini" from the configuration folder (not creating it);
    /// sets the new-file flag when the file does not exist.
    void Load();
    /// Writes "scorelon.ini" into the configuration folder, creating it;
    /// clears the new-file flag. Throws EConfiguration or opf::Exception.
    void Save();
    /// Reads the settings from fileName on top of the current values. Throws
    /// opf::EConvertError for an unknown DefaultLoginType.
    void ReadFromIni(const std::string& fileName);
    /// Writes the settings into fileName, keeping its other sections and keys.
    void WriteToIni(const std::string& fileName);
    /// Writes only the list of definitions into "scorelon.ini".
    void SaveDatabanken();
    /// Applies the command-line options (without the program name).
    void ParseCommandLine(const std::vector<std::string>& args);

    /// True when "scorelon.ini" did not exist at Load (until Save or --config).
    bool IsNewFile() const { return newFile_; }
    bool IsLocal() const { return persistence_ == pmLocal; }
    bool IsRemote() const { return persistence_ == pmRemote; }
    /// SyncWebSite, SyncUser and the website password are all non-empty.
    bool HasSyncLogin() const;

    TDatabanken& Databanken() { return databanken_; }
    const TDatabanken& Databanken() const { return databanken_; }

    /// Stores a server address normalised to "http://host:port/.../REST/".
    void SetServerURL(const std::string& value);
    const std::string& ServerURL() const { return serverURL_; }
    /// crypt(3) of the website password's first 255 characters, fixed salt.
    std::string GetDBCryptPassword() const;

    /// The calendar year of today, minus 1 before September (opf::Today()).
    static int CurrentSchooljaar();
    /// The per-user configuration folder with a trailing "/":
    /// $XDG_CONFIG_HOME/scorelon/ or ~/.config/scorelon/. With create, the
    /// folder and its parents are made; EConfiguration when that fails.
    static std::string GetConfigDir(bool create);
    /// GetConfigDir(create) + "scorelon.ini".
    static std::string ConfigFileName(bool create);
    /// Points GetConfigDir at dir instead (tests); empty restores the default.
    static void SetConfigDirOverride(const std::string& dir);
    /// The program's folder with a trailing "/"; by default the folder of
    /// /proc/self/exe. SetProgramDir with an empty text restores that.
    static std::string ProgramDir();
    static void SetProgramDir(const std::string& dir);

private:
    /// The home folder followed by ".scorelon" (no trailing "/").
    static std::string DefaultBoekenmap();
    void ReadPasswordFromIni(const IniFile& ini);
    /// NoUserSave: every password goes, the keys of these users and websites too.
    void ForgetPasswords(const std::vector<std::string>& users,
                         const std::vector<std::string>& webSites);

    std::string syncPassword_;
    std::string scrambleKey_;
    std::string serverURL_;
    PasswordKeeper passwords_;
    bool newFile_ = false;
    /// An old password key was read from a settings file; the next write removes it.
    bool legacyPasswordRead_ = false;
    TDatabanken databanken_;
};

/// Creates the process-wide settings object: defaults, then Load with store
/// as its secret store, then the command line; replaces any previous one.
/// An exception (from the file or the command line) leaves the previous
/// object in place.
TEnvironment& CreateEnvironment(const std::vector<std::string>& args, SecretStore* store = nullptr);
/// The process-wide settings object, or nullptr before CreateEnvironment.
TEnvironment* GetEnvironment();
/// Installs env (may be empty) as the process-wide object and hands back the
/// previous one; for tests.
std::unique_ptr<TEnvironment> ReplaceEnvironment(std::unique_ptr<TEnvironment> env);
/// Frees the process-wide object.
void FreeEnvironment();

}  // namespace model

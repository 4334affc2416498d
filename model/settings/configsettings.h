/*
 * Holds each setting as a protected field with its built-in default, together with plain getters
 * and setters. TEnvironment's file code assigns the fields directly when reading and reads them
 * when writing, going through setters only for the few values that need more than storing.
 * Boekenmap, DBFilename, DBName, MinReportInterval and SendErrorReport have a getter here but no
 * setter, so they cannot be changed through this class. Several defaults equal the values
 * ReadFromIni falls back on, such as "Helvetica" and pmRemote, while keys like CheckUpdates fall
 * back on the field's current value.
 */
#pragma once

#include <string>

#include "model/settings/configtypes.h"

namespace model {

/// The stored values of the program's settings with their built-in defaults,
/// and the accessors of the settings whose setters only store the value.
/// TEnvironment adds the setters that have effects beyond storing, the file
/// and command-line handling.
class TEnvironmentSettings {
public:
    const std::string& AdminUserName() const { return adminUserName_; }
    void SetAdminUserName(const std::string& v) { adminUserName_ = v; }
    bool AllowSQL() const { return allowSQL_; }
    void SetAllowSQL(bool v) { allowSQL_ = v; }
    const std::string& BackupDir() const { return backupDir_; }
    void SetBackupDir(const std::string& v) { backupDir_ = v; }
    // No setter here; ReadFromIni goes through SetBoekenmap.
    const std::string& Boekenmap() const { return boekenmap_; }
    bool CheckUpdates() const { return checkUpdates_; }
    void SetCheckUpdates(bool v) { checkUpdates_ = v; }
    const std::string& DBCreateScriptFileName() const { return dbCreateScriptFileName_; }
    void SetDBCreateScriptFileName(const std::string& v) { dbCreateScriptFileName_ = v; }
    // DBFilename and DBName have no setter here; ReadFromIni assigns the fields.
    const std::string& DBFilename() const { return dbFilename_; }
    const std::string& DBName() const { return dbName_; }
    // Never read from or written to the settings file; each local load empties it.
    const std::string& DBPassword() const { return dbPassword_; }
    void SetDBPassword(const std::string& v) { dbPassword_ = v; }
    const std::string& DBUsername() const { return dbUsername_; }
    void SetDBUsername(const std::string& v) { dbUsername_ = v; }
    // ltNone until the file is read; a file without the key gives ltUser.
    TLoginType DefaultLoginType() const { return defaultLoginType_; }
    void SetDefaultLoginType(TLoginType v) { defaultLoginType_ = v; }
    int DesignDPI() const { return designDPI_; }
    void SetDesignDPI(int v) { designDPI_ = v; }
    // True by default, and also when the file holds no Embedded value.
    bool Embedded() const { return embedded_; }
    void SetEmbedded(bool v) { embedded_ = v; }
    const std::string& ErrorReportClientID() const { return errorReportClientID_; }
    void SetErrorReportClientID(const std::string& v) { errorReportClientID_ = v; }
    const std::string& ErrorReportURL() const { return errorReportURL_; }
    void SetErrorReportURL(const std::string& v) { errorReportURL_ = v; }
    bool ForceCreate() const { return forceCreate_; }
    void SetForceCreate(bool v) { forceCreate_ = v; }
    const std::string& FormsDir() const { return formsDir_; }
    void SetFormsDir(const std::string& v) { formsDir_ = v; }
    bool KeepLogs() const { return keepLogs_; }
    void SetKeepLogs(bool v) { keepLogs_ = v; }
    const std::string& LogFileName() const { return logFileName_; }
    void SetLogFileName(const std::string& v) { logFileName_ = v; }
    bool Logging() const { return logging_; }
    void SetLogging(bool v) { logging_ = v; }
    int LogLevel() const { return logLevel_; }
    void SetLogLevel(int v) { logLevel_ = v; }
    // The empty set until the file is read; a file without the key gives both login types.
    TLoginTypes LoginTypes() const { return loginTypes_; }
    void SetLoginTypes(TLoginTypes v) { loginTypes_ = v; }
    bool LogToConsole() const { return logToConsole_; }
    void SetLogToConsole(bool v) { logToConsole_ = v; }
    bool LogToGUI() const { return logToGUI_; }
    void SetLogToGUI(bool v) { logToGUI_ = v; }
    // 15 by default, with no setter here. ReadFromIni passes the file's value through
    // SetMinReportInterval, and WriteToIni does not write it.
    int MinReportInterval() const { return minReportInterval_; }
    bool NoUserSave() const { return noUserSave_; }
    void SetNoUserSave(bool v) { noUserSave_ = v; }
    bool OpenPuntenDefault() const { return openPuntenDefault_; }
    void SetOpenPuntenDefault(bool v) { openPuntenDefault_ = v; }
    TPersistenceMode Persistence() const { return persistence_; }
    void SetPersistence(TPersistenceMode v) { persistence_ = v; }
    const std::string& ReportFontName() const { return reportFontName_; }
    void SetReportFontName(const std::string& v) { reportFontName_ = v; }
    // True by default; under NoUserSave, ReadFromIni forces it to false.
    bool SaveSyncPassword() const { return saveSyncPassword_; }
    void SetSaveSyncPassword(bool v) { saveSyncPassword_ = v; }
    // No setter here; ReadFromIni goes through SetSendErrorReport.
    bool SendErrorReport() const { return sendErrorReport_; }
    bool ShowCalcToetsAantal() const { return showCalcToetsAantal_; }
    void SetShowCalcToetsAantal(bool v) { showCalcToetsAantal_ = v; }
    bool ShowNotSentOnChange() const { return showNotSentOnChange_; }
    void SetShowNotSentOnChange(bool v) { showNotSentOnChange_ = v; }
    // Never written to the file; a missing key resets it to false on each load.
    bool SimulateErrorOnClose() const { return simulateErrorOnClose_; }
    void SetSimulateErrorOnClose(bool v) { simulateErrorOnClose_ = v; }
    /// A PEM file of certificates the website connection trusts besides the
    /// system's store (a school's own CA); empty for none.
    const std::string& CAFile() const { return caFile_; }
    // WriteToIni leaves an empty value out of a file that has no CAFile key.
    void SetCAFile(const std::string& v) { caFile_ = v; }
    /// The most seconds one request to the website may take as a whole
    /// ("RequestTimeout" in [Synchronization]); 60 by default. A value that is
    /// not above 0 gives the default, as there must always be a limit.
    int RequestTimeout() const { return requestTimeout_; }
    // For example, 30 stays 30, while 0 and -5 both become 60.
    void SetRequestTimeout(int v) { requestTimeout_ = v > 0 ? v : kDefaultRequestTimeout; }
    static constexpr int kDefaultRequestTimeout = 60;
    const std::string& SynchroDumpFile() const { return synchroDumpFile_; }
    void SetSynchroDumpFile(const std::string& v) { synchroDumpFile_ = v; }
    TLoginType SyncLoginType() const { return syncLoginType_; }
    void SetSyncLoginType(TLoginType v) { syncLoginType_ = v; }
    const std::string& SyncUser() const { return syncUser_; }
    void SetSyncUser(const std::string& v) { syncUser_ = v; }
    // -1 stands for no user after a load with NoUserSave, or from a file without a UserID key.
    int SyncUserID() const { return syncUserID_; }
    void SetSyncUserID(int v) { syncUserID_ = v; }
    const std::string& SyncWebSite() const { return syncWebSite_; }
    void SetSyncWebSite(const std::string& v) { syncWebSite_ = v; }
    bool Verbose() const { return verbose_; }
    void SetVerbose(bool v) { verbose_ = v; }

protected:
    // All string fields start empty except reportFontName_.
    std::string adminUserName_, backupDir_, boekenmap_, dbCreateScriptFileName_;
    std::string dbFilename_, dbName_, dbPassword_, dbUsername_;
    std::string errorReportClientID_, errorReportURL_, formsDir_, logFileName_;
    std::string reportFontName_ = "Helvetica";
    std::string caFile_, synchroDumpFile_, syncUser_, syncWebSite_;
    // checkUpdates_, embedded_ and saveSyncPassword_ are the only bool fields that start true.
    bool allowSQL_ = false, checkUpdates_ = true, embedded_ = true, forceCreate_ = false;
    bool keepLogs_ = false, logging_ = false, logToConsole_ = false, logToGUI_ = false;
    bool noUserSave_ = false, openPuntenDefault_ = false, saveSyncPassword_ = true;
    bool sendErrorReport_ = false, showCalcToetsAantal_ = false, showNotSentOnChange_ = false;
    bool simulateErrorOnClose_ = false, verbose_ = false;
    int designDPI_ = 0, logLevel_ = 0, minReportInterval_ = 15;
    int requestTimeout_ = kDefaultRequestTimeout;
    /// -1 once the settings file has been read.
    int syncUserID_ = 0;
    /// ltNone and the empty set until the settings file has been read.
    TLoginType defaultLoginType_ = ltNone;
    TLoginTypes loginTypes_;
    TLoginType syncLoginType_ = ltNone;
    // The same value ReadFromIni falls back on for an unknown Persistence text.
    TPersistenceMode persistence_ = pmRemote;
};

}  // namespace model

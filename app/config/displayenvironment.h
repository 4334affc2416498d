#pragma once

// The program settings as an object the edit views can bind to: each
// property reads and writes the setting of the same name.

#include <string>

#include "model/baseopf.h"

namespace model {
class TEnvironment;
}

namespace app {

/// A view of the settings object for the configuration window. Reading a
/// property reads the setting; writing stores a different value in the
/// settings (through their own setters for Boekenmap, DBFilename, DBName and
/// DBUsername, and the plain website password for SyncPassword) and marks
/// this object changed. Nothing is written to "scorelon.ini" here.
class TDisplayEnvironment : public model::TBaseObject {
    OPF_CLASS(TDisplayEnvironment)
public:
    /// settings is not owned and must outlive this object.
    explicit TDisplayEnvironment(model::TEnvironment& settings);

    model::TEnvironment& Settings() const { return *settings_; }

    const std::string& DBName() const;
    void SetDBName(const std::string& value);
    const std::string& DBFilename() const;
    void SetDBFilename(const std::string& value);
    const std::string& DBUsername() const;
    void SetDBUsername(const std::string& value);
    const std::string& DBPassword() const;
    void SetDBPassword(const std::string& value);
    const std::string& Boekenmap() const;
    void SetBoekenmap(const std::string& value);
    const std::string& BackupDir() const;
    void SetBackupDir(const std::string& value);
    const std::string& SyncWebsite() const;
    void SetSyncWebsite(const std::string& value);
    const std::string& SyncUser() const;
    void SetSyncUser(const std::string& value);
    int SyncUserID() const;
    void SetSyncUserID(int value);
    /// The plain website password (kept in memory; the settings put it in the
    /// desktop's keyring when they are saved).
    const std::string& SyncPassword() const;
    void SetSyncPassword(const std::string& value);
    bool SaveSyncPassword() const;
    void SetSaveSyncPassword(bool value);
    bool CheckUpdates() const;
    void SetCheckUpdates(bool value);
    bool ShowNotSentOnChange() const;
    void SetShowNotSentOnChange(bool value);
    bool ShowCalcToetsAantal() const;
    void SetShowCalcToetsAantal(bool value);
    bool OpenPuntenDefault() const;
    void SetOpenPuntenDefault(bool value);

private:
    model::TEnvironment* settings_ = nullptr;
};

}  // namespace app

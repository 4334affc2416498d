/*
 * Registers the settings' properties by name with the object framework so edit views can bind to
 * them, and defines each getter and setter as a forward to the settings object passed in at
 * construction. That object is held by pointer and not owned, so every read goes to it live and
 * shows changes made elsewhere at once. Each setter first compares with the current setting and
 * writes only a different value, through the settings' own setter, followed by MarkDirty. Writing
 * the value already held leaves this object unchanged.
 */
#include "app/config/displayenvironment.h"

#include "model/settings/config.h"

namespace app {

const opf::ClassInfo& TDisplayEnvironment::StaticClassInfo() {
    using C = TDisplayEnvironment;
    // Built once on the first call and returned by reference afterwards. Passing the base class
    // info makes this list extend TBaseObject's properties. The quoted names are what a binding
    // looks up, so each must match the name a view uses.
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TDisplayEnvironment", &model::TBaseObject::StaticClassInfo())
            .Prop("DBName", &C::DBName, &C::SetDBName)
            .Prop("DBFilename", &C::DBFilename, &C::SetDBFilename)
            .Prop("DBUsername", &C::DBUsername, &C::SetDBUsername)
            .Prop("DBPassword", &C::DBPassword, &C::SetDBPassword)
            .Prop("Boekenmap", &C::Boekenmap, &C::SetBoekenmap)
            .Prop("BackupDir", &C::BackupDir, &C::SetBackupDir)
            .Prop("SyncWebsite", &C::SyncWebsite, &C::SetSyncWebsite)
            .Prop("SyncUser", &C::SyncUser, &C::SetSyncUser)
            .Prop("SyncUserID", &C::SyncUserID, &C::SetSyncUserID)
            .Prop("SyncPassword", &C::SyncPassword, &C::SetSyncPassword)
            .Prop("SaveSyncPassword", &C::SaveSyncPassword, &C::SetSaveSyncPassword)
            .Prop("CheckUpdates", &C::CheckUpdates, &C::SetCheckUpdates)
            .Prop("ShowNotSentOnChange", &C::ShowNotSentOnChange, &C::SetShowNotSentOnChange)
            .Prop("ShowCalcToetsAantal", &C::ShowCalcToetsAantal, &C::SetShowCalcToetsAantal)
            .Prop("OpenPuntenDefault", &C::OpenPuntenDefault, &C::SetOpenPuntenDefault)
            .Build();
    return info;
}

// Only the address is kept, so the settings object must outlive this one.
TDisplayEnvironment::TDisplayEnvironment(model::TEnvironment& settings) : settings_(&settings) {}

// Every property follows the same pattern: read the setting, write it
// through the settings' own setter when it changes.
#define SCORELON_DISPLAY_SETTING(Type, Name, Getter, Setter)               \
    Type TDisplayEnvironment::Name() const { return settings_->Getter(); } \
    void TDisplayEnvironment::Set##Name(Type value) {                      \
        if (settings_->Getter() == value) return;                          \
        settings_->Setter(value);                                          \
        MarkDirty();                                                       \
    }

// The arguments are the type, this class's property name, and the settings' getter and setter. For
// example, calling SetCheckUpdates(true) while CheckUpdates is already true returns before
// MarkDirty, so the object stays clean.
SCORELON_DISPLAY_SETTING(const std::string&, DBName, DBName, SetDBName)
SCORELON_DISPLAY_SETTING(const std::string&, DBFilename, DBFilename, SetDBFilename)
SCORELON_DISPLAY_SETTING(const std::string&, DBUsername, DBUsername, SetDBUsername)
SCORELON_DISPLAY_SETTING(const std::string&, DBPassword, DBPassword, SetDBPassword)
SCORELON_DISPLAY_SETTING(const std::string&, Boekenmap, Boekenmap, SetBoekenmap)
SCORELON_DISPLAY_SETTING(const std::string&, BackupDir, BackupDir, SetBackupDir)
SCORELON_DISPLAY_SETTING(const std::string&, SyncWebsite, SyncWebSite, SetSyncWebSite)
SCORELON_DISPLAY_SETTING(const std::string&, SyncUser, SyncUser, SetSyncUser)
SCORELON_DISPLAY_SETTING(int, SyncUserID, SyncUserID, SetSyncUserID)
SCORELON_DISPLAY_SETTING(const std::string&, SyncPassword, SyncPassword, SetSyncPassword)
SCORELON_DISPLAY_SETTING(bool, SaveSyncPassword, SaveSyncPassword, SetSaveSyncPassword)
SCORELON_DISPLAY_SETTING(bool, CheckUpdates, CheckUpdates, SetCheckUpdates)
SCORELON_DISPLAY_SETTING(bool, ShowNotSentOnChange, ShowNotSentOnChange, SetShowNotSentOnChange)
SCORELON_DISPLAY_SETTING(bool, ShowCalcToetsAantal, ShowCalcToetsAantal, SetShowCalcToetsAantal)
SCORELON_DISPLAY_SETTING(bool, OpenPuntenDefault, OpenPuntenDefault, SetOpenPuntenDefault)

#undef SCORELON_DISPLAY_SETTING

}  // namespace app

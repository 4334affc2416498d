#pragma once

// Which website password the secret store holds for the settings, and the
// rules for changing it there: a password is kept only after the website
// accepted it, the key of a former user or website goes, and an item is
// written only when it changed.

#include <optional>
#include <string>
#include <vector>

#include "model/settings/secretstore.h"

namespace model {

/// The settings' side of the secret store. Every call is harmless without a
/// store; a store that fails is logged as a warning and never stops the
/// settings from being read or written. Main thread only.
class PasswordKeeper {
public:
    /// Not owned; may be nullptr (the password then lives in memory only).
    SecretStore* Store() const { return store_; }
    void SetStore(SecretStore* store);

    /// The password kept under key, or nothing (also when the store fails).
    std::optional<std::string> Read(const std::string& key);

    /// The website accepted password for the user and website of key: a
    /// later Update may keep it.
    void Accept(const std::string& key, const std::string& password);

    /// Brings the store in line with settings that are being written: key and
    /// password are the settings' own, keep their SaveSyncPassword, and
    /// fileKey the key of the user and website that the settings file named
    /// before this write. A kept key other than key (a former user or
    /// website) is removed, and so is fileKey when it differs. With keep and
    /// a password, the password is written under key when the website
    /// accepted it and the store does not already hold it; a password the
    /// website has not accepted leaves the store as it was. Without keep or
    /// password the password under key is removed as well.
    void Update(const std::string& key, const std::string& password, bool keep,
                const std::string& fileKey);

    /// Nothing of any user may stay: every password of this program goes
    /// (SecretStore::RemoveAll) and so does each of keys (those that a version
    /// which listed nothing may have written). Once, until a password is
    /// kept again.
    void ForgetAll(const std::vector<std::string>& keys);

private:
    void Remove(std::string key);

    SecretStore* store_ = nullptr;
    /// The key the store holds a password under as far as this run knows
    /// (empty: none known), and that password.
    std::string storedKey_;
    std::string storedPassword_;
    /// The last login that the website accepted.
    std::string acceptedKey_;
    std::string acceptedPassword_;
    bool forgotten_ = false;
};

}  // namespace model

#pragma once

#include <map>
#include <optional>
#include <string>

namespace model {

/// A place for secrets (the website password) outside the settings file, such
/// as the desktop's keyring. Keys are plain texts chosen by the caller; every
/// key this program stores is one the store can find again, so RemoveAll
/// leaves nothing of the program behind. Implementations may throw
/// opf::Exception when the store cannot be reached.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    /// The secret stored under key, or nothing.
    virtual std::optional<std::string> Get(const std::string& key) = 0;
    /// Stores value under key, replacing what was there.
    virtual void Set(const std::string& key, const std::string& value) = 0;
    /// Forgets the secret under key; nothing happens when there is none.
    virtual void Remove(const std::string& key) = 0;
    /// Forgets every secret this program stored, in this run or an earlier one.
    virtual void RemoveAll() = 0;
};

/// A store that lives in memory only; for tests and for runs that must not
/// touch the desktop's keyring.
class MemorySecretStore final : public SecretStore {
public:
    std::optional<std::string> Get(const std::string& key) override;
    void Set(const std::string& key, const std::string& value) override;
    void Remove(const std::string& key) override;
    void RemoveAll() override;

    /// Everything stored, by key.
    const std::map<std::string, std::string>& Entries() const { return entries_; }

private:
    std::map<std::string, std::string> entries_;
};

}  // namespace model

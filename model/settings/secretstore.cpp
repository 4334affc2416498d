/*
 * Backs MemorySecretStore with a std::map. Get returns a copy of the value or nothing, Set
 * overwrites, and Remove of an absent key erases nothing.
 */
#include "model/settings/secretstore.h"

namespace model {

std::optional<std::string> MemorySecretStore::Get(const std::string& key) {
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void MemorySecretStore::Set(const std::string& key, const std::string& value) {
    entries_[key] = value;
}

void MemorySecretStore::Remove(const std::string& key) { entries_.erase(key); }

void MemorySecretStore::RemoveAll() { entries_.clear(); }

}  // namespace model

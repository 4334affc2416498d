#pragma once

// A desktop keyring in memory for the keyring tests: the items outlive the
// store that wrote them (as a real keyring outlives a run of the program),
// every call is recorded, and the keyring can be switched off.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/keyring.h"

namespace apptest {

/// The keyring's items and what was asked of it.
struct KeyringState {
    std::map<std::string, std::string> items;
    /// How often each key was written.
    std::map<std::string, int> writes;
    /// Every call: "read k", "write k", "remove k".
    std::vector<std::string> calls;
    /// False: every call answers Unavailable (no keyring service).
    bool up = true;

    /// The keys of the secrets, without the key list.
    std::vector<std::string> SecretKeys() const {
        std::vector<std::string> keys;
        for (const auto& [key, value] : items)
            if (key != app::kKeyListKey) keys.push_back(key);
        return keys;
    }
};

/// A backend over a KeyringState that the test keeps.
class RecordingKeyring final : public app::KeyringBackend {
public:
    explicit RecordingKeyring(KeyringState& state) : state_(state) {}

    Status Read(const std::string& key, std::string& value) override {
        state_.calls.push_back("read " + key);
        if (!state_.up) return Status::Unavailable;
        const auto found = state_.items.find(key);
        if (found == state_.items.end()) return Status::NotFound;
        value = found->second;
        return Status::Ok;
    }
    Status Write(const std::string& key, const std::string& value) override {
        state_.calls.push_back("write " + key);
        if (!state_.up) return Status::Unavailable;
        state_.items[key] = value;
        ++state_.writes[key];
        return Status::Ok;
    }
    Status Remove(const std::string& key) override {
        state_.calls.push_back("remove " + key);
        if (!state_.up) return Status::Unavailable;
        state_.items.erase(key);
        return Status::Ok;
    }

private:
    KeyringState& state_;
};

/// A keyring secret store over state, as one run of the program makes it.
inline std::unique_ptr<app::KeyringSecretStore> NewKeyringStore(KeyringState& state,
                                                                gradesheet::Prompts* prompts) {
    return std::make_unique<app::KeyringSecretStore>(std::make_unique<RecordingKeyring>(state),
                                                     prompts);
}

}  // namespace apptest

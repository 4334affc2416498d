#pragma once

// A secret store in memory that records what was asked of it: the fake
// keyring behind the settings in tests.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/settings/secretstore.h"

namespace testsupport {

class RecordingSecretStore final : public model::SecretStore {
public:
    std::optional<std::string> Get(const std::string& key) override {
        calls.push_back("get " + key);
        const auto found = items.find(key);
        if (found == items.end()) return std::nullopt;
        return found->second;
    }
    void Set(const std::string& key, const std::string& value) override {
        calls.push_back("set " + key);
        items[key] = value;
        ++writes[key];
    }
    void Remove(const std::string& key) override {
        calls.push_back("remove " + key);
        items.erase(key);
    }
    void RemoveAll() override {
        calls.push_back("remove all");
        items.clear();
    }

    /// The keys held, in order.
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (const auto& [key, value] : items) keys.push_back(key);
        return keys;
    }
    /// Every write so far, by key; cleared by the test when it likes.
    std::map<std::string, int> writes;
    std::map<std::string, std::string> items;
    std::vector<std::string> calls;
};

}  // namespace testsupport

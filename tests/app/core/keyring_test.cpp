#include "app/core/keyring.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>

#include "appcore_fixture.h"
#include "gradesheet/base/scriptedprompts.h"

namespace {

using apptest::AppCoreTest;
using Status = app::KeyringBackend::Status;

/// A keyring in memory that can be switched off; counts the calls.
class FakeKeyring : public app::KeyringBackend {
public:
    explicit FakeKeyring(bool up) : up_(up) {}
    Status Read(const std::string& key, std::string& value) override {
        ++calls;
        if (!up_) return Status::Unavailable;
        const auto found = entries.find(key);
        if (found == entries.end()) return Status::NotFound;
        value = found->second;
        return Status::Ok;
    }
    Status Write(const std::string& key, const std::string& value) override {
        ++calls;
        if (!up_) return Status::Unavailable;
        entries[key] = value;
        return Status::Ok;
    }
    Status Remove(const std::string& key) override {
        ++calls;
        if (!up_) return Status::Unavailable;
        entries.erase(key);
        return Status::Ok;
    }

    std::map<std::string, std::string> entries;
    int calls = 0;

private:
    bool up_;
};

TEST(KeyringSecretStore, AWorkingKeyringKeepsThePassword) {
    auto backend = std::make_unique<FakeKeyring>(true);
    FakeKeyring& keyring = *backend;
    gradesheet::ScriptedPrompts prompts;
    app::KeyringSecretStore store(std::move(backend), &prompts);
    EXPECT_EQ(store.Get("k"), std::nullopt);
    store.Set("k", "geheim");
    EXPECT_EQ(keyring.entries.at("k"), "geheim");
    EXPECT_EQ(store.Get("k"), "geheim");
    store.Remove("k");
    EXPECT_TRUE(keyring.entries.empty());
    EXPECT_TRUE(store.KeyringAvailable());
    EXPECT_TRUE(prompts.History().empty());
}

TEST(KeyringSecretStore, WithoutAKeyringTheUserIsToldOnceAndThePasswordLastsThisRun) {
    auto backend = std::make_unique<FakeKeyring>(false);
    FakeKeyring& keyring = *backend;
    gradesheet::ScriptedPrompts prompts;
    app::KeyringSecretStore store(std::move(backend), &prompts);
    EXPECT_EQ(store.Get("k"), std::nullopt);
    EXPECT_TRUE(prompts.History().empty());  // reading at start-up asks nothing
    store.Set("k", "geheim");
    EXPECT_EQ(store.Get("k"), "geheim");
    store.Set("k", "nieuw");
    EXPECT_EQ(store.Get("k"), "nieuw");
    store.Remove("k");
    EXPECT_EQ(store.Get("k"), std::nullopt);

    EXPECT_FALSE(store.KeyringAvailable());
    EXPECT_EQ(keyring.calls, 1);  // asked once, then left alone
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{app::kNoKeyringText});
    EXPECT_EQ(prompts.History()[0].kind, gradesheet::MessageKind::Warning);
}

class KeyringSettingsTest : public AppCoreTest {};

TEST_F(KeyringSettingsTest, TheSettingsFileNeverHoldsThePasswordWithoutAKeyring) {
    gradesheet::ScriptedPrompts prompts;
    app::KeyringSecretStore store(std::make_unique<FakeKeyring>(false), &prompts);
    model::TEnvironment& settings = Settings();
    settings.SetSecretStore(&store);
    settings.SetSyncWebSite("https://school.example/");
    settings.SetSyncUser("jan");
    settings.SetSyncPassword("Zeer-Geheim-42");
    settings.SetSaveSyncPassword(true);
    settings.Save();

    std::ifstream in(model::TEnvironment::ConfigFileName(false));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("Zeer-Geheim-42"), std::string::npos);
    EXPECT_EQ(store.Get(settings.SyncPasswordKey()), "Zeer-Geheim-42");
    EXPECT_EQ(prompts.Messages().size(), 1u);
}

TEST(QtKeychainBackend, AnswersWithinItsTimeOutWithOrWithoutAKeyringService) {
    // No session bus: the desktop's keyring cannot answer, as on a server.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/scorelon-test-bus", 1);
    int argc = 1;
    char name[] = "keyring_test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    gradesheet::ScriptedPrompts prompts;
    app::KeyringSecretStore store(
        app::MakeQtKeychainBackend("scorelon-test", std::chrono::seconds(3)), &prompts);
    const auto start = std::chrono::steady_clock::now();
    store.Set("scorelon-test-key", "waarde");
    EXPECT_EQ(store.Get("scorelon-test-key"), "waarde");
    store.Remove("scorelon-test-key");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    if (!store.KeyringAvailable()) {
        EXPECT_EQ(prompts.Messages(), std::vector<std::string>{app::kNoKeyringText});
    }
}

}  // namespace

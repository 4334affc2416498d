/*
 * Tests KeyringSecretStore, which keeps passwords in a keyring backend and lists their keys under
 * kKeyListKey so that later runs can find them. The fake backend records each call and can be
 * switched off; a new store over the same KeyringState stands for a new run. Without a keyring the
 * store warns once and keeps passwords in memory for the run, and the settings file gets no
 * password. The QtKeychain tests try the desktop's Secret Service and skip or fall back where none
 * answers.
 */
#include "app/core/keyring.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <chrono>
#include <fstream>
#include <iterator>

#include "appcore_fixture.h"
#include "fakekeyring.h"
#include "gradesheet/base/scriptedprompts.h"

namespace {

using apptest::AppCoreTest;
using apptest::KeyringState;
using apptest::NewKeyringStore;
using Keys = std::vector<std::string>;

TEST(KeyringSecretStore, AWorkingKeyringKeepsThePasswordAndListsItsKey) {
    KeyringState keyring;
    gradesheet::ScriptedPrompts prompts;
    auto store = NewKeyringStore(keyring, &prompts);
    EXPECT_EQ(store->Get("k"), std::nullopt);
    store->Set("k", "geheim");
    EXPECT_EQ(keyring.items.at("k"), "geheim");
    // The key list holds each key followed by a newline.
    EXPECT_EQ(keyring.items.at(app::kKeyListKey), "k\n");
    EXPECT_EQ(store->Get("k"), "geheim");
    store->Set("k", "nieuw");  // a listed key: the list is not written again
    EXPECT_EQ(keyring.writes.at(app::kKeyListKey), 1);
    store->Remove("k");
    // Removing the only listed key removes the list entry too.
    EXPECT_TRUE(keyring.items.empty()) << "the list goes with its last key";
    EXPECT_TRUE(store->KeyringAvailable());
    EXPECT_TRUE(prompts.History().empty());
}

TEST(KeyringSecretStore, RemoveAllFindsTheKeysThatEarlierRunsWrote) {
    KeyringState keyring;
    keyring.items["van-een-ander-programma"] = "blijft";
    // Each call makes a new store, as a new run would, and the list gathers the keys of both runs.
    NewKeyringStore(keyring, nullptr)->Set("scorelon:piet@https://school/", "een");
    NewKeyringStore(keyring, nullptr)->Set("scorelon:jan@https://ander/", "twee");
    ASSERT_EQ(keyring.SecretKeys().size(), 3u);

    // A fresh store reads the list and removes only the keys named there, so the other program's
    // item stays.
    NewKeyringStore(keyring, nullptr)->RemoveAll();

    EXPECT_EQ(keyring.SecretKeys(), Keys{"van-een-ander-programma"});
    EXPECT_EQ(keyring.items.count(app::kKeyListKey), 0u);
    // Nothing listed: nothing to remove, and nothing is written.
    keyring.calls.clear();
    NewKeyringStore(keyring, nullptr)->RemoveAll();
    // With no list, the only call is the read of the list key.
    EXPECT_EQ(keyring.calls, Keys{std::string("read ") + app::kKeyListKey});
}

TEST(KeyringSecretStore, WithoutAKeyringTheUserIsToldOnceAndThePasswordLastsThisRun) {
    KeyringState keyring;
    keyring.up = false;
    gradesheet::ScriptedPrompts prompts;
    auto store = NewKeyringStore(keyring, &prompts);
    EXPECT_EQ(store->Get("k"), std::nullopt);
    // The read that finds no keyring asks nothing of the user; the warning comes with the first
    // Set.
    EXPECT_TRUE(prompts.History().empty());  // reading at start-up asks nothing
    store->Set("k", "geheim");
    EXPECT_EQ(store->Get("k"), "geheim");
    store->Set("k", "nieuw");
    EXPECT_EQ(store->Get("k"), "nieuw");
    store->Remove("k");
    EXPECT_EQ(store->Get("k"), std::nullopt);
    store->Set("k", "weer");
    store->RemoveAll();
    EXPECT_EQ(store->Get("k"), std::nullopt);

    EXPECT_FALSE(store->KeyringAvailable());
    // After that one unavailable answer, the store sends nothing more to the backend and serves
    // keys from memory.
    EXPECT_EQ(keyring.calls.size(), 1u);  // asked once, then left alone
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{app::kNoKeyringText});
    EXPECT_EQ(prompts.History()[0].kind, gradesheet::MessageKind::Warning);
}

class KeyringSettingsTest : public AppCoreTest {};

TEST_F(KeyringSettingsTest, TheSettingsFileNeverHoldsThePasswordWithoutAKeyring) {
    KeyringState keyring;
    keyring.up = false;
    gradesheet::ScriptedPrompts prompts;
    auto store = NewKeyringStore(keyring, &prompts);
    model::TEnvironment& settings = Settings();
    settings.SetSecretStore(store.get());
    settings.SetSyncWebSite("https://school.example/");
    settings.SetSyncUser("jan");
    settings.SetSyncPassword("Zeer-Geheim-42");
    settings.SetSaveSyncPassword(true);
    settings.AcceptSyncLogin();
    settings.Save();

    std::ifstream in(model::TEnvironment::ConfigFileName(false));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Though SaveSyncPassword is on, Save writes no password into the file; the store holds it for
    // this run.
    EXPECT_EQ(text.find("Zeer-Geheim-42"), std::string::npos);
    EXPECT_EQ(store->Get(settings.SyncPasswordKey()), "Zeer-Geheim-42");
    EXPECT_EQ(prompts.Messages().size(), 1u);
    // The store is freed when the test ends, so the settings drop their pointer to it first.
    settings.SetSecretStore(nullptr);
}

/// The application object the QtKeychain jobs need, for one test.
struct CoreApplication {
    // QCoreApplication keeps a reference to argc, so argc and argv are members declared before it,
    // set up first and living as long as it does.
    int argc = 1;
    char name[16] = "keyring_test";
    char* argv[2] = {name, nullptr};
    QCoreApplication application{argc, argv};
};

// Runs only where the desktop's Secret Service answers on the session bus;
// a build machine without one skips it with a message. To run it there:
//   dbus-run-session -- sh -c 'echo -n pw | gnome-keyring-daemon --unlock
//       --components=secrets; app_core_tests --gtest_filter=QtKeychain*'
// (the two lines as one command, with HOME pointing at a throw-away folder).
TEST(QtKeychainSecretService, TheDesktopKeyringKeepsEveryKeyAndForgetsThemAll) {
    const char* bus = ::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (bus == nullptr || *bus == '\0') {
        GTEST_SKIP() << "No D-Bus session bus, so no Secret Service: the desktop keyring is not "
                        "tried here";
    }
    CoreApplication core;
    const std::string service = "scorelon-test";
    auto run = [&](gradesheet::Prompts* prompts) {
        return std::make_unique<app::KeyringSecretStore>(
            app::MakeQtKeychainBackend(service, std::chrono::seconds(5)), prompts);
    };
    gradesheet::ScriptedPrompts prompts;
    {
        // A service that answers but cannot store (a locked keyring and no
        // one to unlock it) counts as none.
        auto probe = run(nullptr);
        // Removing what the list names clears keys an earlier failed run may have left.
        probe->RemoveAll();  // what a failed earlier run may have left
        probe->Set("scorelon-test-probe", "proef");
        probe->Remove("scorelon-test-probe");
        // The Set and Remove show whether the service can store; if not, the store counts the
        // keyring as unavailable and the test stops.
        if (!probe->KeyringAvailable()) {
            GTEST_SKIP() << "No Secret Service that keeps secrets answers on the session bus ("
                         << bus << "): the desktop keyring is not tried here";
        }
    }
    const std::string piet = "scorelon:piet@https://school.example/";
    const std::string jan = "scorelon:jan@https://ander.example/";
    // Each run() is a store of its own, so reading through a later store shows the keyring kept
    // the values.
    run(&prompts)->Set(piet, "Geheim-1");
    run(&prompts)->Set(jan, "Geheim-2");
    {
        auto later = run(&prompts);
        EXPECT_EQ(later->Get(piet), "Geheim-1");
        EXPECT_EQ(later->Get(jan), "Geheim-2");
        later->Remove(jan);
        EXPECT_EQ(later->Get(jan), std::nullopt);
        later->Set(jan, "Geheim-3");
    }
    // A fresh store finds both keys through the list and removes them and the list.
    run(&prompts)->RemoveAll();

    auto after = run(&prompts);
    EXPECT_EQ(after->Get(piet), std::nullopt);
    EXPECT_EQ(after->Get(jan), std::nullopt);
    EXPECT_EQ(after->Get(app::kKeyListKey), std::nullopt);
    EXPECT_TRUE(after->KeyringAvailable());
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST(QtKeychainBackend, AnswersWithinItsTimeOutWithOrWithoutAKeyringService) {
    // No session bus: the desktop's keyring cannot answer, as on a server.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/scorelon-test-bus", 1);
    CoreApplication core;

    gradesheet::ScriptedPrompts prompts;
    app::KeyringSecretStore store(
        app::MakeQtKeychainBackend("scorelon-test", std::chrono::seconds(3)), &prompts);
    const auto start = std::chrono::steady_clock::now();
    store.Set("scorelon-test-key", "waarde");
    EXPECT_EQ(store.Get("scorelon-test-key"), "waarde");
    store.Remove("scorelon-test-key");
    store.RemoveAll();
    // The calls must take under ten seconds together, whether the keyring answered or the store
    // fell back to memory.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // Without a keyring the value still came back from memory, and the user was warned once.
    if (!store.KeyringAvailable()) {
        EXPECT_EQ(prompts.Messages(), std::vector<std::string>{app::kNoKeyringText});
    }
}

}  // namespace

/*
 * Checks how the settings object handles the synchronisation password: the hex XOR scrambling,
 * moving an old scrambled file key into a secret store, and when that store is written or cleared.
 * PasswordTest writes a settings file for one user on one website and builds environments that
 * load with a chosen scramble key and an in-memory store. Each test can then inspect both the
 * store entries and the saved file text. Across the tests a password reaches the store only after
 * AcceptSyncLogin followed by a Save, and a newly typed password never appears in the file.
 * BrokenStore throws on every call, showing that load and save go on with a warning when the store
 * is unreachable.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "config_fixture.h"
#include "model/settings/config.h"
#include "opf/exceptions.h"
#include "support/recordingsecretstore.h"

namespace {

using namespace model;
using configtest::ConfigTest;

// Scramble key shared by these tests; only the fact that scrambling and unscrambling use the same
// key matters.
constexpr const char* kKey = "k3y!Sc0r";
// Store entry name that TEnvironment::PasswordKey gives for the user and website written by
// WriteUserIni, in the form scorelon:user@site.
constexpr const char* kStoreKey = "scorelon:piet@https://school";

// Each byte is XORed with the key byte at the same position modulo the key length and written as
// two lower-case hex digits: 'a' (0x61) XOR 'k' (0x6b) gives 0x0a, so abc under key gives 0a071a.
// Reading accepts upper case and drops an odd trailing digit. An empty key yields an empty result
// in both directions.
TEST(ScramblePasswordTest, XorWithTheRepeatedKeyAsLowerCaseHex) {
    EXPECT_EQ(ScramblePassword("abc", "key"), "0a071a");
    EXPECT_EQ(ScramblePassword("abcd", "ke"), "0a070801");
    EXPECT_EQ(UnscramblePassword("0A071A", "key"), "abc");
    EXPECT_EQ(UnscramblePassword("0a071a7", "key"), "abc");
    // A pair of non-hex digits reads as the value 32 before the XOR, so zz under key A gives the
    // single character 32 ^ 'A'.
    EXPECT_EQ(UnscramblePassword("zz", "A"), std::string(1, static_cast<char>(32 ^ 'A')));
    EXPECT_EQ(UnscramblePassword("", "key"), "");
    EXPECT_EQ(ScramblePassword("abc", ""), "");
    EXPECT_EQ(UnscramblePassword("0a071a", ""), "");

    // Round trip over an empty text, a non-ASCII text longer than the key, and raw bytes including
    // a NUL; the output must be twice the input length and hex digits only.
    const std::string samples[] = {"", "geheim", "P@ss wörd 123 langer dan de sleutel",
                                   std::string("\x00\xff\x7f", 3)};
    for (const std::string& plain : samples) {
        const std::string stored = ScramblePassword(plain, kKey);
        EXPECT_EQ(stored.size(), plain.size() * 2);
        EXPECT_EQ(stored.find_first_not_of("0123456789abcdef"), std::string::npos);
        EXPECT_EQ(UnscramblePassword(stored, kKey), plain);
    }
}

/// A settings file of user piet on https://school that remembers passwords.
class PasswordTest : public ConfigTest {
protected:
    // The extra keys follow Username without a new header, so they land in the same
    // Synchronization section.
    void WriteUserIni(const std::string& extra) {
        WriteIni("[Synchronization]\nWebSite=https://school\nUsername=piet\n" + extra);
    }

    // The scramble key and store must be set before Load, because Load is where the old file key
    // is read and moved into store_. The caller owns the result, and store_ must outlive it.
    std::unique_ptr<TEnvironment> Loaded(const char* scrambleKey) {
        auto env = std::make_unique<TEnvironment>();
        env->SetScrambleKey(scrambleKey);
        env->SetSecretStore(&store_);
        env->Load();
        return env;
    }

    // In-memory store shared by every environment a test builds, so a reread environment sees what
    // an earlier Save wrote.
    MemorySecretStore store_;
};

// The constructor takes the key from SCORELON_SCRAMBLE_KEY. WebsitePassword is the scrambled form
// of SyncPassword, and setting it unscrambles into SyncPassword. With an empty key, the setter
// leaves the password unchanged and the getter returns an empty string.
TEST_F(PasswordTest, TheScrambleKeyComesFromTheEnvironment) {
    testsupport::ScopedEnv key("SCORELON_SCRAMBLE_KEY", "abcdefgh");
    TEnvironment env;
    EXPECT_EQ(env.ScrambleKey(), "abcdefgh");
    env.SetSyncPassword("geheim");
    EXPECT_EQ(env.WebsitePassword(), ScramblePassword("geheim", "abcdefgh"));
    env.SetWebsitePassword(ScramblePassword("anders", "abcdefgh"));
    EXPECT_EQ(env.SyncPassword(), "anders");

    env.SetScrambleKey("");
    env.SetWebsitePassword("0a071a");
    EXPECT_EQ(env.SyncPassword(), "anders");
    EXPECT_EQ(env.WebsitePassword(), "");
}

// During Load, the password unscrambled from WebsitePassword overwrites an older store entry. The
// next Save then drops the key from the file in every form while keeping SavePassword.
TEST_F(PasswordTest, AnOldPasswordKeyMovesIntoTheStoreAndLeavesTheFile) {
    WriteUserIni("SavePassword=1\nWebsitePassword=" + ScramblePassword("geheim", kKey) + "\n");
    store_.Set(kStoreKey, "older");
    const auto envOwner = Loaded(kKey);
    TEnvironment& env = *envOwner;
    EXPECT_EQ(env.SyncPassword(), "geheim");
    EXPECT_EQ(env.SyncPasswordKey(), kStoreKey);
    EXPECT_EQ(store_.Get(kStoreKey), "geheim");
    EXPECT_TRUE(env.HasSyncLogin());

    env.Save();
    const std::string text = IniText();
    EXPECT_EQ(text.find("WebsitePassword"), std::string::npos) << text;
    EXPECT_EQ(text.find("geheim"), std::string::npos);
    EXPECT_EQ(text.find(ScramblePassword("geheim", kKey)), std::string::npos);
    EXPECT_NE(text.find("SavePassword=1"), std::string::npos);

    const auto rereadOwner = Loaded(kKey);
    TEnvironment& reread = *rereadOwner;
    EXPECT_EQ(reread.SyncPassword(), "geheim");
}

// Without a key the file value cannot be read, so nothing goes to the store and a warning names
// the environment variable. Save writes the scrambled value back unchanged, so a later run that
// has the key can still move it.
TEST_F(PasswordTest, WithoutAScrambleKeyTheOldKeyStaysUnreadAndAWarningIsLogged) {
    const std::string stored = ScramblePassword("geheim", kKey);
    WriteUserIni("SavePassword=1\nWebsitePassword=" + stored + "\n");
    const auto envOwner = Loaded("");
    TEnvironment& env = *envOwner;
    EXPECT_EQ(env.SyncPassword(), "");
    EXPECT_TRUE(store_.Entries().empty());
    EXPECT_TRUE(Warned("SCORELON_SCRAMBLE_KEY"));

    env.Save();
    EXPECT_EQ(IniFile(IniPath()).ReadString("Synchronization", "WebsitePassword", ""), stored);

    // The user types the password again: once the website accepted it, it
    // goes to the store only.
    env.SetSyncPassword("nieuw");
    // Only an accepted password is stored, and the file still never receives it.
    env.AcceptSyncLogin();
    env.Save();
    EXPECT_EQ(store_.Get(kStoreKey), "nieuw");
    EXPECT_EQ(IniText().find("nieuw"), std::string::npos);
}

// A typed password is not stored on Save until AcceptSyncLogin marks it as accepted by the
// website.
TEST_F(PasswordTest, ThePasswordLivesInTheStoreAndNeverInTheFile) {
    WriteUserIni("");
    const auto envOwner = Loaded(kKey);
    TEnvironment& env = *envOwner;
    EXPECT_FALSE(env.HasSyncLogin());
    env.SetSyncPassword("Geheim123");
    env.Save();
    EXPECT_TRUE(store_.Entries().empty()) << "the website has not accepted it yet";
    env.AcceptSyncLogin();
    env.Save();
    EXPECT_EQ(store_.Get(kStoreKey), "Geheim123");
    EXPECT_EQ(IniText().find("Geheim123"), std::string::npos);
    EXPECT_EQ(IniText().find("WebsitePassword"), std::string::npos);

    const auto rereadOwner = Loaded(kKey);
    TEnvironment& reread = *rereadOwner;
    EXPECT_EQ(reread.SyncPassword(), "Geheim123");

    // Without a store the password is kept in memory only.
    TEnvironment memoryOnly;
    memoryOnly.Load();
    EXPECT_EQ(memoryOnly.SyncPassword(), "");
    memoryOnly.SetSyncPassword("Geheim123");
    memoryOnly.Save();
    EXPECT_EQ(IniText().find("Geheim123"), std::string::npos);
}

// With SavePassword=0, Load ignores both the store entry and the old file key. Save then removes
// the store entry and the file key, while the typed password stays in memory for the session.
TEST_F(PasswordTest, SavePasswordOffForgetsTheStoredPasswordAndTheOldKey) {
    WriteUserIni("SavePassword=0\nWebsitePassword=" + ScramblePassword("oud", kKey) + "\n");
    store_.Set(kStoreKey, "bewaard");
    const auto envOwner = Loaded(kKey);
    TEnvironment& env = *envOwner;
    EXPECT_FALSE(env.SaveSyncPassword());
    EXPECT_EQ(env.SyncPassword(), "");

    env.SetSyncPassword("getypt");
    env.Save();
    EXPECT_FALSE(store_.Get(kStoreKey).has_value());
    const std::string text = IniText();
    EXPECT_EQ(text.find("WebsitePassword"), std::string::npos) << text;
    EXPECT_EQ(text.find("getypt"), std::string::npos);
    EXPECT_EQ(env.SyncPassword(), "getypt");
}

// Any of the three sources of NoUserSave (the file key, --nousersave or --sharedinstall) makes
// Save empty the store of every user's entries, not only the current one. It also keeps the user
// name out of the file.
TEST_F(PasswordTest, NoUserSaveLeavesNoPasswordOfAnyUser) {
    struct Case {
        const char* name;
        const char* configuration;  // the section [Configuration]
        std::vector<std::string> args;
        bool switchUser;  // logs in as jan on https://ander before the save
    };
    const std::string janKey = "scorelon:jan@https://ander";
    const std::string elsKey = "scorelon:els@https://school";
    const Case cases[] = {
        {"set in the file", "NoUserSave=1\n", {}, false},
        {"--nousersave", "", {"--nousersave"}, false},
        {"--sharedinstall", "", {"--sharedinstall"}, false},
        {"another user logged in", "NoUserSave=1\n", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset the shared store so each case starts with entries for three users on two websites.
        store_ = MemorySecretStore();
        store_.Set(kStoreKey, "bewaard");
        store_.Set(janKey, "ook");
        store_.Set(elsKey, "anders");
        WriteIni(std::string("[Configuration]\n") + c.configuration +
                 "[Synchronization]\nWebSite=https://school\nUsername=piet\nSavePassword=1\n");
        const auto env = Loaded(kKey);
        // Parsed after Load, so a command-line switch turns NoUserSave on even when the file
        // leaves it off.
        env->ParseCommandLine(c.args);
        ASSERT_TRUE(env->NoUserSave());
        if (c.switchUser) {
            env->SetSyncWebSite("https://ander");
            env->SetSyncUser("jan");
            env->SetSyncPassword("ook");
            env->AcceptSyncLogin();
        }
        env->Save();
        EXPECT_TRUE(store_.Entries().empty());
        const std::string text = IniText();
        EXPECT_EQ(text.find("bewaard"), std::string::npos) << text;
        EXPECT_EQ(text.find("piet"), std::string::npos) << text;

        const auto reread = Loaded(kKey);
        EXPECT_EQ(reread->SyncPassword(), "");
    }
}

// RecordingSecretStore counts writes per key. Each step therefore checks both what the store holds
// and that a Save writes an unchanged accepted password zero times and a newly accepted one
// exactly once. Changing user or website removes the old entry even before the new login is
// accepted, and turning keep-password off empties the store.
TEST_F(PasswordTest, AKeptPasswordIsOneTheWebsiteAcceptedWrittenOnceUnderTheKeyOfNow) {
    // One run, step by step: what the settings do, then a save; the keys the
    // store holds afterwards and the writes of that step.
    testsupport::RecordingSecretStore store;
    WriteUserIni("SavePassword=1\n");
    store.items[kStoreKey] = "goed";
    TEnvironment env;
    env.SetSecretStore(&store);
    env.Load();
    ASSERT_EQ(env.SyncPassword(), "goed");
    const std::string janKey = TEnvironment::PasswordKey("jan", "https://school");
    const std::string janOtherSite = TEnvironment::PasswordKey("jan", "https://ander");
    using Items = std::map<std::string, std::string>;
    using Writes = std::map<std::string, int>;
    struct Step {
        const char* name;
        std::function<void()> act;
        Items left;
        Writes written;
    };
    // Steps run in order and share env, so each one expects the state the earlier steps left
    // behind.
    const Step steps[] = {
        {"accepted again, unchanged", [&] { env.AcceptSyncLogin(); }, {{kStoreKey, "goed"}}, {}},
        {"saved three times",
         [&] {
             // Together with the Save the loop runs after every step, this makes three saves in a
             // row.
             env.Save();
             env.Save();
         },
         {{kStoreKey, "goed"}},
         {}},
        {"a password not accepted",
         [&] { env.SetSyncPassword("fout"); },
         {{kStoreKey, "goed"}},
         {}},
        {"a new password accepted",
         [&] {
             env.SetSyncPassword("nieuw");
             env.AcceptSyncLogin();
             env.Save();
         },
         {{kStoreKey, "nieuw"}},
         {{kStoreKey, 1}}},
        {"another user, not yet accepted",
         [&] {
             env.SetSyncUser("jan");
             env.SetSyncPassword("van-jan");
         },
         {},
         {}},
        {"that user accepted",
         [&] { env.AcceptSyncLogin(); },
         {{janKey, "van-jan"}},
         {{janKey, 1}}},
        {"another website accepted",
         [&] {
             env.SetSyncWebSite("https://ander");
             env.AcceptSyncLogin();
         },
         {{janOtherSite, "van-jan"}},
         {{janOtherSite, 1}}},
        {"keep-password off", [&] { env.SetSaveSyncPassword(false); }, {}, {}},
    };
    // Writes are cleared before each step so that written counts only that step's action and the
    // closing Save.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        store.writes.clear();
        step.act();
        env.Save();
        EXPECT_EQ(store.items, step.left);
        EXPECT_EQ(store.writes, step.written);
        for (const char* password : {"goed", "fout", "nieuw", "van-jan"})
            EXPECT_EQ(IniText().find(password), std::string::npos) << password;
    }
    env.SetSecretStore(nullptr);
}

/// A keyring that is not reachable.
class BrokenStore final : public SecretStore {
public:
    std::optional<std::string> Get(const std::string&) override { Fail(); }
    void Set(const std::string&, const std::string&) override { Fail(); }
    void Remove(const std::string&) override { Fail(); }
    void RemoveAll() override { Fail(); }

private:
    // Every store operation ends here, so each call raises the same exception, which the
    // environment has to catch.
    [[noreturn]] static void Fail() { throw opf::Exception("keyring locked"); }
};

// Load still unscrambles the old file key and logs the store's message as a warning. Save does not
// throw and still writes the other settings.
TEST_F(PasswordTest, AnUnreachableStoreDoesNotStopTheSettings) {
    WriteUserIni("SavePassword=1\nWebsitePassword=" + ScramblePassword("geheim", kKey) + "\n");
    BrokenStore broken;
    TEnvironment env;
    env.SetScrambleKey(kKey);
    env.SetSecretStore(&broken);
    env.Load();
    EXPECT_EQ(env.SyncPassword(), "geheim");
    EXPECT_TRUE(Warned("keyring locked"));
    EXPECT_NO_THROW(env.Save());
    EXPECT_EQ(IniFile(IniPath()).ReadString("Synchronization", "Username", ""), "piet");
}

}  // namespace

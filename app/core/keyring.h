#pragma once

// The website password in the desktop's keyring. When no keyring service
// answers, the user is told once and the password is kept for this run only;
// it is never written to a file.

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/settings/secretstore.h"

namespace gradesheet {
class Prompts;
}

namespace app {

/// One keyring service; the desktop's through QtKeychain, a scripted one in tests.
class KeyringBackend {
public:
    enum class Status { Ok, NotFound, Unavailable };
    virtual ~KeyringBackend() = default;
    /// Unavailable covers no service, a refused access and a time-out.
    virtual Status Read(const std::string& key, std::string& value) = 0;
    virtual Status Write(const std::string& key, const std::string& value) = 0;
    virtual Status Remove(const std::string& key) = 0;
};

/// The desktop keyring through QtKeychain under the service name. Each call
/// waits at most `timeout` for an answer and counts as Unavailable after it.
/// Needs a QCoreApplication.
std::unique_ptr<KeyringBackend> MakeQtKeychainBackend(
    const std::string& service = "scorelon",
    std::chrono::milliseconds timeout = std::chrono::seconds(5));

/// The text shown once when the keyring cannot be used.
inline constexpr const char* kNoKeyringText =
    "Er is geen sleutelbos (keyring) van het bureaublad beschikbaar. Het wachtwoord van de "
    "website wordt alleen onthouden zolang het programma open is.";

/// The keyring item, beside the secrets of the same service, that lists the
/// keys of those secrets (one a line), so that every one can be found again.
/// No secret's key may be this text.
inline constexpr const char* kKeyListKey = "scorelon-keys";

/// A secret store over a keyring backend (one service). Before a secret is
/// written its key is added to the key list (kKeyListKey); Remove takes it
/// off, and the list goes with its last key. RemoveAll removes every listed
/// key and the list, so keys written by an earlier run go too. After the
/// first Unavailable answer the keyring is no longer asked and the secrets
/// live in memory until the program ends. The user is told once
/// (kNoKeyringText, a warning through `prompts` when given), when a secret is
/// first stored that way; reading at start-up asks nothing. Never throws.
class KeyringSecretStore final : public model::SecretStore {
public:
    KeyringSecretStore(std::unique_ptr<KeyringBackend> backend, gradesheet::Prompts* prompts);

    std::optional<std::string> Get(const std::string& key) override;
    void Set(const std::string& key, const std::string& value) override;
    void Remove(const std::string& key) override;
    void RemoveAll() override;

    /// False once the keyring failed to answer.
    bool KeyringAvailable() const { return available_; }

private:
    void MarkUnavailable();
    void TellOnce();
    /// Reads the key list once; false when the keyring did not answer.
    bool LoadKeyList();
    /// Writes the key list, or removes it when empty; false when the keyring did not answer.
    bool WriteKeyList();

    std::unique_ptr<KeyringBackend> backend_;
    gradesheet::Prompts* prompts_;
    bool available_ = true;
    bool told_ = false;
    std::map<std::string, std::string> session_;
    std::optional<std::vector<std::string>> keyList_;
};

}  // namespace app

#pragma once

// The website password in the desktop's keyring. When no keyring service
// answers, the user is told once and the password is kept for this run only;
// it is never written to a file.

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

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

/// A secret store over a keyring backend. After the first Unavailable answer
/// the keyring is no longer asked and the secrets live in memory until the
/// program ends. The user is told once (kNoKeyringText, a warning through
/// `prompts` when given), when a secret is first stored that way; reading at
/// start-up asks nothing. Never throws.
class KeyringSecretStore final : public model::SecretStore {
public:
    KeyringSecretStore(std::unique_ptr<KeyringBackend> backend, gradesheet::Prompts* prompts);

    std::optional<std::string> Get(const std::string& key) override;
    void Set(const std::string& key, const std::string& value) override;
    void Remove(const std::string& key) override;

    /// False once the keyring failed to answer.
    bool KeyringAvailable() const { return available_; }

private:
    void MarkUnavailable();
    void TellOnce();

    std::unique_ptr<KeyringBackend> backend_;
    gradesheet::Prompts* prompts_;
    bool available_ = true;
    bool told_ = false;
    std::map<std::string, std::string> session_;
};

}  // namespace app

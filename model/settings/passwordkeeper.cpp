/*
 * Tracks what the secret store holds for the website password, and changes the store only when
 * that is needed. Read and Update remember the key and password the store last held, as far as
 * this run saw, so Update can skip a write the store already has. Accept records the last login
 * the website approved, and Update writes only that login. Every store failure, reported as an
 * exception, becomes a logged warning.
 */
#include "model/settings/passwordkeeper.h"

#include <exception>

#include "opf/log.h"

namespace model {

namespace {

void WarnStoreFailed(const std::exception& e) {
    opf::LogWarning(std::string("Could not update the website password in the secret store: ") +
                    e.what());
}

}  // namespace

void PasswordKeeper::SetStore(SecretStore* store) {
    // Facts about the old store mean nothing for a new one, so the remembered key and ForgetAll's
    // once-only flag are reset.
    if (store == store_) return;
    store_ = store;
    storedKey_.clear();
    storedPassword_.clear();
    forgotten_ = false;
}

std::optional<std::string> PasswordKeeper::Read(const std::string& key) {
    if (store_ == nullptr) return std::nullopt;
    try {
        std::optional<std::string> secret = store_->Get(key);
        if (secret) {
            storedKey_ = key;
            storedPassword_ = *secret;
        } else if (storedKey_ == key) {
            storedKey_.clear();
        }
        return secret;
    } catch (const std::exception& e) {
        opf::LogWarning(std::string("Could not read the website password from the secret store: ") +
                        e.what());
        return std::nullopt;
    }
}

void PasswordKeeper::Accept(const std::string& key, const std::string& password) {
    acceptedKey_ = key;
    acceptedPassword_ = password;
}

void PasswordKeeper::Remove(std::string key) {
    // An empty key, such as an empty storedKey_ or fileKey, means none is known and is never sent
    // to the store.
    if (key.empty()) return;
    try {
        store_->Remove(key);
        if (storedKey_ == key) storedKey_.clear();
    } catch (const std::exception& e) {
        WarnStoreFailed(e);
    }
}

void PasswordKeeper::Update(const std::string& key, const std::string& password, bool keep,
                            const std::string& fileKey) {
    if (store_ == nullptr) return;
    const bool wanted = keep && !password.empty();
    if (fileKey != key) Remove(fileKey);
    if (storedKey_ != key) Remove(storedKey_);  // a copy: Remove clears it
    if (!wanted) {
        Remove(key);
        return;
    }
    // These checks come after the removals, so a former key still goes even when nothing new needs
    // writing.
    if (storedKey_ == key && storedPassword_ == password) return;
    if (acceptedKey_ != key || acceptedPassword_ != password) return;
    try {
        store_->Set(key, password);
        storedKey_ = key;
        storedPassword_ = password;
        forgotten_ = false;
    } catch (const std::exception& e) {
        WarnStoreFailed(e);
    }
}

void PasswordKeeper::ForgetAll(const std::vector<std::string>& keys) {
    if (store_ == nullptr || forgotten_) return;
    try {
        // A failing RemoveAll does not stop the listed keys from being removed one by one, and
        // forgotten_ is set even if parts failed.
        store_->RemoveAll();
    } catch (const std::exception& e) {
        WarnStoreFailed(e);
    }
    for (const std::string& key : keys) Remove(key);
    storedKey_.clear();
    forgotten_ = true;
}

}  // namespace model

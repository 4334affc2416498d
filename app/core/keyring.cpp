/*
 * Keeps secrets in the desktop keyring through QtKeychain and falls back to memory for the rest of
 * the run once the keyring fails to answer. RunJob turns each asynchronous QtKeychain job into a
 * blocking call with a time-out. QtKeychainBackend wraps read, write and delete jobs on top of it.
 * KeyringSecretStore adds a key-list item so every stored key can be found again. available_ is
 * the shared switch: the first Unavailable answer clears it for good, and from then on only
 * session_ is used and the user is warned once on the next store.
 */
#include "app/core/keyring.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <sstream>

#include "gradesheet/base/prompts.h"
#include "opf/log.h"

namespace app {

namespace {

/// Runs a QtKeychain job and waits for its end, at most `timeout`. A job that
/// does not answer in time is left to finish (and delete itself) on its own.
KeyringBackend::Status RunJob(QKeychain::Job* job, std::chrono::milliseconds timeout) {
    // Without a Qt application no event loop can run the job, so the job is deleted unstarted.
    if (!QCoreApplication::instance()) {
        delete job;
        return KeyringBackend::Status::Unavailable;
    }
    // The job deletes itself after finished, a job that answers after the time-out included, so
    // nothing here deletes a started job.
    job->setAutoDelete(true);
    QEventLoop loop;
    // Receiver of both connections: when it is destroyed on return they go with it, so a late
    // finished signal or timer never touches these locals.
    QObject context;
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString errorText;
    QObject::connect(job, &QKeychain::Job::finished, &context, [&](QKeychain::Job* done) {
        finished = true;
        error = done->error();
        errorText = done->errorString();
        loop.quit();
    });
    QTimer::singleShot(timeout, &context, [&loop] { loop.quit(); });
    job->start();
    // Runs a local event loop, without user input, until finished arrives or the timer quits it.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // finished stays false only when the timer ended the loop.
    if (!finished) {
        opf::LogWarning("The desktop keyring did not answer in time");
        return KeyringBackend::Status::Unavailable;
    }
    if (error == QKeychain::NoError) return KeyringBackend::Status::Ok;
    if (error == QKeychain::EntryNotFound) return KeyringBackend::Status::NotFound;
    opf::LogWarning("The desktop keyring cannot be used: " + errorText.toStdString());
    return KeyringBackend::Status::Unavailable;
}

class QtKeychainBackend final : public KeyringBackend {
public:
    QtKeychainBackend(std::string service, std::chrono::milliseconds timeout)
        : service_(QString::fromStdString(service)), timeout_(timeout) {}

    Status Read(const std::string& key, std::string& value) override {
        auto* job = new QKeychain::ReadPasswordJob(service_);
        job->setInsecureFallback(false);
        job->setKey(QString::fromStdString(key));
        // The text is taken before the job deletes itself after `finished`.
        QObject context;
        QString text;
        // Connected before RunJob's own connection, so the text is copied before the loop quits.
        // The local context disconnects it on return, so an answer after a time-out does not write
        // to the gone text.
        QObject::connect(job, &QKeychain::Job::finished, &context,
                         [&text, job] { text = job->textData(); });
        const Status status = RunJob(job, timeout_);
        if (status == Status::Ok) value = text.toStdString();
        return status;
    }

    Status Write(const std::string& key, const std::string& value) override {
        auto* job = new QKeychain::WritePasswordJob(service_);
        job->setInsecureFallback(false);
        job->setKey(QString::fromStdString(key));
        job->setTextData(QString::fromStdString(value));
        return RunJob(job, timeout_);
    }

    Status Remove(const std::string& key) override {
        auto* job = new QKeychain::DeletePasswordJob(service_);
        job->setInsecureFallback(false);
        job->setKey(QString::fromStdString(key));
        const Status status = RunJob(job, timeout_);
        // A missing entry counts as removed.
        return status == Status::NotFound ? Status::Ok : status;
    }

private:
    QString service_;
    std::chrono::milliseconds timeout_;
};

}  // namespace

std::unique_ptr<KeyringBackend> MakeQtKeychainBackend(const std::string& service,
                                                      std::chrono::milliseconds timeout) {
    return std::make_unique<QtKeychainBackend>(service, timeout);
}

KeyringSecretStore::KeyringSecretStore(std::unique_ptr<KeyringBackend> backend,
                                       gradesheet::Prompts* prompts)
    : backend_(std::move(backend)), prompts_(prompts) {}

void KeyringSecretStore::MarkUnavailable() {
    // Logs only on the first change; available_ is never set back to true.
    if (!available_) return;
    available_ = false;
    opf::LogWarning("No desktop keyring: the website password is kept for this run only");
}

void KeyringSecretStore::TellOnce() {
    if (told_ || !prompts_) return;
    // Set before asking, so a prompt that throws is not asked again.
    told_ = true;
    try {
        prompts_->Message(gradesheet::MessageKind::Warning, kNoKeyringText);
    } catch (...) {
        // The warning is in the log.
    }
}

bool KeyringSecretStore::LoadKeyList() {
    // The list is read once per store and kept in keyList_; later changes are made to that copy
    // and written back.
    if (keyList_) return true;
    std::string text;
    switch (backend_->Read(kKeyListKey, text)) {
        case KeyringBackend::Status::Ok: break;
        // No list item yet means no keys are listed, so the list starts empty.
        case KeyringBackend::Status::NotFound: text.clear(); break;
        case KeyringBackend::Status::Unavailable: MarkUnavailable(); return false;
    }
    keyList_.emplace();
    std::istringstream lines(text);
    for (std::string key; std::getline(lines, key);)
        if (!key.empty()) keyList_->push_back(key);
    return true;
}

bool KeyringSecretStore::WriteKeyList() {
    // Needs keyList_ loaded by LoadKeyList. Writes one key per line, each ending in "\n"; an empty
    // list removes the item instead of writing an empty one.
    std::string text;
    for (const std::string& key : *keyList_) text += key + "\n";
    const KeyringBackend::Status status =
        text.empty() ? backend_->Remove(kKeyListKey) : backend_->Write(kKeyListKey, text);
    if (status == KeyringBackend::Status::Unavailable) {
        MarkUnavailable();
        return false;
    }
    return true;
}

std::optional<std::string> KeyringSecretStore::Get(const std::string& key) {
    // While the keyring answers, its answer stands: NotFound returns nothing without looking in
    // session_. The in-memory copy is read only after an Unavailable answer.
    if (available_ && backend_) {
        std::string value;
        switch (backend_->Read(key, value)) {
            case KeyringBackend::Status::Ok: return value;
            case KeyringBackend::Status::NotFound: return std::nullopt;
            case KeyringBackend::Status::Unavailable: MarkUnavailable(); break;
        }
    }
    const auto found = session_.find(key);
    if (found == session_.end()) return std::nullopt;
    return found->second;
}

void KeyringSecretStore::Set(const std::string& key, const std::string& value) {
    if (available_ && backend_ && LoadKeyList()) {
        // Listed first: a secret in the keyring is always one RemoveAll finds.
        bool listed = std::find(keyList_->begin(), keyList_->end(), key) != keyList_->end();
        if (!listed) {
            keyList_->push_back(key);
            // The key stays in keyList_ even when the list write fails; the store is then marked
            // unavailable and the secret is not written to the keyring.
            listed = WriteKeyList();
        }
        // Any answer but Ok, NotFound included, makes the keyring count as unavailable from here
        // on.
        if (listed && backend_->Write(key, value) == KeyringBackend::Status::Ok) return;
        MarkUnavailable();
    }
    TellOnce();
    session_[key] = value;
}

void KeyringSecretStore::Remove(const std::string& key) {
    // The secret always leaves memory, also when the keyring is in use.
    session_.erase(key);
    if (!available_ || !backend_) return;
    if (backend_->Remove(key) == KeyringBackend::Status::Unavailable) {
        MarkUnavailable();
        return;
    }
    if (!LoadKeyList()) return;
    const auto listed = std::find(keyList_->begin(), keyList_->end(), key);
    // A key that was never listed leaves the list item unwritten.
    if (listed == keyList_->end()) return;
    keyList_->erase(listed);
    WriteKeyList();
}

void KeyringSecretStore::RemoveAll() {
    session_.clear();
    if (!available_ || !backend_ || !LoadKeyList() || keyList_->empty()) return;
    // Removes from the back and pops only after a successful remove. After an Unavailable answer,
    // the keys not yet removed are still in keyList_ and the list item is not rewritten.
    while (!keyList_->empty()) {
        if (backend_->Remove(keyList_->back()) == KeyringBackend::Status::Unavailable) {
            MarkUnavailable();
            return;
        }
        keyList_->pop_back();
    }
    // The list is empty here, so WriteKeyList removes the list item itself.
    WriteKeyList();
}

}  // namespace app

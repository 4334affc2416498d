// The command-line options.
#include <optional>
#include <string_view>

#include "model/settings/config.h"
#include "model/util/statusstack.h"

namespace model {

namespace {

/// Looks options up in the arguments: a short form "-x" takes the next
/// argument as its value (unless that starts with "-"), a long form takes the
/// text after "--name=". Letters are compared with their case.
class Options {
public:
    explicit Options(const std::vector<std::string>& args) : args_(args) {}

    bool Has(char shortName, std::string_view longName) const {
        return Value(shortName, longName).has_value();
    }

    /// Nothing when the option is absent; the empty text when it has no value.
    std::optional<std::string> Value(char shortName, std::string_view longName) const {
        const std::string shortForm{'-', shortName};
        const std::string longForm = "--" + std::string(longName);
        for (std::size_t i = 0; i < args_.size(); ++i) {
            const std::string& arg = args_[i];
            if (arg == shortForm) {
                const bool hasValue =
                    i + 1 < args_.size() && !args_[i + 1].empty() && args_[i + 1].front() != '-';
                return hasValue ? args_[i + 1] : std::string();
            }
            if (arg == longForm) {
                return std::string();
            }
            if (arg.starts_with(longForm + "=")) {
                return arg.substr(longForm.size() + 1);
            }
        }
        return std::nullopt;
    }

    /// The value when the option is present with a non-empty one.
    std::optional<std::string> NonEmpty(char shortName, std::string_view longName) const {
        auto value = Value(shortName, longName);
        if (value && value->empty()) {
            value.reset();
        }
        return value;
    }

private:
    const std::vector<std::string>& args_;
};

bool HasLong(const std::vector<std::string>& args, const std::string& longForm) {
    for (const std::string& arg : args) {
        if (arg == longForm) {
            return true;
        }
    }
    return false;
}

}  // namespace

void TEnvironment::ParseCommandLine(const std::vector<std::string>& args) {
    // Deliberately not popped: the next status text replaces this one.
    PushStatus("Commandolijn parameters verwerken");
    const Options options(args);

    if (HasLong(args, "--nousersave")) {
        noUserSave_ = true;
    }
    if (HasLong(args, "--sharedinstall")) {
        noUserSave_ = true;
        adminUserName_.clear();
        syncUser_.clear();
        saveSyncPassword_ = false;
        syncPassword_.clear();
        syncUserID_ = -1;
    }
    if (auto file = options.NonEmpty('c', "config")) {
        ReadFromIni(*file);
        newFile_ = false;
    }
    if (options.Has('n', "new")) {
        forceCreate_ = true;
    }
    if (auto name = options.NonEmpty('u', "username")) {
        dbUsername_ = *name;
        dbPassword_.clear();
    }
    if (auto name = options.NonEmpty('U', "adminusername")) {
        adminUserName_ = *name;
    }
    if (auto password = options.NonEmpty('p', "password")) {
        dbPassword_ = *password;
    }
    const auto file = options.NonEmpty('f', "filename");
    if (file) {
        SetDBFilename(*file);
    } else if (auto name = options.NonEmpty('d', "databank")) {
        SetDBName(*name);
    }
    if (auto folder = options.NonEmpty('m', "map")) {
        SetBoekenmap(*folder);
    }
    if (options.Has('e', "embedded")) {
        embedded_ = true;
    }
    if (options.NonEmpty('o', "offline")) {
        persistence_ = pmLocal;
    }
    if (const auto log = options.Value('l', "log")) {
        int level = 0;
        if (*log == "0") {
            logging_ = false;
        } else {
            logging_ = true;
            if (*log == "console") {
                logToConsole_ = true;
            } else if (IniFile::TryParseInt(*log, level)) {
                // A bare number is a log level, never a file called "3".
                logLevel_ = level;
            } else if (!log->empty()) {
                logFileName_ = *log;
                logLevel_ = 1;
            }
        }
        if (logging_) {
            verbose_ = options.Has('v', "verbose");
        }
    }
    if (options.Has('r', "errorreport")) {
        SetSendErrorReport(true);
    }
}

}  // namespace model

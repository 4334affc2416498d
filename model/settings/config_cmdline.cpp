// The command-line options.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/settings/config.h"
#include "model/util/statusstack.h"

namespace model {

namespace {

/// The short options that take a value, and the one whose value may be left out.
constexpr std::string_view kValueLetters = "cuUpfdmo";
constexpr char kOptionalValueLetter = 'l';

/// Looks options up in the arguments: a short form "-x" takes the next
/// argument as its value, a long form takes the text after "--name=". Letters
/// are compared with their case.
///
/// A short option that takes a value takes the next argument whatever it
/// holds, so "-p -x1" gives the password "-x1". Only "-l", whose value may be
/// left out, leaves a next argument that starts with "-" to be an option of
/// its own ("-l -v"). An argument taken as a value is never an option itself.
class Options {
public:
    explicit Options(const std::vector<std::string>& args) {
        for (std::size_t i = 0; i < args.size(); ++i) {
            Param param{args[i], {}};
            const std::string& arg = args[i];
            const bool isShort = arg.size() == 2 && arg[0] == '-' && arg[1] != '-';
            if (isShort && i + 1 < args.size()) {
                const std::string& next = args[i + 1];
                const bool takesNext =
                    kValueLetters.find(arg[1]) != std::string_view::npos ||
                    (arg[1] == kOptionalValueLetter && !next.empty() && next.front() != '-');
                if (takesNext) {
                    param.value = next;
                    ++i;
                }
            }
            params_.push_back(std::move(param));
        }
    }

    bool Has(char shortName, std::string_view longName) const {
        return Value(shortName, longName).has_value();
    }

    /// Whether the long form stands on its own ("--nousersave").
    bool HasLong(std::string_view longName) const {
        const std::string longForm = "--" + std::string(longName);
        for (const Param& param : params_) {
            if (param.text == longForm) {
                return true;
            }
        }
        return false;
    }

    /// Nothing when the option is absent; the empty text when it has no value.
    /// The first occurrence counts.
    std::optional<std::string> Value(char shortName, std::string_view longName) const {
        const std::string shortForm{'-', shortName};
        const std::string longForm = "--" + std::string(longName);
        for (const Param& param : params_) {
            if (param.text == shortForm) {
                return param.value;
            }
            if (param.text == longForm) {
                return std::string();
            }
            if (param.text.starts_with(longForm + "=")) {
                return param.text.substr(longForm.size() + 1);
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
    struct Param {
        std::string text;   // the argument as given
        std::string value;  // the next argument, when a short option took it
    };
    std::vector<Param> params_;
};

}  // namespace

void TEnvironment::ParseCommandLine(const std::vector<std::string>& args) {
    // Deliberately not popped: the next status text replaces this one.
    PushStatus("Commandolijn parameters verwerken");
    const Options options(args);
    const std::string userBefore = syncUser_;

    if (options.HasLong("nousersave")) {
        noUserSave_ = true;
    }
    if (options.HasLong("sharedinstall")) {
        noUserSave_ = true;
        adminUserName_.clear();
        syncUser_.clear();
        saveSyncPassword_ = false;
        syncPassword_.clear();
        syncUserID_ = -1;
    }
    if (noUserSave_) {
        ForgetPasswords({userBefore}, {syncWebSite_});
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

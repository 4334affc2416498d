#include "app/core/startup.h"

#include <unistd.h>

#include <exception>
#include <memory>

#include "app/core/databank.h"
#include "app/core/exceptionhandler.h"
#include "app/core/logsetup.h"
#include "gradesheet/base/guard.h"
#include "gradesheet/base/prompts.h"
#include "gradesheet/base/statusform.h"
#include "gradesheet/views/mediatormanager.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "model/util/statusstack.h"
#include "opf/log.h"
#include "opf/nullobject.h"
#include "opf/oid.h"
#include "opf/persistence.h"
#include "server/rest/restregistration.h"
#include "server/web/httptransport.h"
#include "server/web/serverexceptions.h"
#include "server/website/websitewords.h"

namespace app {

namespace {

/// Logs the failure with its own text `logged`, keeps the log and tells the
/// user `text`, followed by `shown` when there is something to show.
void Fail(const char* text, const std::string& logged, const std::string& shown,
          gradesheet::Prompts* prompts) {
    opf::LogError(std::string(text) + " " + logged);
    KeepLogFile(text);
    if (!prompts) return;
    std::string message = text;
    if (!shown.empty())
        message += "\n\n" + shown;
    else if (message.ends_with(':'))
        message.back() = '.';
    try {
        prompts->Message(gradesheet::MessageKind::Error, message);
    } catch (...) {
        // The message is in the log; a failing box must not hide the exit code.
    }
}

/// The failure's own text, as the start and the event loop tell it.
std::string OwnText(const std::exception& e) { return e.what(); }

/// What a failed save at exit tells after its sentence: what the website said
/// (its own message, or why it gave no reply), never the web client's own
/// text; that the grade book was deleted on another computer; any other
/// failure's own text (the model's, the local database's).
std::string SaveFailureText(const std::exception& e) {
    if (const auto* gone = dynamic_cast<const model::EScorelonGone*>(&e)) return gone->Text();
    if (std::string words = server::WebsiteWords(e); !words.empty()) return words;
    if (dynamic_cast<const server::EUlvoWebClient*>(&e)) return {};
    return e.what();
}

}  // namespace

std::string LogFileWarning(const std::string& unopened, const std::string& used) {
    std::string text = "Het logbestand \"" + unopened + "\" kan niet geopend worden.\n";
    return text + (used.empty() ? std::string("Het programma werkt verder zonder logbestand.")
                                : "Het logboek wordt bijgehouden in \"" + used + "\".");
}

std::string ProgramPath() {
    char path[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : "scorelon";
}

namespace {

/// Runs `step`; a failure is handled with `text`, followed by what `tell`
/// makes of it, and answers false.
template <class Step>
bool Protected(const char* text, gradesheet::Prompts* prompts, Step&& step,
               std::string (*tell)(const std::exception&) = OwnText) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        std::string shown;
        try {
            shown = tell(e);
        } catch (...) {
            // Only the sentence then; the log has the failure's own text.
        }
        Fail(text, e.what(), shown, prompts);
    } catch (...) {
        Fail(text, "onbekende fout", "onbekende fout", prompts);
    }
    return false;
}

/// The end of every run: the status stack freed, the log removed or kept.
int FinishProgram(int exitCode) {
    model::DoneStatusStack();
    const model::TEnvironment* settings = model::GetEnvironment();
    RemoveLogFile(settings && settings->Logging(), settings && settings->KeepLogs());
    return exitCode;
}

}  // namespace

bool BeginProgram(const ProgramSteps& steps) {
    model::InitStatusStack();
    const bool started = Protected(kStartFailedText, steps.prompts, [&] {
        if (steps.appStart) steps.appStart();
        if (steps.registerAll) steps.registerAll();
        LogPersistenceLayers();
        if (steps.initialise) steps.initialise();
        const model::TEnvironment* settings = model::GetEnvironment();
        if (settings && settings->DesignDPI() != 0 && steps.adjustForDPI) steps.adjustForDPI();
        if (steps.createMainWindow) steps.createMainWindow();
    });
    if (!started) FinishProgram(1);
    return started;
}

int EndProgram(const ProgramSteps& steps, int exitCode) {
    if (!Protected(
            kShutdownFailedText, steps.prompts,
            [&] {
                if (steps.appShutdown) steps.appShutdown();
            },
            SaveFailureText))
        exitCode = 1;
    // What the save at exit found deleted on another computer is told, as
    // the windows tell it; the teacher's change of it was not saved.
    if (steps.prompts) gradesheet::TellGoneRecords(*steps.prompts);
    if (steps.closeMainWindow) steps.closeMainWindow();
    return FinishProgram(exitCode);
}

int RunProgram(const ProgramSteps& steps) {
    if (!BeginProgram(steps)) return 1;
    int exitCode = 0;
    if (!Protected(kRunFailedText, steps.prompts, [&] {
            if (steps.runEventLoop) exitCode = steps.runEventLoop();
        }))
        return FinishProgram(1);
    return EndProgram(steps, exitCode);
}

void AppStart(const std::vector<std::string>& args, model::SecretStore* store,
              gradesheet::Prompts* prompts) {
    // The model's own hooks first: the before-save rules and the formula engine.
    model::InitModel();
    model::TEnvironment& settings = model::CreateEnvironment(args, store);
    model::SetRemoteMode(settings.IsRemote());
    if (settings.Logging()) {
        const std::string unopened =
            SetupLogging(settings.Verbose(), settings.LogToConsole(), true, settings.LogFileName(),
                         settings.LogLevel(), settings.LogToGUI());
        if (!unopened.empty() && prompts)
            prompts->Message(gradesheet::MessageKind::Warning,
                             LogFileWarning(unopened, LogFileName()));
    }
    InstallExceptionHandler().SetSettingsFile(SettingsFileRead(args));
}

void RegisterAll() {
    opf::PersistenceLayers& layers = opf::GPersistenceLayers();
    if (!layers.Find("NullObject")) opf::RegisterNullObjectLayer();
    layers.SetDefaultLayerName("NullObject");
    opf::SetDefaultOIDGenerator(std::make_unique<opf::TtiOIDGeneratorInt64>());
    server::RegisterRESTVisitors();
    // A long transfer keeps the busy window painted.
    server::SetTransferTick(gradesheet::RepaintProcessingForm);
    // The program's own edit views, then the general ones (the registry
    // fills itself in that order on first use).
    gradesheet::GetMediatorManager();
}

void LogPersistenceLayers() {
    opf::LogDebug("The following tiOPF Persistence Layers are available:");
    for (const std::string& name : opf::GPersistenceLayers().Names()) opf::LogDebug("   * " + name);
}

}  // namespace app

// The program: wires the start-up steps to Qt and runs them. The order and
// the handling of failures live in app::RunProgram.

#include <QApplication>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/core/application.h"
#include "app/core/databank.h"
#include "app/core/exceptionhandler.h"
#include "app/core/keyring.h"
#include "app/core/numericlocale.h"
#include "app/core/startup.h"
#include "app/core/translations.h"
#include "gradesheet/base/qtprompts.h"
#include "gradesheet/base/statusform.h"
#include "model/settings/config.h"
#include "opf/log.h"
#include "server/website/commwebsite.h"
#ifdef SCORELON_HAVE_APP_WINDOWS
#include "app/windows/mainform.h"
#endif

namespace {

/// "caption, (class, name)" of a widget, as the crash log shows it.
std::string Describe(const QWidget* widget) {
    return widget->windowTitle().toStdString() + ", (" + widget->metaObject()->className() + ", " +
           widget->objectName().toStdString() + ")";
}

app::WindowFacts CollectWindowFacts() {
    app::WindowFacts facts;
    for (const QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible()) facts.openWindows.push_back(Describe(widget));
    if (const QWidget* active = QApplication::activeWindow()) facts.activeWindow = Describe(active);
    if (const QWidget* focus = QApplication::focusWidget()) facts.activeControl = Describe(focus);
    return facts;
}

}  // namespace

int main(int argc, char** argv) {
    app::ScorelonApplication application(argc, argv);
    app::KeepNumericLocaleC();
    application.setApplicationName(app::kProductName);
    application.setApplicationDisplayName(app::kProductName);
    app::LoadQtTranslations(application);

    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);

    gradesheet::QtPrompts prompts;
    app::SetExceptionPrompts(&prompts);
    app::KeyringSecretStore keyring(app::MakeQtKeychainBackend(), &prompts);
#ifdef SCORELON_HAVE_APP_WINDOWS
    std::unique_ptr<app::TMainForm> mainWindow;
#else
    std::unique_ptr<QWidget> mainWindow;
#endif

    app::ProgramSteps steps;
    steps.prompts = &prompts;
    steps.appStart = [&] {
        app::AppStart(args, &keyring, &prompts);
        app::GetExceptionHandler()->SetWindowFacts(CollectWindowFacts);
    };
    steps.registerAll = [] { app::RegisterAll(); };
    // Qt scales every window for the screen's DPI on its own; the window
    // helpers scale from DesignDPI.
    steps.adjustForDPI = [] { opf::LogDebug("Windows are scaled from the setting DesignDPI"); };
    steps.createMainWindow = [&] {
#ifdef SCORELON_HAVE_APP_WINDOWS
        mainWindow = std::make_unique<app::TMainForm>(*model::GetEnvironment(),
                                                      app::DefaultMainServices(prompts));
#else
        mainWindow = std::make_unique<QWidget>();
        mainWindow->setWindowTitle(app::kProductName);
#endif
        prompts.SetParent(mainWindow.get());
        mainWindow->show();
    };
    steps.runEventLoop = [&] { return application.exec(); };
    // The main window stays shown while the grade book is saved at exit.
    steps.appShutdown = [] { app::AppShutdown(gradesheet::ProcessingFormHook()); };
#ifdef SCORELON_HAVE_APP_WINDOWS
    steps.closeMainWindow = [&] {
        if (mainWindow) mainWindow->CloseAtEnd();
    };
#endif
    const int exitCode = app::RunProgram(steps);

    prompts.SetParent(nullptr);
    mainWindow.reset();
    app::SetExceptionPrompts(nullptr);
    server::FreeWebSiteComm();
    app::FreeExceptionHandler();
    model::FreeEnvironment();
    return exitCode;
}

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <utility>

#include "app/config/configuratieform.h"
#include "app/core/databank.h"
#include "app/sql/sqlform.h"
#include "app/windows/logwindow.h"
#include "app/windows/mainform.h"
#include "app/windows/resolvetoetsconflictform.h"
#include "app/windows/selectscorelonform.h"
#include "gradesheet/base/qtprompts.h"
#include "gradesheet/base/statusform.h"
#include "gradesheet/login/websitelogin.h"
#include "gradesheet/login/websiteloginform.h"
#include "gradesheet/print/executeprint.h"
#include "gradesheet/pupils/leerlingform.h"
#include "gradesheet/pupils/showleerlingform.h"
#include "gradesheet/synchro/synchronizeform.h"
#include "gradesheet/window/puntenform.h"
#include "gradesheet/window/showpuntenform.h"
#include "model/settings/config.h"
#include "opf/persistence.h"
#include "server/website/commwebsite.h"

namespace app {

namespace {

/// The open top-level windows, the main window included; popups, tool tips
/// and the report engine's windows do not count.
int CountOpenWindows() {
    int count = 0;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible()) continue;
        const Qt::WindowType type = widget->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen) continue;
        if (QString(widget->metaObject()->className()).toLower().startsWith("tfr")) continue;
        if (qobject_cast<const LogWindow*>(widget)) continue;
        ++count;
    }
    return count;
}

/// The database "scorelon" of the default layer, with the no-op layer's
/// placeholder credentials.
void ConnectScorelonDatabase() {
    opf::PersistenceLayers& layers = opf::GPersistenceLayers();
    if (layers.DefaultLayerName().empty() || layers.IsConnected("scorelon")) return;
    layers.ConnectDatabase("scorelon", "", "", "");
}

/// The program's main window (the first one made), or nullptr.
QWidget* TheMainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<TMainForm*>(widget)) return widget;
    return nullptr;
}

/// The windows the main window opens, each made on first use; the pointers
/// clear themselves when a window is freed.
struct BookWindows {
    QPointer<gradesheet::TPuntenForm> sheet;
    QPointer<gradesheet::TLeerlingForm> pupils;
};

/// Brings a window that exists in front again; false when it does not.
bool ShowAgain(QWidget* window) {
    if (!window) return false;
    if (window->isMinimized()) {
        window->showNormal();
    } else {
        window->show();
    }
    window->raise();
    window->activateWindow();
    return true;
}

/// Closes the window (it may refuse) and frees it at once, so that what it
/// took over (the status display) is given back before the grade book
/// closes; answers whether it is gone.
bool CloseWindow(QWidget* window) {
    if (!window) return true;
    if (window->isVisible() && !window->close()) return false;
    delete window;
    return true;
}

}  // namespace

MainServices DefaultMainServices(gradesheet::Prompts& prompts) {
    MainServices services;
    services.prompts = &prompts;
    services.loginDialog = gradesheet::QtLoginDialog(prompts);
    services.newComm = gradesheet::NewWebSiteComm;
    services.sharedComm = []() -> server::TWebSiteComm& { return server::GetWebSiteComm(); };
    services.selectScorelon = [&prompts, login = services.loginDialog](bool showAll) {
        return ExecuteSelectScorelon(*model::GetEnvironment(), showAll, prompts, login,
                                     gradesheet::WindowInUse(TheMainWindow()));
    };
    services.busyShown = [] { return gradesheet::ProcessingFormShown(); };
    services.busy = gradesheet::ProcessingFormHook();
    services.endRun = [] { QCoreApplication::exit(0); };
    services.openWindowCount = CountOpenWindows;
    services.selectDatabank = [](bool& force) { return SelectDatabank(force); };
    services.loadDatabank = [](model::TDatabank& definition) { return LoadDatabank(definition); };
    services.closeDatabank = [] { CloseDatabank(); };
    services.currentDatabank = [] { return CurrentDatabank(); };
    services.createDefaultConfiguratie = [] { CreateDefaultConfiguratie(); };
    services.connectDatabase = ConnectScorelonDatabase;
    services.synchronize = [&prompts](bool hasGroups) {
        gradesheet::ExecuteSynchronize(TheMainWindow(), prompts, hasGroups);
    };
    auto windows = std::make_shared<BookWindows>();
    services.showGradeSheet = [&prompts, windows] {
        if (ShowAgain(windows->sheet)) return;
        windows->sheet = gradesheet::ShowPuntenForm(TheMainWindow(), prompts);
    };
    services.showPupils = [&prompts, windows] {
        if (ShowAgain(windows->pupils)) return;
        gradesheet::LeerlingDialogs dialogs = gradesheet::DefaultLeerlingDialogs(prompts);
        dialogs.printGroep = [&prompts](model::TGroep& groep, bool design) {
            gradesheet::ExecutePrintGroep(groep, design, prompts,
                                          gradesheet::WindowInUse(TheMainWindow()));
        };
        windows->pupils =
            gradesheet::ShowLeerlingForm(TheMainWindow(), prompts, std::move(dialogs));
    };
    services.closeBookWindows = [windows] {
        const bool sheetClosed = CloseWindow(windows->sheet);
        const bool pupilsClosed = CloseWindow(windows->pupils);
        return sheetClosed && pupilsClosed;
    };
    services.showConfig = [&prompts] {
        ShowConfiguratie(gradesheet::WindowInUse(TheMainWindow()), prompts);
    };
    services.showSQL = [&prompts] {
        ShowSQLWindow(gradesheet::WindowInUse(TheMainWindow()), prompts);
    };
    services.resolveToetsConflicts = [&prompts](server::TToetsConflictList& conflicts) {
        return ExecuteResolveToetsConflicts(conflicts, prompts,
                                            gradesheet::WindowInUse(TheMainWindow()));
    };
    return services;
}

}  // namespace app

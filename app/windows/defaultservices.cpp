#include <QApplication>
#include <QWidget>

#include "app/config/configuratiewindow.h"
#include "app/core/databank.h"
#include "app/sql/sqlwindow.h"
#include "app/windows/mainwindow.h"
#include "app/windows/selectionwindow.h"
#include "app/windows/toetsconflictwindow.h"
#include "gradesheet/base/processingform.h"
#include "gradesheet/login/websitelogindialog.h"
#include "gradesheet/print/executeprint.h"
#include "gradesheet/pupils/showleerlingform.h"
#include "gradesheet/synchro/synchronizeform.h"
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

}  // namespace

MainServices DefaultMainServices(gradesheet::Prompts& prompts) {
    MainServices services;
    services.prompts = &prompts;
    services.loginDialog = gradesheet::QtLoginDialog(prompts);
    services.newComm = [] { return std::make_unique<server::TWebSiteComm>(); };
    services.sharedComm = []() -> server::TWebSiteComm& { return server::GetWebSiteComm(); };
    services.selectScorelon = [&prompts, login = services.loginDialog](bool showAll) {
        return ExecuteSelectScorelon(*model::GetEnvironment(), showAll, prompts, login);
    };
    services.busyShown = [] { return gradesheet::ProcessingFormShown(); };
    services.openWindowCount = CountOpenWindows;
    services.selectDatabank = [](bool& force) { return SelectDatabank(force); };
    services.loadDatabank = [](model::TDatabank& definition) { return LoadDatabank(definition); };
    services.closeDatabank = [] { CloseDatabank(); };
    services.currentDatabank = [] { return CurrentDatabank(); };
    services.createDefaultConfiguratie = [] { CreateDefaultConfiguratie(); };
    services.connectDatabase = ConnectScorelonDatabase;
    services.synchronize = [&prompts](bool hasGroups) {
        gradesheet::ExecuteSynchronize(QApplication::activeWindow(), prompts, hasGroups);
    };
    services.showGradeSheet = [&prompts] {
        gradesheet::ShowPuntenForm(QApplication::activeWindow(), prompts);
    };
    services.showPupils = [&prompts] {
        gradesheet::LeerlingDialogs dialogs = gradesheet::DefaultLeerlingDialogs(prompts);
        dialogs.printGroep = [&prompts](model::TGroep& groep, bool design) {
            gradesheet::ExecutePrintGroep(groep, design, prompts, QApplication::activeWindow());
        };
        gradesheet::ShowLeerlingForm(QApplication::activeWindow(), prompts, std::move(dialogs));
    };
    services.showConfig = [&prompts] { ShowConfiguratie(QApplication::activeWindow(), prompts); };
    services.showSQL = [&prompts] { ShowSQLWindow(QApplication::activeWindow(), prompts); };
    services.resolveToetsConflicts = [&prompts](server::TToetsConflictList& conflicts) {
        return ExecuteResolveToetsConflicts(conflicts, prompts, QApplication::activeWindow());
    };
    return services;
}

}  // namespace app

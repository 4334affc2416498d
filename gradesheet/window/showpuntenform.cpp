#include "gradesheet/window/showpuntenform.h"

#include <memory>

#include "gradesheet/base/processingform.h"
#include "gradesheet/columns/calcdialog.h"
#include "gradesheet/columns/copykolomdialog.h"
#include "gradesheet/columns/ingavetoetsdialog.h"
#include "gradesheet/columns/typefilterdialog.h"
#include "gradesheet/columns/vakdialog.h"
#include "gradesheet/entry/ingavepuntendialog.h"
#include "gradesheet/export/executeexport.h"
#include "gradesheet/login/websitelogin.h"
#include "gradesheet/login/websitelogindialog.h"
#include "gradesheet/print/executeprint.h"
#include "gradesheet/synchro/rapporttoetsenform.h"
#include "gradesheet/upload/uploadpuntenform.h"
#include "gradesheet/window/puntenwindow.h"
#include "gradesheet/window/vakimport.h"
#include "model/settings/config.h"
#include "model/toets.h"
#include "server/website/commwebsite.h"

namespace gradesheet {

SheetDialogs DefaultSheetDialogs(Prompts& prompts, QWidget* parent) {
    Prompts* p = &prompts;
    SheetDialogs dialogs;
    dialogs.editVak = [p, parent](model::TVak& vak) { return ExecuteVak(&vak, *p, parent); };
    dialogs.editIngaveToets = [p, parent](model::TIngaveToets& toets) {
        return ExecuteIngaveToets(&toets, *p, parent);
    };
    dialogs.editBerekenToets = [p, parent](model::TBerekenToets& toets,
                                           model::TBaseToetsList& shown) {
        return ExecuteBerekendeToets(toets, shown, *p, parent);
    };
    dialogs.ingavePunten = [p, parent](model::TBaseToets& toets) {
        return ExecuteIngavePunten(toets, *p, parent);
    };
    dialogs.filterTypeBeoordeling = [parent](model::TTypeBeoordelingList& types) {
        return ExecuteFilterTypeBeoordeling(types, parent);
    };
    dialogs.selectToetsen = [parent](model::TBaseToetsList& toetsen) {
        model::TBaseToetsList selected(false);
        std::vector<model::TBaseToets*> chosen;
        if (ExecuteSelectTests(toetsen, selected, parent))
            for (model::TBaseToets* toets : selected) chosen.push_back(toets);
        return chosen;
    };
    dialogs.copyKolommen = [p, parent](const std::vector<model::TBaseToets*>& toetsen) {
        model::TBaseToetsList list(false);
        for (model::TBaseToets* toets : toetsen) list.Add(toets);
        ExecuteCopyKolom(list, *p, parent);
    };
    // The window's own website connection for the subject import: a new one
    // per import, kept until the next one or until the window closes.
    auto comm = std::make_shared<std::unique_ptr<server::TWebSiteComm>>();
    dialogs.importVakken = [p, parent, comm](model::TGroep& groep) {
        comm->reset();
        auto fresh = std::make_unique<server::TWebSiteComm>();
        if (!TryConnectToWebSite(*fresh, "Ophalen vakken", false, *model::GetEnvironment(), *p,
                                 QtLoginDialog(*p, parent)))
            return false;
        *comm = std::move(fresh);
        ImportVakken(groep, **comm, *p);
        return true;
    };
    dialogs.importToetsen = [p, parent](model::TGroep& groep, model::TVak& vak) {
        return ExecuteSynchronizeToetsen(parent, *p, groep, vak);
    };
    dialogs.uploadPunten = [p, parent](model::TBerekenToets& toets) {
        return ExecuteUploadPunten(toets, *p, parent);
    };
    dialogs.exportSheet = [p, parent](model::TGroep& groep, model::TBaseToetsList& toetsen,
                                      const TDisplayLidList& rows) {
        std::vector<model::TBaseToets*> columns;
        for (model::TBaseToets* toets : toetsen) columns.push_back(toets);
        ExecuteExport(parent, *p, columns, &groep, &rows);
    };
    dialogs.print = [p, parent](model::TBaseToetsList& shown, model::TBaseToets* selected,
                                bool design) { ExecutePrint(shown, selected, design, *p, parent); };
    dialogs.busyShown = [] { return ProcessingFormShown(); };
    return dialogs;
}

PuntenWindow* ShowPuntenForm(QWidget* parent, Prompts& prompts) {
    return ShowPuntenForm(parent, prompts, DefaultSheetDialogs(prompts, parent));
}

PuntenWindow* ShowPuntenForm(QWidget* parent, Prompts& prompts, SheetDialogs dialogs) {
    auto* window = new PuntenWindow(prompts, std::move(dialogs), parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

}  // namespace gradesheet

/*
 * Builds the grade-sheet window's dialog hooks and opens the window. MakeSheetDialogs wraps each
 * dialog function in a lambda that calls `parentOf` only when the dialog opens, so the parent
 * widget can be settled after the hooks are made. The two-argument ShowPuntenForm uses this to
 * point the hooks at the sheet once it exists. The three-argument one creates the window, lets it
 * read its first group through Open, and either shows it or deletes it and answers nullptr.
 */
#include "gradesheet/window/showpuntenform.h"

#include <QPointer>

#include <functional>
#include <memory>

#include "gradesheet/base/statusform.h"
#include "gradesheet/columns/berekendetoetsform.h"
#include "gradesheet/columns/copykolomdialog.h"
#include "gradesheet/columns/filtertypebeoordelingform.h"
#include "gradesheet/columns/ingavetoetsform.h"
#include "gradesheet/columns/selecttestsform.h"
#include "gradesheet/columns/vakform.h"
#include "gradesheet/entry/ingavepuntenform.h"
#include "gradesheet/export/executeexport.h"
#include "gradesheet/login/websitelogin.h"
#include "gradesheet/login/websiteloginform.h"
#include "gradesheet/print/executeprint.h"
#include "gradesheet/synchro/synchronizetoetsenform.h"
#include "gradesheet/upload/uploadpuntenform.h"
#include "gradesheet/window/puntenform.h"
#include "gradesheet/window/vakimport.h"
#include "model/settings/config.h"
#include "model/toets.h"
#include "server/website/commwebsite.h"

namespace gradesheet {

namespace {

/// The dialogs over the window `parentOf` names when a dialog opens.
SheetDialogs MakeSheetDialogs(Prompts& prompts, const std::function<QWidget*()>& parentOf) {
    // Prompts are captured by pointer in every lambda, and the hooks outlive this call, so the
    // prompts must outlive every copy of the hooks.
    Prompts* p = &prompts;
    SheetDialogs dialogs;
    dialogs.editVak = [p, parentOf](model::TVak& vak) { return ExecuteVak(&vak, *p, parentOf()); };
    dialogs.editIngaveToets = [p, parentOf](model::TIngaveToets& toets) {
        return ExecuteIngaveToets(&toets, *p, parentOf());
    };
    dialogs.editBerekenToets = [p, parentOf](model::TBerekenToets& toets,
                                             model::TBaseToetsList& shown) {
        return ExecuteBerekendeToets(toets, shown, *p, parentOf());
    };
    dialogs.ingavePunten = [p, parentOf](model::TBaseToets& toets) {
        return ExecuteIngavePunten(toets, *p, parentOf());
    };
    dialogs.filterTypeBeoordeling = [parentOf](model::TTypeBeoordelingList& types) {
        return ExecuteFilterTypeBeoordeling(types, parentOf());
    };
    dialogs.selectToetsen = [parentOf](model::TBaseToetsList& toetsen) {
        model::TBaseToetsList selected(false);
        std::vector<model::TBaseToets*> chosen;
        // The dialog fills `selected`; its entries reach the returned vector only when the dialog
        // answers true, so a cancel gives an empty vector.
        if (ExecuteSelectTests(toetsen, selected, parentOf()))
            for (model::TBaseToets* toets : selected) chosen.push_back(toets);
        return chosen;
    };
    dialogs.copyKolommen = [p, parentOf](const std::vector<model::TBaseToets*>& toetsen) {
        model::TBaseToetsList list(false);
        for (model::TBaseToets* toets : toetsen) list.Add(toets);
        ExecuteCopyKolom(list, *p, parentOf());
    };
    // The window's own website connection for the subject import: a new one
    // per import, kept until the next one or until the window closes.
    auto comm = std::make_shared<std::unique_ptr<server::TWebSiteComm>>();
    // Each copy of the hook shares `comm` through the shared_ptr, so the connection stays alive as
    // long as any copy of the hook does.
    dialogs.importVakken = [p, parentOf, comm](model::TGroep& groep,
                                               const std::function<bool()>& afresh) {
        // The previous import's connection is destroyed before the new one is made, so no more
        // than one is held at a time.
        comm->reset();
        *comm = ConnectedComm(NewWebSiteComm, "Ophalen vakken", *model::GetEnvironment(), *p,
                              QtLoginDialog(*p, parentOf()), {}, ProcessingFormHook());
        // No connection, for instance when the login did not complete, ends the import with false,
        // so the window does not show the subjects again.
        if (!*comm) return false;
        return ImportVakken(groep, **comm, *p, afresh);
    };
    dialogs.importToetsen = [p, parentOf](model::TGroep& groep, model::TVak& vak) {
        return ExecuteSynchronizeToetsen(parentOf(), *p, groep, vak);
    };
    dialogs.uploadPunten = [p, parentOf](model::TBerekenToets& toets) {
        return ExecuteUploadPunten(toets, *p, parentOf());
    };
    dialogs.exportSheet = [p, parentOf](model::TGroep& groep, model::TBaseToetsList& toetsen,
                                        const TDisplayLidList& rows) {
        std::vector<model::TBaseToets*> columns;
        for (model::TBaseToets* toets : toetsen) columns.push_back(toets);
        ExecuteExport(parentOf(), *p, columns, &groep, &rows);
    };
    dialogs.print = [p, parentOf](model::TBaseToetsList& shown, model::TBaseToets* selected,
                                  bool design) {
        ExecutePrint(shown, selected, design, *p, parentOf());
    };
    dialogs.busyShown = [] { return ProcessingFormShown(); };
    return dialogs;
}

}  // namespace

SheetDialogs DefaultSheetDialogs(Prompts& prompts, QWidget* parent) {
    // Here the parent is fixed: every dialog opens over `parent`, whatever window uses the hooks.
    return MakeSheetDialogs(prompts, [parent] { return parent; });
}

TPuntenForm* ShowPuntenForm(QWidget* parent, Prompts& prompts) {
    // Each dialog opens over the grade sheet itself, once it exists, so that
    // the sheet is the window in use again when the dialog closes.
    auto sheet = std::make_shared<QPointer<QWidget>>();
    // The QPointer turns null when the sheet is destroyed, so a dialog opened after that opens
    // over `parent` instead of a freed widget.
    SheetDialogs dialogs = MakeSheetDialogs(
        prompts, [sheet, parent]() -> QWidget* { return *sheet ? sheet->data() : parent; });
    // `*sheet` is set only after this call returns, so dialogs opened while Open reads the first
    // group still open over `parent`.
    TPuntenForm* window = ShowPuntenForm(parent, prompts, std::move(dialogs));
    *sheet = window;
    return window;
}

TPuntenForm* ShowPuntenForm(QWidget* parent, Prompts& prompts, SheetDialogs dialogs) {
    auto* window = new TPuntenForm(prompts, std::move(dialogs), parent);
    // Qt deletes the window itself when it closes, so the caller must not delete a returned
    // window.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // A sheet whose first group cannot be read would show no group: the
    // teacher reads why and opens it again once the website answers.
    if (!window->Open()) {
        // The window was never shown and will never be closed, so WA_DeleteOnClose would never
        // free it; it is deleted here.
        delete window;
        return nullptr;
    }
    window->show();
    return window;
}

}  // namespace gradesheet

/*
 * Gives the groups and pupils window its default dialog hooks and opens the window. Each hook
 * opens its dialog over the window that is active when the hook runs, not when the hooks are made.
 */
#include "gradesheet/pupils/showleerlingform.h"

#include <QApplication>

#include "gradesheet/base/statusform.h"
#include "gradesheet/pupils/editleerlingform.h"
#include "gradesheet/pupils/leerlingform.h"
#include "gradesheet/pupils/leerlinguitgroepform.h"
#include "gradesheet/synchro/synchronizeform.h"

namespace gradesheet {

LeerlingDialogs DefaultLeerlingDialogs(Prompts& prompts) {
    // A pointer is captured so the lambdas can be copied along with the dialogs struct while all
    // of them use the one Prompts object.
    Prompts* p = &prompts;
    LeerlingDialogs dialogs;
    dialogs.editLeerling = [p](model::TLid& lid) {
        return ExecuteEditLeerling(lid, *p, QApplication::activeWindow());
    };
    dialogs.leerlingUitGroep = [p](model::TLeerling& leerling, model::TGroep& groep) {
        return ExecuteLeerlingUitGroep(leerling, groep, *p, QApplication::activeWindow());
    };
    dialogs.synchronize = [p](bool startOnLeerlingen) {
        ExecuteSynchronize(QApplication::activeWindow(), *p, startOnLeerlingen);
    };
    dialogs.busyShown = [] { return ProcessingFormShown(); };
    dialogs.busy = ProcessingFormHook();
    return dialogs;
}

TLeerlingForm* ShowLeerlingForm(QWidget* parent, Prompts& prompts, LeerlingDialogs dialogs) {
    auto* window = new TLeerlingForm(prompts, std::move(dialogs), parent);
    // Qt deletes the window when it closes, so the returned pointer must not be used after that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

}  // namespace gradesheet

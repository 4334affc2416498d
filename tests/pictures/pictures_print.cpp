// The print dialog filled from the demo grade sheet, and the preview of the
// multi-column report of the same columns printed with the program's own
// template.

#include <memory>
#include <vector>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/print/prepareprintform.h"
#include "gradesheet/print/scorelonprintdatamodule.h"
#include "gradesheet/report/afdrukform.h"
#include "gradesheet/window/groepdetails.h"
#include "model/groep.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "model/toets.h"
#include "model/vak.h"
#include "pictures.h"

namespace {

// The columns of the demo subject with the most columns, as the grade
// sheet's tab of that subject shows them.
std::vector<model::TBaseToets*> DemoToetsen() {
    std::vector<model::TBaseToets*> best;
    for (model::TGroep* groep : model::GetScorelon()->Groepen()) {
        gradesheet::ReadGroepDetails(*groep);
        for (model::TVak* vak : groep->Vakken()) {
            std::vector<model::TBaseToets*> toetsen;
            for (model::TBaseToets* toets : groep->Toetsen()) {
                if (toets->Vak() == vak) toetsen.push_back(toets);
            }
            if (toetsen.size() > best.size()) best = toetsen;
        }
    }
    return best;
}

bool DrawDialog(pictures::Context& context) {
    const std::vector<model::TBaseToets*> toetsen = DemoToetsen();
    if (toetsen.empty()) return false;
    gradesheet::TPreparePrintForm dialog(context.prompts);
    dialog.SetToetsen(toetsen);
    dialog.SetToets(toetsen.front());
    for (int line = 0; line < 3 && line < static_cast<int>(toetsen.size()); ++line) {
        dialog.Presenter().SetChecked(line, true);
    }
    const bool written = pictures::Render(dialog, context, "afdrukken");
    dialog.reject();
    return written;
}

bool DrawPreview(pictures::Context& context) {
    const std::vector<model::TBaseToets*> toetsen = DemoToetsen();
    bool written = false;
    gradesheet::PrintHooks hooks;
    // The templates are copied beside the built program at build time.
    hooks.programDir = SCORELON_PROGRAM_DIR;
    hooks.showPreview = [&](const gradesheet::PreparedReport& report) {
        if (written) return;  // the first page set
        gradesheet::TAfdrukForm form(report);
        form.resize(860, 900);
        written = pictures::Render(form, context, "afdrukvoorbeeld-toetsen");
        form.reject();
    };
    gradesheet::TScorelonPrintDataModule module(context.prompts, std::move(hooks));
    module.PrintToetsen(toetsen, false, 2);
    return written;
}

const pictures::Registration printRegistration{{"afdrukken", "afdrukvoorbeeld-toetsen"},
                                               [](pictures::Context& context) {
                                                   const bool dialog = DrawDialog(context);
                                                   return DrawPreview(context) && dialog;
                                               }};

}  // namespace

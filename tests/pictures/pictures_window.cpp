// The grade-sheet window on a demo group with marks.

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/sheet/puntengridview.h"
#include "gradesheet/window/puntenwindow.h"
#include "gradesheet/window/showpuntenform.h"
#include "model/groep.h"
#include "model/toets.h"
#include "model/util/statusstack.h"
#include "pictures.h"

namespace {

bool DrawPuntenblad(pictures::Context& context) {
    gradesheet::PuntenWindow window(context.prompts,
                                    gradesheet::DefaultSheetDialogs(context.prompts, nullptr));
    window.Form().FormShow();
    gradesheet::PuntenForm& form = window.Form();
    // The group with the most columns: a sheet in the middle of the year.
    model::TGroep* best = nullptr;
    for (model::TGroep* groep : form.Groepen()) {
        form.SelectGroep(groep);
        if (!best || groep->Toetsen().Count() > best->Toetsen().Count()) best = groep;
    }
    if (best) form.SelectGroep(best);
    if (form.Kolommen().Count() > 1) form.SelectToets(form.Kolommen().Items(1));
    model::SetStatus("Punten ingelezen.");
    return pictures::Render(window, context, "puntenblad");
}

pictures::Registration registration{{"puntenblad"}, DrawPuntenblad};

}  // namespace

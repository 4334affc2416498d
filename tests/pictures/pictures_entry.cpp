// The mark-entry dialog over the first column of the demo grade book's first
// group, with the marks as the website holds them, and its comment editor.

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/entry/editmemoform.h"
#include "gradesheet/entry/ingavepuntenform.h"
#include "model/groep.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "model/vak.h"
#include "pictures.h"

namespace {

bool DrawPuntenIngave(pictures::Context& context) {
    model::TScorelon* book = model::GetScorelon();
    if (!book || book->Groepen().Count() == 0) return false;
    model::TGroep& groep = *book->Groepen().Items(0);
    // Read as the grade sheet reads a group, each list only while empty.
    if (groep.Vakken().Count() == 0) groep.Vakken().Read();
    if (groep.Leden().Count() == 0) groep.Leden().Read();
    if (groep.Toetsen().Count() == 0) groep.Toetsen().Read();
    if (groep.Punten().Count() == 0) groep.Punten().Read();
    model::TBaseToets* toets = nullptr;
    for (model::TBaseToets* candidate : groep.Toetsen())
        if (candidate->ValueType() == model::vtNumerical &&
            candidate->PuntBron() == model::pbIngegeven) {
            toets = candidate;
            break;
        }
    if (!toets) return false;
    gradesheet::TIngavePuntenForm dialog(*toets, context.prompts);
    const bool ok = pictures::Render(dialog, context, "punten-ingave");
    dialog.Presenter().Cancel();
    return ok;
}

const pictures::Registration entryRegistration{{"punten-ingave"}, DrawPuntenIngave};

// The comment editor that the mark-entry grid opens, with a comment in it.
bool DrawTekstBewerken(pictures::Context& context) {
    gradesheet::TEditMemoForm dialog("Goed gewerkt, maar let op de eenheden bij oefening 3.");
    return pictures::Render(dialog, context, "tekst-bewerken");
}

const pictures::Registration memoRegistration{{"tekst-bewerken"}, DrawTekstBewerken};

}  // namespace

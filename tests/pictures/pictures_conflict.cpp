// The test-conflict window on the second of two conflicts, with a new code
// typed for the local column.

#include "app/windows/resolvetoetsconflictform.h"
#include "gradesheet/base/scriptedprompts.h"
#include "model/groep.h"
#include "model/toets.h"
#include "pictures.h"
#include "server/website/toetsconflict.h"

namespace {

// Builds a group with one subject and two entry tests, and pairs each test with a conflict that
// holds its remote description. The first conflict is marked not to synchronise and the second
// gets a new code. The list goes to the resolve window, which steps once to the next conflict
// before it is drawn, with its own scripted prompts.
bool DrawConflict(pictures::Context& context) {
    model::TGroep groep;
    model::TVak* vak = groep.Vakken().AddNew(false);
    vak->SetGroep(&groep);
    server::TToetsConflictList conflicts;
    const struct {
        const char* code;
        const char* local;
        const char* remote;
    } rows[] = {{"T1", "Breuken en procenten", "Herhalingstoets breuken"},
                {"H3", "Hoofdstuk 3: meetkunde", "Hoofdstuk 3: vlakke meetkunde"}};
    // Each row gives one test its code and local description, and gives its conflict the remote
    // description.
    for (const auto& row : rows) {
        auto* toets = new model::TIngaveToets();
        groep.Toetsen().Add(toets);
        toets->SetGroep(&groep);
        toets->SetVak(vak);
        toets->SetCode(row.code);
        toets->SetOmschrijving(row.local);
        auto* conflict = new server::TToetsConflict();
        conflict->SetToets(toets);
        conflict->SetRemoteDescription(row.remote);
        conflicts.Add(conflict);
    }
    // Index 0 is the T1 conflict and index 1 is H3, because they were added in the order of rows.
    conflicts.GetItems(0)->SetDoNotSynchronize(true);
    conflicts.GetItems(1)->SetNewCode("H3-oud");

    gradesheet::ScriptedPrompts prompts;
    app::TResolveToetsConflictForm window(prompts);
    window.SetConflicten(conflicts);
    // Next moves the window from the first conflict to the second, so the picture shows H3 with
    // its new code.
    window.Presenter().Next();
    // The picture only counts if the window asked no question while it was set up and drawn.
    return pictures::Render(window, context, "toets-conflict") && prompts.History().empty();
}

const pictures::Registration conflictRegistration{{"toets-conflict"}, DrawConflict};

}  // namespace

// The groups and pupils window on the demo group with the most pupils, the
// pupil card of one of them and the leave-group dialog.

#include <QDialog>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/pupils/editleerlingform.h"
#include "gradesheet/pupils/leerlingform.h"
#include "gradesheet/pupils/leerlinguitgroepform.h"
#include "gradesheet/pupils/showleerlingform.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "pictures.h"

namespace {

// Opens the pupils window and selects each group in turn to find the one with the most rows. It
// then selects that group's third row and draws the window. The member in that row fills the pupil
// card and, with the same group, the leave-group dialog.
bool DrawLeerlingen(pictures::Context& context) {
    gradesheet::LeerlingDialogs dialogs = gradesheet::DefaultLeerlingDialogs(context.prompts);
    // Printing a group is replaced by a no-op, so nothing is printed while the window is driven.
    dialogs.printGroep = [](model::TGroep&, bool) {};
    gradesheet::TLeerlingForm window(context.prompts, std::move(dialogs));
    gradesheet::LeerlingPresenter& presenter = window.Presenter();
    window.show();  // shows the first group
    // The group with the most pupils.
    model::TGroep* best = nullptr;
    // Starting at -1 means the first group becomes best even if it has no rows.
    int most = -1;
    for (model::TGroep* groep : presenter.Groepen()) {
        presenter.SelectGroep(groep);
        if (presenter.Rows().Count() > most) {
            best = groep;
            most = presenter.Rows().Count();
        }
    }
    presenter.SelectGroep(best);
    // A row is selected only when the group has more than two rows. Otherwise SelectedRow may be
    // null, and the check below makes the function return false.
    if (presenter.Rows().Count() > 2) presenter.SelectRow(presenter.Rows().Items(2));
    window.Refresh();
    bool ok = pictures::Render(window, context, "leerlingen");

    gradesheet::TDisplayLid* row = presenter.SelectedRow();
    // This early return discards the result of the first picture.
    if (!row || !row->Lid() || !best) return false;
    {
        gradesheet::TEditLeerlingForm card(context.prompts);
        card.SetLid(row->Lid());
        ok = pictures::Render(card, context, "leerling-fiche") && ok;
        card.Presenter().Cancel();
    }
    // The dialog gets the pupil and the group that the window shows, not a new selection.
    gradesheet::TLeerlingUitGroepForm uit(context.prompts);
    uit.Presenter().SetLeerling(row->Leerling());
    uit.Presenter().SetGroep(best);
    uit.Presenter().SetOpDatum(true);
    uit.Refresh();
    return pictures::Render(uit, context, "leerling-uit-groep") && ok;
}

const pictures::Registration pupilsRegistration{
    {"leerlingen", "leerling-fiche", "leerling-uit-groep"}, DrawLeerlingen};

}  // namespace

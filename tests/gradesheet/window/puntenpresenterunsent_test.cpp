// The grade-sheet window with the real column-dialog rules behind its edit
// action: a total that a column's new maximum reaches is unsent after the
// edit, saved once, and the close question names it.

#include <string>

#include "gradesheet/columns/ingavetoetspresenter.h"
#include "model/groep.h"
#include "model/punt.h"
#include "puntenpresenter_fixture.h"

namespace windowtest {
namespace {

using A = SheetAction;
using gradesheet::IngaveToetsPresenter;
using gradesheet::NieuwMaximumPresenter;
using gradesheet::TPuntenTeDoen;

TEST_F(PuntenPresenterTest, ANewMaximumMakesTheTotalsOverTheColumnUnsentAndClosingAsks) {
    settings.SetPersistence(model::pmRemote);
    int n = 0;
    // Each of the three choices for existing marks gets its own round, with a column, pupil and
    // total suffixed 1, 2 or 3, so no round reuses another's objects.
    for (const TPuntenTeDoen teDoen :
         {TPuntenTeDoen::Behouden, TPuntenTeDoen::Herberekenen, TPuntenTeDoen::Verwijderen}) {
        const std::string nr = std::to_string(++n);
        SCOPED_TRACE(nr);
        // Clearing the saves lets SavedAs count only this round's saves.
        saved.clear();
        model::TIngaveToets* kolom = Dated("K" + nr, 2024, 10, n);
        AddPunt(AddLeerling("Aerts" + nr), kolom, "12")->SetObjectState(opf::posClean);
        model::TBerekenToets* tot = Rapport("TOT" + nr, "K" + nr);
        tot->SetOmschrijving("Totaal " + nr);
        // The total starts sent and clean, so an unsent flag or an update save afterwards can only
        // come from the edit.
        tot->SetDoorgestuurd(true);
        tot->SetObjectState(opf::posClean);
        // The edit action runs this instead of a dialog: it sets a maximum of 40 with this round's
        // choice and accepts through the scripted prompts.
        dialogs.editIngaveToets = [&](model::TIngaveToets& toets) {
            IngaveToetsPresenter dialog(&toets);
            NieuwMaximumPresenter nieuw = dialog.NieuwMaximum();
            nieuw.nieuwMaximum = 40;
            nieuw.teDoen = teDoen;
            dialog.MaximumGewijzigd(nieuw);
            return dialog.Accept(prompts);
        };
        PuntenPresenter& f = Show();
        f.SelectToets(kolom);
        f.Execute(A::EditToets);

        EXPECT_FALSE(tot->Doorgestuurd());
        EXPECT_EQ(SavedAs("TBerekenToets", opf::posUpdate), 1) << "saved once";
        // Answering before CloseQuery keeps the window open, so CloseQuery returns false.
        prompts.AnswerChoose(1);  // "Venster nog niet sluiten."
        EXPECT_FALSE(f.CloseQuery());
        EXPECT_EQ(prompts.History().back().text,
                  "Er zijn nog totalen die niet zijn doorgestuurd:\nTotaal " + nr + " (TOT" + nr +
                      ")\nWilt U het venster sluiten zonder deze gewijzigde totalen door te "
                      "sturen?");
        // The flag is set back and the presenter dropped, so the next round's close question names
        // only its own total.
        tot->SetDoorgestuurd(true);
        presenter.reset();
    }
}

}  // namespace
}  // namespace windowtest

// The grade sheet on two computers: before a window opened from the sheet
// plans or sends, the columns (and the marks) it works from are read afresh
// from the website, and columns deleted on the other computer leave the sheet.

#include <algorithm>
#include <string>
#include <vector>

#include "gradesheet/base/prompts.h"
#include "gradesheet/base/statusform.h"
#include "gradesheet/window/groepdetails.h"
#include "gradesheet/window/puntenpresenter.h"
#include "model/berekentoets.h"
#include "model/freshread.h"
#include "model/gonerecords.h"
#include "model/punt.h"
#include "model/scorelon.h"
#include "model/toets.h"

namespace gradesheet {

namespace {

/// The column and, for a calculated one, the columns of its group and
/// subject that its formula uses: the marks it shows and sends.
std::vector<model::TBaseToets*> PuntenKolommen(model::TBaseToets& toets) {
    std::vector<model::TBaseToets*> kolommen{&toets};
    auto* bereken = dynamic_cast<model::TBerekenToets*>(&toets);
    if (bereken && toets.Groep())
        for (model::TBaseToets* other : toets.Groep()->Toetsen())
            if (other != &toets && other->Vak() == toets.Vak() && !other->Deleted() &&
                bereken->UsesToets(*other))
                kolommen.push_back(other);
    return kolommen;
}

std::string Kolom(const model::TBaseToets& toets) {
    return toets.Code() + " \"" + toets.Omschrijving() + "\"";
}

}  // namespace

bool PuntenPresenter::ReadAfresh(model::TBaseToets* toets, bool punten) {
    model::TGroep* groep = groep_;
    if (!groep || !model::RemoteMode()) return true;
    std::vector<model::TBaseToets*> gone;
    {
        ProcessingScope busy("Gegevens van de website ophalen");
        gone = model::ReadToetsenAfresh(*groep);
        // A column the other computer made brings its sources along.
        ReadGroepDetails(*groep);
        const auto isGone = [&gone](model::TBaseToets* kolom) {
            return std::find(gone.begin(), gone.end(), kolom) != gone.end();
        };
        if (punten && toets && !isGone(toets))
            for (model::TBaseToets* kolom : PuntenKolommen(*toets))
                if (!isGone(kolom)) model::ReadPuntenAfresh(*kolom);
        DropDeletedPunten(*groep);
    }
    const bool kept = std::find(gone.begin(), gone.end(), toets) == gone.end();
    LetGo(gone);
    // Columns the other computer made or changed show as the website holds them.
    FillVakToetsen();
    Rebuild(kept ? toets : nullptr);
    return kept;
}

void PuntenPresenter::LetGo(const std::vector<model::TBaseToets*>& gone) {
    if (gone.empty() || !groep_) return;
    model::TGroep& groep = *groep_;
    std::string names;
    for (model::TBaseToets* toets : gone) {
        names += "\n" + Kolom(*toets);
        // Told here, with what the sheet does with it.
        model::TakeGone(*toets);
        // Its marks went with it on the website, or stay there without it:
        // either way the sheet has nothing more to show or send of them.
        for (model::TBasePunt* punt : groep.Punten())
            if (punt->Toets() == toets) punt->SetObjectState(opf::posDeleted);
        vakToetsen_.Remove(toets);
    }
    DropDeletedPunten(groep);
    for (model::TBaseToets* toets : gone) {
        toets->SetObjectState(opf::posDeleted);
        groep.Toetsen().Remove(toets);
    }
    Rebuild(selected_);
    prompts_.Message(MessageKind::Information,
                     gone.size() == 1
                         ? "Deze kolom staat niet meer op de website: ze werd op een andere "
                           "computer verwijderd en verdwijnt van het puntenblad." +
                               names
                         : "Deze kolommen staan niet meer op de website: ze werden op een andere "
                           "computer verwijderd en verdwijnen van het puntenblad." +
                               names);
}

}  // namespace gradesheet

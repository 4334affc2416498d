// The grade sheet on two computers: before a window opened from the sheet
// plans or shows what it will write, the group is read afresh from the
// website (model/freshread.h), and what another computer deleted leaves the
// sheet, told once.

#include <exception>
#include <string>
#include <vector>

#include "gradesheet/base/guard.h"
#include "gradesheet/base/prompts.h"
#include "gradesheet/base/statusform.h"
#include "gradesheet/window/groepdetails.h"
#include "gradesheet/window/puntenpresenter.h"
#include "model/berekentoets.h"
#include "model/freshread.h"
#include "model/gonenotes.h"
#include "model/gonerecords.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "opf/log.h"
#include "server/website/websitewords.h"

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

}  // namespace

bool PuntenPresenter::ReadAfresh(model::TBaseToets* toets, bool punten) {
    model::TGroep* groep = groep_;
    if (!groep || !model::FreshReadOffered()) return true;
    // Whatever is let go below, the sheet forgets it at once (it watches
    // the group, the subject and the selected column): only what it still
    // points at is used afterwards.
    const bool toetsSelected = toets && toets == selected_;
    const std::string naam = groep->Omschrijving();
    model::TGoneRecords gone;
    bool read = false;
    try {
        ProcessingScope busy("Gegevens van groep \"" + naam + "\" van de website ophalen");
        gone = model::ReadGroepAfresh(
            *groep, punten && toets ? PuntenKolommen(*toets) : std::vector<model::TBaseToets*>{});
        read = true;
    } catch (const std::exception& e) {
        opf::LogError("Reading the group \"" + naam + "\" afresh failed: " + e.what());
        prompts_.Message(MessageKind::Error,
                         "Het venster werd niet geopend: de gegevens van de groep \"" + naam +
                             "\" konden niet opnieuw van de website gelezen worden:\n" +
                             server::WhyNotRead(e));
    }
    ShowAfresh();
    TellGone(prompts_, gone);
    return read && groep_ && (!toetsSelected || selected_);
}

void PuntenPresenter::ShowAfresh() {
    if (!groep_) {
        Changed();
        return;
    }
    // Memberships, subjects and columns as the website holds them now.
    FillDisplayLeden(groep_->Leden(), rows_);
    if (!vak_ && !groep_->Vakken().Empty()) {
        SelectVak(groep_->Vakken().Items(0));
        return;
    }
    FillVakToetsen();
    Rebuild(selected_);
}

void PuntenPresenter::LetGo(model::TBaseToets& toets, bool tell) {
    model::TScorelon* book = model::GetScorelon();
    if (!book) return;
    model::TGoneRecords gone;
    // A save that found it gone noted it: the sheet tells it here.
    model::TakeGone(toets);
    model::LetGoToets(*book, toets, gone);
    Rebuild(selected_);
    if (tell) TellGone(prompts_, gone);
}

void PuntenPresenter::LetGoNotedToetsen() {
    model::TScorelon* book = model::GetScorelon();
    if (!book || !groep_) return;
    std::vector<model::TBaseToets*> noted;
    for (model::TBaseToets* toets : groep_->Toetsen())
        if (toets->ObjectState() == opf::posDeleted && model::TakeGone(*toets))
            noted.push_back(toets);
    if (noted.empty()) return;
    model::TGoneRecords gone;
    for (model::TBaseToets* toets : noted) model::LetGoToets(*book, *toets, gone);
    FillVakToetsen();
    Rebuild(selected_);
    TellGone(prompts_, gone);
}

}  // namespace gradesheet

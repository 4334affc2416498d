/*
 * Holds the leave-group choice without widgets: the setters turn the pupil and the group into
 * display texts, and Check refuses stopping on a date when no date is given.
 */
#include "gradesheet/pupils/leerlinguitgroeppresenter.h"

#include <string>

#include "model/groep.h"
#include "model/leerling.h"

namespace gradesheet {

LeerlingUitGroepPresenter::LeerlingUitGroepPresenter() : datum_(opf::Today()) {}

void LeerlingUitGroepPresenter::SetLeerling(const model::TLeerling* leerling) {
    leerlingText_ =
        leerling ? "Leerling " + leerling->Naam() + " " + leerling->Voornaam() : std::string();
}

void LeerlingUitGroepPresenter::SetGroep(const model::TGroep* groep) {
    groepText_ = groep ? "Groep " + groep->Omschrijving() : std::string();
}

std::string LeerlingUitGroepPresenter::Check() const {
    // Leaving completely needs no date, so an empty date matters only when opDatum_ is set.
    if (opDatum_ && datum_.IsEmpty()) return "Geef de datum waarop de leerling de groep verlaat.";
    return {};
}

}  // namespace gradesheet

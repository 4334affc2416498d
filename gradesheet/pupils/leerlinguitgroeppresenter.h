#pragma once

// The rules of the leave-group dialog ("Leerling uit groep") without
// widgets: whether a pupil leaves a group completely or stops on a date.

#include <string>

#include "gradesheet/pupils/leerlingdialogs.h"
#include "opf/datetime.h"

namespace gradesheet {

class LeerlingUitGroepPresenter {
public:
    /// Completely out of the group; the date is today.
    LeerlingUitGroepPresenter();

    /// "Leerling <Naam> <Voornaam>" (empty without pupil).
    void SetLeerling(const model::TLeerling* leerling);
    const std::string& LeerlingText() const { return leerlingText_; }
    /// "Groep <Omschrijving>" (empty without group).
    void SetGroep(const model::TGroep* groep);
    const std::string& GroepText() const { return groepText_; }

    opf::DateTime Datum() const { return datum_; }
    void SetDatum(opf::DateTime datum) { datum_ = datum; }
    /// Stop on the date (true) or leave completely (false).
    bool OpDatum() const { return opDatum_; }
    void SetOpDatum(bool opDatum) { opDatum_ = opDatum; }
    /// The date is asked only when stopping on a date.
    bool DatumEnabled() const { return opDatum_; }

    /// Why OK cannot be accepted (stopping on no date), or empty.
    std::string Check() const;
    UitGroepKeuze Keuze() const { return {opDatum_, datum_}; }

private:
    std::string leerlingText_;
    std::string groepText_;
    opf::DateTime datum_;
    bool opDatum_ = false;
};

}  // namespace gradesheet

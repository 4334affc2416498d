#pragma once

// Display rows of a group and of a test column: their texts as the windows
// and the print module show them. Never saved.

#include <string>

#include "model/baseopf.h"
#include "model/groep.h"
#include "model/toets.h"

namespace gradesheet {

/// One group; observes nothing, so the group must outlive the row.
class TDisplayGroep : public model::TBaseObject {
    OPF_CLASS(TDisplayGroep)
public:
    explicit TDisplayGroep(model::TGroep* groep = nullptr) : groep_(groep) {}
    model::TGroep* Groep() const { return groep_; }
    /// Index 0: the group's description; empty otherwise or without group.
    std::string GetText(int index) const;
    std::string Omschrijving() const { return GetText(0); }

private:
    model::TGroep* groep_;
};

/// One test column; observes nothing, so the column must outlive the row.
class TDisplayToets : public model::TBaseObject {
    OPF_CLASS(TDisplayToets)
public:
    explicit TDisplayToets(model::TBaseToets* toets = nullptr) : toets_(toets) {}
    model::TBaseToets* Toets() const { return toets_; }

    /// The texts by index: 0 Groep, 1 Code, 2 Omschrijving, 3 Competenties,
    /// 4 Datum, 5 Maximum, 6 Gewenst, 7 Beoordeling, 8
    /// BeoordelingOmschrijving, 9 Vak. Empty without column or for another
    /// index.
    std::string GetText(int index) const;
    std::string Groep() const { return GetText(0); }
    std::string Code() const { return GetText(1); }
    std::string Omschrijving() const { return GetText(2); }
    /// "Competenties: " with the line breaks made spaces (entered column),
    /// "Formule: " with the formula (calculated column).
    std::string Competenties() const { return GetText(3); }
    std::string Datum() const { return GetText(4); }
    std::string Maximum() const { return GetText(5); }
    /// "Gewenste score: " with the desired mark (empty number for 0), for an
    /// entered column only.
    std::string Gewenst() const { return GetText(6); }
    std::string Beoordeling() const { return GetText(7); }
    std::string BeoordelingOmschrijving() const { return GetText(8); }
    std::string Vak() const { return GetText(9); }

private:
    model::TBaseToets* toets_;
};

}  // namespace gradesheet

#pragma once

// The rows the report templates print: one pupil's mark in one column, one
// pupil's marks in up to 15 columns, and the header record of the printed
// columns. Every property is a text, printed as it stands. Never saved.
//
// Marks are looked up, never made: a pupil without a mark in a column prints
// empty. A calculated column's mark is computed for the print when the pupil
// has no mark object yet, as the grade sheet shows it.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/baseopf.h"
#include "model/lid.h"
#include "model/toets.h"
#include "opf/fixed.h"

namespace gradesheet {

/// The most columns one multi-column page set holds.
inline constexpr int kMaxPrintKolommen = 15;

/// A numeric mark for print: "##0" for 0 decimals, "#0.0" for 1 and "#0.00"
/// for 2 or more, rounded half away from zero on the fixed-point value, with
/// the user's decimal separator.
std::string FormatPrintPunt(opf::Fixed value, int decimals);

/// The sort keys of a membership as the print rows give them:
/// SortKlasNummer is the class followed by the class number in three digits,
/// SortNaam the MakeSortKey of the lower-cased surname and first name.
std::string PrintSortKlasNummer(const model::TLid& lid);
std::string PrintSortNaam(const model::TLid& lid);

/// One pupil's mark in one column. The membership and the column must
/// outlive the row, and the mark not change while the row is read.
class TDisplayPrintPunt : public model::TBaseObject {
    OPF_CLASS(TDisplayPrintPunt)
public:
    explicit TDisplayPrintPunt(model::TLid* lid = nullptr, model::TBaseToets* toets = nullptr,
                               int decimals = 2)
        : lid_(lid), toets_(toets), decimals_(decimals) {}

    model::TLid* Lid() const { return lid_; }
    model::TBaseToets* Toets() const { return toets_; }
    int Decimals() const { return decimals_; }

    /// The texts by index: 0 Naam, 1 Voornaam, 2 KlasCode, 3 KlasNummer,
    /// 4 Beoordeling, 5 Afwezigheidscode, 6 Commentaar, 7 Geboortedatum,
    /// 8 Stamboeknummer, 9 SortKlasNummer, 10 SortNaam. Empty for another
    /// index, or without membership or pupil.
    std::string GetText(int index) const;
    template <int I>
    std::string Text() const {
        return GetText(I);
    }

private:
    model::TLid* lid_;
    model::TBaseToets* toets_;
    int decimals_;
    // The mark's texts (Beoordeling, Afwezigheidscode, Commentaar), looked
    // up on the first question: a print's rows live for that print only.
    mutable std::optional<std::array<std::string, 3>> markTexts_;
};

/// One pupil's marks in up to 15 columns (slots 1 to 15; slots beyond the
/// columns given stay empty). The membership and the columns must outlive
/// the row.
class TDisplayPrintPunten : public model::TBaseObject {
    OPF_CLASS(TDisplayPrintPunten)
public:
    explicit TDisplayPrintPunten(model::TLid* lid = nullptr,
                                 std::vector<model::TBaseToets*> toetsen = {}, int decimals = 2);

    model::TLid* Lid() const { return lid_; }

    /// The texts by index: 0 Naam, 1 Voornaam, 2 KlasCode, 3 KlasNummer,
    /// 4 Geboortedatum, 5 Stamboeknummer, 11 to 25 Beoordeling1 to
    /// Beoordeling15, 26 SortKlasNummer, 27 SortNaam. A pupil who has left
    /// the group (end date before now) is printed as "(surname first name)"
    /// with "\r\nuit klas op dd/mm/yyyy" as first name; a class number
    /// below 10 gets one leading blank. Empty for another index.
    std::string GetText(int index) const;
    /// The mark in slot 1 to 15: empty for an empty slot or a missing mark,
    /// the absence code for a mark without value, else the value's text.
    /// "Ongeldig veld" for a slot outside 1 to 15.
    std::string Beoordeling(int slot) const;
    template <int I>
    std::string Text() const {
        return GetText(I);
    }

private:
    model::TLid* lid_;
    std::array<model::TBaseToets*, kMaxPrintKolommen> toetsen_{};
    int decimals_;
};

/// The header record of a multi-column print: per column N (1 to 15) the
/// texts CodeN, DatumN, OmschrijvingN, MaximumN, GenormeerdN and AverageN
/// (indexes 6(N-1)+1 to 6(N-1)+6), and Groep (101) and Vak (102) from the
/// first column. The columns must outlive the record. Only numbers print
/// under a column: a letter or symbol column has an empty maximum, and a
/// column without numeric marks an empty average (never 0,0).
class TDisplayPrintToetsheader : public model::TBaseObject {
    OPF_CLASS(TDisplayPrintToetsheader)
public:
    explicit TDisplayPrintToetsheader(std::vector<model::TBaseToets*> toetsen = {})
        : toetsen_(std::move(toetsen)) {}

    const std::vector<model::TBaseToets*>& Toetsen() const { return toetsen_; }

    /// The texts by index as above; empty beyond the columns given.
    std::string GetText(int index) const;
    template <int I>
    std::string Text() const {
        return GetText(I);
    }

private:
    std::vector<model::TBaseToets*> toetsen_;
};

}  // namespace gradesheet

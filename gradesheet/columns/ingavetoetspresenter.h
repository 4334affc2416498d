#pragma once

// The rules of the entered-column dialog and of its new-maximum dialog,
// without widgets: the caption, the undo snapshot, what the new maximum may
// be, what happens to the marks present when the maximum changes, and what
// is saved in which order on OK.

#include <memory>
#include <string>
#include <vector>

#include "model/gonenotes.h"
#include "model/ingavetoets.h"
#include "model/undo/toetsmemento.h"
#include "opf/fixed.h"

namespace gradesheet {

class Prompts;

/// What happens to the marks present when the maximum changes; the values
/// are the item indexes of the new-maximum dialog.
enum class TPuntenTeDoen { Behouden = 0, Herberekenen = 1, Verwijderen = 2 };

/// The item texts of the new-maximum dialog, in index order.
std::vector<std::string> PuntenTeDoenItems();

/// The highest numeric mark of the column among the marks of its group that
/// are not marked for deletion; 0 when there is none or without group.
opf::Fixed HoogstePunt(const model::TIngaveToets& toets);

/// A numeric mark on a new maximum: value x new / old, computed on the exact
/// four-decimal counts and rounded once to four decimals, halves to even
/// (15 of 20 is 7.5 of 10). Throws opf::EZeroDivide when `oudMaximum` is 0.
opf::Fixed HerberekenPunt(opf::Fixed value, opf::Fixed nieuwMaximum, opf::Fixed oudMaximum);

/// The values of the new-maximum dialog and its OK rule.
class NieuwMaximumPresenter {
public:
    /// The lowest and the usual highest value of the field.
    static constexpr int kMinimum = 0;
    static constexpr int kMaximum = model::TBaseToets::kMaxMaximum;

    /// huidigMaximum: the column dialog's present maximum (the field's first
    /// value); hoogstePunt: the highest mark present; oudMaximum: the
    /// maximum the column had when its dialog opened (the base of a
    /// recalculation).
    NieuwMaximumPresenter(opf::Fixed huidigMaximum, opf::Fixed hoogstePunt, opf::Fixed oudMaximum);

    /// The field's highest value: 900, or the present maximum when that is
    /// higher, so a present maximum is never cut down by the field.
    double VeldMaximum() const;

    /// OK: false (with the message, the dialog stays open) when the marks
    /// are kept and some mark is above the new maximum, or when they are to
    /// be recalculated from an old maximum of 0; true otherwise.
    bool Accept(Prompts& prompts) const;

    opf::Fixed HoogstePunt() const { return hoogstePunt_; }
    opf::Fixed OudMaximum() const { return oudMaximum_; }

    /// The typed value (as the field shows it) and the chosen treatment.
    double nieuwMaximum = 0;
    TPuntenTeDoen teDoen = TPuntenTeDoen::Behouden;

private:
    opf::Fixed huidigMaximum_;
    opf::Fixed hoogstePunt_;
    opf::Fixed oudMaximum_;
};

/// The column dialog's state and rules. The column's edits go straight into
/// the column (through the dialog's bindings); Cancel undoes them.
class IngaveToetsPresenter {
public:
    IngaveToetsPresenter() = default;
    explicit IngaveToetsPresenter(model::TIngaveToets* toets) { SetToets(toets); }

    /// Takes the undo snapshot and remembers the maximum as the old one;
    /// nothing when the column is the one already set.
    void SetToets(model::TIngaveToets* toets);
    model::TIngaveToets* Toets() const { return toets_; }

    /// "Nieuwe beoordeling" for a column not yet saved (posCreate), else
    /// "Beoordeling "<code>" bewerken".
    std::string Caption() const;

    /// The new-maximum dialog's values for the column as it stands.
    NieuwMaximumPresenter NieuwMaximum() const;
    /// After the new-maximum dialog's OK: remembers the new maximum (rounded
    /// to four decimals, halves to even) and the treatment, and sets the
    /// column's maximum at once. A second change replaces both; the old
    /// maximum stays the one of the opened column.
    void MaximumGewijzigd(const NieuwMaximumPresenter& presenter);

    /// OK. Answers false, saving nothing, when the column is not valid (its
    /// error texts in one message), when kept marks lie above the new maximum
    /// ("Er is een punt bij dat groter is dan het nieuwe maximum") or when
    /// marks are to be recalculated from an old maximum of 0. Otherwise saves
    /// the column ("SaveToets") and then the marks the treatment changed
    /// ("SavePunt", each at once: recalculated values, or cleared values with
    /// "Punten verwijderen") and answers true. Only numeric values are
    /// recalculated. Errors while saving pass to the caller.
    ///
    /// The dialog stays open while another computer saves: with a new
    /// maximum the column and its marks are read afresh first (busy window),
    /// so the marks are treated as the website holds them now (a failed read
    /// saves nothing and says why; a column gone there is not saved, Gone()).
    /// A new column whose code another computer took in the subject
    /// meanwhile is refused as the code check refuses it, once the group's
    /// columns were read afresh.
    bool Accept(Prompts& prompts);
    /// Cancel: restores the column from its snapshot (not a column found gone).
    void Cancel();

    bool Accepted() const { return accepted_; }
    /// Whether OK found the column deleted on the website (it is posDeleted).
    bool Gone() const { return gone_; }
    bool MaximumChanged() const { return maximumChanged_; }
    opf::Fixed OudMaximum() const { return oudMaximum_; }
    opf::Fixed NieuwMaximumWaarde() const { return nieuwMaximum_; }
    TPuntenTeDoen TeDoen() const { return teDoen_; }

private:
    /// The marks of the column in its group, those marked for deletion left out.
    std::vector<model::TBasePunt*> Punten() const;
    /// Reads the column and its marks afresh before a new maximum treats
    /// them, the old maximum becoming the one the website holds; false
    /// (told) when the read failed or found the column gone.
    bool ReadPuntenAfresh(Prompts& prompts);

    /// While the dialog is open, no record found gone is let go: the sheet
    /// behind it (and a formula list) still show the group's columns.
    model::TGoneNotesHeld goneHeld_;
    model::TIngaveToets* toets_ = nullptr;
    std::unique_ptr<model::TBaseToetsMemento> memento_;
    /// The column's object state when it was set: Cancel puts it back, so a
    /// column edited and cancelled waits for no save.
    opf::TPerObjectState state_ = opf::posEmpty;
    bool accepted_ = false;
    bool gone_ = false;
    bool maximumChanged_ = false;
    opf::Fixed oudMaximum_;
    opf::Fixed nieuwMaximum_;
    TPuntenTeDoen teDoen_ = TPuntenTeDoen::Behouden;
};

}  // namespace gradesheet

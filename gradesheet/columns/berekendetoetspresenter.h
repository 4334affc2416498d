#pragma once

// The rules of the calculated-column dialog, without widgets: the caption,
// the formula as a list of weighted terms that is written back into the
// column, the columns on offer for a new term, OK with its checks and save,
// and Cancel with its undo.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gradesheet/columns/formulalist.h"
#include "model/gonenotes.h"
#include "opf/fixed.h"
#include "opf/object.h"
#include "opf/observer.h"

namespace model {
class TBaseToets;
class TBaseToetsList;
class TBaseToetsMemento;
class TBerekenToets;
}  // namespace model

namespace gradesheet {

class Prompts;

/// The caption of the dialog for a new column.
inline constexpr const char* kNieuwBerekendTotaal = "Nieuw berekend totaal";

/// The calculated-column dialog's presenter. The dialog edits the column
/// directly; Cancel puts back the snapshot taken when the column was set.
///
/// The formula: while the terms are unchanged the column keeps its formula
/// text as it stood, so a formula that the weighted-sum form cannot express
/// (or that names an unknown code) survives OK. Every change of the terms
/// (adding, deleting, a weight) writes the terms' formula text into the
/// column at once.
class BerekendeToetsPresenter : private opf::Observer {
public:
    /// Chooses columns among the candidates (the picker); nothing when
    /// cancelled.
    using PickColumns = std::function<std::optional<std::vector<model::TBaseToets*>>(
        const std::vector<model::TBaseToets*>& candidates)>;

    explicit BerekendeToetsPresenter(Prompts& prompts);
    ~BerekendeToetsPresenter() override;
    BerekendeToetsPresenter(const BerekendeToetsPresenter&) = delete;
    BerekendeToetsPresenter& operator=(const BerekendeToetsPresenter&) = delete;

    /// Sets the column (not owned; nothing when unchanged) and the sheet's
    /// columns the terms may come from (not owned, may be nullptr). Takes the
    /// snapshot and reads the formula into terms. A formula that is not a
    /// weighted sum is kept and the teacher is told so (Information); a code
    /// that names no column of the subject shows that error (Error) and the
    /// terms read before it stay. Neither changes the column.
    void SetToets(model::TBerekenToets* toets, const model::TBaseToetsList* toetsen);
    model::TBerekenToets* Toets() const { return toets_; }

    /// "Nieuw berekend totaal" for a column not yet on the website, else
    /// "Berekend totaal "<code>" bewerken".
    std::string Caption() const;
    /// Whether the period labels show: the column has a report period.
    bool ShowsPeriode() const;

    TDisplayFormuleList& Formule() { return list_; }
    const TDisplayFormuleList& Formule() const { return list_; }
    /// True while the column's formula text is kept as it stood (the terms
    /// were not changed and do not say the same as the text).
    bool KeepsFormule() const { return keeps_; }
    /// What the dialog shows above the terms while the formula is kept;
    /// empty otherwise.
    std::string Notice() const;

    /// The columns a new term may name, in the sheet's order: not the edited
    /// column, the same subject, numeric, not already a term, and, for a
    /// calculated column, not using the edited column in its formula,
    /// directly or through other calculated columns (formulas that use each
    /// other in a cycle end the search).
    std::vector<model::TBaseToets*> Candidates() const;
    /// Appends a term of weight 1 per column, in the order given, with one
    /// notification. Columns that are not candidates are left out.
    void AddToetsen(const std::vector<model::TBaseToets*>& chosen);
    /// Asks `pick` to choose among the candidates and adds what it chose;
    /// answers whether anything was added.
    bool AddFromPicker(const PickColumns& pick);
    /// Removes the term at the index (nothing outside the list).
    void DeleteItem(int index);

    /// The weight of the term as the grid offers it for editing.
    std::string WeightText(int index) const;
    /// A typed weight: trimmed, read as a whole number from 0 to 999; 1 for
    /// anything else, except a number with a decimal separator ("1,5",
    /// "1.5"): weights are whole numbers, so such a text is refused, the
    /// weight stays as it was and the answer is the Dutch sentence that says
    /// so. Empty when the weight was taken.
    std::string SetWeight(int index, std::string_view text);

    /// OK: writes the terms' formula (unless kept), lets the column check
    /// itself; valid: clears its sent flag, saves it ("SaveToets") and
    /// answers true. When its formula or maximum differs from when it was
    /// set, the totals over it compute other marks too: those still sent
    /// become unsent and are saved (UnsendDependentTotals; a failure there is
    /// a Warning, the column stays saved). Not valid: shows the texts in one
    /// Error message and answers false, saving nothing. Errors while saving
    /// the column pass to the caller.
    bool Accept();
    /// Cancel: puts the column back as it was when it was set, its state
    /// too: a column that had nothing to save has nothing to save after a
    /// cancelled dialog, whatever was typed meanwhile; one that had stays so.
    void Cancel();

private:
    void ObjectNotify(const opf::Notification& notification) override;
    void WriteFormule();

    /// While the dialog is open, no record found gone is let go: the sheet
    /// behind it (and a formula list) still show the group's columns.
    model::TGoneNotesHeld goneHeld_;
    Prompts& prompts_;
    model::TBerekenToets* toets_ = nullptr;
    const model::TBaseToetsList* toetsen_ = nullptr;
    std::unique_ptr<model::TBaseToetsMemento> memento_;
    opf::TPerObjectState state_ = opf::posEmpty;
    /// The formula and maximum when the column was set.
    std::string formuleBij_;
    opf::Fixed maximumBij_;
    TDisplayFormuleList list_;
    bool loading_ = false;
    bool keeps_ = false;
    bool unknownCode_ = false;
};

}  // namespace gradesheet

#pragma once

// The rules of the mark-entry dialog, without widgets: which pupils get a
// row, the heading texts, the default value for empty marks, recalculating
// a calculated mark, the comment, and what OK saves and Cancel restores.

#include <functional>
#include <memory>
#include <string>

#include "gradesheet/entry/mediatoringavepuntenpresenter.h"
#include "gradesheet/sheet/displaypunteningave.h"
#include "model/modelfwd.h"
#include "opf/datetime.h"

namespace model {
class TLid;
}

namespace gradesheet {

class Prompts;

/// The mark-entry dialog's state for one column of the current grade book.
///
/// On creation it makes one row per pupil who was a member of the column's
/// group on the column's date (start and end dates inclusive, zero dates
/// open; hidden and deleted memberships left out), in the grade book's pupil
/// order, each with the pupil's mark and its undo snapshot; a numeric column
/// also gets the summary. The marks stay in the grade book; the rows, the
/// summary and the grid rules are owned here. The teacher is asked and told
/// things only through the Prompts given.
class IngavePuntenPresenter {
public:
    IngavePuntenPresenter(model::TBaseToets& toets, Prompts& prompts);
    ~IngavePuntenPresenter();
    IngavePuntenPresenter(const IngavePuntenPresenter&) = delete;
    IngavePuntenPresenter& operator=(const IngavePuntenPresenter&) = delete;

    /// Whether the membership gets a row for a column of that date.
    static bool WasLidOp(const model::TLid& lid, opf::DateTime datum);

    model::TBaseToets& Toets() const { return toets_; }
    /// "Ingave beoordeling".
    static std::string Caption();
    /// "Ingave beoordeling voor: <date>, <code>, <description>" for an
    /// entered column, "Aanpassing beoordeling voor: ..." for a calculated one.
    std::string Heading() const;
    /// "Type beoordeling: %s" or "Formule: %s".
    std::string TypeLine() const;
    /// "Maximum: %.1f  Gewenst: %.1f" or "Maximum: %.1f".
    std::string PuntenLine() const;
    /// "Competenties: %s" on one line; empty for a calculated column.
    std::string CompetentiesLine() const;
    /// The recalculate button is there for a calculated column only.
    bool ShowsHerberekenen() const;
    /// Average and median are shown for a numeric column only.
    bool ShowsSummary() const { return summary_ != nullptr; }
    /// The summary figures as the user reads them (two decimals at most).
    std::string GemiddeldeText() const;
    std::string MediaanText() const;
    /// The grade book's row height (pixels), 0 when none is set.
    int RowHeight() const;

    TDisplayPuntenIngaveList& Rows() { return rows_; }
    TDisplayPuntenIngaveGemiddelde* Summary() const { return summary_.get(); }
    MediatorIngavePuntenPresenter& Grid() { return grid_; }

    /// Editing done in a cell: validates the pending edit; a refused mark is
    /// shown as an error. Answers whether the edit was taken.
    bool EditingDone();

    /// "&Standaard": asks a value for the empty marks; a value from 0 to the
    /// maximum fills every row without value (absent rows keep their code),
    /// anything else (also text that is no number) gets "Standaardwaarde moet
    /// tussen %f en %f liggen..." and changes nothing.
    void Standaard();
    /// Whether the row's mark is a calculated mark entered by hand.
    bool CanHerberekenen(int row) const;
    /// Lets the formula compute the row's mark again (flag off, recompute).
    void Herberekenen(int row);
    /// Edits the row's comment with `editor` (answers false on Cancel);
    /// the text is stored only when confirmed.
    void EditOpmerking(int row, const std::function<bool(std::string&)>& editor);
    /// Pasting into the grid sets the selected row's comment.
    void Paste(int row, const std::string& text);

    /// Whether any row's mark is new, changed or to be deleted.
    bool HasChanges() const;
    /// OK: the open cell is validated first (a refused mark is told and
    /// nothing is saved; answers false). With changes, saves the changed marks ("SavePunt" in
    /// remote mode) and answers true; without changes saves nothing and answers false. A failed
    /// save shows the error and answers false; the marks saved so far stay saved (a later Cancel no
    /// longer undoes them) and the others keep their edits, so OK can be tried again. A mark whose
    /// POST got no usable reply may be on the website all the same: the error says so, and OK
    /// looks for it before it sends it again. When the failure came because the column was
    /// deleted on the website meanwhile (read afresh; not after a request the website did not
    /// answer in time, which the read would wait for as long again), no retry can help: nothing
    /// is told here, Gone answers true and the column is left posDeleted for the sheet to let
    /// go. Nor when the grade book was deleted on the website: "De punten zijn niet bewaard." is
    /// told with the reason, and ScorelonGone answers true.
    bool Accept();
    /// Cancel, Escape and the window's close box: every row's mark gets
    /// back what it had when the dialog opened; marks the dialog made are
    /// taken out of the grade book again.
    void Cancel();
    /// Whether marks were saved.
    bool Saved() const { return saved_; }
    /// Whether the column turned out to be gone from the website at OK.
    bool Gone() const { return gone_; }
    /// Whether the grade book turned out to be gone from the website at OK.
    bool ScorelonGone() const { return scorelonGone_; }

private:
    void MakeRows();
    bool ColumnGone();
    /// Takes the marks the rows made and that hold nothing saved out of the
    /// group's and the grade book's mark lists (and frees them).
    void DropUnsavedPunten();

    model::TBaseToets& toets_;
    Prompts& prompts_;
    TDisplayPuntenIngaveList rows_{true};
    std::unique_ptr<TDisplayPuntenIngaveGemiddelde> summary_;
    MediatorIngavePuntenPresenter grid_;
    bool saved_ = false;
    bool gone_ = false;
    bool scorelonGone_ = false;
};

}  // namespace gradesheet

#pragma once

// The mark-entry rows: one pupil's mark in one column as the mark-entry grid
// edits it, and the running summary (sum, average, median) of a column's
// marks.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/baseopf.h"
#include "model/modelfwd.h"
#include "model/punt.h"
#include "opf/fixed.h"
#include "opf/objectlist.h"

namespace gradesheet {

/// One row of the mark-entry grid: a pupil (through its membership), the
/// column and the pupil's mark in it. The mark is looked up by the caller and
/// may be absent; a setter that needs one makes it ("making sure a mark
/// exists": a new mark in the current grade book's marks, added to the
/// column's group's marks).
///
/// Ownership: the row owns only the undo snapshot of its mark. The column,
/// membership, pupil and mark belong to the grade book; the row watches them
/// and forgets any that is freed. A change of the mark (also one made
/// elsewhere, as a recalculation) makes the row notify its observers; every
/// setter notifies once.
class TDisplayPuntenIngave : public model::TBaseObject {
    OPF_CLASS(TDisplayPuntenIngave)
public:
    TDisplayPuntenIngave();
    /// The membership also gives the pupil; the mark gets its snapshot.
    TDisplayPuntenIngave(model::TBaseToets* toets, model::TLid* lid, model::TBasePunt* punt);
    ~TDisplayPuntenIngave() override;

    model::TBaseToets* Toets() const { return toets_; }
    void SetToets(model::TBaseToets* toets);
    model::TLid* Lid() const { return lid_; }
    /// Also takes the membership's pupil (when it has one).
    void SetLid(model::TLid* lid);
    model::TLeerling* Leerling() const { return leerling_; }
    void SetLeerling(model::TLeerling* leerling);
    model::TBasePunt* Punt() const { return punt_; }
    /// Stores the mark and, when there is one, takes its undo snapshot (the
    /// mark's memento and its persistence state) in place of any earlier one.
    void SetPunt(model::TBasePunt* punt);
    /// Whether the row holds a snapshot (it had a mark when it was given one).
    bool HasMemento() const { return memento_ != nullptr; }
    /// When the row made its mark itself and the mark holds nothing that was
    /// ever saved (object state empty), the row lets go of it and answers it;
    /// otherwise nullptr. The caller takes the mark out of the grade book.
    model::TBasePunt* ReleaseMadePunt();

    /// The pupil's surname, a blank and first name; empty without pupil.
    std::string LeerlingOmschrijving() const;
    /// The membership's class; empty without membership.
    std::string Klascode() const;
    /// The membership's class number; -1 without membership.
    std::int32_t KlasNr() const;
    /// True without a mark or when the mark has no value.
    bool IsEmpty() const;

    /// A numeric mark's value; -1 without one (or for another kind of mark).
    opf::Fixed PuntAsFloat() const;
    /// Only for a numeric column (otherwise nothing happens: no mark is made
    /// and nobody is notified): makes sure the mark exists, flags a
    /// calculated mark as entered by hand, stores the value, marks the mark
    /// dirty and revives a mark that was to be deleted.
    void SetPuntAsFloat(opf::Fixed value);
    /// A text mark's value; "Geen character punt" without one.
    std::string PuntAsString() const;
    /// Empty text clears the mark (ClearPunt). Otherwise makes sure the mark
    /// exists and, for a numeric or text column whose value text differs,
    /// stores the text (a numeric column reads it as a number: throws
    /// opf::EConvertError for text that is none), marks the mark dirty,
    /// revives it and flags a calculated mark as entered by hand.
    void SetPuntAsString(const std::string& value);
    /// The mark's absence code; empty without mark.
    std::string Afwezigheid() const;
    /// A non-empty code makes sure the mark exists, is stored and revives the
    /// mark; an empty one is stored in an existing mark, which is then
    /// dropped when it holds nothing any more.
    void SetAfwezigheid(const std::string& code);
    /// The mark's comment; empty without mark.
    std::string Opmerking() const;
    /// As SetAfwezigheid, for the comment.
    void SetOpmerking(const std::string& text);

    /// Only for a mark with a value: marks it dirty and removes the value; a
    /// calculated mark is then flagged as entered by hand, any other mark is
    /// dropped when it holds nothing any more (a never-saved mark goes back
    /// to posEmpty, a stored one to posDelete).
    void ClearPunt();
    /// Undoes every edit: with a snapshot the mark gets its fields and its
    /// persistence state back; a mark made by the row loses its value, texts
    /// and hand-entered flag and goes to posEmpty, so it is never sent.
    void RestorePunt();
    /// A calculated mark entered by hand is computed again: the flag goes
    /// off and the formula gives the value; a never-saved mark without texts
    /// goes back to posEmpty (nothing to send).
    void Herbereken();
    /// Whether the mark is new, changed or to be deleted (a posEmpty mark,
    /// as the ones made by looking a mark up, is not).
    bool Changed() const;

private:
    class Watch;
    /// The mark, made first when missing (see the class comment).
    model::TBasePunt& EnsurePunt();
    void Revive();
    void DropWhenEmpty();
    void ForgetFreed(opf::Object* object);

    model::TBaseToets* toets_ = nullptr;
    model::TLid* lid_ = nullptr;
    model::TLeerling* leerling_ = nullptr;
    model::TBasePunt* punt_ = nullptr;
    std::unique_ptr<model::TBasePuntMemento> memento_;
    opf::TPerObjectState savedState_ = opf::posEmpty;
    opf::TPerObjectState savedValueState_ = opf::posClean;
    std::unique_ptr<Watch> watch_;
};

/// The list the mark-entry rows live in (owning by default).
using TDisplayPuntenIngaveList = opf::TypedList<TDisplayPuntenIngave, model::TBaseObjectList>;

/// The summary of a column's marks over a list of mark-entry rows: `Som`,
/// `Gemiddelde` (rounded to four decimals) and `Mediaan` (the middle value,
/// or the mean of the two middle values) of the rows whose mark has a
/// numeric value.
///
/// It observes the list and every row in it (rows added later too) and
/// recomputes, then notifies its observers, whenever the list or a row
/// changes. It owns neither; a list that is freed is forgotten.
class TDisplayPuntenIngaveGemiddelde : public model::TBaseObject {
    OPF_CLASS(TDisplayPuntenIngaveGemiddelde)
public:
    TDisplayPuntenIngaveGemiddelde();
    ~TDisplayPuntenIngaveGemiddelde() override;

    opf::ObjectList* Rows() const { return rows_; }
    /// Recomputes when the list differs from the present one; nullptr stops
    /// observing (the figures become 0, nobody is notified).
    void SetRows(opf::ObjectList* rows);

    opf::Fixed Gemiddelde() const { return gemiddelde_; }
    opf::Fixed Mediaan() const { return mediaan_; }
    opf::Fixed Som() const { return som_; }
    /// Counts the values taken into the figures.
    int Count() const { return count_; }

    /// Computes the figures again and notifies (not without a list).
    void Recompute();

private:
    class Watch;
    void WatchRows();

    opf::ObjectList* rows_ = nullptr;
    opf::Fixed gemiddelde_;
    opf::Fixed mediaan_;
    opf::Fixed som_;
    int count_ = 0;
    std::unique_ptr<Watch> watch_;
};

}  // namespace gradesheet

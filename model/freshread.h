#pragma once

// The fresh read. The grade book may be open on two computers: before a
// window plans or shows what it will write, the records it works from are
// read again from the website, in the order in which they depend on each
// other, and mapped over the objects the program holds (pointers to them
// stay valid). One rule for every record:
// - a record held here takes the website's newest copy, with only this
//   program's own changes not saved yet on top (the persistence's one rule
//   for a record changed here and newer on the website);
// - a record another computer made is taken in (also a column, mark or
//   membership of a subject or pupil this program did not know yet);
// - a record this program read before and the website no longer holds is
//   gone: it is let go with what depends on it and told once
//   (gonerecords.h). A pupil is never let go (marks refer to it); a mark
//   typed here whose record the other computer cleared stays, as a new
//   mark to be made again (the later save wins).
// Only in remote mode, and only where the persistence offers the read (the
// visitor group "ReadAfresh"); elsewhere nothing is read and everything is
// held. Each read throws what the website's read throws; nothing is let go
// then, and what was mapped before the failure stays mapped.

#include <vector>

#include "model/baseopf.h"
#include "model/gonerecords.h"

namespace model {

class TBaseToets;
class TBerekenToets;
class TGroep;
class TScorelon;

/// A fresh read as the persistence runs it: what to read, visited by the
/// group "ReadAfresh", and the objects the read found gone or made.
class TFreshRead : public TBaseObject {
    OPF_CLASS(TFreshRead)
public:
    enum class Scope { Toets, Toetsen, Groep, Scorelon, Punten };
    /// Asks for the group's columns alone (Scope::Toetsen).
    struct ToetsenOnly {};
    /// Asks for a column's marks alone (Scope::Punten).
    struct PuntenOnly {};

    /// The column alone; with `punten` also the marks the website holds
    /// for it.
    explicit TFreshRead(TBaseToets& toets, bool punten = false);
    /// The column's marks alone, not the column: those the save in whose
    /// scope the read runs has read already are taken as it holds them.
    TFreshRead(TBaseToets& toets, PuntenOnly);
    /// The group's columns alone, and for those another computer made
    /// their period and subject-part sources and their marks; also the
    /// marks of `punten` (of several: those of every column of the group).
    TFreshRead(TGroep& groep, ToetsenOnly, std::vector<TBaseToets*> punten = {});
    /// The group's sheet: the group itself, its subjects, sources, pupils
    /// and memberships, its columns with the calculated columns' period and
    /// subject-part sources, then the marks of `punten` and of the columns
    /// another computer made.
    TFreshRead(TGroep& groep, std::vector<TBaseToets*> punten);
    /// The book's groups with their sources and, with `leden`, the book's
    /// pupils and memberships.
    TFreshRead(TScorelon& scorelon, bool leden);

    Scope GetScope() const { return scope_; }
    TBaseToets* Toets() const { return toets_; }
    TGroep* Groep() const { return groep_; }
    const std::vector<TBaseToets*>& Punten() const { return punten_; }
    bool Leden() const { return leden_; }

    /// The read's report of a record held here that the website no longer
    /// holds; the object is left as it is (nothing is let go during the read).
    void AddGone(opf::Object& object) { gone_.push_back(&object); }
    /// The objects found gone, in the order found.
    const std::vector<opf::Object*>& Gone() const { return gone_; }
    /// The read's report of a column it made (another computer made it).
    void AddMade(TBaseToets& toets) { made_.push_back(&toets); }
    const std::vector<TBaseToets*>& Made() const { return made_; }

private:
    Scope scope_;
    TBaseToets* toets_ = nullptr;
    TGroep* groep_ = nullptr;
    std::vector<TBaseToets*> punten_;
    bool leden_ = false;
    std::vector<opf::Object*> gone_;
    std::vector<TBaseToets*> made_;
};

/// Whether fresh reads run: remote mode with the persistence offering them.
bool FreshReadOffered();

/// Reads the group's sheet afresh (see TFreshRead), lets go what is gone
/// and answers it, to be told once. A calculated column another computer
/// made takes its report period from its period source. The group's lists
/// count as read whole afterwards.
TGoneRecords ReadGroepAfresh(TGroep& groep, const std::vector<TBaseToets*>& punten = {});

/// Reads the book's groups and their sources afresh, with `leden` also its
/// pupils and memberships; lets go what is gone and answers it.
TGoneRecords ReadScorelonAfresh(TScorelon& scorelon, bool leden);

/// Reads the column alone afresh, as a window that holds it does before it
/// writes. False when the website no longer holds it: it becomes posDeleted
/// and stays where it is, for the grade sheet to let it go (LetGoToets) once
/// the window that holds it has closed. With `punten` also the column's
/// marks (one request more), for a window that writes them computed from
/// what they hold: a mark another computer made is taken in, one it
/// cleared is let go; the column's marks are left as they were when the
/// column is gone.
bool ReadToetsAfresh(TBaseToets& toets, bool punten = false);

/// Reads the group's columns alone afresh, as a window does before it
/// makes a column in the group, to plan from the codes the website holds:
/// a column another computer made is taken in (with its report period, its
/// sources and its marks); one held here and gone there is noted gone
/// (gonenotes.h), for the window's error boundary to let it go and tell it
/// once, as a save that finds it gone does. The group's subjects are not
/// read: a column of a subject not known here is passed over.
void ReadToetsenAfresh(TGroep& groep);

/// After a save of the column's marks, inside the save's scope: the
/// website's copies of the column's marks are mapped over the marks held
/// here, so that the sheet shows what the website holds, also for a pupil
/// whose mark another computer changed or made after the sheet read it. The
/// copies the save read of the column's marks are taken as it holds them
/// (with what it wrote); when it read none (the save of one mark reads that
/// record alone), one request reads them. A mark another computer cleared
/// is noted gone (gonenotes.h): the window that saved may hold it. Throws
/// what the read throws.
void ReadSavedPuntenAfresh(TBaseToets& toets);

/// Reads afresh what a calculated column's marks are made of, as a window
/// that sends them does right before (and right after) it sends: the
/// group's columns alone (formulas and maxima; one another computer made is
/// taken in) and the marks of the group's columns, one request each. The
/// group's memberships and subjects are not read. False when the website no
/// longer holds the column: it becomes posDeleted and stays, as with
/// ReadToetsAfresh. Another column found gone is noted (gonenotes.h), for
/// the window's error boundary or the sheet to let go once the window is
/// done; a mark found gone is let go.
bool ReadBerekendAfresh(TBerekenToets& toets);

/// Gives a calculated column with exactly one period source the report
/// period of that source when it has none, or when `unread` (its sources
/// were just read for the first time). The period comes from the website,
/// not from the teacher: a clean column stays clean.
void TakeRapportPeriode(TBerekenToets& toets, bool unread);

}  // namespace model

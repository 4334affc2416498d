#include "model/madeelsewhere.h"

#include <algorithm>
#include <memory>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/berekentoets.h"
#include "model/bron.h"
#include "model/configuratie.h"
#include "model/gonenotes.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/punt.h"
#include "model/puntlist.h"
#include "model/refusedcolumns.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "model/vak.h"
#include "opf/log.h"
#include "opf/object.h"
#include "opf/observer.h"

namespace model {

namespace {

/// The notes: the texts in the order noted, and the objects made here that
/// a record of the book stands for. Watching them, it forgets an object
/// that is freed.
class MadeElsewhereNotes final : public opf::Observer {
public:
    MadeElsewhereNotes() : opf::Observer(false) {}

    void Note(std::string text, opf::Object& ours, opf::Object* held) {
        if (!text.empty() && std::find(texts_.begin(), texts_.end(), text) == texts_.end())
            texts_.push_back(std::move(text));
        if (!held) return;
        ours.AttachObserver(*this);
        held->AttachObserver(*this);
        pairs_.emplace_back(&ours, held);
    }

    bool Any() const { return !texts_.empty() || !pairs_.empty(); }

    /// The first pair noted, forgotten; {nullptr, nullptr} when none. The
    /// others stay watched: a merge may free one of them.
    std::pair<opf::Object*, opf::Object*> TakePair() {
        if (pairs_.empty()) return {nullptr, nullptr};
        const auto pair = pairs_.front();
        pairs_.erase(pairs_.begin());
        Unwatch(pair.first);
        Unwatch(pair.second);
        return pair;
    }

    std::vector<std::string> TakeTexts() { return std::exchange(texts_, {}); }

    void ObjectNotify(const opf::Notification& notification) override {
        if (notification.operation != opf::noFree) return;
        std::vector<std::pair<opf::Object*, opf::Object*>> kept;
        std::vector<opf::Object*> others;
        for (auto& pair : pairs_) {
            if (pair.first == notification.subject || pair.second == notification.subject) {
                others.push_back(pair.first == notification.subject ? pair.second : pair.first);
                continue;
            }
            kept.push_back(pair);
        }
        pairs_ = std::move(kept);
        for (opf::Object* other : others) Unwatch(other);
    }

private:
    /// Stops watching the object unless a pair still names it.
    void Unwatch(opf::Object* object) {
        for (const auto& [ours, held] : pairs_)
            if (ours == object || held == object) return;
        object->DetachObserver(*this);
    }

    std::vector<std::string> texts_;
    std::vector<std::pair<opf::Object*, opf::Object*>> pairs_;
};

MadeElsewhereNotes& TheNotes() {
    // Never freed: objects freed while the program ends still tell it.
    static auto* notes = new MadeElsewhereNotes();
    return *notes;
}

/// Keeps the object's state over a move: its record on the website names
/// the new owner already (the object made here had the record's ID when it
/// was written), so the move is no change to write.
template <class Move>
void MoveQuietly(opf::Object& object, Move move) {
    const opf::TPerObjectState state = object.ObjectState();
    opf::QuietChanges quiet;
    move();
    object.SetObjectState(state);
}

/// Whether the object stands for a record of the website (read or saved
/// since), not one made here that waits to be saved (its OID is no ID of
/// the website's yet).
bool OnWebsite(const opf::Object& object) {
    const opf::TPerObjectState state = object.ObjectState();
    return state != opf::posCreate && state != opf::posEmpty && object.OIDAsInt64() > 0;
}

/// Of the book's copies of what is made here too, whether they stay (one
/// holds a change not saved yet, typed here after the read) and the one
/// made here gives way; otherwise the one made here stays: the save wrote
/// it over the record they stand for.
template <typename Item>
bool HeldCopyStays(const std::vector<Item*>& copies) {
    return std::any_of(copies.begin(), copies.end(), [](Item* copy) { return copy->SelfDirty(); });
}

/// Whether the two objects stand for one record of the website.
bool SameRecord(const opf::Object& a, const opf::Object& b) {
    return OnWebsite(a) && OnWebsite(b) && a.OIDAsInt64() == b.OIDAsInt64();
}

/// Moves the sources of `from` that `to` lacks (by administration ID) to
/// `to`; the others are let go.
void MoveBronnen(TScorelon& book, TBronList& from, TBronList& to) {
    std::vector<TBron*> bronnen(from.begin(), from.end());
    for (TBron* bron : bronnen) {
        if (to.FindByBronID(bron->BronID()) || to.Find(bron->OID())) {
            book.Bronnen().Remove(bron);
            from.Remove(bron);
            continue;
        }
        std::unique_ptr<opf::Object> moved = from.Extract(bron);
        MoveQuietly(*bron, [&] { to.Add(moved.release()); });
    }
}

/// The marks of the column, gathered first (a move relinks them).
std::vector<TBasePunt*> PuntenVan(const TBaseToets& toets) {
    std::vector<TBasePunt*> punten;
    TBasePunt::ForEachOfToets(toets, [&punten](TBasePunt& punt) { punten.push_back(&punt); });
    return punten;
}

/// Frees the marks: each leaves its group's view and the grade book's list.
void DropDoublePunten(TScorelon& book, const std::unordered_set<TBasePunt*>& punten) {
    if (punten.empty()) return;
    for (TBasePunt* punt : punten)
        if (punt->Toets() && punt->Toets()->Groep()) punt->Toets()->Groep()->Punten().Remove(punt);
    TGlobalPuntList& all = book.Punten();
    opf::UpdateBracket bracket(all);
    for (int i = all.Count() - 1; i >= 0; --i)
        if (punten.count(all.Items(i)) > 0) all.Delete(i);
}

/// The column `ours` gives way to `held`: its marks and period sources go
/// to `held`, then it leaves its group and is freed. A pupil has one mark
/// in the column: of the pupil's marks in both, `held`'s stays when it
/// holds a change not saved yet (typed here after the read), else the one
/// made here (the save wrote it over the record `held`'s copy stands for).
void MergeToets(TScorelon& book, TBaseToets& ours, TBaseToets& held) {
    std::unordered_map<const TLeerling*, std::vector<TBasePunt*>> gelezen;
    for (TBasePunt* punt : PuntenVan(held)) gelezen[punt->Leerling()].push_back(punt);
    std::unordered_set<TBasePunt*> dubbel;
    for (TBasePunt* punt : PuntenVan(ours)) {
        const auto found = gelezen.find(punt->Leerling());
        if (found == gelezen.end()) continue;
        const std::vector<TBasePunt*>& others = found->second;
        if (HeldCopyStays(others))
            dubbel.insert(punt);
        else
            dubbel.insert(others.begin(), others.end());
    }
    DropDoublePunten(book, dubbel);
    for (TBasePunt* punt : PuntenVan(ours)) {
        TGroep* from = ours.Groep();
        TGroep* to = held.Groep();
        MoveQuietly(*punt, [&] {
            punt->SetToets(&held);
            if (from != to && from && to) {
                from->Punten().Remove(punt);
                to->Punten().Add(punt);
            }
        });
    }
    auto* ourTotal = dynamic_cast<TBerekenToets*>(&ours);
    auto* heldTotal = dynamic_cast<TBerekenToets*>(&held);
    if (ourTotal && heldTotal) {
        MoveBronnen(book, ourTotal->PeriodeBronnen(), heldTotal->PeriodeBronnen());
        MoveBronnen(book, ourTotal->VakOnderdeelBronnen(), heldTotal->VakOnderdeelBronnen());
    }
    ours.SetObjectState(opf::posDeleted);
    if (TGroep* groep = ours.Groep()) groep->Toetsen().Remove(&ours);
}

/// Whether the column made here and the column `held` are one: the same
/// record, or, not saved yet, a report column of the same subject, code and
/// report period (its save would take that record). Another column of a
/// code taken stays: its save refuses it.
bool SameToets(const TBaseToets& ours, const TBaseToets& held) {
    if (SameRecord(ours, held)) return true;
    const auto* rapport = dynamic_cast<const TBerekenToets*>(&ours);
    const auto* other = dynamic_cast<const TBerekenToets*>(&held);
    return !OnWebsite(ours) && rapport && other && ours.Vak() == held.Vak() &&
           ours.Code() == held.Code() && rapport->HasRapportPeriode() &&
           other->HasRapportPeriode() &&
           rapport->RapportPeriode()->Code() == other->RapportPeriode()->Code();
}

/// Each of the columns made here that a column of `groep` (none of them)
/// is one with gives way to it.
void MergeSameToetsen(TScorelon& book, const std::vector<TBaseToets*>& eigen, TGroep* groep) {
    if (!groep) return;
    const std::unordered_set<const TBaseToets*> ours(eigen.begin(), eigen.end());
    for (TBaseToets* toets : eigen) {
        TBaseToets* same = nullptr;
        for (TBaseToets* other : groep->Toetsen())
            if (ours.count(other) == 0 && SameToets(*toets, *other)) {
                same = other;
                break;
            }
        if (same) MergeToets(book, *toets, *same);
    }
}

/// The subject `ours` gives way to `held`: its sources and columns go to
/// `held` (a column `held` holds already takes the one made here), then it
/// leaves its group and is freed.
void MergeVak(TScorelon& book, TVak& ours, TVak& held) {
    MoveBronnen(book, ours.Bronnen(), held.Bronnen());
    std::vector<TBaseToets*> moved;
    for (TGroep* groep : {ours.Groep(), held.Groep()}) {
        if (!groep) continue;
        for (TBaseToets* toets : groep->Toetsen())
            if (toets->Vak() == &ours) {
                MoveQuietly(*toets, [&] { toets->SetVak(&held); });
                moved.push_back(toets);
            }
    }
    MergeSameToetsen(book, moved, held.Groep());
    ours.SetObjectState(opf::posDeleted);
    if (TGroep* groep = ours.Groep()) groep->Vakken().Remove(&ours);
}

/// Moves the object from the owning list `from` into `to`, quietly, told
/// its new owner by `own`.
template <typename List, typename Item, typename Own>
void MoveOwned(List& from, List& to, Item& item, Own own) {
    std::unique_ptr<opf::Object> moved = from.Extract(&item);
    MoveQuietly(item, [&] {
        to.Add(moved.release());
        own(item);
    });
}

/// Whether the membership made here and `held` are one: the same record,
/// or, not saved yet, the same pupil for the same period.
bool SameLid(const TLid& ours, const TLid& held) {
    return SameRecord(ours, held) || (!OnWebsite(ours) && ours.Leerling() == held.Leerling() &&
                                      ours.Van() == held.Van() && ours.Tot() == held.Tot());
}

/// The memberships of the group `ours` go to `held`. Of a membership both
/// hold, `held`'s stays when it holds a change not saved yet, else the one
/// made here (the save wrote it over the record `held`'s copy stands for);
/// the pupil's other memberships of `held` stay.
void MergeLeden(TScorelon& book, TGroep& ours, TGroep& held) {
    const std::vector<TLid*> eigen(ours.Leden().begin(), ours.Leden().end());
    std::vector<TLid*> dubbel;
    for (TLid* lid : eigen) {
        std::vector<TLid*> same;
        for (TLid* other : held.Leden())
            if (SameLid(*lid, *other)) same.push_back(other);
        if (HeldCopyStays(same)) {
            dubbel.push_back(lid);
            continue;
        }
        for (TLid* other : same)
            if (std::find(dubbel.begin(), dubbel.end(), other) == dubbel.end())
                dubbel.push_back(other);
        MoveQuietly(*lid, [&] { lid->SetGroep(&held); });
    }
    for (TLid* lid : dubbel) book.Leden().Remove(lid);
}

/// The group `ours` gives way to `held`: its sources, memberships, subjects
/// and columns with their marks go to `held` (a subject that is the same
/// record, or one of the same code when the one made here is not saved yet,
/// and a column that is one with a column of `held`, take those made here),
/// then it leaves the book and is freed.
void MergeGroep(TScorelon& book, TGroep& ours, TGroep& held) {
    MoveBronnen(book, ours.Bronnen(), held.Bronnen());
    MergeLeden(book, ours, held);
    const std::vector<TVak*> vakken(ours.Vakken().begin(), ours.Vakken().end());
    for (TVak* vak : vakken) {
        TVak* same = nullptr;
        for (TVak* other : held.Vakken())
            if (SameRecord(*vak, *other) || (!OnWebsite(*vak) && vak->Code() == other->Code())) {
                same = other;
                break;
            }
        if (same)
            MergeVak(book, *vak, *same);
        else
            MoveOwned(ours.Vakken(), held.Vakken(), *vak, [&](TVak& v) { v.SetGroep(&held); });
    }
    MergeSameToetsen(book, {ours.Toetsen().begin(), ours.Toetsen().end()}, &held);
    std::unordered_set<const TBasePunt*> inHeld(held.Punten().begin(), held.Punten().end());
    const std::vector<TBasePunt*> punten(ours.Punten().begin(), ours.Punten().end());
    for (TBasePunt* punt : punten) {
        ours.Punten().Remove(punt);
        if (inHeld.insert(punt).second) held.Punten().Add(punt);
    }
    const std::vector<TBaseToets*> toetsen(ours.Toetsen().begin(), ours.Toetsen().end());
    for (TBaseToets* toets : toetsen)
        MoveOwned(ours.Toetsen(), held.Toetsen(), *toets,
                  [&](TBaseToets& t) { t.SetGroep(&held); });
    ours.SetObjectState(opf::posDeleted);
    book.Groepen().Remove(&ours);
}

void Merge(TScorelon& book, opf::Object& ours, opf::Object& held) {
    opf::LogWarning(ours.ClassName() + " " + ours.OID() +
                    " is let go for the book's object of the same record");
    if (auto* groep = dynamic_cast<TGroep*>(&ours)) {
        if (auto* other = dynamic_cast<TGroep*>(&held)) MergeGroep(book, *groep, *other);
    } else if (auto* vak = dynamic_cast<TVak*>(&ours)) {
        if (auto* other = dynamic_cast<TVak*>(&held)) MergeVak(book, *vak, *other);
    } else if (auto* toets = dynamic_cast<TBaseToets*>(&ours)) {
        if (auto* other = dynamic_cast<TBaseToets*>(&held)) MergeToets(book, *toets, *other);
    } else if (auto* lid = dynamic_cast<TLid*>(&ours)) {
        // The save brought the membership the book holds up to the record.
        if (dynamic_cast<TLid*>(&held)) book.Leden().Remove(lid);
    }
}

}  // namespace

void NoteMadeElsewhere(std::string text, opf::Object& ours, opf::Object* held) {
    opf::LogWarning(ours.ClassName() + " " + ours.OID() +
                    " was made on another computer meanwhile: the object made here takes the "
                    "website's record");
    TheNotes().Note(std::move(text), ours, held == &ours ? nullptr : held);
}

void NoteReadTwice(opf::Object& ours, opf::Object& held) {
    opf::LogWarning(ours.ClassName() + " " + ours.OID() +
                    " was stored by an earlier create and read since: the object read stays");
    if (&held != &ours) TheNotes().Note({}, ours, &held);
}

bool AnyMadeElsewhere() { return !GoneNotesHeld() && (TheNotes().Any() || AnyRefusedColumn()); }

std::string SettleMadeElsewhere(TScorelon* book) {
    if (GoneNotesHeld()) return {};
    // A refused column goes first: nothing of it moves to a record held.
    const std::string refused = LetGoRefusedColumns(book);
    for (auto [ours, held] = TheNotes().TakePair(); ours;
         std::tie(ours, held) = TheNotes().TakePair())
        if (book) Merge(*book, *ours, *held);
    std::string text;
    for (const std::string& line : TheNotes().TakeTexts())
        text += (text.empty() ? "" : "\n") + line;
    if (!refused.empty()) text += (text.empty() ? "" : "\n") + refused;
    return text;
}

}  // namespace model

#include "model/madeelsewhere.h"

#include <algorithm>
#include <memory>
#include <tuple>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/berekentoets.h"
#include "model/bron.h"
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
        if (std::find(texts_.begin(), texts_.end(), text) == texts_.end())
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

/// The column `ours` gives way to `held`: its marks (each was written over
/// the pupil's mark the website held, which `held`'s copy of it gives way
/// to) and period sources go to `held`, then it leaves its group and is
/// freed.
void MergeToets(TScorelon& book, TBaseToets& ours, TBaseToets& held) {
    std::unordered_set<const TLeerling*> eigen;
    for (TBasePunt* punt : PuntenVan(ours)) eigen.insert(punt->Leerling());
    std::unordered_set<TBasePunt*> dubbel;
    for (TBasePunt* punt : PuntenVan(held))
        if (eigen.count(punt->Leerling()) > 0) dubbel.insert(punt);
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

/// The subject `ours` gives way to `held`: its sources and columns go to
/// `held`, then it leaves its group and is freed.
void MergeVak(TScorelon& book, TVak& ours, TVak& held) {
    MoveBronnen(book, ours.Bronnen(), held.Bronnen());
    for (TGroep* groep : {ours.Groep(), held.Groep()}) {
        if (!groep) continue;
        for (TBaseToets* toets : groep->Toetsen())
            if (toets->Vak() == &ours) MoveQuietly(*toets, [&] { toets->SetVak(&held); });
    }
    ours.SetObjectState(opf::posDeleted);
    if (TGroep* groep = ours.Groep()) groep->Vakken().Remove(&ours);
}

/// Moves every object of the owning list `from` into `to`, quietly, each
/// told its new owner by `own`.
template <typename List, typename Own>
void MoveOwned(List& from, List& to, Own own) {
    using Item = std::remove_pointer_t<std::remove_reference_t<decltype(*from.begin())>>;
    std::vector<Item*> items(from.begin(), from.end());
    for (Item* item : items) {
        std::unique_ptr<opf::Object> moved = from.Extract(item);
        MoveQuietly(*item, [&] {
            to.Add(moved.release());
            own(*item);
        });
    }
}

/// The group `ours` gives way to `held`: its sources, memberships (each
/// was written over the pupil's membership the website held, which `held`'s
/// copy of it gives way to), subjects and columns with their marks go to
/// `held`, then it leaves the book and is freed.
void MergeGroep(TScorelon& book, TGroep& ours, TGroep& held) {
    MoveBronnen(book, ours.Bronnen(), held.Bronnen());
    std::vector<TLid*> eigen(ours.Leden().begin(), ours.Leden().end());
    std::unordered_set<const TLeerling*> leerlingen;
    for (TLid* lid : eigen) leerlingen.insert(lid->Leerling());
    std::vector<TLid*> dubbel;
    for (TLid* lid : held.Leden())
        if (leerlingen.count(lid->Leerling()) > 0) dubbel.push_back(lid);
    for (TLid* lid : dubbel) book.Leden().Remove(lid);
    for (TLid* lid : eigen) MoveQuietly(*lid, [&] { lid->SetGroep(&held); });
    MoveOwned(ours.Vakken(), held.Vakken(), [&](TVak& vak) { vak.SetGroep(&held); });
    std::vector<TBasePunt*> punten(ours.Punten().begin(), ours.Punten().end());
    for (TBasePunt* punt : punten) {
        ours.Punten().Remove(punt);
        held.Punten().Add(punt);
    }
    MoveOwned(ours.Toetsen(), held.Toetsen(), [&](TBaseToets& toets) { toets.SetGroep(&held); });
    ours.SetObjectState(opf::posDeleted);
    book.Groepen().Remove(&ours);
}

void Merge(TScorelon& book, opf::Object& ours, opf::Object& held) {
    opf::LogWarning(ours.ClassName() + " " + ours.OID() +
                    " was made on another computer too: it is let go for the record read");
    if (auto* groep = dynamic_cast<TGroep*>(&ours)) {
        if (auto* other = dynamic_cast<TGroep*>(&held)) MergeGroep(book, *groep, *other);
    } else if (auto* vak = dynamic_cast<TVak*>(&ours)) {
        if (auto* other = dynamic_cast<TVak*>(&held)) MergeVak(book, *vak, *other);
    } else if (auto* toets = dynamic_cast<TBaseToets*>(&ours)) {
        if (auto* other = dynamic_cast<TBaseToets*>(&held)) MergeToets(book, *toets, *other);
    }
}

}  // namespace

void NoteMadeElsewhere(std::string text, opf::Object& ours, opf::Object* held) {
    opf::LogWarning(ours.ClassName() + " " + ours.OID() +
                    " was made on another computer meanwhile: the object made here takes the "
                    "website's record");
    TheNotes().Note(std::move(text), ours, held == &ours ? nullptr : held);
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

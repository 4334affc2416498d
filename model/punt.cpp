/*
 * Implements marks, which track their pupil and column through intrusive chains kept by the
 * PuntLinks observer. When a pupil or column is freed, the observer sets the matching reference to
 * nullptr, and a generation counter moves on whenever FindLive's answer could change. Numbers and
 * symbols live inside the mark's own byte room; text values live on the heap; valuePlace_ records
 * which, and GetValue builds the value lazily from the column's value type. Absence code and
 * comment sit in a process-wide side table keyed by the mark's address, entered once either text
 * is set. Setters run BeforeChange, the change, then MarkDirty; calculated marks recompute through
 * LendValue on each read unless entered by hand.
 */
#include "model/punt.h"

#include <cstring>
#include <type_traits>
#include <unordered_map>

#include "model/leerling.h"
#include "model/toets.h"
#include "opf/text.h"

namespace model {

/// Keeps marks from pointing at a freed pupil or column without a watcher
/// per mark: every pupil and column that marks refer to heads a chain of
/// those marks (linked through the marks themselves), and one process-wide
/// observer clears the whole chain when its head object is freed.
///
/// A mark is pushed at the front of a chain; the grade book frees its marks
/// from the last to the first, so a freed mark is nearly always the head of
/// its chains.
class PuntLinks final : public opf::Observer {
public:
    // Indexes heads_: one map of chain heads for columns, one for pupils.
    enum Slot { kToets, kLeerling };

    static PuntLinks& Instance() {
        // Never destroyed: marks may outlive the end of main in static data.
        static PuntLinks* instance = new PuntLinks;
        return *instance;
    }

    // Every change that may alter FindLive's answer calls this, so a caller holding an older
    // LinkGeneration knows its cached answer may be stale.
    static void Touch() { ++TBasePunt::linkGeneration_; }

    // Pushes the mark at the front of the target's chain. The observer is attached only when the
    // target gets its first entry, so each target is watched once whatever its number of marks.
    // Example: linking A then B to a column leaves head B, with B's next being A.
    void Link(TBasePunt& punt, Slot slot, opf::Object& target) {
        Touch();
        auto [it, added] = heads_[slot].try_emplace(&target, nullptr);
        if (added) target.AttachObserver(*this);
        Next(punt, slot) = it->second;
        it->second = &punt;
    }

    // Walks the chain through a pointer to each link, so removing the head and removing an inner
    // mark are the same step; a mark absent from the chain leaves it as it was. When the chain
    // empties, the map entry goes and the target is no longer watched.
    void Unlink(TBasePunt& punt, Slot slot, opf::Object& target) {
        Touch();
        auto it = heads_[slot].find(&target);
        if (it == heads_[slot].end()) return;
        TBasePunt** link = &it->second;
        while (*link && *link != &punt) link = &Next(**link, slot);
        if (*link) *link = Next(punt, slot);
        Next(punt, slot) = nullptr;
        if (!it->second) {
            heads_[slot].erase(it);
            target.DetachObserver(*this);
        }
    }

    // Only frees matter. The chain is taken out of the map before the walk, and each mark's next
    // is read before it is cleared, so every mark in the chain loses both its link and its
    // reference.
    void ObjectNotify(const opf::Notification& n) override {
        if (n.operation != opf::noFree) return;
        for (Slot slot : {kToets, kLeerling}) {
            auto it = heads_[slot].find(n.subject);
            if (it == heads_[slot].end()) continue;
            Touch();
            TBasePunt* punt = it->second;
            heads_[slot].erase(it);
            while (punt) {
                TBasePunt* next = Next(*punt, slot);
                Next(*punt, slot) = nullptr;
                if (slot == kToets) {
                    punt->toets_ = nullptr;
                } else {
                    punt->leerling_ = nullptr;
                }
                punt = next;
            }
        }
    }

    /// The first mark linked to the target (the one linked last), or nullptr.
    TBasePunt* Head(Slot slot, const opf::Object& target) const {
        auto it = heads_[slot].find(&target);
        return it == heads_[slot].end() ? nullptr : it->second;
    }

    // Read-only walk for callers outside the class; Next gives the writable reference the class
    // uses for its own updates.
    static TBasePunt* NextOf(const TBasePunt& punt, Slot slot) {
        return slot == kToets ? punt.nextOfToets_ : punt.nextOfLeerling_;
    }

private:
    static TBasePunt*& Next(TBasePunt& punt, Slot slot) {
        return slot == kToets ? punt.nextOfToets_ : punt.nextOfLeerling_;
    }

    // Keyed by column or pupil; the value is the chain's head and is never nullptr while the entry
    // exists, since emptied chains are erased.
    std::unordered_map<const opf::Object*, TBasePunt*> heads_[2];
};

// Lives only in the side table, never inside the mark.
struct TBasePunt::Texts {
    std::string afwezigheidsCode;
    std::string commentaar;
};

namespace {

// The texts of the marks that have any (see hasTexts_).
std::unordered_map<const TBasePunt*, TBasePunt::Texts>& TextsOfMarks() {
    // Never destroyed: marks may outlive the end of main in static data.
    static auto* texts = new std::unordered_map<const TBasePunt*, TBasePunt::Texts>;
    return *texts;
}

// What the text getters answer for a mark without texts; static so a reference to it can be
// returned.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

}  // namespace

// TBasePunt ----------------------------------------------------------------

const opf::ClassInfo& TBasePunt::StaticClassInfo() {
    using C = TBasePunt;
    // Value has no setter here, and ValueType and PuntBron are read from the column.
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TBasePunt", &TBaseWithIDObject::StaticClassInfo())
            .Prop("AfwezigheidsCode", &C::AfwezigheidsCode, &C::SetAfwezigheidsCode)
            .Prop("Commentaar", &C::Commentaar, &C::SetCommentaar)
            .Prop("Leerling", &C::Leerling, &C::SetLeerling)
            .Prop("Toets", &C::Toets, &C::SetToets)
            .Prop("Value", &C::Value)
            .Enum("ValueType", &C::ValueType,
                  {"vtUnknown", "vtNumerical", "vtCharacter", "vtSymbol"})
            .Enum("PuntBron", &C::PuntBron, {"pbOnbekend", "pbIngegeven", "pbBerekend"})
            .Build();
    return info;
}

TBasePunt::TBasePunt() = default;

// Marks whose pupil was freed have leerling_ nullptr and so never match.
TBasePunt* TBasePunt::FindLive(const TBaseToets& toets, const TLeerling& leerling) {
    const PuntLinks& links = PuntLinks::Instance();
    for (TBasePunt* punt = links.Head(PuntLinks::kToets, toets); punt;
         punt = PuntLinks::NextOf(*punt, PuntLinks::kToets)) {
        if (punt->leerling_ == &leerling && !punt->Deleted()) return punt;
    }
    return nullptr;
}

void TBasePunt::ForEachOfToets(const TBaseToets& toets, const std::function<void(TBasePunt&)>& fn) {
    const PuntLinks& links = PuntLinks::Instance();
    for (TBasePunt* punt = links.Head(PuntLinks::kToets, toets); punt;
         punt = PuntLinks::NextOf(*punt, PuntLinks::kToets))
        fn(*punt);
}

// Deletion state is compared around the base call because that call may change Deleted(), which
// changes what FindLive skips.
void TBasePunt::MarkDirty() {
    const bool wasDeleted = Deleted();
    TBaseWithIDObject::MarkDirty();
    if (Deleted() != wasDeleted) PuntLinks::Touch();
}

// Runs before the state changes, so Deleted() still gives the old state; the generation moves only
// when the new state flips deletion.
void TBasePunt::BeforeObjectStateChange(opf::TPerObjectState state) {
    TBaseWithIDObject::BeforeObjectStateChange(state);
    const bool deleted = state == opf::posDelete || state == opf::posDeleted;
    if (deleted != Deleted()) PuntLinks::Touch();
}

// Value and texts go first. Then the mark leaves both chains so no head or link keeps pointing at
// it; references already nulled by a freed pupil or column are skipped.
TBasePunt::~TBasePunt() {
    DropValue();
    if (hasTexts_) TextsOfMarks().erase(this);
    if (toets_) PuntLinks::Instance().Unlink(*this, PuntLinks::kToets, *toets_);
    if (leerling_) PuntLinks::Instance().Unlink(*this, PuntLinks::kLeerling, *leerling_);
}

// Creates the side-table entry on first use and sets hasTexts_, which the getters rely on to call
// at() without a miss.
TBasePunt::Texts& TBasePunt::OwnTexts() {
    hasTexts_ = true;
    return TextsOfMarks()[this];
}

// Without texts, answers the shared empty string without touching the table.
const std::string& TBasePunt::AfwezigheidsCode() const {
    return hasTexts_ ? TextsOfMarks().at(this).afwezigheidsCode : EmptyText();
}

const std::string& TBasePunt::Commentaar() const {
    return hasTexts_ ? TextsOfMarks().at(this).commentaar : EmptyText();
}

// An equal value returns early: no change notification and no dirty mark. Otherwise BeforeChange
// precedes the edit and MarkDirty follows it.
void TBasePunt::SetAfwezigheidsCode(const std::string& value) {
    if (value == AfwezigheidsCode()) return;
    BeforeChange();
    OwnTexts().afwezigheidsCode = value;
    MarkDirty();
}

void TBasePunt::SetCommentaar(const std::string& value) {
    if (value == Commentaar()) return;
    BeforeChange();
    OwnTexts().commentaar = value;
    MarkDirty();
}

// Moves the mark from the old pupil's chain to the new one; nullptr only unlinks.
void TBasePunt::SetLeerling(TLeerling* value) {
    if (value == leerling_) return;
    BeforeChange();
    if (leerling_) PuntLinks::Instance().Unlink(*this, PuntLinks::kLeerling, *leerling_);
    leerling_ = value;
    if (leerling_) PuntLinks::Instance().Link(*this, PuntLinks::kLeerling, *leerling_);
    MarkDirty();
}

// Chain bookkeeping without change notifications, used when a list creates a mark.
void TBasePunt::AssignToets(TBaseToets* value) {
    if (value == toets_) return;
    if (toets_) PuntLinks::Instance().Unlink(*this, PuntLinks::kToets, *toets_);
    toets_ = value;
    if (toets_) PuntLinks::Instance().Link(*this, PuntLinks::kToets, *toets_);
}

void TBasePunt::SetToets(TBaseToets* value) {
    if (value == toets_) return;
    BeforeChange();
    AssignToets(value);
    MarkDirty();
}

// An existing value is returned as is. Otherwise numbers and symbols are built inside the mark,
// while text values go on the heap through ReplaceValue.
TPuntValue* TBasePunt::GetValue() const {
    if (TPuntValue* value = Value()) return value;
    if (!toets_) RaiseScorelonError("Kan de waarde van het punt niet bepalen zonder toets");
    switch (toets_->ValueType()) {
        case vtNumerical: return &MakeValueInPlace<TFloatPuntValue>();
        case vtCharacter: ReplaceValue(std::make_unique<TStringPuntValue>()); break;
        case vtSymbol: return &MakeValueInPlace<TSymbolPuntValue>();
        default: RaiseScorelonError("Kan geen punt maken voor een onbekende puntsoort");
    }
    return Value();
}

// A heap value is freed with delete. An in-place value only has its destructor run, since its
// storage is valueRoom_. valuePlace_ is reset last so Value() then answers nullptr.
void TBasePunt::DropValue() const {
    switch (valuePlace_) {
        case kNoValue: return;
        case kValueOnHeap: delete HeapValue(); break;
        default: Value()->~TPuntValue(); break;
    }
    valuePlace_ = kNoValue;
}

// The old value is dropped even when the new one is nullptr, leaving the mark empty. The pointer
// is copied into valueRoom_ byte for byte, and HeapValue reads it back.
void TBasePunt::ReplaceValue(std::unique_ptr<TPuntValue> value) const {
    DropValue();
    if (!value) return;
    value->SetOwner(const_cast<TBasePunt*>(this));
    TPuntValue* held = value.release();
    std::memcpy(valueRoom_, &held, sizeof held);
    valuePlace_ = kValueOnHeap;
}

template <class V>
V& TBasePunt::MakeValueInPlace() const {
    DropValue();
    V* value = ::new (static_cast<void*>(valueRoom_)) V();
    // Tells TPuntValue's delete not to free this storage when the value is destroyed through a
    // pointer, as LendValue's slot may do.
    value->inMark_ = true;
    valuePlace_ = std::is_same_v<V, TFloatPuntValue> ? kFloatInPlace : kSymbolInPlace;
    value->SetOwner(const_cast<TBasePunt*>(this));
    return *value;
}

// The slot takes the current value, in place or on the heap, so the column's computation can
// handle it as an ordinary owned pointer.
template <class F>
void TBasePunt::LendValue(F&& compute) const {
    TPuntValue* const lent = Value();
    std::unique_ptr<TPuntValue> slot(lent);
    // Whatever `compute` did with the slot: a value it freed or replaced was
    // destroyed by the slot (a value inside the mark keeps its room), a
    // value it made is kept on the heap.
    struct Settle {
        const TBasePunt& punt;
        TPuntValue* const lent;
        std::unique_ptr<TPuntValue>& slot;
        // Runs on normal return and on exceptions. If the slot still holds the lent value, nothing
        // changes. Otherwise the slot already destroyed the old value, so the mark forgets it
        // first, or ReplaceValue would destroy it again; then the new value, or none, is stored on
        // the heap. Example: a numeric value in place replaced by a fresh one ends as
        // kValueOnHeap.
        ~Settle() {
            TPuntValue* now = slot.release();
            if (now == lent) return;
            punt.ForgetValue();
            punt.ReplaceValue(std::unique_ptr<TPuntValue>(now));
        }
    } settle{*this, lent, slot};
    compute(slot);
}

// Depends only on whether a value object exists, not on its content.
bool TBasePunt::IsEmpty() const { return valuePlace_ == kNoValue; }

// Does nothing for an empty mark, so clearing twice notifies once.
void TBasePunt::ClearValue() {
    if (valuePlace_ == kNoValue) return;
    BeforeChange();
    DropValue();
    MarkDirty();
}

// Both are read from the column, not stored in the mark.
TValueType TBasePunt::ValueType() const {
    if (!toets_) RaiseScorelonError("Kan het type van het punt niet bepalen zonder toets");
    return toets_->ValueType();
}

TPuntBron TBasePunt::PuntBron() const {
    if (!toets_) RaiseScorelonError("Kan de bron van het punt niet bepalen zonder toets");
    return toets_->PuntBron();
}

// Same bounds that IsValid checks.
int TBasePunt::MaxLength(std::string_view propertyName) {
    if (opf::SameText(propertyName, "Commentaar")) return 255;
    if (opf::SameText(propertyName, "AfwezigheidsCode")) return 10;
    return 0;
}

// Collects every error instead of stopping at the first; the value's own checks run only when a
// value object exists, so an empty mark passes them.
bool TBasePunt::IsValid(opf::ErrorList& errors) const {
    TBaseWithIDObject::IsValid(errors);
    CheckAssigned("Leerling", leerling_, errors);
    CheckAssigned("Toets", toets_, errors);
    CheckMaxLength("AfwezigheidsCode", AfwezigheidsCode(), errors, 10);
    CheckMaxLength("Commentaar", Commentaar(), errors, 255);
    if (!IsEmpty() && Value()) Value()->AddValueErrors(errors);
    return errors.Empty();
}

void TBasePunt::Save(const std::string& connectionName, const std::string& layerName) {
    if (RemoteMode()) {
        ExecuteVisitorGroup("SavePunt", *this);
    } else {
        TBaseWithIDObject::Save(connectionName, layerName);
    }
}

// Lets the framework visit the value object as part of the mark; nothing is visited for an empty
// mark.
void TBasePunt::ForEachOwned(const std::function<void(opf::Object&)>& fn) {
    if (TPuntValue* value = Value()) fn(*value);
}

const opf::ClassInfo& TIngavePunt::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TIngavePunt>("TIngavePunt", &TBasePunt::StaticClassInfo()).Build();
    return info;
}

// TBerekenPunt -------------------------------------------------------------

const opf::ClassInfo& TBerekenPunt::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TBerekenPunt>("TBerekenPunt", &TBasePunt::StaticClassInfo())
            .Prop("TochIngegeven", &TBerekenPunt::TochIngegeven, &TBerekenPunt::SetTochIngegeven)
            .Build();
    return info;
}

// Switching on keeps whatever computed value is present; only when there is none is a numeric
// value made in place, whatever the column's value type.
void TBerekenPunt::SetTochIngegeven(bool value) {
    if (value == tochIngegeven_) return;
    BeforeChange();
    tochIngegeven_ = value;
    if (tochIngegeven_ && !Value()) MakeValueInPlace<TFloatPuntValue>();
    MarkDirty();
}

// The same recomputation GetValue runs, callable on demand.
void TBerekenPunt::Bereken() { Recompute(); }

// const because the value is a cache held in mutable members. Without a column the cached value is
// dropped, so GetValue then answers nullptr.
void TBerekenPunt::Recompute() const {
    if (!Toets()) {
        DropValue();
        return;
    }
    // The column fills, replaces or frees the slot; a new value gets this mark as owner so
    // GetPunt, and through it number formatting, find the column.
    LendValue([this](std::unique_ptr<TPuntValue>& slot) {
        Toets()->CalculatePunt(Leerling(), slot);
        if (slot) slot->SetOwner(const_cast<TBerekenPunt*>(this));
    });
}

// Hand-entered marks keep their stored value; computed marks are recomputed on every read.
TPuntValue* TBerekenPunt::GetValue() const {
    if (!tochIngegeven_) Recompute();
    return Value();
}

// A computed mark without a column counts as not empty though it has no value. With a column the
// check recomputes, so it may change the cached value.
bool TBerekenPunt::IsEmpty() const {
    if (tochIngegeven_) return !Value();
    if (!Toets()) return false;
    Recompute();
    return !Value();
}

}  // namespace model

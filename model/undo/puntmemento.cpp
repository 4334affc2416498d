#include <optional>

#include "model/punt.h"
#include "model/undo/toetsmemento.h"
#include "opf/objectlist.h"

namespace model {

// Mark mementos ------------------------------------------------------------

TBasePuntMemento::TBasePuntMemento() = default;
TBasePuntMemento::~TBasePuntMemento() = default;

std::unique_ptr<TBasePuntMemento> TBasePuntMemento::New() {
    return std::make_unique<TBasePuntMemento>();
}

std::unique_ptr<TBasePuntMemento> TBerekenPuntMemento::New() {
    return std::make_unique<TBerekenPuntMemento>();
}

namespace {

/// Whether `value` holds the same kind and the same number, text or symbol
/// as `copy`.
bool SameValue(const TPuntValue& value, const TPuntValue& copy) {
    if (value.GetValueType() != copy.GetValueType()) return false;
    switch (copy.GetValueType()) {
        case vtNumerical: return value.GetAsFloat() == copy.GetAsFloat();
        case vtCharacter: return value.GetAsString() == copy.GetAsString();
        case vtSymbol: return value.GetAsSymbol() == copy.GetAsSymbol();
        default: return true;
    }
}

/// Stores the copy's number, text or symbol, by the copy's kind, into `value`.
void StoreValue(TPuntValue& value, const TPuntValue& copy) {
    switch (copy.GetValueType()) {
        case vtNumerical: value.SetAsFloat(copy.GetAsFloat()); break;
        case vtCharacter: value.SetAsString(copy.GetAsString()); break;
        case vtSymbol: value.SetAsSymbol(copy.GetAsSymbol()); break;
        default: break;
    }
}

/// A new value object of the value's class (every value class registers
/// one) with the same content.
std::unique_ptr<TPuntValue> CopyValue(const TPuntValue& value) {
    std::unique_ptr<opf::Object> made = value.GetClassInfo().Create();
    std::unique_ptr<TPuntValue> copy(dynamic_cast<TPuntValue*>(made.get()));
    if (copy) made.release();
    if (copy) StoreValue(*copy, value);
    return copy;
}

bool TextsDiffer(const TBasePunt& punt, const TBasePuntMemento& memento) {
    return punt.AfwezigheidsCode() != memento.AfwezigheidsCode ||
           punt.Commentaar() != memento.Commentaar;
}

}  // namespace

// TBasePunt ----------------------------------------------------------------

std::unique_ptr<TBasePuntMemento> TBasePunt::CreateMemento() const {
    std::unique_ptr<TBasePuntMemento> memento = MementoClass()();
    FillMemento(*memento);
    return memento;
}

TPuntMementoClass TBasePunt::MementoClass() const { return &TBasePuntMemento::New; }

void TBasePunt::FillMemento(TBasePuntMemento& memento) const {
    memento.AfwezigheidsCode = AfwezigheidsCode();
    memento.Commentaar = Commentaar();
    memento.Value = Value() ? CopyValue(*Value()) : nullptr;
}

bool TBasePunt::RestoreTexts(const TBasePuntMemento& memento) {
    const bool changed = TextsDiffer(*this, memento);
    SetAfwezigheidsCode(memento.AfwezigheidsCode);
    SetCommentaar(memento.Commentaar);
    return changed;
}

bool TBasePunt::RestoreValue(const TBasePuntMemento& memento) {
    const TPuntValue* copy = memento.Value.get();
    if (!copy) {
        if (!Value()) return false;
        DropValue();
        return true;
    }
    const bool made = !Value();
    // Made by the column's value type, never computed.
    TPuntValue* value = TBasePunt::GetValue();
    if (!made && SameValue(*value, *copy)) return false;
    StoreValue(*value, *copy);
    return true;
}

void TBasePunt::RestoreMemento(const TBasePuntMemento& memento) {
    BeforeChange();
    // The texts go through their setters; the bracket keeps the restore to
    // one notification. Marks get one only when needed: it costs memory.
    std::optional<opf::UpdateBracket> bracket;
    if (TextsDiffer(*this, memento)) bracket.emplace(*this);
    bool changed = RestoreTexts(memento);
    changed |= RestoreValue(memento);
    if (changed) MarkDirty();
}

// TBerekenPunt -------------------------------------------------------------

TPuntMementoClass TBerekenPunt::MementoClass() const { return &TBerekenPuntMemento::New; }

void TBerekenPunt::FillMemento(TBasePuntMemento& memento) const {
    TBasePunt::FillMemento(memento);
    if (auto* own = dynamic_cast<TBerekenPuntMemento*>(&memento)) {
        own->TochIngegeven = tochIngegeven_;
    }
}

void TBerekenPunt::RestoreMemento(const TBasePuntMemento& memento) {
    BeforeChange();
    // One notification, as in TBasePunt::RestoreMemento.
    std::optional<opf::UpdateBracket> bracket;
    if (TextsDiffer(*this, memento)) bracket.emplace(*this);
    bool changed = RestoreTexts(memento);
    const bool valueChanged = RestoreValue(memento);
    if (const auto* own = dynamic_cast<const TBerekenPuntMemento*>(&memento)) {
        changed |= RestoreField(tochIngegeven_, own->TochIngegeven);
    }
    // A computed value is a cache of the formula, not data of the mark.
    if (valueChanged && tochIngegeven_) changed = true;
    if (changed) MarkDirty();
}

}  // namespace model

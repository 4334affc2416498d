/*
 * Implements the base column TBaseToets: its property table for opf, setters, validation,
 * averaging and dirty-state handling. Setters go through StoreIfChanged. For the Groep, Vak,
 * TypeBeoordeling and LinkedToets references, Rewatch attaches one shared RefWatcher, so that
 * TargetFreed clears a reference when its object is freed. Changes to code, Groep or Vak go to
 * NoteFormulaBindingChange. CollectDependentToetsen finds the calculation columns whose formulas
 * use this column; SetCode and CanDelete use it to report an error on rename or deletion.
 */
#include "model/toets.h"

#include "model/codetabel.h"
#include "model/groep.h"
#include "model/punt.h"
#include "model/toetsexpression.h"
#include "model/util/decimalseparator.h"
#include "opf/log.h"
#include "opf/text.h"

namespace model {

/// Watches the objects a column refers to and clears a reference when its
/// object is freed.
class TBaseToets::RefWatcher final : public opf::Observer {
public:
    explicit RefWatcher(TBaseToets& toets) : toets_(toets) {}
    void ObjectNotify(const opf::Notification& n) override {
        // Only free notifications matter; any other operation on a watched object is ignored.
        if (n.operation == opf::noFree) toets_.TargetFreed(n.subject);
    }

private:
    TBaseToets& toets_;
};

namespace {

// Each reference type is turned into its opf::Object base, so the four references can be compared
// with one another and with a notified subject.
opf::Object* AsObject(TGroep* groep) { return groep; }
opf::Object* AsObject(TVak* vak) { return vak; }
opf::Object* AsObject(TTypeBeoordeling* type) { return type; }
opf::Object* AsObject(TBaseToets* toets) { return toets; }

// Codes are joined with a bare comma, for example "T1,T2", for the error messages.
std::string JoinCodes(const std::vector<TBerekenToets*>& toetsen) {
    std::string codes;
    for (const TBerekenToets* toets : toetsen) {
        if (!codes.empty()) codes += ',';
        codes += toets->Code();
    }
    return codes;
}

}  // namespace

const opf::ClassInfo& TBaseToets::StaticClassInfo() {
    using C = TBaseToets;
    // Built once, on the first call, and chained to TBaseWithIDObject's class info.
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TBaseToets", &TBaseWithIDObject::StaticClassInfo())
            .Prop("AangemaaktDoor", &C::AangemaaktDoor, &C::SetAangemaaktDoor)
            .Prop("Code", &C::Code, &C::SetCode)
            .Prop("Genormeerd", &C::Genormeerd, &C::SetGenormeerd)
            .Prop("Groep", &C::Groep, &C::SetGroep)
            .Prop("Omschrijving", &C::Omschrijving, &C::SetOmschrijving)
            .Prop("PublicatieDatum", &C::PublicatieDatum, &C::SetPublicatieDatum)
            .Prop("SynchronisatieNodig", &C::SynchronisatieNodig, &C::SetSynchronisatieNodig)
            .Prop("SynchronisatieOp", &C::SynchronisatieOp, &C::SetSynchronisatieOp)
            .Prop("TypeBeoordeling", &C::TypeBeoordeling, &C::SetTypeBeoordeling)
            .Prop("Vak", &C::Vak, &C::SetVak)
            .Prop("LinkedToets", &C::LinkedToets, &C::SetLinkedToets)
            .Prop("Datum", &C::Datum, &C::SetDatum)
            .Prop("Maximum", &C::Maximum, &C::SetMaximum)
            .Prop("DoorgestuurdFlags", &C::DoorgestuurdFlags, &C::SetDoorgestuurdFlags)
            .Enum("PuntBron", &C::PuntBron, {"pbOnbekend", "pbIngegeven", "pbBerekend"})
            .Build();
    return info;
}

TBaseToets::TBaseToets() = default;

// The watcher detaches itself from every object it watches when it goes;
// the marks that refer to this column hear of its end through the column's
// own free notification.
TBaseToets::~TBaseToets() = default;

void TBaseToets::Rewatch(opf::Object* previous, opf::Object* next) {
    // One watcher serves all four references, so the old object is detached only when no other
    // reference still points at it.
    if (previous && previous != next) {
        const bool stillUsed = previous == AsObject(groep_) || previous == AsObject(vak_) ||
                               previous == AsObject(typeBeoordeling_) ||
                               previous == AsObject(linkedToets_);
        if (!stillUsed) previous->DetachObserver(*watcher_);
    }
    if (next) {
        // The watcher is made on first need; a column that never refers to anything has none.
        if (!watcher_) watcher_ = std::make_unique<RefWatcher>(*this);
        next->AttachObserver(*watcher_);
    }
}

void TBaseToets::TargetFreed(const opf::Object* target) {
    // Each reference is checked, since one freed object may be held by more than one of them.
    if (AsObject(groep_) == target) groep_ = nullptr;
    if (AsObject(vak_) == target) vak_ = nullptr;
    if (AsObject(typeBeoordeling_) == target) typeBeoordeling_ = nullptr;
    if (AsObject(linkedToets_) == target) linkedToets_ = nullptr;
}

void TBaseToets::SetAangemaaktDoor(std::int32_t value) {
    StoreIfChanged(*this, aangemaaktDoor_, value);
}

void TBaseToets::SetCode(const std::string& value) {
    // An unchanged code returns early, so the dependency check never blocks setting the same code
    // again.
    if (value == code_) return;
    if (groep_) {
        // Formulas of calculation columns name this column by its code, so the code is frozen once
        // any of them uses it. Without a Groep there are none to find.
        const std::vector<TBerekenToets*> dependents = CollectDependentToetsen(*this);
        if (!dependents.empty()) {
            RaiseScorelonError(
                "De korte omschrijving kan niet meer gewijzigd worden,\r\n"
                "deze wordt reeds gebruikt in de formule van berekeningskolom:\r\n" +
                JoinCodes(dependents));
        }
    }
    // An apostrophe is refused here; spaces are refused later, by IsValid.
    if (value.find('\'') != std::string::npos) {
        RaiseScorelonError(
            "De code bevat ongeldige karakters.\r\nAlleen letters en cijfers zijn toegestaan.");
    }
    BeforeChange();
    code_ = value;
    NoteFormulaBindingChange();
    MarkDirty();
}

void TBaseToets::SetGenormeerd(bool value) { StoreIfChanged(*this, genormeerd_, value); }

void TBaseToets::SetGroep(TGroep* value) {
    TGroep* previous = groep_;
    // The old value is taken first, because StoreIfChanged overwrites groep_ and Rewatch needs
    // both values.
    if (!StoreIfChanged(*this, groep_, value)) return;
    NoteFormulaBindingChange();
    Rewatch(AsObject(previous), AsObject(value));
}

void TBaseToets::SetOmschrijving(const std::string& value) {
    StoreIfChanged(*this, omschrijving_, value);
}

void TBaseToets::SetPublicatieDatum(opf::DateTime value) {
    StoreIfChanged(*this, publicatieDatum_, value);
}

void TBaseToets::SetSynchronisatieOp(opf::DateTime value) {
    StoreIfChanged(*this, synchronisatieOp_, value);
}

void TBaseToets::SetTypeBeoordeling(TTypeBeoordeling* value) {
    TTypeBeoordeling* previous = typeBeoordeling_;
    if (!StoreIfChanged(*this, typeBeoordeling_, value)) return;
    Rewatch(AsObject(previous), AsObject(value));
}

void TBaseToets::SetVak(TVak* value) {
    TVak* previous = vak_;
    if (!StoreIfChanged(*this, vak_, value)) return;
    NoteFormulaBindingChange();
    Rewatch(AsObject(previous), AsObject(value));
}

void TBaseToets::SetLinkedToets(TBaseToets* value) {
    TBaseToets* previous = linkedToets_;
    if (!StoreIfChanged(*this, linkedToets_, value)) return;
    Rewatch(AsObject(previous), AsObject(value));
}

void TBaseToets::SetDatum(opf::DateTime value) { StoreIfChanged(*this, datum_, value); }
void TBaseToets::SetMaximum(opf::Fixed value) {
    if (StoreIfChanged(*this, maximum_, value)) NoteColumnMaximumChange();
}

// Sets the maximum without StoreIfChanged, yet still reports the change; an equal value does
// nothing.
void TBaseToets::StoreMaximum(opf::Fixed value) {
    if (maximum_ == value) return;
    maximum_ = value;
    NoteColumnMaximumChange();
}

void TBaseToets::SetDoorgestuurdFlags(std::uint32_t value) {
    StoreIfChanged(*this, doorgestuurdFlags_, value);
}

bool TBaseToets::DoorgestuurdFlag(int index) const {
    // Indexes outside 0..31 read false, which also keeps the shift within the 32-bit field.
    // Example: flags 0b1010 give true for indexes 1 and 3.
    if (index < 0 || index > 31) return false;
    return (doorgestuurdFlags_ >> index) & 1u;
}

void TBaseToets::SetDoorgestuurdFlag(int index, bool value) {
    BeforeChange();
    // The bit changes only for indexes 0..31; BeforeChange and MarkDirty are around the change.
    if (index >= 0 && index <= 31) {
        const std::uint32_t bit = 1u << index;
        doorgestuurdFlags_ = value ? doorgestuurdFlags_ | bit : doorgestuurdFlags_ & ~bit;
    }
    MarkDirty();
}

// The value type cannot be set on a column; every call reports an error.
void TBaseToets::SetValueType(TValueType) { RaiseScorelonError("Punt type kan niet gezet worden"); }

// A plain column computes no marks, so it always reports none.
bool TBaseToets::CalculatePunt(TLeerling*, std::unique_ptr<TPuntValue>&) { return false; }

bool TBaseToets::CanDelete(std::string& message) const {
    message.clear();
    const std::vector<TBerekenToets*> dependents = CollectDependentToetsen(*this);
    if (dependents.empty()) return true;
    // One dependent is named by its code. More give the count and the joined codes, for example
    // "Er zijn nog 2 kolommen (T1,T2) ...". message was cleared first, so it is empty when true is
    // returned.
    if (dependents.size() == 1) {
        message = "Er is nog een andere kolom (" + dependents.front()->Code() +
                  ") gebaseerd op deze kolom.";
    } else {
        message = "Er zijn nog " + std::to_string(dependents.size()) + " kolommen (" +
                  JoinCodes(dependents) + ") gebaseerd op deze kolom.";
    }
    return false;
}

std::string TBaseToets::Gemiddelde() const {
    if (!groep_) return GeenGemiddelde();
    opf::Fixed sum;
    std::int64_t count = 0;
    for (const TBasePunt* punt : groep_->Punten()) {
        // The group holds the marks of all its columns; only this column's numerical, non-empty
        // marks count.
        if (punt->Toets() != this || punt->ValueType() != vtNumerical || punt->IsEmpty()) continue;
        sum += punt->GetValue()->GetAsFloat();
        ++count;
    }
    // With no counted mark, the zero text is returned instead of dividing by zero. Example: marks
    // 6 and 8 sum to 14, and 14 divided by 2 gives 7, formatted by PuntToStr.
    if (count == 0) return GeenGemiddelde();
    return PuntToStr(sum / opf::Fixed(count));
}

// Zero written with the current decimal separator, for example "0,0" when that separator is a
// comma.
std::string GeenGemiddelde() { return std::string("0") + DecimalSeparator() + "0"; }

std::string TBaseToets::FormatPunt(opf::Fixed value) const { return PuntToStr(value); }

void TBaseToets::MarkPuntenDeleted() {
    if (!groep_) return;
    for (TBasePunt* punt : groep_->Punten()) {
        if (punt->Toets() == this) punt->MarkForDeletion();
    }
}

bool TBaseToets::SynchronisatieNodigDoorPunten() const {
    if (synchronisatieNodig_) return true;
    if (!groep_) return false;
    for (const TBasePunt* punt : groep_->Punten()) {
        if (punt->Toets() != this) continue;
        // A negative number: an ID made here, not by the website.
        if (punt->OIDAsInt64() < 0 && !punt->OIDEmpty() && punt->OID().front() == '-') {
            opf::LogDebug("Toets synchronisation needed because of grade: " + punt->OID());
            return true;
        }
    }
    return false;
}

void TBaseToets::SetDirty(bool dirty) {
    // Clearing always makes the object clean, whatever state it had.
    if (!dirty) {
        SetObjectState(opf::posClean);
        return;
    }
    // Example: an empty object becomes posCreate, and a clean or posPK one becomes posUpdate; any
    // other state is kept. In every dirty case the column also needs synchronising.
    switch (ObjectState()) {
        case opf::posEmpty: SetObjectState(opf::posCreate); break;
        case opf::posPK:
        case opf::posClean: SetObjectState(opf::posUpdate); break;
        default: break;
    }
    synchronisatieNodig_ = true;
}

void TBaseToets::MarkForDeletion() {
    // The base marking comes first, then every mark of this column in the group is marked as well.
    TBaseWithIDObject::MarkForDeletion();
    MarkPuntenDeleted();
}

int TBaseToets::MaxLength(std::string_view propertyName) {
    // These limits match the checks in IsValid; any other property gets 0.
    if (opf::SameText(propertyName, "Code")) return 10;
    if (opf::SameText(propertyName, "Omschrijving")) return 80;
    return 0;
}

bool TBaseToets::IsValid(opf::ErrorList& errors) const {
    // Errors are added, never reset, so every failed rule is reported; the result is also false
    // when errors held entries before the call.
    TBaseWithIDObject::IsValid(errors);
    CheckAssigned("Vak", vak_, errors);
    CheckAssigned("Groep", groep_, errors);
    CheckNotEmpty("Code", code_, errors);
    CheckMaxLength("Code", code_, errors, 10);
    CheckNotEmpty("Omschrijving", omschrijving_, errors);
    CheckMaxLength("Omschrijving", omschrijving_, errors, 80);
    if (code_.find(' ') != std::string::npos) errors.Add("Code", "Code mag geen spatie bevatten");
    // The duplicate check stays within the same Groep and Vak and skips this column itself.
    if (vak_ && groep_ && groep_->Toetsen().FindDuplicateCode(vak_, code_, this)) {
        errors.Add("Code", "Code komt reeds voor bij deze groep en dit vak");
    }
    if (maximum_ > opf::Fixed(kMaxMaximum)) {
        errors.Add("Maximum",
                   "Het maximum kan niet groter zijn dan " + std::to_string(kMaxMaximum));
    }
    if (!typeBeoordeling_) errors.Add("TypeBeoordeling", "Type beoordeling is verplicht");
    // Days() > 0 counts a date as set. Only when both dates are set must the publication date come
    // after the date, so equal dates fail.
    if (publicatieDatum_.Days() > 0 && datum_.Days() > 0 && datum_ >= publicatieDatum_) {
        errors.Add("PublicatieDatum", "Publicatiedatum moet na datum liggen");
    }
    return errors.Empty();
}

void TBaseToets::Save(const std::string& connectionName, const std::string& layerName) {
    // In remote mode the SaveToets visitor group stores the column; otherwise the base save uses
    // the given connection and layer.
    if (RemoteMode()) {
        ExecuteVisitorGroup("SaveToets", *this);
    } else {
        TBaseWithIDObject::Save(connectionName, layerName);
    }
}

std::vector<TBerekenToets*> CollectDependentToetsen(const TBaseToets& toets) {
    std::vector<TBerekenToets*> result;
    if (!toets.Groep()) return result;
    for (TBaseToets* other : toets.Groep()->Toetsen()) {
        auto* bereken = dynamic_cast<TBerekenToets*>(other);
        // Only calculation columns of the same Groep and Vak that are not deleted, and whose
        // formula uses toets, count.
        if (!bereken || bereken->Vak() != toets.Vak() || bereken->Deleted()) continue;
        if (bereken->UsesToets(toets)) result.push_back(bereken);
    }
    return result;
}

}  // namespace model

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/puntvalue.h"
#include "model/scorelon.h"
#include "opf/datetime.h"
#include "opf/fixed.h"

namespace model {

class TBaseToetsMemento;
/// The class of a column's memento: makes an empty memento of that class.
using TToetsMementoClass = std::unique_ptr<TBaseToetsMemento> (*)();

/// One column of a grade sheet: an assessment of one group in one subject.
/// Owned by its group's `Toetsen`.
///
/// References (`Groep`, `Vak`, `TypeBeoordeling`, `LinkedToets`) are not
/// owned; the column watches them and a reference whose object is freed
/// becomes nullptr. Freeing a column clears the `Toets` of its marks, which
/// stay in the grade book's mark list.
class TBaseToets : public TBaseWithIDObject {
    OPF_CLASS(TBaseToets)
public:
    /// The highest maximum a column may have.
    static constexpr int kMaxMaximum = 900;

    TBaseToets();
    ~TBaseToets() override;

    std::int32_t AangemaaktDoor() const { return aangemaaktDoor_; }
    void SetAangemaaktDoor(std::int32_t value);
    const std::string& Code() const { return code_; }
    /// Throws EScorelon, keeping the old code, when a calculated column of
    /// the group uses this column (the message names them) or when the code
    /// holds a single quote.
    void SetCode(const std::string& value);
    bool Genormeerd() const { return genormeerd_; }
    void SetGenormeerd(bool value);
    TGroep* Groep() const { return groep_; }
    void SetGroep(TGroep* value);
    const std::string& Omschrijving() const { return omschrijving_; }
    void SetOmschrijving(const std::string& value);
    opf::DateTime PublicatieDatum() const { return publicatieDatum_; }
    void SetPublicatieDatum(opf::DateTime value);
    /// A plain field: setting it marks nothing dirty.
    bool SynchronisatieNodig() const { return synchronisatieNodig_; }
    void SetSynchronisatieNodig(bool value) { synchronisatieNodig_ = value; }
    opf::DateTime SynchronisatieOp() const { return synchronisatieOp_; }
    void SetSynchronisatieOp(opf::DateTime value);
    TTypeBeoordeling* TypeBeoordeling() const { return typeBeoordeling_; }
    void SetTypeBeoordeling(TTypeBeoordeling* value);
    TVak* Vak() const { return vak_; }
    void SetVak(TVak* value);
    TBaseToets* LinkedToets() const { return linkedToets_; }
    void SetLinkedToets(TBaseToets* value);
    opf::DateTime Datum() const { return datum_; }
    void SetDatum(opf::DateTime value);
    opf::Fixed Maximum() const { return maximum_; }
    virtual void SetMaximum(opf::Fixed value);

    /// One sent-to-the-report flag per index 0..31 (bit n: report n).
    std::uint32_t DoorgestuurdFlags() const { return doorgestuurdFlags_; }
    void SetDoorgestuurdFlags(std::uint32_t value);
    bool DoorgestuurdFlag(int index) const;
    /// Sets or clears the flag and always marks the column dirty.
    void SetDoorgestuurdFlag(int index, bool value);

    virtual TPuntBron PuntBron() const { return pbOnbekend; }
    virtual TValueType ValueType() const { return vtUnknown; }
    /// Throws EScorelon "Punt type kan niet gezet worden" unless the column
    /// stores a value type.
    virtual void SetValueType(TValueType value);

    /// Computes the pupil's mark into `value`; answers whether it gave one.
    /// False, with `value` untouched, for columns that do not compute.
    virtual bool CalculatePunt(TLeerling* leerling, std::unique_ptr<TPuntValue>& value);
    /// Whether the column may be deleted; `message` says why not.
    virtual bool CanDelete(std::string& message) const;

    /// An undo snapshot (of `MementoClass`, filled by `FillMemento`) of the
    /// editable fields; the caller owns it. Restoring writes the held fields
    /// back directly (no code check, desired-mark rule or formula maximum),
    /// then marks the column dirty once when any differed.
    std::unique_ptr<TBaseToetsMemento> CreateMemento() const;
    virtual void FillMemento(TBaseToetsMemento& memento) const;
    virtual TToetsMementoClass MementoClass() const;
    virtual void RestoreMemento(const TBaseToetsMemento& memento);

    /// The average of the group's non-empty numeric marks of this column, as
    /// PuntToStr shows it; GeenGemiddelde() without group or marks.
    std::string Gemiddelde() const;
    /// A mark value of this column as text.
    std::string FormatPunt(opf::Fixed value) const;
    /// Marks every mark of the group's `Punten` of this column for deletion.
    void MarkPuntenDeleted();
    /// `SynchronisatieNodig`, or a mark of the column with a negative ID.
    bool SynchronisatieNodigDoorPunten() const;

    /// The framework's dirty flag: true makes posEmpty posCreate and posPK
    /// or posClean posUpdate, and sets `SynchronisatieNodig`; false makes
    /// the column posClean.
    void SetDirty(bool dirty);
    /// Also marks the column's marks for deletion.
    void MarkForDeletion() override;

    /// Edit-control bounds (name compared without regard to case): "Code"
    /// 10, "Omschrijving" 80; 0 (no bound) otherwise.
    static int MaxLength(std::string_view propertyName);

    bool IsValid(opf::ErrorList& errors) const override;
    using TBaseWithIDObject::IsValid;
    /// Remote mode runs "SaveToets".
    using TBaseWithIDObject::Save;
    void Save(const std::string& connectionName, const std::string& layerName) override;

protected:
    /// Stores the maximum without the setter's side effects.
    void StoreMaximum(opf::Fixed value);
    /// RestoreMemento's base part, marking nothing; answers whether any differed.
    bool RestoreToetsFields(const TBaseToetsMemento& memento);

private:
    class RefWatcher;
    void Rewatch(opf::Object* previous, opf::Object* next);
    void TargetFreed(const opf::Object* target);

    std::int32_t aangemaaktDoor_ = 0;
    std::string code_;
    bool genormeerd_ = false;
    bool synchronisatieNodig_ = false;
    TGroep* groep_ = nullptr;
    std::string omschrijving_;
    opf::DateTime publicatieDatum_;
    opf::DateTime synchronisatieOp_;
    TTypeBeoordeling* typeBeoordeling_ = nullptr;
    TVak* vak_ = nullptr;
    TBaseToets* linkedToets_ = nullptr;
    opf::DateTime datum_;
    opf::Fixed maximum_;
    std::uint32_t doorgestuurdFlags_ = 0;
    std::unique_ptr<RefWatcher> watcher_;
};

/// The average shown for a column without numeric marks: "0.0" with the
/// user's decimal separator ("0,0" under a comma).
std::string GeenGemiddelde();

/// The calculated columns of the column's group that use it (directly or
/// through other calculated columns): same subject, not marked deleted, in
/// the group's order. Empty without a group.
std::vector<TBerekenToets*> CollectDependentToetsen(const TBaseToets& toets);

}  // namespace model

#include "model/berekentoets.h"
#include "model/ingavetoets.h"
#include "model/toetslist.h"

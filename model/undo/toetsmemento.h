#pragma once

// Undo snapshots of marks and test columns. Each family has a base memento
// and one subclass per object class that adds fields; the object's
// `MementoClass` says which memento class fits it (see memento.h).

#include <cstdint>
#include <memory>
#include <string>

#include "model/puntvalue.h"
#include "model/undo/memento.h"
#include "opf/datetime.h"
#include "opf/fixed.h"

namespace model {

/// Snapshot of a mark (`TIngavePunt`): its absence code, its comment and a
/// copy of its value object (same class, same value), or no copy when the
/// mark had no value. Owns the copy.
class TBasePuntMemento {
public:
    TBasePuntMemento();
    TBasePuntMemento(const TBasePuntMemento&) = delete;
    TBasePuntMemento& operator=(const TBasePuntMemento&) = delete;
    virtual ~TBasePuntMemento();

    /// Makes an empty memento of this class.
    static std::unique_ptr<TBasePuntMemento> New();

    std::string AfwezigheidsCode;
    std::string Commentaar;
    std::unique_ptr<TPuntValue> Value;
};

/// Snapshot of a calculated mark: as a mark, plus `TochIngegeven`.
class TBerekenPuntMemento : public TBasePuntMemento {
public:
    static std::unique_ptr<TBasePuntMemento> New();

    bool TochIngegeven = false;
};

/// Snapshot of a test column. `TypeBeoordeling` is a reference (not owned)
/// that becomes nullptr when the assessment type is freed meanwhile.
class TBaseToetsMemento {
public:
    TBaseToetsMemento();
    TBaseToetsMemento(const TBaseToetsMemento&) = delete;
    TBaseToetsMemento& operator=(const TBaseToetsMemento&) = delete;
    virtual ~TBaseToetsMemento();

    /// Makes an empty memento of this class.
    static std::unique_ptr<TBaseToetsMemento> New();

    TTypeBeoordeling* TypeBeoordeling() const;
    void SetTypeBeoordeling(TTypeBeoordeling* value);

    std::uint32_t DoorgestuurdFlags = 0;
    std::string Code;
    bool Genormeerd = false;
    std::string Omschrijving;
    opf::DateTime Datum;
    opf::Fixed Maximum;
    opf::DateTime PublicatieDatum;
    std::int32_t AangemaaktDoor = 0;

private:
    TMementoRef typeBeoordeling_;
};

/// Snapshot of an entered column: as a column, plus the desired mark, the
/// value type and the competences.
class TIngaveToetsMemento : public TBaseToetsMemento {
public:
    static std::unique_ptr<TBaseToetsMemento> New();

    opf::Fixed Gewenst;
    TValueType ValueType = vtUnknown;
    std::string Competenties;
};

/// Snapshot of a calculated column: as a column, plus the formula and a copy
/// of the report period (a new period with the published fields of the
/// column's one), or no copy when the column had no period. Owns the copy.
class TBerekenToetsMemento : public TBaseToetsMemento {
public:
    TBerekenToetsMemento();
    ~TBerekenToetsMemento() override;

    static std::unique_ptr<TBaseToetsMemento> New();

    std::string Formule;
    std::unique_ptr<TRapportPeriode> RapportPeriode;
};

}  // namespace model

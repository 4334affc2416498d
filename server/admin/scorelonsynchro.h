#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "model/baseopf.h"
#include "opf/datetime.h"
#include "opf/objectlist.h"
#include "server/admin/carrierfield.h"

/// Carriers of the data the school administration supplies for a
/// synchronisation, and of the report marks that go back to it. They are
/// plain in-memory objects: the website operations fill them, the
/// synchronisation planner and windows read them. Lists own their items; a
/// carrier lives as long as the list that holds it, and the caller of a
/// website operation makes and frees the lists.
namespace server {

/// What kind of administration source an item is, in this order.
enum class TBronDataType {
    bdtKlas,
    bdtKlasGroep,
    bdtLesEenheid,
    bdtPeriode,
    bdtIngerichtVak,
    bdtVakOnderdeel
};
using enum TBronDataType;

/// The kind of lesson group a source was proposed for, in this order.
enum class TLesgroepType { ltLesverdeling, ltRapport, ltMijnLeerlingen, ltKlasTitularis };
using enum TLesgroepType;

/// A pupil's sex as the administration gives it, in this order.
enum class TGeslacht { gMan, gVrouw };
using enum TGeslacht;

/// A list of carriers of class T that owns them. `AddNew` creates an item of
/// the list's own item class.
template <class T>
class TCarrierList : public opf::TypedList<T, model::TBaseObjectList> {
public:
    /// Throws opf::Exception for an index out of range.
    T* GetItem(int index) const { return this->Items(index); }
    /// Appends a new item owned by the list and answers it.
    T* AddNew() {
        T* item = new T();
        this->Add(item);
        return item;
    }
};

/// One source of the administration (class, class group, teaching unit, ...).
class TBronData : public model::TBaseObject {
    OPF_CLASS(TBronData)
    SCORELON_CARRIER_VALUE(std::int32_t, ID)
    SCORELON_CARRIER_VALUE(TBronDataType, BronDataType)
    SCORELON_CARRIER_VALUE(TLesgroepType, LesgroepType)
    SCORELON_CARRIER_TEXT(Code)
    SCORELON_CARRIER_TEXT(Omschrijving)
    SCORELON_CARRIER_VALUE(std::int32_t, InstellingID)
};

class TBronDataList : public TCarrierList<TBronData> {
    OPF_CLASS(TBronDataList)
};

/// One pupil of a source. The three dates are empty (0) until set.
class TBronLeerling : public model::TBaseObject {
    OPF_CLASS(TBronLeerling)
    SCORELON_CARRIER_VALUE(std::int32_t, LLID)
    SCORELON_CARRIER_VALUE(std::int32_t, LBID)
    SCORELON_CARRIER_VALUE(std::int32_t, IUID)
    SCORELON_CARRIER_TEXT(Naam)
    SCORELON_CARRIER_TEXT(Voornaam)
    SCORELON_CARRIER_VALUE(opf::DateTime, Van)
    SCORELON_CARRIER_VALUE(opf::DateTime, Tot)
    SCORELON_CARRIER_VALUE(opf::DateTime, GeboorteDatum)
    SCORELON_CARRIER_TEXT(StamboekNummer)
    SCORELON_CARRIER_VALUE(TGeslacht, Geslacht)
    SCORELON_CARRIER_TEXT(KlasCode)
    SCORELON_CARRIER_VALUE(std::int32_t, KlasNummer)
    SCORELON_CARRIER_VALUE(std::int32_t, KlasID)
    SCORELON_CARRIER_TEXT(KlasgroepCode)
};

class TBronLeerlingList : public TCarrierList<TBronLeerling> {
    OPF_CLASS(TBronLeerlingList)
};

/// One proposed lesson group with the sources it is made of (owned).
class TLesGroep : public model::TBaseObject {
    OPF_CLASS(TLesGroep)
    SCORELON_CARRIER_TEXT(Omschrijving)

public:
    TLesGroep();
    /// The group's sources; owned by the group, empty at creation.
    TBronDataList& Bronnen() { return bronnen_; }
    const TBronDataList& Bronnen() const { return bronnen_; }
    /// The source list as a property value (the property tables bind objects
    /// by pointer).
    TBronDataList* BronnenList() const { return const_cast<TBronDataList*>(&bronnen_); }
    void ForEachOwned(const std::function<void(opf::Object&)>& fn) override;

    SCORELON_CARRIER_VALUE(TLesgroepType, LesgroepType)

private:
    TBronDataList bronnen_;
};

class TLesGroepList : public TCarrierList<TLesGroep> {
    OPF_CLASS(TLesGroepList)
};

/// One subject of a group at the administration.
class TGroepVak : public model::TBaseObject {
    OPF_CLASS(TGroepVak)
    SCORELON_CARRIER_VALUE(std::int32_t, ID)
    SCORELON_CARRIER_TEXT(Code)
    SCORELON_CARRIER_TEXT(Omschrijving)
    SCORELON_CARRIER_VALUE(std::int32_t, InstellingID)
};

class TGroepVakList : public TCarrierList<TGroepVak> {
    OPF_CLASS(TGroepVakList)
};

}  // namespace server

#include "server/admin/scorelonsynchrorapport.h"

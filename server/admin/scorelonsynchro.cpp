/*
 * Builds the property tables through which the opf class-info system reads and writes the
 * administration carriers and their lists. Each property is named together with its getter and
 * setter, and each enumeration property is mapped to value names by position. Every table is built
 * once, on the first call, in a function-local static, and each list table only names the class
 * and its base list class. TLesGroep also ties its source list to itself and reports that list as
 * the one object it owns.
 */
#include "server/admin/scorelonsynchro.h"

namespace server {

namespace {

// Each vector is indexed by enumeration ordinal, so its order must match the enumeration
// declarations. The texts match BronDataTypeName's array.
const std::vector<std::string> kBronDataTypeNames{
    "bdtKlas", "bdtKlasGroep", "bdtLesEenheid", "bdtPeriode", "bdtIngerichtVak", "bdtVakOnderdeel"};
const std::vector<std::string> kLesgroepTypeNames{"ltLesverdeling", "ltRapport", "ltMijnLeerlingen",
                                                  "ltKlasTitularis"};
const std::vector<std::string> kGeslachtNames{"gMan", "gVrouw"};

// List classes declare no properties of their own. Their tables carry only the name and
// model::TBaseObjectList as the base.
template <class T>
opf::ClassInfo AdminListInfo(const char* name) {
    return opf::ClassInfo::Builder<T>(name, &model::TBaseObjectList::StaticClassInfo()).Build();
}

}  // namespace

// Makes the group the owner of its source list when the group is built, before any source is
// added.
TLesGroep::TLesGroep() { bronnen_.SetOwner(this); }

// The source list is the only object reported, so a walk over owned objects reaches the sources
// through it.
void TLesGroep::ForEachOwned(const std::function<void(opf::Object&)>& fn) { fn(bronnen_); }

const opf::ClassInfo& TBronData::StaticClassInfo() {
    using C = TBronData;
    // Function-local static initialisation runs once, even with concurrent first calls, and later
    // calls return the same table.
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TBronData", &model::TBaseObject::StaticClassInfo())
            .Prop("ID", &C::ID, &C::SetID)
            .Enum("BronDataType", &C::BronDataType, &C::SetBronDataType, kBronDataTypeNames)
            .Enum("LesgroepType", &C::LesgroepType, &C::SetLesgroepType, kLesgroepTypeNames)
            .Prop("Code", &C::Code, &C::SetCode)
            .Prop("Omschrijving", &C::Omschrijving, &C::SetOmschrijving)
            .Prop("InstellingID", &C::InstellingID, &C::SetInstellingID)
            .Build();
    return info;
}

const opf::ClassInfo& TBronLeerling::StaticClassInfo() {
    using C = TBronLeerling;
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TBronLeerling", &model::TBaseObject::StaticClassInfo())
            .Prop("LLID", &C::LLID, &C::SetLLID)
            .Prop("LBID", &C::LBID, &C::SetLBID)
            .Prop("IUID", &C::IUID, &C::SetIUID)
            .Prop("Naam", &C::Naam, &C::SetNaam)
            .Prop("Voornaam", &C::Voornaam, &C::SetVoornaam)
            .Prop("Van", &C::Van, &C::SetVan)
            .Prop("Tot", &C::Tot, &C::SetTot)
            .Prop("GeboorteDatum", &C::GeboorteDatum, &C::SetGeboorteDatum)
            .Prop("StamboekNummer", &C::StamboekNummer, &C::SetStamboekNummer)
            .Enum("Geslacht", &C::Geslacht, &C::SetGeslacht, kGeslachtNames)
            .Prop("KlasCode", &C::KlasCode, &C::SetKlasCode)
            .Prop("KlasNummer", &C::KlasNummer, &C::SetKlasNummer)
            .Prop("KlasID", &C::KlasID, &C::SetKlasID)
            .Prop("KlasgroepCode", &C::KlasgroepCode, &C::SetKlasgroepCode)
            .Build();
    return info;
}

const opf::ClassInfo& TLesGroep::StaticClassInfo() {
    using C = TLesGroep;
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TLesGroep", &model::TBaseObject::StaticClassInfo())
            .Prop("Omschrijving", &C::Omschrijving, &C::SetOmschrijving)
            .Prop("Bronnen", &C::BronnenList)
            .Enum("LesgroepType", &C::LesgroepType, &C::SetLesgroepType, kLesgroepTypeNames)
            .Build();
    return info;
}

const opf::ClassInfo& TGroepVak::StaticClassInfo() {
    using C = TGroepVak;
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TGroepVak", &model::TBaseObject::StaticClassInfo())
            .Prop("ID", &C::ID, &C::SetID)
            .Prop("Code", &C::Code, &C::SetCode)
            .Prop("Omschrijving", &C::Omschrijving, &C::SetOmschrijving)
            .Prop("InstellingID", &C::InstellingID, &C::SetInstellingID)
            .Build();
    return info;
}

const opf::ClassInfo& TRapportPeriodeData::StaticClassInfo() {
    using C = TRapportPeriodeData;
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TRapportPeriodeData", &model::TBaseObject::StaticClassInfo())
            .Prop("ID", &C::ID, &C::SetID)
            .Prop("Code", &C::Code, &C::SetCode)
            .Prop("Omschrijving", &C::Omschrijving, &C::SetOmschrijving)
            .Prop("InstellingID", &C::InstellingID, &C::SetInstellingID)
            .Prop("Maximum", &C::Maximum, &C::SetMaximum)
            .Prop("Datum", &C::Datum, &C::SetDatum)
            .Build();
    return info;
}

const opf::ClassInfo& TVakOnderdeelData::StaticClassInfo() {
    using C = TVakOnderdeelData;
    // GetRapportVakOnderdelen fills neither VakCode nor VakOmschrijving, so both keep their
    // initial values after that fetch.
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TVakOnderdeelData", &model::TBaseObject::StaticClassInfo())
            .Prop("ID", &C::ID, &C::SetID)
            .Prop("KlasID", &C::KlasID, &C::SetKlasID)
            .Prop("InstellingID", &C::InstellingID, &C::SetInstellingID)
            .Prop("KlasCode", &C::KlasCode, &C::SetKlasCode)
            .Prop("Code", &C::Code, &C::SetCode)
            .Prop("Omschrijving", &C::Omschrijving, &C::SetOmschrijving)
            .Prop("VakCode", &C::VakCode, &C::SetVakCode)
            .Prop("VakOmschrijving", &C::VakOmschrijving, &C::SetVakOmschrijving)
            .Build();
    return info;
}

const opf::ClassInfo& TPuntData::StaticClassInfo() {
    using C = TPuntData;
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TPuntData", &model::TBaseObject::StaticClassInfo())
            .Prop("PeriodeID", &C::PeriodeID, &C::SetPeriodeID)
            .Prop("VakonderdeelID", &C::VakonderdeelID, &C::SetVakonderdeelID)
            .Prop("LeerlingID", &C::LeerlingID, &C::SetLeerlingID)
            .Prop("LoopbaanID", &C::LoopbaanID, &C::SetLoopbaanID)
            .Prop("Punt", &C::Punt, &C::SetPunt)
            .Prop("Commentaar", &C::Commentaar, &C::SetCommentaar)
            .Build();
    return info;
}

// Each list class gets its own table, built on first use like the item tables above.
const opf::ClassInfo& TBronDataList::StaticClassInfo() {
    static const opf::ClassInfo info = AdminListInfo<TBronDataList>("TBronDataList");
    return info;
}
const opf::ClassInfo& TBronLeerlingList::StaticClassInfo() {
    static const opf::ClassInfo info = AdminListInfo<TBronLeerlingList>("TBronLeerlingList");
    return info;
}
const opf::ClassInfo& TLesGroepList::StaticClassInfo() {
    static const opf::ClassInfo info = AdminListInfo<TLesGroepList>("TLesGroepList");
    return info;
}
const opf::ClassInfo& TGroepVakList::StaticClassInfo() {
    static const opf::ClassInfo info = AdminListInfo<TGroepVakList>("TGroepVakList");
    return info;
}
const opf::ClassInfo& TRapportPeriodeDataList::StaticClassInfo() {
    static const opf::ClassInfo info =
        AdminListInfo<TRapportPeriodeDataList>("TRapportPeriodeDataList");
    return info;
}
const opf::ClassInfo& TVakOnderDeelDataList::StaticClassInfo() {
    static const opf::ClassInfo info =
        AdminListInfo<TVakOnderDeelDataList>("TVakOnderDeelDataList");
    return info;
}
const opf::ClassInfo& TPuntDataList::StaticClassInfo() {
    static const opf::ClassInfo info = AdminListInfo<TPuntDataList>("TPuntDataList");
    return info;
}

}  // namespace server

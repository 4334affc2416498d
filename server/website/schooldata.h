#pragma once

#include <cstdint>
#include <string>

#include "model/bron.h"
#include "opf/objectlist.h"

namespace server {

/// What the website's resource "SchoolData" tells about one school of the
/// logged-in user; the properties carry the resource's member names.
/// Setters only store.
class TSchoolData : public opf::Object {
    OPF_CLASS(TSchoolData)
public:
    std::int32_t ISFlags() const { return isFlags_; }
    void SetISFlags(std::int32_t value) { isFlags_ = value; }
    std::int32_t DVID() const { return dvid_; }
    void SetDVID(std::int32_t value) { dvid_ = value; }
    std::int32_t ISID() const { return isid_; }
    void SetISID(std::int32_t value) { isid_ = value; }
    std::int32_t SCID() const { return scid_; }
    void SetSCID(std::int32_t value) { scid_ = value; }
    std::int32_t PSID() const { return psid_; }
    void SetPSID(std::int32_t value) { psid_ = value; }

private:
    std::int32_t isFlags_ = 0;
    std::int32_t dvid_ = 0;
    std::int32_t isid_ = 0;
    std::int32_t scid_ = 0;
    std::int32_t psid_ = 0;
};

/// The schools of the user; owns its items.
class TSchoolDataList : public opf::TypedList<TSchoolData> {
    OPF_CLASS(TSchoolDataList)
public:
    /// Throws opf::Exception for an index out of range.
    TSchoolData* GetItems(int index) const { return Items(index); }
    /// Puts the item at the index in place of the one there, which is freed.
    void SetItems(int index, TSchoolData* item);
};

/// The kind of an administration source, in this order: class, class group,
/// teaching unit.
enum class TQSBronDataType { bdtKlas, bdtKlasGroep, bdtLesEenheid };

/// One administration source of a school year, as proposed for a lesson
/// group. Setters only store.
class TQSBronData : public opf::Object {
    OPF_CLASS(TQSBronData)
public:
    /// The source's ID at the administration.
    std::int32_t ID() const { return id_; }
    void SetID(std::int32_t value) { id_ = value; }
    TQSBronDataType BronDataType() const { return bronDataType_; }
    void SetBronDataType(TQSBronDataType value) { bronDataType_ = value; }
    const std::string& Code() const { return code_; }
    void SetCode(const std::string& value) { code_ = value; }
    const std::string& Omschrijving() const { return omschrijving_; }
    void SetOmschrijving(const std::string& value) { omschrijving_ = value; }
    /// The kind of lesson group it was proposed for.
    model::TBronType BronType() const { return bronType_; }
    void SetBronType(model::TBronType value) { bronType_ = value; }
    /// The school (institution) it belongs to.
    std::int32_t InstellingID() const { return instellingID_; }
    void SetInstellingID(std::int32_t value) { instellingID_ = value; }

private:
    std::int32_t id_ = 0;
    TQSBronDataType bronDataType_ = TQSBronDataType::bdtKlas;
    std::string code_;
    std::string omschrijving_;
    model::TBronType bronType_ = model::btOnbekend;
    std::int32_t instellingID_ = 0;
};

/// The administration sources; owns its items.
class TQSBronDataList : public opf::TypedList<TQSBronData> {
    OPF_CLASS(TQSBronDataList)
public:
    TQSBronData* GetItems(int index) const { return Items(index); }
    /// Puts the item at the index in place of the one there, which is freed.
    void SetItems(int index, TQSBronData* item);
};

/// The list that holds the item, or nullptr.
TQSBronDataList* OwnerList(const TQSBronData& item);

}  // namespace server

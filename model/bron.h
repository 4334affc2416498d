#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "model/scorelon.h"

namespace model {

/// Which part of the administration a source comes from.
enum class TBronType { btOnbekend, btMijnleerlingen, btRapport, btLesverdeling, btKlastitularis };
using enum TBronType;

/// Which kind of administration object a source is.
enum class TBronSubType {
    bstOnbekend,
    bstKlas,
    bstKlasgroep,
    bstLesEenheid,
    bstPeriode,
    bstIngerichtVak,
    bstVakOnderdeel,
};
using enum TBronSubType;

/// A set of source subtypes.
class TBronSubTypes {
public:
    constexpr TBronSubTypes() = default;
    constexpr TBronSubTypes(std::initializer_list<TBronSubType> types) {
        for (TBronSubType t : types) Include(t);
    }
    constexpr bool Contains(TBronSubType type) const { return (bits_ & Bit(type)) != 0; }
    constexpr void Include(TBronSubType type) {
        bits_ = static_cast<std::uint8_t>(bits_ | Bit(type));
    }
    constexpr void Exclude(TBronSubType type) {
        bits_ = static_cast<std::uint8_t>(bits_ & ~Bit(type));
    }
    constexpr bool Empty() const { return bits_ == 0; }
    friend constexpr bool operator==(TBronSubTypes, TBronSubTypes) = default;

private:
    static constexpr unsigned Bit(TBronSubType type) { return 1u << static_cast<unsigned>(type); }
    std::uint8_t bits_ = 0;
};

/// The administration object a group, subject or report column was made from.
class TBron : public TBaseWithIDObject {
    OPF_CLASS(TBron)
public:
    /// The administration's ID of the source object; -1 when unknown.
    std::int32_t BronID() const { return bronId_; }
    void SetBronID(std::int32_t value);
    TBronSubType BronSubType() const { return bronSubType_; }
    void SetBronSubType(TBronSubType value);
    TBronType BronType() const { return bronType_; }
    void SetBronType(TBronType value);
    const std::string& Code() const { return code_; }
    void SetCode(std::string value);
    /// A plain field: setting it marks nothing dirty.
    std::int32_t InstellingID() const { return instellingId_; }
    void SetInstellingID(std::int32_t value) { instellingId_ = value; }
    const std::string& Omschrijving() const { return omschrijving_; }
    void SetOmschrijving(std::string value);

    bool IsValid(opf::ErrorList& errors) const override;
    using TBaseObject::IsValid;

    /// Remote mode: "SaveBron"; local mode: the base layer.
    using TBaseObject::Save;
    void Save(const std::string& connectionName, const std::string& layerName) override;

private:
    std::int32_t bronId_ = -1;
    TBronSubType bronSubType_ = bstOnbekend;
    TBronType bronType_ = btOnbekend;
    std::string code_;
    std::int32_t instellingId_ = 0;
    std::string omschrijving_;
};

/// A list of sources. `SubTypes` are the subtypes the list accepts when it is
/// read from the website (the reading puts every source into the grade book's
/// source view and only the accepted ones into this list).
class TBronList : public TIDObjectList<TBron> {
    OPF_CLASS(TBronList)
public:
    using TIDObjectList::TIDObjectList;

    TBronSubTypes SubTypes() const { return subTypes_; }
    void SetSubTypes(TBronSubTypes value) { subTypes_ = value; }

    /// From the last source to the first: the index of the one with that
    /// `BronID`, or -1.
    int IndexOfBronID(std::int32_t bronId) const;
    TBron* FindByBronID(std::int32_t bronId) const;
    /// FindByBronID; when absent, adds a source (new with a fresh OID in
    /// local mode, plain in remote mode) with that `BronID` and the ID's
    /// decimal text as OID.
    TBron* FindOrAddByBronID(std::int32_t bronId);

    /// Remote mode: "ReadBronList", except for the grade book's own view,
    /// which is never read (a debug line says so); local mode: the base layer.
    using TBaseObjectList::Read;
    void Read(const std::string& connectionName, const std::string& layerName) override;
    /// Remote mode: "SaveBron"; local mode: the base layer.
    using TBaseObjectList::Save;
    void Save(const std::string& connectionName, const std::string& layerName) override;

private:
    TBronSubTypes subTypes_;
};

/// The grade book's view of every source met; owns nothing.
class TGlobalBronList : public TBronList {
    OPF_CLASS(TGlobalBronList)
public:
    TGlobalBronList() : TBronList(false) {}
};

}  // namespace model

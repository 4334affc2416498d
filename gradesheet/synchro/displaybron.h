#pragma once

// The administration's sources and their pupils as the synchronisation
// window shows them: read-only text rows over the fetched records.

#include <string>

#include "model/baseopf.h"
#include "opf/objectlist.h"
#include "server/admin/scorelonsynchro.h"

namespace gradesheet {

/// One administration source as a row: its type, code and description.
/// Refers to the record (not owned); the record must outlive the row.
class TDisplayBronData : public model::TBaseObject {
    OPF_CLASS(TDisplayBronData)
public:
    explicit TDisplayBronData(server::TBronData* data = nullptr) : data_(data) {}

    server::TBronData* BronData() const { return data_; }

    /// The texts by index: 0 BronType ("Klas", "Klasgroep", "Leseenheid",
    /// empty for the other source types), 1 Code, 2 Omschrijving. Empty for
    /// another index or without a record.
    std::string GetText(int index) const;
    std::string BronType() const { return GetText(0); }
    std::string Code() const { return GetText(1); }
    std::string Omschrijving() const { return GetText(2); }

private:
    server::TBronData* data_;
};

/// One pupil of an administration source as a row. Refers to the record
/// (not owned).
class TDisplayBronLeerling : public model::TBaseObject {
    OPF_CLASS(TDisplayBronLeerling)
public:
    explicit TDisplayBronLeerling(server::TBronLeerling* data = nullptr) : data_(data) {}

    server::TBronLeerling* BronLeerling() const { return data_; }

    /// The texts by index: 0 Naam, 1 Voornaam, 2 Geboortedatum ("dd/mm/yyyy",
    /// empty for the empty date), 3 Stamboeknummer. Empty for another index
    /// or without a record.
    std::string GetText(int index) const;
    std::string Naam() const { return GetText(0); }
    std::string Voornaam() const { return GetText(1); }
    std::string Geboortedatum() const { return GetText(2); }
    std::string Stamboeknummer() const { return GetText(3); }

private:
    server::TBronLeerling* data_;
};

/// One row per record of a source list, ordered by code without regard to
/// case (equal codes next to each other). Owns its rows, not the source
/// list: whoever fetched the list keeps it alive as long as this one.
class TDisplayBronDataList : public opf::TypedList<TDisplayBronData, model::TBaseObjectList> {
    OPF_CLASS(TDisplayBronDataList)
public:
    explicit TDisplayBronDataList(server::TBronDataList* list = nullptr);

    server::TBronDataList* BronDataList() const { return list_; }

private:
    server::TBronDataList* list_;
};

}  // namespace gradesheet

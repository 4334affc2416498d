/*
 * Read-only display rows over administration records. Each class registers named properties with
 * the opf class info, and all of them are served by GetText, which maps an index to the record's
 * text and gives empty strings when there is no record. TDisplayBronDataList wraps each record of
 * a source list in a row and orders the rows by code.
 */
#include "gradesheet/synchro/displaybron.h"

#include <algorithm>
#include <vector>

#include "gradesheet/sheet/displayformat.h"
#include "opf/text.h"
#include "server/synchro/synchrobrontypes.h"

namespace gradesheet {

const opf::ClassInfo& TDisplayBronData::StaticClassInfo() {
    // Built once on the first call as a function-local static and chained to TBaseObject's info.
    // Each property name maps to its getter.
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TDisplayBronData>("TDisplayBronData",
                                                  &model::TBaseObject::StaticClassInfo())
            .Prop("BronType", &TDisplayBronData::BronType)
            .Prop("Code", &TDisplayBronData::Code)
            .Prop("Omschrijving", &TDisplayBronData::Omschrijving)
            .Build();
    return info;
}

std::string TDisplayBronData::GetText(int index) const {
    if (!data_) return {};
    switch (index) {
        // The type text comes from server::SourceTypeName for the record's source type.
        case 0: return server::SourceTypeName(data_->BronDataType());
        case 1: return data_->Code();
        case 2: return data_->Omschrijving();
        default: return {};
    }
}

const opf::ClassInfo& TDisplayBronLeerling::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TDisplayBronLeerling>("TDisplayBronLeerling",
                                                      &model::TBaseObject::StaticClassInfo())
            .Prop("Naam", &TDisplayBronLeerling::Naam)
            .Prop("Voornaam", &TDisplayBronLeerling::Voornaam)
            .Prop("Geboortedatum", &TDisplayBronLeerling::Geboortedatum)
            .Prop("Stamboeknummer", &TDisplayBronLeerling::Stamboeknummer)
            .Build();
    return info;
}

std::string TDisplayBronLeerling::GetText(int index) const {
    if (!data_) return {};
    switch (index) {
        case 0: return data_->Naam();
        case 1: return data_->Voornaam();
        // The birth date goes through FormatDisplayDate instead of being returned raw.
        case 2: return FormatDisplayDate(data_->GeboorteDatum());
        case 3: return data_->StamboekNummer();
        default: return {};
    }
}

const opf::ClassInfo& TDisplayBronDataList::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TDisplayBronDataList>("TDisplayBronDataList",
                                                      &model::TBaseObjectList::StaticClassInfo())
            .Build();
    return info;
}

TDisplayBronDataList::TDisplayBronDataList(server::TBronDataList* list)
    : TypedList(true), list_(list) {
    // A null list gives an empty list of rows.
    if (!list_) return;
    // Records are copied into a vector so they can be sorted without reordering the source list.
    std::vector<server::TBronData*> records;
    for (server::TBronData* record : *list_) records.push_back(record);
    // stable_sort on ASCII-lowercased codes, so "b2", "A1", "a1" become "A1", "a1", "b2", with the
    // equal keys kept in their input order.
    std::stable_sort(records.begin(), records.end(),
                     [](const server::TBronData* a, const server::TBronData* b) {
                         return opf::AsciiLowerCase(a->Code()) < opf::AsciiLowerCase(b->Code());
                     });
    // Each row refers to its record rather than copying it.
    for (server::TBronData* record : records) Add(new TDisplayBronData(record));
}

}  // namespace gradesheet

/*
 * Registers the runtime class info of the school data and source data objects and their lists:
 * property names, enum labels and base classes. Both lists replace an item at an index through
 * ReplaceItem, which frees the old item. The new item gets one change notification whether it was
 * already at that index or not.
 */
#include "server/website/schooldata.h"

#include <memory>

namespace server {

namespace {

// Replaces the item at the index with one notification. The list owns the
// new item also when the index is out of range (it is then freed).
void ReplaceItem(opf::ObjectList& list, int index, opf::Object* item) {
    // The guard frees the new item if any step throws before the list takes it over.
    std::unique_ptr<opf::Object> guard(item);
    // The same pointer is already in place, so nothing is freed and only one change is signalled.
    if (list.Items(index) == item) {
        guard.release();
        list.NotifyChanged();
        return;
    }
    // The bracket merges the delete and the insert into one notification. Deleting first keeps the
    // new item at the same index, and Delete frees the old one.
    opf::UpdateBracket bracket(list);
    list.Delete(index);
    list.Insert(index, guard.release());
}

}  // namespace

const opf::ClassInfo& TSchoolData::StaticClassInfo() {
    using C = TSchoolData;
    // Each property is registered under the website member name, so it can be mapped straight from
    // the resource's JSON.
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TSchoolData", &opf::Object::StaticClassInfo())
            .Prop("ISFlags", &C::ISFlags, &C::SetISFlags)
            .Prop("DVID", &C::DVID, &C::SetDVID)
            .Prop("ISID", &C::ISID, &C::SetISID)
            .Prop("SCID", &C::SCID, &C::SetSCID)
            .Prop("PSID", &C::PSID, &C::SetPSID)
            .Build();
    return info;
}

const opf::ClassInfo& TSchoolDataList::StaticClassInfo() {
    static const opf::ClassInfo info = opf::ClassInfo::Builder<TSchoolDataList>(
                                           "TSchoolDataList", &opf::ObjectList::StaticClassInfo())
                                           .Build();
    return info;
}

void TSchoolDataList::SetItems(int index, TSchoolData* item) { ReplaceItem(*this, index, item); }

const opf::ClassInfo& TQSBronData::StaticClassInfo() {
    using C = TQSBronData;
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TQSBronData", &opf::Object::StaticClassInfo())
            .Prop("ID", &C::ID, &C::SetID)
            .Enum("BronDataType", &C::BronDataType, &C::SetBronDataType,
                  {"bdtKlas", "bdtKlasGroep", "bdtLesEenheid"})
            .Prop("Code", &C::Code, &C::SetCode)
            .Prop("Omschrijving", &C::Omschrijving, &C::SetOmschrijving)
            .Enum("BronType", &C::BronType, &C::SetBronType,
                  {"btOnbekend", "btMijnleerlingen", "btRapport", "btLesverdeling",
                   "btKlastitularis"})
            .Prop("InstellingID", &C::InstellingID, &C::SetInstellingID)
            .Build();
    return info;
}

const opf::ClassInfo& TQSBronDataList::StaticClassInfo() {
    static const opf::ClassInfo info = opf::ClassInfo::Builder<TQSBronDataList>(
                                           "TQSBronDataList", &opf::ObjectList::StaticClassInfo())
                                           .Build();
    return info;
}

void TQSBronDataList::SetItems(int index, TQSBronData* item) { ReplaceItem(*this, index, item); }

TQSBronDataList* OwnerList(const TQSBronData& item) {
    // Gives nullptr when the item has no owner or its owner is some other kind of list.
    return dynamic_cast<TQSBronDataList*>(item.Owner());
}

}  // namespace server

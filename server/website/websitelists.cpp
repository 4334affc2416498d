/*
 * Holds the website's grade-book entries as change-tracked objects and keeps them in a typed
 * owning list. Every setter goes through one helper that stores and marks dirty only on a real
 * change, so an unchanged value triggers no notification. The class info exposes the properties by
 * name. The list adds in-place replacement and two backward searches, by description and by server
 * ID.
 */
#include "server/website/websitelists.h"
#include "opf/text.h"

#include <algorithm>

namespace server {

namespace {

template <class T>
void Store(opf::Object& object, T& field, const T& value) {
    if (field == value) return;
    field = value;
    object.MarkDirty();
}

}  // namespace

const opf::ClassInfo& TServerScorelon::StaticClassInfo() {
    using C = TServerScorelon;
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TServerScorelon", &model::TBaseObject::StaticClassInfo())
            .Prop("Description", &C::Description, &C::SetDescription)
            .Prop("Schooljaar", &C::Schooljaar, &C::SetSchooljaar)
            .Prop("NewDescription", &C::NewDescription, &C::SetNewDescription)
            .Prop("FileName", &C::FileName, &C::SetFileName)
            .Prop("LastModified", &C::LastModified, &C::SetLastModified)
            .Prop("CreatedOn", &C::CreatedOn, &C::SetCreatedOn)
            .Build();
    return info;
}

void TServerScorelon::SetDescription(const std::string& value) {
    Store(*this, description_, value);
}
void TServerScorelon::SetSchooljaar(std::int32_t value) { Store(*this, schooljaar_, value); }
void TServerScorelon::SetNewDescription(const std::string& value) {
    Store(*this, newDescription_, value);
}
void TServerScorelon::SetFileName(const std::string& value) { Store(*this, fileName_, value); }
void TServerScorelon::SetLastModified(opf::DateTime value) { Store(*this, lastModified_, value); }
void TServerScorelon::SetCreatedOn(opf::DateTime value) { Store(*this, createdOn_, value); }

const opf::ClassInfo& TServerScorelonList::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TServerScorelonList>("TServerScorelonList",
                                                     &model::TBaseObjectList::StaticClassInfo())
            .Build();
    return info;
}

void TServerScorelonList::SetItems(int index, TServerScorelon* item) {
    Items(index);  // throws for an index out of range before anything changes
    // Deleting and then inserting at the same index keeps the position. For a list of 3,
    // SetItems(1, x) leaves x at index 1 and the count at 3.
    Delete(index);
    Insert(index, item);
}

int TServerScorelonList::IndexOfDescription(std::string_view name) const {
    // The search runs from the end, which is why the last match is returned.
    for (int i = Count() - 1; i >= 0; --i) {
        if (opf::SameText(Items(i)->Description(), name)) return i;
    }
    return -1;
}

int TServerScorelonList::IndexOfID(std::int64_t id) const {
    for (int i = Count() - 1; i >= 0; --i) {
        if (Items(i)->OIDAsInt64() == id) return i;
    }
    return -1;
}

}  // namespace server

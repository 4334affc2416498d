#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "model/baseopf.h"
#include "opf/oid.h"

namespace model {

/// The setter rule of the model: stores `value` only when it differs from
/// `field` (telling `object` first, see opf::Object::BeforeChange), then
/// marks `object` dirty (which notifies its observers).
/// Answers whether the value changed.
template <class V, class W>
bool StoreIfChanged(opf::Object& object, V& field, W&& value) {
    if (field == value) return false;
    object.BeforeChange();
    field = std::forward<W>(value);
    object.MarkDirty();
    return true;
}

/// The list operations every entity list of the grade book offers, written
/// once: typed item access, find by server ID, add a new item, and find or
/// add by server ID.
///
/// T is the item class (default-constructible for AddNew and FindOrAddByID);
/// Base is TBaseObjectList or a list class derived from it. Whether the list
/// owns its items is fixed by the constructor argument, as for every
/// opf::ObjectList.
template <class T, class Base = TBaseObjectList>
class TIDObjectList : public opf::TypedList<T, Base> {
public:
    using opf::TypedList<T, Base>::TypedList;

    /// The item at the index; throws opf::Exception for an index out of range.
    T* GetItems(int index) const { return this->Items(index); }

    /// Puts `item` at the index in place of the item there, with one change
    /// notification. An owning list frees the replaced item and takes
    /// ownership of the new one; setting the item that is already there
    /// changes nothing but notifies.
    void SetItems(int index, T* item) {
        std::unique_ptr<T> guard(this->OwnsObjects() ? item : nullptr);
        T* current = this->Items(index);
        opf::UpdateBracket bracket(*this);
        if (current == item) {
            guard.release();
            this->NotifyChanged();
            return;
        }
        this->Delete(index);
        this->Insert(index, guard ? guard.release() : item);
    }

    /// The item whose OID is the decimal text of `id`, or nullptr.
    T* FindByID(std::int64_t id) const { return this->Find(std::to_string(id)); }

    /// Creates an item and appends it. As new, the item gets a fresh OID from
    /// the default OID generator and the state posCreate (throws
    /// opf::Exception when no generator is installed); otherwise it is plain:
    /// empty OID, state posEmpty. The list's observers are notified.
    T* AddNew(bool asNew) {
        auto item = std::make_unique<T>();
        if (asNew) {
            item->SetOID(opf::DefaultOIDGenerator().NextOIDAsString());
            item->SetObjectState(opf::posCreate);
        }
        T* result = item.get();
        this->Add(item.release());
        return result;
    }

    /// FindByID; when absent, AddNew with the list's own as-new rule
    /// (AddsAsNew) and the new item's OID set to the decimal text of `id`.
    T* FindOrAddByID(std::int64_t id) {
        if (T* found = FindByID(id)) return found;
        T* item = AddNew(AddsAsNew());
        item->SetOID(std::to_string(id));
        return item;
    }

protected:
    /// The as-new flag FindOrAddByID adds with: plain unless a list says
    /// otherwise.
    virtual bool AddsAsNew() const { return false; }
};

}  // namespace model

/*
 * Keeps an ordered vector of object pointers that either owns its items or, as a view, watches
 * them. Insert, Delete, Extract, Clear and ItemFreed each open an UpdateBracket and send paired
 * about-to/done events through SendRange; these are suppressed during a bulk load. One noChanged
 * follows when the bracket closes. Adopt and Release mark the start and end of an item's stay. An
 * owning list sets or clears the item's owner, or frees the item. A view attaches or detaches its
 * ItemWatcher, whose noFree callback lets ItemFreed drop items destroyed elsewhere.
 */
#include "opf/objectlist.h"

#include <algorithm>

#include "opf/exceptions.h"
#include "opf/objectid.h"

namespace opf {

/// Drops items of a view that are destroyed elsewhere.
class ObjectList::ItemWatcher final : public Observer {
public:
    // False means the watcher does not track its subjects, so the list's destructor and Release
    // detach it from each item.
    explicit ItemWatcher(ObjectList& list) : Observer(false), list_(list) {}
    void ObjectNotify(const Notification& n) override {
        if (n.operation == noFree) list_.ItemFreed(n.subject);
    }

private:
    ObjectList& list_;
};

const ClassInfo& ObjectList::StaticClassInfo() {
    static const ClassInfo info =
        ClassInfo::Builder<ObjectList>("TtiObjectList", &Object::StaticClassInfo()).Build();
    return info;
}

ObjectList::ObjectList(bool ownsObjects) : ownsObjects_(ownsObjects) {
    // Only a view needs a watcher; an owning list frees its items itself, so they are not
    // destroyed behind its back.
    if (!ownsObjects_) watcher_ = std::make_unique<ItemWatcher>(*this);
}

ObjectList::~ObjectList() {
    // The items are taken out of items_ before any is freed or detached, so code run by those
    // steps finds this list already empty.
    auto items = std::move(items_);
    items_.clear();
    // Last to first: views over the same items then drop each from their end,
    // which keeps freeing a large list linear.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (ownsObjects_) {
            delete *it;
        } else {
            (*it)->DetachObserver(*watcher_);
        }
    }
}

Object* ObjectList::Items(int index) const {
    if (index < 0 || index >= Count()) {
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    }
    return items_[static_cast<std::size_t>(index)];
}

int ObjectList::IndexOf(const Object* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void ObjectList::SendRange(NotifyOperation op, int first, int last) {
    // During a bulk load, per-item events are dropped; EndBulkLoad sends one reset pair instead.
    if (bulkLoad_ > 0) return;
    Notify(Notification{op, this, first, last});
}

void ObjectList::Adopt(Object* item) {
    if (ownsObjects_) {
        item->SetOwner(ItemOwner());
    } else {
        item->AttachObserver(*watcher_);
    }
}

void ObjectList::Release(Object* item, bool free) {
    if (ownsObjects_) {
        if (free) {
            delete item;
        } else if (item->Owner() == ItemOwner()) {
            item->SetOwner(nullptr);
        }
    } else if (!Contains(item)) {
        item->DetachObserver(*watcher_);
    }
}

int ObjectList::Add(Object* item) {
    Insert(Count(), item);
    // Insert appended at Count(), so the new item sits at the last index.
    return Count() - 1;
}

void ObjectList::Insert(int index, Object* item) {
    if (!item) throw Exception("Cannot add a nil object to a list");
    if (index < 0 || index > Count()) {
        // An owning list takes ownership even on failure, so the item is freed before throwing.
        if (ownsObjects_) delete item;
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    }
    // Holds noChanged back until the guard closes, so observers see about-to, added, then one
    // changed.
    UpdateBracket bracket(*this);
    SendRange(noAboutToAdd, index, index);
    items_.insert(items_.begin() + index, item);
    Adopt(item);
    SendRange(noAdded, index, index);
    NotifyChanged();
}

void ObjectList::Delete(int index) {
    // Items throws for a bad index before any event is sent.
    Object* item = Items(index);
    UpdateBracket bracket(*this);
    SendRange(noAboutToRemove, index, index);
    items_.erase(items_.begin() + index);
    SendRange(noRemoved, index, index);
    // Freed only after the removed event, so no observer gets a range naming an already freed
    // object.
    Release(item, true);
    NotifyChanged();
}

int ObjectList::Remove(Object* item) {
    int index = IndexOf(item);
    if (index >= 0) Delete(index);
    return index;
}

std::unique_ptr<Object> ObjectList::Extract(Object* item) {
    int index = IndexOf(item);
    if (index < 0) return nullptr;
    UpdateBracket bracket(*this);
    SendRange(noAboutToRemove, index, index);
    items_.erase(items_.begin() + index);
    SendRange(noRemoved, index, index);
    Release(item, false);
    NotifyChanged();
    // A view never owned the item; the caller gets ownership only from an owning list.
    return ownsObjects_ ? std::unique_ptr<Object>(item) : nullptr;
}

void ObjectList::Clear() {
    if (items_.empty()) return;
    UpdateBracket bracket(*this);
    // Clearing sends one reset pair instead of per-item pairs; items are released last to first,
    // as in the destructor.
    if (bulkLoad_ == 0) Notify(Notification{noAboutToReset, this});
    auto items = std::move(items_);
    items_.clear();
    for (auto it = items.rbegin(); it != items.rend(); ++it) Release(*it, true);
    if (bulkLoad_ == 0) Notify(Notification{noReset, this});
    NotifyChanged();
}

Object* ObjectList::Find(std::string_view oid) const {
    // IDs are nearly always numbers, which objects hold as such: compared as
    // numbers first, so the text is read once, not once per item.
    std::int64_t number = 0;
    // Example: for "42", each item is first compared as an int64, and OIDIs then confirms the
    // text. This rejects an item whose OID is "042", which AsInt64 also reads as 42.
    if (ObjectID(oid).IsNumber(number)) {
        for (Object* o : items_)
            if (o->OIDAsInt64() == number && o->OIDIs(oid)) return o;
        return nullptr;
    }
    for (Object* o : items_) {
        if (o->OIDIs(oid)) return o;
    }
    return nullptr;
}

Object* ObjectList::FindIf(const std::function<bool(const Object&)>& pred) const {
    for (Object* o : items_) {
        if (pred(*o)) return o;
    }
    return nullptr;
}

void ObjectList::Sort(const std::function<bool(const Object&, const Object&)>& less) {
    if (bulkLoad_ == 0) Notify(Notification{noAboutToReset, this});
    // stable_sort keeps equal items in their current order.
    std::stable_sort(items_.begin(), items_.end(),
                     [&](const Object* a, const Object* b) { return less(*a, *b); });
    if (bulkLoad_ == 0) Notify(Notification{noReset, this});
}

void ObjectList::BeginBulkLoad() {
    // Only the outermost begin sends the about-to reset; the update bracket holds noChanged until
    // the matching EndBulkLoad.
    if (bulkLoad_++ == 0) Notify(Notification{noAboutToReset, this});
    BeginUpdate();
}

void ObjectList::EndBulkLoad() {
    // An unmatched EndBulkLoad is ignored, so the count never drops below zero.
    if (bulkLoad_ == 0) return;
    if (--bulkLoad_ == 0) Notify(Notification{noReset, this});
    EndUpdate();
}

void ObjectList::MarkListItemsForDeletion() {
    UpdateBracket bracket(*this);
    for (Object* o : items_) o->MarkForDeletion();
}

void ObjectList::ForEachOwned(const std::function<void(Object&)>& fn) {
    // A view's items are owned elsewhere, so none are reported.
    if (!ownsObjects_) return;
    for (Object* o : items_) fn(*o);
}

void ObjectList::ItemFreed(Object* item) {
    // Every occurrence goes; the observer link is already gone. Items are
    // usually freed from either end of their owning list, so look there first.
    for (;;) {
        // Loops until no occurrence is left, sending a remove pair for each.
        int i = -1;
        if (!items_.empty() && items_.back() == item) {
            i = Count() - 1;
        } else if (!items_.empty() && items_.front() == item) {
            i = 0;
        } else {
            auto it = std::find(items_.rbegin(), items_.rend(), item);
            if (it == items_.rend()) return;
            // Converts the reverse iterator to a forward index: the found element is at (rend() -
            // it) - 1.
            i = static_cast<int>(items_.rend() - it) - 1;
        }
        UpdateBracket bracket(*this);
        SendRange(noAboutToRemove, i, i);
        items_.erase(items_.begin() + i);
        SendRange(noRemoved, i, i);
        NotifyChanged();
    }
}

}  // namespace opf

#pragma once

#include <functional>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "opf/object.h"

namespace opf {

/// A list of objects that either owns its items (frees them when they leave
/// the list or when the list dies) or is a view that owns nothing.
///
/// Notifications: every insertion and removal sends a paired about-to/done
/// event with the item range at once, then `noChanged` (held back while an
/// update bracket is open, so a bracket around many changes notifies once).
/// During a bulk load the paired events are replaced by one reset pair.
///
/// A view watches its items: an item that is destroyed elsewhere leaves the
/// view (with a remove pair), so a view never holds a dangling pointer.
class ObjectList : public Object {
    OPF_CLASS(ObjectList)
public:
    explicit ObjectList(bool ownsObjects = true);
    ~ObjectList() override;

    bool OwnsObjects() const { return ownsObjects_; }
    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    /// Throws Exception for an index out of range.
    Object* Items(int index) const;
    Object* First() const { return items_.empty() ? nullptr : items_.front(); }
    Object* Last() const { return items_.empty() ? nullptr : items_.back(); }
    int IndexOf(const Object* item) const;
    bool Contains(const Object* item) const { return IndexOf(item) >= 0; }

    /// The owner that added items get (owning lists only); the list itself
    /// unless set.
    Object* ItemOwner() const { return itemOwner_ ? itemOwner_ : const_cast<ObjectList*>(this); }
    void SetItemOwner(Object* owner) { itemOwner_ = owner; }

    /// Appends an item and answers its index. An owning list takes ownership
    /// (also when this throws) and sets the item's owner.
    virtual int Add(Object* item);
    int Add(std::unique_ptr<Object> item) { return Add(item.release()); }
    /// Inserts at 0..Count(); ownership as Add.
    virtual void Insert(int index, Object* item);
    /// Removes the item at the index; an owning list frees it.
    virtual void Delete(int index);
    /// Removes the item; answers the index it had or -1. An owning list frees it.
    virtual int Remove(Object* item);
    /// Removes the item without freeing it; the caller takes ownership.
    virtual std::unique_ptr<Object> Extract(Object* item);
    /// Removes every item (freed when owned) with one reset pair.
    void Clear();

    /// The first item whose OID equals the text, or nullptr.
    Object* Find(std::string_view oid) const;
    /// The first item for which the predicate holds, or nullptr.
    Object* FindIf(const std::function<bool(const Object&)>& pred) const;

    /// Sorts stably with the comparator (a "less than"); sends a reset pair.
    void Sort(const std::function<bool(const Object&, const Object&)>& less);

    /// Silences the paired events until the matching EndBulkLoad, which sends
    /// one reset pair (the about-to half goes out at the outermost begin).
    void BeginBulkLoad();
    void EndBulkLoad();
    bool InBulkLoad() const { return bulkLoad_ > 0; }

    /// Marks every item for deletion.
    void MarkListItemsForDeletion();

    void ForEachOwned(const std::function<void(Object&)>& fn) override;

    using const_iterator = std::vector<Object*>::const_iterator;
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

private:
    class ItemWatcher;
    void Adopt(Object* item);
    void Release(Object* item, bool free);
    void SendRange(NotifyOperation op, int first, int last);
    void ItemFreed(Object* item);

    std::vector<Object*> items_;
    Object* itemOwner_ = nullptr;
    std::unique_ptr<ItemWatcher> watcher_;
    int bulkLoad_ = 0;
    bool ownsObjects_;
};

/// A list whose items are of class T. Base is ObjectList or a class derived
/// from it.
template <class T, class Base = ObjectList>
class TypedList : public Base {
public:
    using Base::Base;

    T* Items(int index) const { return static_cast<T*>(Base::Items(index)); }
    T* First() const { return static_cast<T*>(Base::First()); }
    T* Last() const { return static_cast<T*>(Base::Last()); }
    T* Find(std::string_view oid) const { return static_cast<T*>(Base::Find(oid)); }
    T* FindIf(const std::function<bool(const T&)>& pred) const {
        return static_cast<T*>(
            Base::FindIf([&](const Object& o) { return pred(static_cast<const T&>(o)); }));
    }
    using Base::Add;
    int Add(T* item) { return Base::Add(item); }
    int Add(std::unique_ptr<T> item) { return Base::Add(item.release()); }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T*;
        const_iterator() = default;
        explicit const_iterator(ObjectList::const_iterator it) : it_(it) {}
        T* operator*() const { return static_cast<T*>(*it_); }
        const_iterator& operator++() {
            ++it_;
            return *this;
        }
        const_iterator operator++(int) {
            auto c = *this;
            ++it_;
            return c;
        }
        bool operator==(const const_iterator& o) const { return it_ == o.it_; }

    private:
        ObjectList::const_iterator it_;
    };
    const_iterator begin() const { return const_iterator(Base::begin()); }
    const_iterator end() const { return const_iterator(Base::end()); }
};

/// Opens an update bracket for the lifetime of the guard.
class UpdateBracket {
public:
    explicit UpdateBracket(Object& object) : object_(object) { object_.BeginUpdate(); }
    ~UpdateBracket() { object_.EndUpdate(); }
    UpdateBracket(const UpdateBracket&) = delete;
    UpdateBracket& operator=(const UpdateBracket&) = delete;

private:
    Object& object_;
};

/// Runs a bulk load on a list for the lifetime of the guard.
class BulkLoad {
public:
    explicit BulkLoad(ObjectList& list) : list_(list) { list_.BeginBulkLoad(); }
    ~BulkLoad() { list_.EndBulkLoad(); }
    BulkLoad(const BulkLoad&) = delete;
    BulkLoad& operator=(const BulkLoad&) = delete;

private:
    ObjectList& list_;
};

}  // namespace opf

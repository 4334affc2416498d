#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "opf/exceptions.h"

namespace model {

/// Every error of TIDList: a bad index, an operation refused on a sorted list,
/// a capacity below the element count, a refused duplicate ID.
class IDListError : public opf::Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "IDListError"; }
};

/// What adding an ID that is already present does to a sorted list.
enum TDuplicates { dupIgnore, dupAccept, dupError };

/// A compact growable array of (32-bit ID, data pointer) pairs, used to match
/// local objects with website and administration objects by ID.
///
/// The list is either unsorted (pairs in the order added; duplicates always
/// accepted) or sorted ascending by ID (binary search; duplicates handled by
/// Duplicates()). The data pointers are never owned or freed by the list.
///
/// Every operation that fails throws IDListError before changing anything.
/// Capacity grows by a fixed rule (see Add/Insert) so that it is predictable.
class TIDList {
public:
    /// Throws IDListError for a negative capacity.
    explicit TIDList(int initialCapacity = 0);

    TIDList(const TIDList&) = default;
    TIDList& operator=(const TIDList&) = default;
    /// The moved-from list is left empty with capacity 0.
    TIDList(TIDList&& other) noexcept;
    TIDList& operator=(TIDList&& other) noexcept;

    int Count() const { return count_; }
    int Capacity() const { return static_cast<int>(items_.size()); }
    /// Throws IDListError when n is below Count() (or negative). 0 releases
    /// the storage.
    void SetCapacity(int n);

    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates value) { duplicates_ = value; }

    bool Sorted() const { return sorted_; }
    /// Switching on sorts the pairs by ID first; switching off keeps the order.
    void SetSorted(bool value);

    /// Throws IDListError "Invalid list index : %d" unless 0 <= index < Count().
    void CheckIndex(int index) const;

    /// Throws IDListError for an invalid index.
    std::int32_t IDs(int index) const;
    /// Throws IDListError for an invalid index or when the list is sorted.
    void SetIDs(int index, std::int32_t id);
    /// The pointer stored with the pair; throws IDListError for an invalid index.
    void* Data(int index) const;
    /// Allowed on sorted lists too; throws IDListError for an invalid index.
    void SetData(int index, void* data);

    /// Sorts by ID when the list is not marked sorted; equal IDs keep no
    /// particular order. Does not set Sorted().
    void Sort();

    /// Binary search; meaningful on a sorted list only. Answers whether the ID
    /// is present; index receives the position of the first pair whose ID is
    /// not less than id (the insertion position).
    bool Find(std::int32_t id, int& index) const;
    /// Sorted: the first pair with that ID. Unsorted: the last pair with that
    /// ID. -1 when absent.
    int IndexOf(std::int32_t id) const;
    /// The last pair holding that pointer, or -1.
    int IndexOfData(const void* data) const;

    /// Unsorted: appends. Sorted: inserts in ID order; for an ID already present
    /// dupIgnore returns the existing index without adding, dupAccept inserts
    /// before the existing pairs, dupError throws IDListError. Returns the index
    /// of the new or found pair.
    int Add(std::int32_t id, void* data = nullptr);
    /// Throws IDListError on a sorted list or unless 0 <= index <= Count().
    void Insert(int index, std::int32_t id, void* data = nullptr);
    /// Throws IDListError for an invalid index.
    void Delete(int index);
    /// Deletes the pair IndexOf(id) finds; answers whether one was removed.
    bool Remove(std::int32_t id);
    /// Throws IDListError on a sorted list or for an invalid index.
    void Exchange(int index1, int index2);
    /// Count() becomes 0; the capacity stays.
    void Clear() { count_ = 0; }

    /// The IDs in list order, in decimal, joined by ", ".
    std::string GetCommaText() const;
    /// Empties the list and adds every comma-separated decimal ID with Add (so a
    /// sorted list sorts and applies Duplicates()). A part that is not a 32-bit
    /// integer throws opf::EConvertError; the IDs before it stay added.
    void SetCommaText(std::string_view text);

    /// Empties this list and adds the other's IDs in order with Add, without
    /// data. Assigning a list to itself keeps its IDs and clears the data.
    void Assign(const TIDList& other);

private:
    struct Item {
        std::int32_t id = 0;
        void* data = nullptr;
    };

    [[noreturn]] static void RaiseSortedError();
    void Grow();
    void InsertItem(int index, std::int32_t id, void* data);

    TDuplicates duplicates_ = dupIgnore;
    /// Always exactly Capacity() long; the first count_ entries are in use.
    std::vector<Item> items_;
    int count_ = 0;
    bool sorted_ = false;
};

}  // namespace model

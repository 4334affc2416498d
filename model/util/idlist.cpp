/*
 * Keeps a growable list of 32-bit IDs, each with an untyped data pointer. The list is in insertion
 * order, or in ascending ID order once SetSorted(true) has sorted it. items_ is sized to the
 * capacity, and only its first count_ entries are in use. In sorted mode, Add places each ID by
 * binary search, and the duplicate setting decides what a repeat does. The index-based edits that
 * could break the order throw. Comma text and Assign refill the list through Add.
 */
#include "model/util/idlist.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "opf/text.h"

namespace model {

namespace {

/// A whole decimal 32-bit number with an optional sign, nothing else.
std::int32_t ParseID(std::string_view part) {
    std::string_view digits = part;
    // std::from_chars takes no '+', so one leading '+' is dropped. "+-5" keeps its '+' and fails,
    // and "-5" is read as it is.
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') digits.remove_prefix(1);
    std::int32_t value = 0;
    const char* end = digits.data() + digits.size();
    auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    // An empty part, trailing text such as "5x", or a value outside int32 all throw.
    if (ec != std::errc() || ptr != end)
        throw opf::EConvertError("\"" + std::string(part) + "\" is an invalid integer");
    return value;
}

}  // namespace

TIDList::TIDList(int initialCapacity) { SetCapacity(initialCapacity); }

TIDList::TIDList(TIDList&& other) noexcept
    : duplicates_(other.duplicates_),
      items_(std::move(other.items_)),
      count_(std::exchange(other.count_, 0)),
      sorted_(other.sorted_) {
    // A moved-from vector is only valid; clearing it leaves the source an empty list whose size
    // matches its count of 0.
    other.items_.clear();
}

TIDList& TIDList::operator=(TIDList&& other) noexcept {
    if (this != &other) {
        duplicates_ = other.duplicates_;
        items_ = std::move(other.items_);
        other.items_.clear();
        count_ = std::exchange(other.count_, 0);
        sorted_ = other.sorted_;
    }
    return *this;
}

void TIDList::RaiseSortedError() {
    throw IDListError("This operation is not allowed on a sorted list.");
}

void TIDList::CheckIndex(int index) const {
    if (index < 0 || index >= count_)
        throw IDListError("Invalid list index : " + std::to_string(index));
}

void TIDList::SetCapacity(int n) {
    // A negative capacity is also "less than the element count" (at least 0),
    // and resizing to it would be meaningless.
    if (n < count_ || n < 0)
        throw IDListError("Cannot set the capacity to a value (" + std::to_string(n) +
                          ") less than element count (" + std::to_string(count_) + ")");
    if (n == Capacity()) return;
    if (n == 0) {
        items_.clear();
        items_.shrink_to_fit();
        return;
    }
    items_.resize(static_cast<std::size_t>(n));
}

void TIDList::SetSorted(bool value) {
    if (value == sorted_) return;
    if (value) Sort();
    sorted_ = value;
}

std::int32_t TIDList::IDs(int index) const {
    CheckIndex(index);
    return items_[static_cast<std::size_t>(index)].id;
}

void TIDList::SetIDs(int index, std::int32_t id) {
    CheckIndex(index);
    if (sorted_) RaiseSortedError();
    items_[static_cast<std::size_t>(index)].id = id;
}

void* TIDList::Data(int index) const {
    CheckIndex(index);
    return items_[static_cast<std::size_t>(index)].data;
}

void TIDList::SetData(int index, void* data) {
    CheckIndex(index);
    items_[static_cast<std::size_t>(index)].data = data;
}

void TIDList::Sort() {
    if (sorted_ || count_ == 0) return;
    std::sort(items_.begin(), items_.begin() + count_,
              [](const Item& a, const Item& b) { return a.id < b.id; });
}

// Binary search for the first entry whose ID is not less than id; it is meaningful only on a
// sorted list.
bool TIDList::Find(std::int32_t id, int& index) const {
    bool found = false;
    int lo = 0;
    int hi = count_ - 1;
    while (hi >= lo) {
        const int mid = lo + (hi - lo) / 2;
        const std::int32_t midID = items_[static_cast<std::size_t>(mid)].id;
        if (midID < id) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            // An equal ID moves hi left to look for an earlier duplicate, so index ends at the
            // first of equal IDs. found stays true because entries to the left of an equal one are
            // never greater.
            found = midID == id;
        }
    }
    // lo is where id is, or would be inserted. For 2, 5, 9, Find(7) answers false with index 2.
    index = lo;
    return found;
}

int TIDList::IndexOf(std::int32_t id) const {
    if (sorted_) {
        int index = 0;
        return Find(id, index) ? index : -1;
    }
    // An unsorted list is searched from the end, so the last of equal IDs is found; a sorted one
    // gives the first.
    for (int i = count_ - 1; i >= 0; --i)
        if (items_[static_cast<std::size_t>(i)].id == id) return i;
    return -1;
}

int TIDList::IndexOfData(const void* data) const {
    for (int i = count_ - 1; i >= 0; --i)
        if (items_[static_cast<std::size_t>(i)].data == data) return i;
    return -1;
}

void TIDList::Grow() {
    const int capacity = Capacity();
    // Growth steps: up to 8 slots add 4, up to 128 add 16, and beyond that a quarter. So 8 grows
    // to 12, 12 to 28, and 140 to 175.
    int delta = 4;
    if (capacity > 128)
        delta = capacity / 4;
    else if (capacity > 8)
        delta = 16;
    SetCapacity(capacity + delta);
}

void TIDList::InsertItem(int index, std::int32_t id, void* data) {
    if (count_ == Capacity()) Grow();
    const auto first = items_.begin() + index;
    // Entries from index on move one slot right; Grow has made room, so count_ + 1 is within
    // items_.
    std::move_backward(first, items_.begin() + count_, items_.begin() + count_ + 1);
    *first = Item{id, data};
    ++count_;
}

int TIDList::Add(std::int32_t id, void* data) {
    if (!sorted_) {
        const int index = count_;
        InsertItem(index, id, data);
        return index;
    }
    int index = 0;
    // On a repeat, dupIgnore answers the existing index without adding and dupError throws. Any
    // other setting inserts before the first equal ID.
    if (Find(id, index)) {
        if (duplicates_ == dupIgnore) return index;
        if (duplicates_ == dupError)
            throw IDListError("Cannot add duplicate ID (" + std::to_string(id) + ") to the list.");
    }
    InsertItem(index, id, data);
    return index;
}

void TIDList::Insert(int index, std::int32_t id, void* data) {
    if (sorted_) RaiseSortedError();
    if (index < 0 || index > count_)
        throw IDListError("Invalid list index : " + std::to_string(index));
    InsertItem(index, id, data);
}

void TIDList::Delete(int index) {
    CheckIndex(index);
    std::move(items_.begin() + index + 1, items_.begin() + count_, items_.begin() + index);
    --count_;
}

bool TIDList::Remove(std::int32_t id) {
    const int index = IndexOf(id);
    if (index < 0) return false;
    Delete(index);
    return true;
}

void TIDList::Exchange(int index1, int index2) {
    if (sorted_) RaiseSortedError();
    CheckIndex(index1);
    CheckIndex(index2);
    std::swap(items_[static_cast<std::size_t>(index1)], items_[static_cast<std::size_t>(index2)]);
}

std::string TIDList::GetCommaText() const {
    std::string text;
    for (int i = 0; i < count_; ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(items_[static_cast<std::size_t>(i)].id);
    }
    return text;
}

void TIDList::SetCommaText(std::string_view text) {
    Clear();
    // The capacity is one more than the number of commas, which is the number of parts. "" leaves
    // an empty list with capacity 1.
    SetCapacity(static_cast<int>(std::count(text.begin(), text.end(), ',')) + 1);
    if (text.empty()) return;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string_view part = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // Each part is trimmed and parsed. An empty part, as in "1,,2", throws and keeps the IDs
        // added so far.
        Add(ParseID(opf::TrimWhiteSpace(part)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
}

void TIDList::Assign(const TIDList& other) {
    // Copy the IDs first: other may be this list.
    std::vector<std::int32_t> ids;
    ids.reserve(static_cast<std::size_t>(other.count_));
    for (int i = 0; i < other.count_; ++i)
        ids.push_back(other.items_[static_cast<std::size_t>(i)].id);
    Clear();
    SetCapacity(static_cast<int>(ids.size()));
    // Only the IDs are copied, not the data pointers. Each goes through this list's Add, so this
    // list's sorted and duplicate settings apply.
    for (const std::int32_t id : ids) Add(id);
}

}  // namespace model

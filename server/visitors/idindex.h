#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace server {

/// Objects by their website ID, in one array (open addressing, at most half
/// full): indexing the tens of thousands of marks of a year costs one
/// allocation instead of one per mark, and freeing the index one more. Holds
/// plain pointers; the caller keeps them valid while it uses the index.
template <class T>
class IDIndex {
public:
    /// Empties the index and makes room for `expected` objects.
    void Reset(std::size_t expected) {
        std::size_t size = 16;
        while (size < 2 * expected) size *= 2;
        slots_.assign(size, Slot{});
        count_ = 0;
    }

    /// The object of the ID, or nullptr.
    T* Find(std::int64_t id) const {
        if (slots_.empty()) return nullptr;
        const Slot& slot = slots_[SlotOf(id)];
        return slot.object;
    }
    /// Adds the object unless the ID has one already (which stays).
    void AddIfAbsent(std::int64_t id, T* object) {
        Slot& slot = Place(id);
        if (slot.object) return;
        slot = Slot{id, object};
        ++count_;
    }
    /// The object of the ID becomes `object`, whether it had one or not.
    void Set(std::int64_t id, T* object) {
        Slot& slot = Place(id);
        if (!slot.object) ++count_;
        slot = Slot{id, object};
    }

private:
    struct Slot {
        std::int64_t id = 0;
        T* object = nullptr;
    };

    std::size_t SlotOf(std::int64_t id) const {
        const std::size_t mask = slots_.size() - 1;
        // Fibonacci hashing spreads the consecutive IDs a website hands out.
        std::size_t at = static_cast<std::size_t>(
            (static_cast<std::uint64_t>(id) * 0x9E3779B97F4A7C15ull) >> 20);
        while (slots_[at & mask].object && slots_[at & mask].id != id) ++at;
        return at & mask;
    }
    Slot& Place(std::int64_t id) {
        if (slots_.empty() || 2 * (count_ + 1) > slots_.size()) Grow();
        return slots_[SlotOf(id)];
    }
    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 16 : 2 * old.size(), Slot{});
        for (const Slot& slot : old)
            if (slot.object) slots_[SlotOf(slot.id)] = slot;
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

}  // namespace server

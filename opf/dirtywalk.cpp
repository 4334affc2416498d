#include "opf/dirtywalk.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "opf/object.h"
#include "opf/objectlist.h"

namespace opf {

namespace {

// Beyond this many owned objects looked at (most of them pointers compared
// in a list's items), a walk of the tree is about as cheap.
constexpr long kBudget = 1 << 21;
// With more dirty objects than this (the first save of a new grade book has
// every object dirty) the walk is taken at once.
constexpr std::size_t kMaxDirty = 4096;
// Owner chains are short; a longer one is taken for a loop.
constexpr std::size_t kMaxDepth = 64;
// Items of one list looked up by a search before the list is indexed.
constexpr int kSearchesPerList = 8;

using Path = std::vector<std::uint32_t>;

class Placer {
public:
    explicit Placer(Object& root) : root_(root) {}

    bool OverBudget() const { return budget_ < 0; }

    /// The positions, from the root down, at which the walk meets `object`
    /// (for an owning list whose items name the list's owner as theirs, the
    /// list's position and then the item's); false when it cannot be placed.
    bool Place(Object& object, Path& path) {
        chain_.clear();
        Object* o = &object;
        while (o != &root_) {
            if (!o || chain_.size() > kMaxDepth) return false;
            chain_.push_back(o);
            o = o->Owner();
        }
        path.clear();
        Object* parent = &root_;
        for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) {
            if (!Step(*parent, **it, path)) return false;
            parent = *it;
        }
        return true;
    }

private:
    bool Step(Object& parent, Object& child, Path& path) {
        if (auto* list = dynamic_cast<ObjectList*>(&parent)) {
            if (!list->OwnsObjects()) return false;
            const int index = IndexIn(*list, child);
            if (index < 0) return false;
            path.push_back(static_cast<std::uint32_t>(index));
            return true;
        }
        std::uint32_t position = 0;
        bool placed = false;
        parent.ForEachOwned([&](Object& owned) {
            if (placed) return;
            --budget_;
            if (&owned == &child) {
                path.push_back(position);
                placed = true;
            } else if (auto* list = dynamic_cast<ObjectList*>(&owned);
                       list && list->OwnsObjects() && list->ItemOwner() == &parent) {
                const int index = IndexIn(*list, child);
                if (index >= 0) {
                    path.push_back(position);
                    path.push_back(static_cast<std::uint32_t>(index));
                    placed = true;
                }
            }
            ++position;
        });
        return placed;
    }

    // The item's index in the list: by a search for the first few asked of
    // a list, then from an index of the list made at once (which costs about
    // as much as a dozen searches).
    int IndexIn(const ObjectList& list, const Object& item) {
        Lookup& lookup = lookups_[&list];
        if (++lookup.asked <= kSearchesPerList) {
            budget_ -= list.Count();
            return list.IndexOf(&item);
        }
        if (lookup.index.empty() && !list.Empty()) {
            budget_ -= 16L * list.Count();
            lookup.index.reserve(static_cast<std::size_t>(list.Count()));
            int position = 0;
            for (Object* o : list) lookup.index.try_emplace(o, position++);
        }
        --budget_;
        const auto found = lookup.index.find(&item);
        return found == lookup.index.end() ? -1 : found->second;
    }

    struct Lookup {
        int asked = 0;
        std::unordered_map<const Object*, int> index;
    };
    Object& root_;
    std::vector<Object*> chain_;
    std::unordered_map<const ObjectList*, Lookup> lookups_;
    long budget_ = kBudget;
};

}  // namespace

bool FindDirtyInWalkOrder(Object& root, const std::function<bool(Object&)>& wanted,
                          std::vector<Object*>& found) {
    found.clear();
    if (DirtyObjectCount() > kMaxDirty) return false;
    Placer placer(root);
    std::vector<std::pair<Path, Object*>> placed;
    Path path;
    for (Object* object : DirtyObjects()) {
        if (placer.Place(*object, path)) {
            placed.emplace_back(path, object);
        } else if (wanted(*object)) {
            return false;
        }
        if (placer.OverBudget()) return false;
    }
    // A walk meets an object before the objects it owns, and owned objects
    // in their owner's order: the order of the paths.
    std::sort(placed.begin(), placed.end());
    found.reserve(placed.size());
    for (auto& entry : placed) found.push_back(entry.second);
    return true;
}

}  // namespace opf

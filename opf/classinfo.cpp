/*
 * Implements the run-time class lookups and the merge of a class's own properties with its
 * parent's. Finish copies the parent's ordered list and lower-cased index, then adds or
 * substitutes the class's own properties. InheritsFrom walks the parent chain, and FindProperty
 * lower-cases the name before the map lookup.
 */
#include "opf/classinfo.h"
#include "opf/text.h"

#include <cctype>

#include "opf/object.h"

namespace opf {

bool ClassInfo::InheritsFrom(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->parent_) {
        if (c == &other) return true;
    }
    return false;
}

const PropertyInfo* ClassInfo::FindProperty(std::string_view name) const {
    // Finish stores every key lower-cased, so "code", "CODE" and "Code" all find the same entry.
    auto it = byLowerName_.find(AsciiLowerCase(std::string(name)));
    return it == byLowerName_.end() ? nullptr : it->second;
}

// factory_ is set only for a default-constructible, non-abstract T.
std::unique_ptr<Object> ClassInfo::Create() const { return factory_ ? factory_() : nullptr; }

void ClassInfo::Finish() {
    all_.clear();
    byLowerName_.clear();
    if (parent_) {
        // The parent's all_ already holds its own ancestors' properties, so the parent must be
        // finished first.
        for (const PropertyInfo* p : parent_->all_) {
            all_.push_back(p);
            byLowerName_[AsciiLowerCase(std::string(p->name))] = p;
        }
    }
    for (const auto& p : own_) {
        auto key = AsciiLowerCase(std::string(p->name));
        auto it = byLowerName_.find(key);
        if (it != byLowerName_.end()) {
            // A redeclared property replaces the parent's in place.
            for (auto& q : all_) {
                // For example, a parent with [ID, Naam] and a child declaring "naam" gives [ID,
                // child's naam].
                if (q == it->second) q = p.get();
            }
            it->second = p.get();
        } else {
            all_.push_back(p.get());
            byLowerName_[key] = p.get();
        }
    }
}

}  // namespace opf

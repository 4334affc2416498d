/*
 * Keeps the process-wide registry of which class is stored in which REST resource and which list
 * classes hold which item classes, both in maps keyed by exact class name whose transparent
 * comparator lets a string_view find a std::string key. RegisterClass replaces a class's whole
 * entry, RegisterMapping adds or replaces one pair under a resource that must stay the same, and
 * MapsFor turns a visited object into the maps its visitor uses.
 */
#include "server/rest/restmapping.h"

#include <algorithm>

#include "opf/object.h"

namespace server {

namespace {

// An empty resource would address the REST root ("/REST//").
void CheckResource(const std::string& className, const std::string& resource) {
    // Besides empty, any '/', '?' or '#' is refused (e.g. "groep/1"); the check runs before a map
    // is touched, so a refused call changes nothing.
    if (resource.empty() || resource.find_first_of("/?#") != std::string::npos) {
        throw ERESTMapping("Class " + className + " cannot be mapped to the resource \"" +
                           resource + "\"");
    }
}

}  // namespace

void TRESTMappings::RegisterClass(const std::string& className, const std::string& resource,
                                  std::vector<TAttrColMap> maps) {
    CheckResource(className, resource);
    // operator[] creates the entry on first registration; on a repeat every field is overwritten,
    // so pairs added earlier by RegisterMapping are dropped.
    TAttrColMaps& entry = classes_[className];
    entry.className = className;
    entry.resource = resource;
    entry.maps = std::move(maps);
}

void TRESTMappings::RegisterMapping(const std::string& className, const std::string& resource,
                                    const std::string& attribute, const std::string& member,
                                    bool key) {
    CheckResource(className, resource);
    // try_emplace tells a new entry from an existing one: only a new entry takes the resource,
    // while an existing one must already have it.
    auto [it, inserted] = classes_.try_emplace(className);
    TAttrColMaps& entry = it->second;
    if (inserted) {
        entry.className = className;
        entry.resource = resource;
    } else if (entry.resource != resource) {
        throw ERESTMapping("Class " + className + " is mapped to the resource \"" + entry.resource +
                           "\", not \"" + resource + "\"");
    }
    // Pairs are matched by attribute only, so registering "OID" again with another member or key
    // flag overwrites that pair in place and keeps its position.
    const auto same =
        std::find_if(entry.maps.begin(), entry.maps.end(),
                     [&](const TAttrColMap& map) { return map.attribute == attribute; });
    if (same != entry.maps.end()) {
        *same = {attribute, member, key};
    } else {
        entry.maps.push_back({attribute, member, key});
    }
}

void TRESTMappings::RegisterCollection(const std::string& listClass, const std::string& itemClass) {
    std::vector<std::string>& items = collections_[listClass];
    // The linear search keeps each item class once while keeping registration order, which MapsFor
    // relies on when it takes the front.
    if (std::find(items.begin(), items.end(), itemClass) == items.end()) items.push_back(itemClass);
}

const TAttrColMaps* TRESTMappings::FindClass(std::string_view className) const {
    const auto it = classes_.find(className);
    return it == classes_.end() ? nullptr : &it->second;
}

std::vector<std::string> TRESTMappings::CollectionItems(std::string_view listClass) const {
    const auto it = collections_.find(listClass);
    // Returned by value, so the caller's list does not change with later registrations.
    return it == collections_.end() ? std::vector<std::string>{} : it->second;
}

const TAttrColMaps& TRESTMappings::MapsFor(const opf::Object& visited) const {
    const std::string& className = visited.ClassName();
    const auto collection = collections_.find(className);
    if (collection != collections_.end() && !collection->second.empty()) {
        // Only the first registered item class counts: with items A then B, the list's visitor
        // always uses A's maps.
        const std::string& itemClass = collection->second.front();
        if (const TAttrColMaps* maps = FindClass(itemClass)) return *maps;
        throw ERESTMapping("No REST mapping is registered for class " + itemClass +
                           ", the items of " + className);
    }
    if (const TAttrColMaps* maps = FindClass(className)) return *maps;
    throw ERESTMapping("No REST mapping is registered for class " + className);
}

void TRESTMappings::Clear() {
    classes_.clear();
    collections_.clear();
}

TRESTMappings& GRESTMappings() {
    // A function-local static is built on first use, so modules can register during start-up in
    // any order.
    static TRESTMappings mappings;
    return mappings;
}

}  // namespace server

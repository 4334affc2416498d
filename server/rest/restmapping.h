#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "opf/exceptions.h"

namespace opf {
class Object;
}

namespace server {

/// A broken contract of the REST persistence: an object without a mapping,
/// a visitor class that no module registered, a reference that cannot be
/// sent. The message names the class or member concerned.
class ERESTMapping : public opf::Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "ERESTMapping"; }
};

/// One attribute-to-member pair of a class: a property name (or "OID") and
/// the JSON member it stands for on the website.
struct TAttrColMap {
    std::string attribute;
    std::string member;
    bool key = false;
};

/// Every pair registered for one class, and the resource they belong to.
struct TAttrColMaps {
    std::string className;
    /// The REST resource ("scorelongroep"), as written in addresses.
    std::string resource;
    std::vector<TAttrColMap> maps;
};

/// Which class is stored in which REST resource, and which list classes
/// hold which item classes. Classes are looked up by their exact class
/// name (ClassInfo::Name): a subclass needs a registration of its own.
///
/// The maps tell the visitors only the resource; the members that travel
/// are those that each visitor's own conversion reads and writes.
class TRESTMappings {
public:
    /// Sets the class's resource and pairs, replacing an earlier
    /// registration of the class (registering twice is harmless).
    void RegisterClass(const std::string& className, const std::string& resource,
                       std::vector<TAttrColMap> maps);
    /// Adds one pair; the class must use the same resource as before
    /// (ERESTMapping otherwise). A pair of the same attribute is replaced.
    void RegisterMapping(const std::string& className, const std::string& resource,
                         const std::string& attribute, const std::string& member, bool key = false);
    /// Records that lists of `listClass` hold items of `itemClass` (once).
    void RegisterCollection(const std::string& listClass, const std::string& itemClass);

    /// The maps of exactly that class, or nullptr.
    const TAttrColMaps* FindClass(std::string_view className) const;
    /// The item classes registered for the list class, in order; empty when none.
    std::vector<std::string> CollectionItems(std::string_view listClass) const;

    /// The maps a REST visitor uses for the visited object: when a
    /// collection is registered for its class, those of the first item
    /// class; otherwise those of its own class. Throws ERESTMapping naming
    /// the class when there are none.
    const TAttrColMaps& MapsFor(const opf::Object& visited) const;

    /// Forgets everything (tests).
    void Clear();

private:
    std::map<std::string, TAttrColMaps, std::less<>> classes_;
    std::map<std::string, std::vector<std::string>, std::less<>> collections_;
};

/// The process-wide registry the mapping modules fill.
TRESTMappings& GRESTMappings();

}  // namespace server

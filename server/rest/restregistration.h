#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "opf/visitor.h"

namespace server {

/// The REST visitor classes that the mapping modules offer, by class name
/// ("TVisGroep_Update"). The groups are built from them by name.
class TRESTVisitorClasses {
public:
    /// Adds a class (a later one of the same name replaces it).
    void Add(const std::string& className, opf::VisitorFactory factory);
    /// Adds V under its VisitorName.
    template <class V>
    void Add() {
        Add(V().VisitorName(), [] { return std::unique_ptr<opf::Visitor>(new V()); });
    }
    /// The factory of the class, or nullptr.
    const opf::VisitorFactory* Find(std::string_view className) const;
    /// The registered class names, sorted.
    std::vector<std::string> Names() const;
    void Clear();

private:
    std::vector<std::pair<std::string, opf::VisitorFactory>> classes_;
};

/// The classes the mapping modules registered in this process.
TRESTVisitorClasses& GRESTVisitorClasses();

/// One visitor group of remote mode: its name and its visitor classes in the
/// order they run.
struct TRESTGroup {
    std::string name;
    std::vector<std::string> visitors;
};

/// The 26 groups of remote mode in registration order; each save group runs
/// its delete, update and create visitors in that order.
const std::vector<TRESTGroup>& RESTVisitorGroups();

/// Registers the groups with the manager, taking each visitor from the
/// classes by name. Throws ERESTMapping naming every missing class before
/// anything is registered. A group registered before under the same name is
/// replaced, so registering twice never runs a visitor twice.
void RegisterRESTVisitors(opf::VisitorManager& manager, const TRESTVisitorClasses& classes);

/// As above for the named groups only, in the given order (tests, and
/// modules that are ready before the others). Throws ERESTMapping for a name
/// that is not one of the groups.
void RegisterRESTGroups(opf::VisitorManager& manager, const TRESTVisitorClasses& classes,
                        const std::vector<std::string>& groupNames);

/// A save group of one class: its "TVis<cls>_Delete", "_Update" and
/// "_Create" visitors, in that order.
TRESTGroup RESTSaveGroup(const std::string& group, const std::string& cls);

/// As RegisterRESTGroups for a group that is not one of the 26 (a window's
/// own), with the same checks.
void RegisterRESTGroup(opf::VisitorManager& manager, const TRESTVisitorClasses& classes,
                       const TRESTGroup& group);

/// Start-up: logs "Registering all REST visitors" at debug severity, lets
/// every mapping module register its mappings and visitor classes
/// (RegisterRESTMappingModules), then registers the groups with the
/// process-wide visitor manager, and after them the fresh reads
/// (server/visitors/freshread.h).
void RegisterRESTVisitors();

/// Calls the registration function of every mapping module, each of which
/// registers its classes with GRESTMappings and its visitors with
/// GRESTVisitorClasses. Calling it again is harmless.
void RegisterRESTMappingModules();

}  // namespace server

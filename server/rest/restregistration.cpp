/*
 * Holds the visitor classes the mapping modules offer by name, the fixed table of remote-mode
 * visitor groups, and the code that registers groups with a visitor manager. Classes sit in a
 * vector of name/factory pairs searched linearly, so a name keeps the position of its first Add
 * while a later Add replaces its factory. Every registration path ends in RegisterGroups, which
 * resolves every visitor name before it touches the manager.
 */
#include "server/rest/restregistration.h"

#include <algorithm>

#include "opf/log.h"
#include "server/rest/restmapping.h"
#include "server/visitors/freshread.h"

namespace server {

void TRESTVisitorClasses::Add(const std::string& className, opf::VisitorFactory factory) {
    const auto same = std::find_if(classes_.begin(), classes_.end(),
                                   [&](const auto& entry) { return entry.first == className; });
    if (same != classes_.end()) {
        same->second = std::move(factory);
    } else {
        classes_.emplace_back(className, std::move(factory));
    }
}

const opf::VisitorFactory* TRESTVisitorClasses::Find(std::string_view className) const {
    const auto it = std::find_if(classes_.begin(), classes_.end(),
                                 [&](const auto& entry) { return entry.first == className; });
    return it == classes_.end() ? nullptr : &it->second;
}

std::vector<std::string> TRESTVisitorClasses::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : classes_) names.push_back(entry.first);
    // Sorting works on the copy; the stored order, that of the first Add of each name, is left as
    // it is.
    std::sort(names.begin(), names.end());
    return names;
}

void TRESTVisitorClasses::Clear() { classes_.clear(); }

TRESTVisitorClasses& GRESTVisitorClasses() {
    static TRESTVisitorClasses classes;
    return classes;
}

TRESTGroup RESTSaveGroup(const std::string& group, const std::string& cls) {
    // E.g. ("SaveBron", "Bron") gives TVisBron_Delete, TVisBron_Update, TVisBron_Create, so within
    // the group deletes run before updates and updates before creates.
    return {group, {"TVis" + cls + "_Delete", "TVis" + cls + "_Update", "TVis" + cls + "_Create"}};
}

namespace {

std::vector<TRESTGroup> MakeGroups() {
    // The visitor names here are plain strings; nothing checks them until RegisterGroups looks
    // each one up, so an unknown name shows up as ERESTMapping at registration.
    return {
        {"LoadAvailScorelonList", {"TVisScorelon_ReadList"}},
        {"ReadBronList", {"TVisBron_ReadList"}},
        RESTSaveGroup("SaveBron", "Bron"),
        {"ReadGroepList", {"TVisGroep_ReadList"}},
        RESTSaveGroup("SaveGroep", "Groep"),
        {"ReadLeerlingList", {"TVisLeerling_ReadList"}},
        {"SearchLeerlingID", {"TVisLeerling_SearchLLID"}},
        {"ReadKleurList", {"TVisKleur_ReadList"}},
        RESTSaveGroup("SaveKleur", "Kleur"),
        {"ReadAfwezigCodeList", {"TVisAfwezigCode_ReadList"}},
        RESTSaveGroup("SaveAfwezigCode", "AfwezigCode"),
        {"ReadTypeBeoordelingList", {"TVisTypeBeoordeling_ReadList"}},
        RESTSaveGroup("SaveTypeBeoordeling", "TypeBeoordeling"),
        // All deletes of the three code tables, then all updates, then all creates.
        {"SaveAllConfiguratie",
         {"TVisKleur_Delete", "TVisAfwezigCode_Delete", "TVisTypeBeoordeling_Delete",
          "TVisKleur_Update", "TVisAfwezigCode_Update", "TVisTypeBeoordeling_Update",
          "TVisKleur_Create", "TVisAfwezigCode_Create", "TVisTypeBeoordeling_Create"}},
        {"ReadToetsList", {"TVisToets_ReadList"}},
        RESTSaveGroup("SaveToets", "Toets"),
        {"LoadConfiguratie", {"TVisConfiguratie_Read"}},
        RESTSaveGroup("SaveConfiguratie", "Configuratie"),
        {"ReadVakList", {"TVisVak_ReadList"}},
        RESTSaveGroup("SaveVak", "Vak"),
        {"ReadPuntList", {"TVisPunt_ReadList"}},
        RESTSaveGroup("SavePunt", "Punt"),
        {"LoadScorelon", {"TVisScorelon_Read"}},
        RESTSaveGroup("SaveScorelon", "Scorelon"),
        {"ReadLidList", {"TVisLid_ReadList"}},
        RESTSaveGroup("SaveLid", "Lid"),
    };
}

}  // namespace

const std::vector<TRESTGroup>& RESTVisitorGroups() {
    // Built once and then shared, so the group pointers that the register functions collect stay
    // valid for the life of the process.
    static const std::vector<TRESTGroup> groups = MakeGroups();
    return groups;
}

namespace {

void RegisterGroups(opf::VisitorManager& manager, const TRESTVisitorClasses& classes,
                    const std::vector<const TRESTGroup*>& groups) {
    // First pass: collect each name with no registered class, once even when several groups use
    // it, so the exception lists them all.
    std::vector<std::string> missing;
    for (const TRESTGroup* group : groups) {
        for (const std::string& visitor : group->visitors) {
            if (!classes.Find(visitor) &&
                std::find(missing.begin(), missing.end(), visitor) == missing.end()) {
                missing.push_back(visitor);
            }
        }
    }
    if (!missing.empty()) {
        std::string names;
        // Names are joined with ", " and no leading separator, e.g. "TVisA_Update, TVisB_Create".
        for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
        throw ERESTMapping("No REST visitor class registered for: " + names);
    }
    // This pass runs only when every name resolved, so dereferencing Find below never meets
    // nullptr.
    for (const TRESTGroup* group : groups) {
        // Unregistering the name before adding its visitors is what turns a repeat registration
        // into a replacement.
        manager.UnregisterGroup(group->name);
        for (const std::string& visitor : group->visitors) {
            manager.RegisterVisitor(group->name, *classes.Find(visitor));
        }
    }
}

}  // namespace

void RegisterRESTVisitors(opf::VisitorManager& manager, const TRESTVisitorClasses& classes) {
    std::vector<const TRESTGroup*> groups;
    for (const TRESTGroup& group : RESTVisitorGroups()) groups.push_back(&group);
    RegisterGroups(manager, classes, groups);
}

void RegisterRESTGroup(opf::VisitorManager& manager, const TRESTVisitorClasses& classes,
                       const TRESTGroup& group) {
    // A single group, such as a window's own, gets the same all-or-nothing check as the fixed
    // table.
    RegisterGroups(manager, classes, {&group});
}

void RegisterRESTGroups(opf::VisitorManager& manager, const TRESTVisitorClasses& classes,
                        const std::vector<std::string>& groupNames) {
    std::vector<const TRESTGroup*> groups;
    for (const std::string& name : groupNames) {
        const auto& all = RESTVisitorGroups();
        const auto it = std::find_if(all.begin(), all.end(),
                                     [&](const TRESTGroup& g) { return g.name == name; });
        // An unknown name throws before RegisterGroups runs, so the manager is untouched; groups
        // are registered in the caller's order.
        if (it == all.end()) throw ERESTMapping("\"" + name + "\" is no REST visitor group");
        groups.push_back(&*it);
    }
    RegisterGroups(manager, classes, groups);
}

void RegisterRESTVisitors() {
    opf::LogDebug("Registering all REST visitors");
    // The modules must run first: they fill GRESTVisitorClasses, in which the group registration
    // below looks up every visitor.
    RegisterRESTMappingModules();
    RegisterRESTVisitors(opf::GVisitorManager(), GRESTVisitorClasses());
    // Fresh-read groups are registered one call at a time after the fixed ones, so each is checked
    // on its own and a missing class in one leaves the groups before it registered.
    for (const TRESTGroup& group : FreshReadGroups())
        RegisterRESTGroup(opf::GVisitorManager(), GRESTVisitorClasses(), group);
}

}  // namespace server

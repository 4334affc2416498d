#pragma once

// A grade book as a flat table of "path = value" lines, taken through the
// model's property tables, so that a grade book saved to the fake website and
// one read back from it can be compared after the first one is freed.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/groep.h"
#include "model/leerling.h"
#include "opf/classinfo.h"
#include "opf/exceptions.h"
#include "opf/objectlist.h"
#include "opf/value.h"

namespace webtest {

using Snapshot = std::map<std::string, std::string>;

namespace detail {

inline std::string OIDsOf(const opf::ObjectList& list) {
    std::set<std::string> oids;
    for (int i = 0; i < list.Count(); ++i) oids.insert(list.Items(i)->OID());
    std::string text;
    for (const std::string& oid : oids) text += oid + " ";
    return text;
}

inline void Walk(const opf::Object& object, const std::string& path, Snapshot& out);

inline void WalkList(const opf::ObjectList& list, const std::string& path, Snapshot& out) {
    out[path + "#count"] = std::to_string(list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        const opf::Object* item = list.Items(i);
        Walk(*item, path + "[" + item->OID() + "]", out);
    }
}

inline void Walk(const opf::Object& object, const std::string& path, Snapshot& out) {
    out[path + ".class"] = object.ClassName();
    out[path + ".OID"] = object.OID();
    for (const opf::PropertyInfo* property : object.GetClassInfo().Properties()) {
        const std::string key = path + "." + property->name;
        opf::Value value;
        try {
            value = property->get(object);
        } catch (const opf::Exception& error) {
            out[key] = std::string("<throws ") + error.ClassName() + ">";
            continue;
        }
        const auto* target = std::get_if<opf::Object*>(&value);
        if (!target) {
            out[key] = opf::ValueToText(value);
        } else if (!*target) {
            out[key] = "<none>";
        } else if (const auto* list = dynamic_cast<const opf::ObjectList*>(*target)) {
            WalkList(*list, key, out);
        } else if ((*target)->Owner() == &object || (*target)->OID().empty()) {
            // A part of the object (configuration, report period, mark value).
            Walk(**target, key, out);
        } else {
            out[key] = "-> " + (*target)->ClassName() + " " + (*target)->OID();
        }
    }
    // The views that the property tables leave out.
    if (const auto* groep = dynamic_cast<const model::TGroep*>(&object)) {
        out[path + ".Leden(view)"] = OIDsOf(groep->Leden());
        out[path + ".Punten(view)"] = OIDsOf(groep->Punten());
    }
    if (const auto* leerling = dynamic_cast<const model::TLeerling*>(&object)) {
        out[path + ".Leden(view)"] = OIDsOf(leerling->Leden());
    }
}

}  // namespace detail

/// Every property of the object and of its parts and lists, recursively;
/// references are kept as the referenced object's class and OID.
inline Snapshot TakeSnapshot(const opf::Object& root) {
    Snapshot out;
    detail::Walk(root, root.ClassName(), out);
    return out;
}

/// The lines in which two snapshots differ, one per path ("path: a | b"),
/// "<missing>" standing for a path only the other one has.
inline std::vector<std::string> Differences(const Snapshot& expected, const Snapshot& actual) {
    std::vector<std::string> lines;
    auto e = expected.begin();
    auto a = actual.begin();
    while (e != expected.end() || a != actual.end()) {
        if (a == actual.end() || (e != expected.end() && e->first < a->first)) {
            lines.push_back(e->first + ": " + e->second + " | <missing>");
            ++e;
        } else if (e == expected.end() || a->first < e->first) {
            lines.push_back(a->first + ": <missing> | " + a->second);
            ++a;
        } else {
            if (e->second != a->second)
                lines.push_back(e->first + ": " + e->second + " | " + a->second);
            ++e;
            ++a;
        }
    }
    return lines;
}

}  // namespace webtest

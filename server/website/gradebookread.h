#pragma once

#include <cstdint>
#include <string>

#include "model/util/statusstack.h"
#include "opf/object.h"
#include "server/web/jsonutil.h"
#include "server/website/adminmembers.h"
#include "server/website/commwebsite.h"

/// What the direct reads of the grade book's resources share.
namespace server::gradebookread {

/// The query that selects one grade book's records of a resource.
inline std::string ScorelonQuery(std::int64_t scorelonID) {
    return "Scorelon=" + std::to_string(scorelonID);
}

/// Fetches the list and calls `map` with each element (which must be a JSON
/// object), showing the read's progress; the status text is popped also when
/// the fetch or a mapping fails.
template <class Map>
void ReadResource(TWebSiteComm& comm, const std::string& resource, const std::string& query,
                  const std::string& title, Map&& map) {
    model::StatusScope status(title + ": website contacteren.");
    const Json elements = comm.GetResourceList(resource, "", query);
    const int count = static_cast<int>(elements.size());
    for (int i = 0; i < count; ++i) {
        TWebSiteComm::ShowProgress(title, i + 1, count);
        map(members::AsObject(elements[static_cast<std::size_t>(i)]));
    }
}

/// The item whose OID is the ID, or a plain new one with that OID appended
/// to the list (`created` tells which).
template <class List>
auto* FindOrAddRecord(List& list, std::int64_t id, bool& created) {
    auto* item = list.FindByID(id);
    created = item == nullptr;
    if (created) {
        item = list.AddNew(false);
        item->SetOID(std::to_string(id));
    }
    return item;
}

/// Makes the object and everything it owns clean.
void MarkClean(opf::Object& object);

/// After mapping: an object made for a website record is that record and
/// becomes clean with what it owns; any other object is saved when it changed.
template <class Object>
void FinishRecord(Object& object, bool created) {
    if (created) MarkClean(object);
    if (object.Dirty()) object.Save();
}

}  // namespace server::gradebookread

#pragma once

// The other computer on the same grade book, played by a test on the fake
// website's records: it changes, deletes and makes records between this
// program's read and its action.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fakesite/fakesite.h"

namespace testsupport {

/// The other computer changes the record `id` of the resource.
inline void OtherComputerChanges(fakesite::FakeSite& site, const std::string& resource,
                                 std::int64_t id,
                                 const std::function<void(fakesite::Json&)>& change) {
    std::vector<fakesite::Json> records = site.Records(resource);
    for (fakesite::Json& record : records)
        if (record.value("ID", std::int64_t{0}) == id) change(record);
    site.SetRecords(resource, records);
}

/// The other computer deletes the records `which` picks.
inline void OtherComputerDeletes(fakesite::FakeSite& site, const std::string& resource,
                                 const std::function<bool(const fakesite::Json&)>& which) {
    std::vector<fakesite::Json> records = site.Records(resource);
    records.erase(std::remove_if(records.begin(), records.end(), which), records.end());
    site.SetRecords(resource, records);
}

/// The other computer makes a record: a copy of `like` without its ID,
/// changed. Answers the new record's ID.
inline std::int64_t OtherComputerMakes(fakesite::FakeSite& site, const std::string& resource,
                                       fakesite::Json like,
                                       const std::function<void(fakesite::Json&)>& change) {
    like.erase("ID");
    change(like);
    return site.AddRecord(resource, like);
}

}  // namespace testsupport

#pragma once

// Checks over what the fake website holds after a save.

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "fakesite/fakesite.h"

namespace testsupport {

/// Each of `resources` holds as many records as `expected` names for it, and
/// no two of its records are equal apart from their ID (a duplicate save).
inline void ExpectEachRecordOnce(const fakesite::FakeSite& site,
                                 std::span<const char* const> resources,
                                 const std::map<std::string, std::size_t>& expected) {
    for (const char* resource : resources) {
        SCOPED_TRACE(resource);
        const std::vector<fakesite::Json> records = site.Records(resource);
        EXPECT_EQ(records.size(), expected.at(resource));
        std::set<std::string> contents;
        for (fakesite::Json record : records) {
            record.erase("ID");
            EXPECT_TRUE(contents.insert(record.dump()).second) << "duplicate: " << record.dump();
        }
    }
}

}  // namespace testsupport

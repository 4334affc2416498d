#pragma once

// The fake website holding the program's demo grade book. The test programs
// of the shared test library know the demo data file as SCORELON_DEMO_DATA.

#include <cstdint>

#include "fakesite/fakesite.h"

namespace testsupport {

/// The demo grade book's website ID in the demo data.
inline constexpr std::int64_t kDemoBook = 1;

/// The demo grade book's first group.
inline constexpr const char* kDemoGroep = "5A Wiskunde";

/// The site's options with the demo data; user and password "demo".
inline fakesite::Options DemoSiteOptions() {
    fakesite::Options options;
    options.dataFile = SCORELON_DEMO_DATA;
    options.user = "demo";
    options.password = "demo";
    return options;
}

}  // namespace testsupport

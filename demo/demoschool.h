#pragma once

// The demo school as the demo website serves it: the data of demodata.json,
// written for one school year, moved into the school year the website runs
// in, so that the demo never goes out of date.

#include <filesystem>

#include "tests/fakesite/fakesite.h"

namespace demo {

/// The school year the demo data is written for (2024-2025).
inline constexpr int kDataSchooljaar = 2024;

/// The school year of a month (1 to 12) of a calendar year, named by the year
/// it starts in: from September on the year itself, before it the year before.
int SchooljaarOf(int year, int month);

/// The school year of today on this computer's clock.
int CurrentSchooljaar();

/// `data` (the site data of demodata.json) moved from `kDataSchooljaar` into
/// `schooljaar`: every date of every record ("yyyy-mm-dd" or "yyyy-mm-dd
/// hh:nn:ss"; the empty date "0000-..." stays) and every "Schooljaar" moves by
/// the same number of years, so memberships, careers, columns, report periods
/// and the administration's candidates keep their order and their place in
/// the school year. A grade book whose "Schooljaar" is 0 gets `schooljaar`.
/// 29 February becomes 28 February in a year without it.
fakesite::Json InSchooljaar(fakesite::Json data, int schooljaar);

/// Loads the demo data of `file` into `site`, moved into `schooljaar`.
/// Throws std::runtime_error when the file cannot be read or is no JSON.
void LoadDemoSchool(fakesite::FakeSite& site, const std::filesystem::path& file, int schooljaar);

}  // namespace demo

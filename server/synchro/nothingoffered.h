#pragma once

#include <cstdint>
#include <string>

#include "server/admin/scorelonsynchro.h"

/// An administration that lists no source at all for the teacher: no school
/// of the user, or no source in the school year. That is a wrong read (the
/// wrong user, the wrong school year, an administration not filled in yet),
/// never a sign that every group of the grade book lost its sources.
namespace server {

/// Whether the administration's source list of the school year holds nothing
/// (nullptr: nothing was read).
bool AdministrationListsNothing(const TBronDataList* bronnen);

/// The teacher's words for it, naming the user the administration was asked
/// about and the school year.
std::string NoGroupsOfferedText(const std::string& user, std::int32_t schooljaar);

}  // namespace server

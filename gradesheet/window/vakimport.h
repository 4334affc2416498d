#pragma once

// The grade-sheet window's import of a group's subjects from the
// administration, offered when a group has no subject yet.

#include <functional>

namespace model {
class TGroep;
}
namespace server {
class TWebSiteComm;
}

namespace gradesheet {

class Prompts;

/// Fetches, through the logged-in `comm`, the subjects the administration
/// gives the group's pupils this school year, creates the ones the group
/// lacks, saves the group's subjects and sources, and tells the teacher how
/// many were found or made. The book may be open on two computers: `afresh`,
/// when given, reads the group afresh first (the subjects another computer
/// imported meanwhile are then the group's, and are not made a second time);
/// when it answers false nothing more is done (the group may be gone) and
/// ImportVakken answers false. The group's sources are read first when
/// empty. Website and save failures pass on.
bool ImportVakken(model::TGroep& groep, server::TWebSiteComm& comm, Prompts& prompts,
                  const std::function<bool()>& afresh = {});

}  // namespace gradesheet

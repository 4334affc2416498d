#pragma once

// The grade-sheet window's import of a group's subjects from the
// administration, offered when a group has no subject yet.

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
/// many were found or made. The group's sources are read first when empty.
/// Website and save failures pass on.
void ImportVakken(model::TGroep& groep, server::TWebSiteComm& comm, Prompts& prompts);

}  // namespace gradesheet

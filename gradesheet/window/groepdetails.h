#pragma once

// What selecting a group in the grade-sheet window reads from the website.

namespace model {
class TGroep;
}

namespace gradesheet {

/// Reads what the group still lacks, in this order: its subjects (unless
/// their list is clean), each subject's sources, its memberships, its
/// columns, each calculated column's period sources (a column with exactly
/// one gets a report period made from it) and subject-part sources, and its
/// marks. A list that holds anything is not read again. Read failures pass on.
void ReadGroepDetails(model::TGroep& groep);

}  // namespace gradesheet

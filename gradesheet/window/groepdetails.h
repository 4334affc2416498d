#pragma once

// What selecting a group in the grade-sheet window reads from the website.

#include <exception>
#include <string>

namespace model {
class TGroep;
}

namespace gradesheet {

/// Reads what the group still lacks, in this order: its subjects, each
/// subject's sources, its memberships, its columns, each calculated column's
/// period sources (a column whose period sources were empty and now number
/// one gets a report period made from them) and subject-part sources, and
/// its marks. A list counts as read once a read of it succeeded (it is
/// clean): a list that a failed read or another window left partly filled
/// is read again, and the read finds what it holds by ID, so nothing is
/// doubled. A failure raises EScorelon naming the group and why (the
/// website's own message when it refused with one, the transport's words
/// when it did not answer); the failure as it was goes to the log; what was
/// read stays.
void ReadGroepDetails(model::TGroep& groep);

/// Takes every mark of the group whose deletion was saved (posDeleted) out
/// of the group's view and frees it from the grade book's list.
void DropDeletedPunten(model::TGroep& groep);

}  // namespace gradesheet

#pragma once

// The totals that a column dialog's change reaches. A calculated column
// computes its marks from the columns its formula names; what it sent to the
// school report no longer holds once one of those columns computes other
// values (a new formula or maximum of a total, a new maximum of an entered
// column with marks). Such totals become unsent, as after mark entry.

#include <string>
#include <vector>

namespace model {
class TBaseToets;
}  // namespace model

namespace gradesheet {

/// Every calculated column over `toets` (of its group and subject, using it
/// directly or through other calculated columns) that is marked sent gets
/// `Doorgestuurd` false and is saved ("SaveToets") at once, from the last one
/// in the group's order. A save that fails leaves that total unsent and
/// unsaved in memory and the next one is tried; answers the codes of those
/// that failed, in the group's order.
std::vector<std::string> UnsendDependentTotals(const model::TBaseToets& toets);

/// The teacher's warning for totals whose unsent flag could not be saved;
/// empty when there are none.
std::string UnsendFailureText(const std::vector<std::string>& codes);

}  // namespace gradesheet

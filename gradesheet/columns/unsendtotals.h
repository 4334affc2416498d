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

/// A total whose unsent flag could not be saved: its code, and why in the
/// teacher's words (FailureReason: the website's own message, the Dutch
/// sentence for a request without reply, the model's own text; empty when
/// there is none).
struct UnsendFailure {
    std::string code;
    std::string why;
};

/// Every calculated column over `toets` (of its group and subject, using it
/// directly or through other calculated columns) that is marked sent is
/// read afresh from the website (model::ReadToetsAfresh) and saved
/// ("SaveToets") with `Doorgestuurd` false as the only change over the
/// website's copy, from the last one in the group's order (one already
/// unsent on the website, or gone from it, is not written). A read or save
/// that fails leaves that total unsent and unsaved in memory and the next
/// one is still saved, unless the website did not answer in time
/// (server::NoAnswerInTime): the rest then fail with that why, without a
/// request; answers those that failed, in the group's order. With
/// `self`, `toets` counts among the totals when it is calculated (its marks
/// were entered by hand). Throws nothing a save throws.
std::vector<UnsendFailure> UnsendDependentTotals(const model::TBaseToets& toets);
std::vector<UnsendFailure> UnsendDependentTotals(model::TBaseToets& toets, bool self);

/// The teacher's warning for totals whose unsent flag could not be saved,
/// after `saved` ("De wijziging is bewaard"), followed on lines of their own
/// by why, each different reason once; empty when there are none.
std::string UnsendFailureText(const std::vector<UnsendFailure>& failed,
                              const std::string& saved = "De wijziging is bewaard");

}  // namespace gradesheet

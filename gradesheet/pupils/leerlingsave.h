#pragma once

// Saving what the groups and pupils window changes: the pupil a teacher typed
// in by hand, and the one way a failed save is told.

#include <exception>
#include <string>

namespace model {
class TLeerling;
}

namespace gradesheet {

class Prompts;

/// The visitor group that sends a pupil to the website in remote mode.
inline constexpr const char* kSaveLeerlingGroup = "SaveLeerling";

/// Saves a pupil. Local mode: the pupil's own save. Remote mode: the model
/// never sends pupils (the administration owns them), so a pupil typed in by
/// hand that is new, changed or marked for deletion goes to the website
/// through the pupil write visitors, run as kSaveLeerlingGroup; that group is
/// registered from the REST visitor classes on first use unless it exists.
/// A clean pupil sends nothing. Throws what the save throws.
void SaveLeerling(model::TLeerling& leerling);

/// Tells the teacher what could not be done as Guard does: `what` (a Dutch
/// sentence), followed on a line of its own by the model's own text when
/// the cause carries one; the cause goes to the log. Call it from a catch
/// block; it never throws.
void ReportFailure(Prompts& prompts, const std::string& what, const std::exception& cause);

}  // namespace gradesheet

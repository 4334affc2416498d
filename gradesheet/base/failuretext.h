#pragma once

// How a caught failure is told to the teacher.

#include <exception>
#include <string>

namespace gradesheet {

/// The message for a failure caught while doing `what` (a Dutch sentence):
/// `what`, followed on a line of its own by the website's own message when
/// the website refused with one, else by the failure's text when it is one
/// of the model's own failures (those are written in Dutch). The web
/// client's own text (HTTP codes, replies) is never shown. Writes `what` and
/// the failure's text to the log. Never throws for a loggable failure.
std::string FailureText(const std::string& what, const std::exception& e);

}  // namespace gradesheet

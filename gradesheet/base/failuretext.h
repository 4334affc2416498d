#pragma once

// How a caught failure is told to the teacher.

#include <exception>
#include <string>

namespace gradesheet {

/// The message for a failure caught while doing `what` (a Dutch sentence):
/// `what`, followed on a line of its own by why (opf::Why): the website's
/// own message when the website refused with one, or the Dutch sentence for
/// a request that got no complete reply; else by the failure's text when it
/// is one of the model's own failures (those are written in Dutch). The web
/// client's own text (HTTP codes, replies, the transport's words) is never
/// shown. Writes `what` and the failure's text to the log. Never throws for
/// a loggable failure.
std::string FailureText(const std::string& what, const std::exception& e);

/// Why `e` happened as FailureText tells it after its sentence: opf::Why,
/// else the model's own text; empty when there is nothing the teacher can
/// read. Writes nothing to the log.
std::string FailureReason(const std::exception& e);

}  // namespace gradesheet

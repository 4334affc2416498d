#pragma once

// The one error boundary of the windows: every slot that runs a presenter
// operation runs it through Guard, so no exception ever unwinds through Qt.

#include <functional>
#include <string>

namespace model {
class TGoneRecords;
}

namespace gradesheet {

class Prompts;

/// Runs `step`. A failure is written to the log and told to the teacher as
/// `what` (a Dutch sentence saying what did not happen), followed on a line
/// of its own by the model's own text when the failure carries one; nothing
/// escapes. Afterwards, records the step's saves found gone from the website
/// (the book is open on two computers, model/gonenotes.h) that the window did
/// not take are let go with what depends on them and told once
/// (model/gonerecords.h). Answers whether the step ran to its end.
bool Guard(Prompts& prompts, const std::string& what, const std::function<void()>& step) noexcept;

/// Lets go the records that saves found gone from the website and that no
/// window took (model/gonenotes.h), with what depends on them, and tells
/// them once (model/gonerecords.h); first TellMadeElsewhere. Guard does it
/// after every step; the end of the program does it after the save at exit.
void TellGoneRecords(Prompts& prompts) noexcept;

/// Settles the creates that saves did not make because another computer
/// made the same record meanwhile, or a column with the same code
/// (model/refusedcolumns.h), and that no window told (model/madeelsewhere.h),
/// and tells them once.
void TellMadeElsewhere(Prompts& prompts) noexcept;

/// Tells the records let go as gone from the website, once; nothing when
/// there are none.
void TellGone(Prompts& prompts, const model::TGoneRecords& gone);

}  // namespace gradesheet

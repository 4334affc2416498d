/*
 * Turns a caught exception into what the teacher reads: FailureText logs the full text, then puts
 * FailureReason's line under the sentence when there is one.
 */
#include "gradesheet/base/failuretext.h"

#include "model/scorelon.h"
#include "opf/exceptions.h"
#include "opf/log.h"

namespace gradesheet {

std::string FailureReason(const std::exception& e) {
    if (std::string why = opf::Why(e); !why.empty()) return why;
    if (dynamic_cast<const model::EScorelon*>(&e)) return e.what();
    return {};
}

std::string FailureText(const std::string& what, const std::exception& e) {
    opf::LogError(what + ": " + e.what());
    std::string text = what;
    if (std::string why = FailureReason(e); !why.empty()) text += "\n" + why;
    return text;
}

}  // namespace gradesheet

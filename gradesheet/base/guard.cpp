#include "gradesheet/base/guard.h"

#include <exception>

#include "gradesheet/base/failuretext.h"
#include "gradesheet/base/prompts.h"
#include "opf/log.h"

namespace gradesheet {

bool Guard(Prompts& prompts, const std::string& what, const std::function<void()>& step) noexcept {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        try {
            prompts.Message(MessageKind::Error, FailureText(what, e));
        } catch (...) {
            opf::LogError(what + ": the message could not be shown");
        }
    } catch (...) {
        try {
            opf::LogError(what + ": unknown failure");
            prompts.Message(MessageKind::Error, what);
        } catch (...) {
        }
    }
    return false;
}

}  // namespace gradesheet

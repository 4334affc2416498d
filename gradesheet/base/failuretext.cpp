#include "gradesheet/base/failuretext.h"

#include "model/scorelon.h"
#include "opf/exceptions.h"
#include "opf/log.h"

namespace gradesheet {

std::string FailureText(const std::string& what, const std::exception& e) {
    opf::LogError(what + ": " + e.what());
    std::string text = what;
    if (std::string own = opf::RemoteMessage(e); !own.empty())
        text += "\n" + own;
    else if (dynamic_cast<const model::EScorelon*>(&e))
        text += "\n" + std::string(e.what());
    return text;
}

}  // namespace gradesheet

/*
 * Holds two helpers a column dialog calls after a failed save. One rereads the group's columns
 * from the website and revalidates the column, telling the teacher when it is now invalid. The
 * other asks the register of unconfirmed posts whether the column's POST may have been stored.
 */
#include "gradesheet/columns/codetaken.h"

#include <exception>
#include <string>

#include "gradesheet/base/prompts.h"
#include "gradesheet/base/statusform.h"
#include "model/freshread.h"
#include "model/toets.h"
#include "opf/errorlist.h"
#include "opf/log.h"
#include "server/website/resendkeys.h"

namespace gradesheet {

bool CodeTakenElsewhere(model::TBaseToets& toets, Prompts& prompts) {
    // A column without a group has nothing to reread, so this answers false.
    if (!toets.Groep()) return false;
    try {
        ProcessingScope busy("Kolommen van de website ophalen");
        model::ReadToetsenAfresh(*toets.Groep());
    } catch (const std::exception& e) {
        opf::LogError(std::string("Reading the group's columns afresh failed: ") + e.what());
        return false;
    }
    opf::ErrorList errors;
    // Any validity error after the reread is shown and answers true, not only a taken code.
    if (toets.IsValid(errors)) return false;
    prompts.Message(MessageKind::Error, errors.AsText());
    return true;
}

bool MaybeSaved(const model::TBaseToets& toets) {
    return server::GUnconfirmedPosts().Contains(toets);
}

}  // namespace gradesheet

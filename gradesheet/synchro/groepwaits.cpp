/*
 * Saves the grade book before it is read again, but only when a group made here still waits for
 * its first save (object state posCreate). It reports the outcome through the prompts: a failed
 * save as an error, and the records settled as made elsewhere as information after it.
 */
#include "gradesheet/synchro/groepwaits.h"

#include <exception>
#include <string>

#include "gradesheet/base/failuretext.h"
#include "gradesheet/base/prompts.h"
#include "model/groep.h"
#include "model/madeelsewhere.h"
#include "model/scorelon.h"
#include "model/scorelonstore.h"
#include "server/website/websitewords.h"

namespace gradesheet {

namespace {

/// Whether a group made here waits for its first save (the save failed).
bool GroepWaits(model::TScorelon& book) {
    for (const model::TGroep* groep : book.Groepen())
        if (groep->ObjectState() == opf::posCreate) return true;
    return false;
}

}  // namespace

bool SaveWaitingGroepen(const BusyHook& busy, Prompts& prompts, const char* notSaved,
                        bool& noAnswer) {
    model::TScorelon* book = model::GetScorelon();
    // No book, or nothing waiting, counts as saved, so the caller goes on.
    if (!book || !GroepWaits(*book)) return true;
    std::string failure;
    try {
        RunBusy(busy, "Bewaren van het scorelonje", [] { model::SaveAllScorelonData(); });
    } catch (const std::exception& e) {
        noAnswer = noAnswer || server::NoAnswerInTime(e);
        failure = FailureText(notSaved, e);
    }
    // Settled even after a failed save, so the teacher still learns of a group another computer
    // made.
    const std::string elders = model::SettleMadeElsewhere(book);
    if (!failure.empty()) prompts.Message(MessageKind::Error, failure);
    if (!elders.empty()) prompts.Message(MessageKind::Information, elders);
    return failure.empty();
}

}  // namespace gradesheet

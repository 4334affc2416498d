/*
 * Error boundary for window actions. Guard runs a step and turns any exception into a logged error
 * message. On every exit, through a local object's destructor, it calls TellGoneRecords.
 * TellGoneRecords first settles the records made elsewhere, then lets go of and reports the
 * records gone from the website.
 */
#include "gradesheet/base/guard.h"

#include <exception>
#include <string>
#include <vector>

#include "gradesheet/base/failuretext.h"
#include "gradesheet/base/prompts.h"
#include "model/gonenotes.h"
#include "model/gonerecords.h"
#include "model/madeelsewhere.h"
#include "model/scorelon.h"
#include "opf/log.h"

namespace gradesheet {

void TellMadeElsewhere(Prompts& prompts) noexcept {
    try {
        // Nothing is settled or shown when no such record is pending, and an empty text shows no
        // message.
        if (!model::AnyMadeElsewhere()) return;
        const std::string text = model::SettleMadeElsewhere(model::GetScorelon());
        if (!text.empty()) prompts.Message(MessageKind::Information, text);
    } catch (...) {
        opf::LogError("The records made on another computer too could not be told");
    }
}

void TellGoneRecords(Prompts& prompts) noexcept {
    TellMadeElsewhere(prompts);
    try {
        if (!model::AnyGone()) return;
        const std::vector<opf::Object*> gone = model::TakeGone();
        model::TScorelon* book = model::GetScorelon();
        // Without an open book, the gone records are neither let go nor told.
        if (!book) return;
        model::TGoneRecords told;
        model::LetGoGone(*book, gone, told);
        TellGone(prompts, told);
    } catch (...) {
        opf::LogError("The records found gone from the website could not be told");
    }
}

void TellGone(Prompts& prompts, const model::TGoneRecords& gone) {
    if (!gone.Empty()) prompts.Message(MessageKind::Information, gone.Message());
}

bool Guard(Prompts& prompts, const std::string& what, const std::function<void()>& step) noexcept {
    struct TellAfter {
        Prompts& prompts;
        // This destructor runs after the catch blocks, so an error message is shown before any
        // gone records.
        ~TellAfter() { TellGoneRecords(prompts); }
    } tellAfter{prompts};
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

/*
 * Keeps the position within a borrowed conflict list and writes the teacher's edits straight into
 * the conflict objects. After each real change it fires OnChanged so the form redraws. Moving and
 * OK both pass through ValidateCurrent, which shows the conflict's validation text and blocks
 * while the conflict is invalid.
 */
#include "app/windows/resolvetoetsconflictpresenter.h"

#include <cstdio>

#include "gradesheet/base/prompts.h"
#include "opf/errorlist.h"
#include "server/website/toetsconflict.h"

namespace app {

namespace {

/// The first `count` characters of a UTF-8 text, never splitting a character.
std::string FirstCharacters(const std::string& text, int count) {
    // Each outer step takes one lead byte and then skips continuation bytes (10xxxxxx). For "é1"
    // (C3 A9 31) with count 1, end goes to 1, then skips A9 to 2, and stops at 31, giving "é". A
    // count of 0 or less gives an empty text.
    std::size_t end = 0;
    for (int taken = 0; end < text.size() && taken < count; ++taken) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return text.substr(0, end);
}

}  // namespace

ResolveToetsConflictPresenter::ResolveToetsConflictPresenter(gradesheet::Prompts& prompts)
    : prompts_(prompts) {}

void ResolveToetsConflictPresenter::SetConflicten(server::TToetsConflictList* conflicts) {
    // The same list again neither resets the position nor redraws.
    if (conflicts == conflicts_) return;
    conflicts_ = conflicts;
    index_ = 0;
    Changed();
}

int ResolveToetsConflictPresenter::Count() const { return conflicts_ ? conflicts_->Count() : 0; }

server::TToetsConflict* ResolveToetsConflictPresenter::Current() const {
    // Count is 0 both without a list and with an empty one, so this one check covers both.
    if (index_ < 0 || index_ >= Count()) return nullptr;
    return conflicts_->GetItems(index_);
}

std::string ResolveToetsConflictPresenter::CountText() const {
    char text[64];
    std::snprintf(text, sizeof text, "Conflict %d van %d", index_ + 1, Count());
    return text;
}

// CanNext is checked first, so at the end nothing is validated and no message appears.
bool ResolveToetsConflictPresenter::Next() { return CanNext() && Move(1); }

bool ResolveToetsConflictPresenter::Previous() { return CanPrevious() && Move(-1); }

bool ResolveToetsConflictPresenter::Move(int step) {
    if (!ValidateCurrent()) return false;
    index_ += step;
    Changed();
    return true;
}

bool ResolveToetsConflictPresenter::Ok() { return OkShown() && ValidateCurrent(); }

bool ResolveToetsConflictPresenter::ValidateCurrent() {
    const server::TToetsConflict* conflict = Current();
    // No conflict counts as valid, so an empty list lets OK close.
    if (!conflict) return true;
    opf::ErrorList errors;
    if (conflict->IsValid(errors)) return true;
    prompts_.Message(gradesheet::MessageKind::Information, errors.AsText());
    return false;
}

void ResolveToetsConflictPresenter::SetDoNotSynchronize(bool value) {
    server::TToetsConflict* conflict = Current();
    // An unchanged value returns before Changed, so the redraw cannot loop.
    if (!conflict || conflict->DoNotSynchronize() == value) return;
    conflict->SetDoNotSynchronize(value);
    Changed();
}

void ResolveToetsConflictPresenter::SetNewCode(const std::string& value) {
    server::TToetsConflict* conflict = Current();
    if (!conflict || !NewCodeEnabled()) return;
    const std::string code = FirstCharacters(value, kMaxNewCodeLength);
    // The trimmed code is compared, so input beyond the limit changes nothing.
    if (code == conflict->NewCode()) return;
    conflict->SetNewCode(code);
    Changed();
}

bool ResolveToetsConflictPresenter::NewCodeEnabled() const {
    const server::TToetsConflict* conflict = Current();
    return conflict && conflict->Action() == server::traDoRename && !conflict->DoNotSynchronize();
}

void ResolveToetsConflictPresenter::Changed() {
    if (OnChanged) OnChanged();
}

}  // namespace app

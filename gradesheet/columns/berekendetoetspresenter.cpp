/*
 * Holds the calculated-column dialog's rules without widgets. SetToets snapshots the column, reads
 * its formula text into the term list and decides whether that text is kept as it stood. Adding,
 * deleting and reweighting terms write the list's formula text back into the column, either
 * directly or through ObjectNotify when the list reports a change. Accept validates and saves;
 * Cancel restores the snapshot and the object state. The presenter observes its own list, and
 * loading_ mutes that observer while SetToets fills it, so reading a formula never rewrites it;
 * keeps_ stays true until the first rewrite.
 */
#include "gradesheet/columns/berekendetoetspresenter.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "gradesheet/base/failuretext.h"
#include "gradesheet/base/prompts.h"
#include "gradesheet/base/statusform.h"
#include "gradesheet/columns/codetaken.h"
#include "gradesheet/columns/unsendtotals.h"
#include "model/berekentoets.h"
#include "model/scorelon.h"
#include "model/toetslist.h"
#include "model/undo/toetsmemento.h"
#include "opf/errorlist.h"
#include "server/website/websitewords.h"

namespace gradesheet {

namespace {

// A pending deletion (posDelete) and a finished one (posDeleted) both count, so Candidates skips
// either.
bool IsDeleted(const model::TBaseToets& toets) {
    return toets.ObjectState() == opf::posDelete || toets.ObjectState() == opf::posDeleted;
}

}  // namespace

// Observing its own list lets each term change reach ObjectNotify, which writes the formula into
// the column.
BerekendeToetsPresenter::BerekendeToetsPresenter(Prompts& prompts) : prompts_(prompts) {
    list_.AttachObserver(*this);
}

// Detaching in the body runs before list_ is destroyed, so the list is left with no observer that
// points at a presenter being torn down.
BerekendeToetsPresenter::~BerekendeToetsPresenter() { list_.DetachObserver(*this); }

void BerekendeToetsPresenter::SetToets(model::TBerekenToets* toets,
                                       const model::TBaseToetsList* toetsen) {
    // The pool is stored even when the column is unchanged, so a call with the same column and
    // only a new list still takes effect.
    toetsen_ = toetsen;
    // Setting the same column again keeps the first snapshot, so Cancel still returns to the state
    // from before the dialog's edits.
    if (toets == toets_) return;
    toets_ = toets;
    // The memento and state_ are what Cancel restores; formuleBij_ and maximumBij_ are what Accept
    // compares against when it decides whether dependent totals must become unsent.
    memento_ = toets ? toets->CreateMemento() : nullptr;
    state_ = toets ? toets->ObjectState() : opf::posEmpty;
    formuleBij_ = toets ? toets->Formule() : std::string();
    maximumBij_ = toets ? toets->Maximum() : opf::Fixed();
    list_.SetToets(toets);
    TDisplayFormuleList::Reading reading;
    // While loading_ is set, ObjectNotify ignores the list's notifications, so filling the terms
    // does not replace the column's text.
    loading_ = true;
    try {
        reading = list_.LoadFormulaText(toets ? toets->Formule() : std::string());
    } catch (...) {
        // Clearing loading_ before rethrowing matters: otherwise no later term edit would ever
        // reach the column.
        loading_ = false;
        throw;
    }
    loading_ = false;
    // A reading error means a code names no column, and the formula is then kept even when it was
    // a weighted sum; for example, weightedSum true with a non-empty error still gives keeps_
    // true.
    unknownCode_ = !reading.error.empty();
    keeps_ = !reading.weightedSum || unknownCode_;
    // Only one message is shown, and the error outranks the keep notice.
    if (!reading.error.empty()) {
        prompts_.Message(MessageKind::Error, reading.error);
    } else if (keeps_) {
        prompts_.Message(MessageKind::Information, Notice());
    }
}

std::string BerekendeToetsPresenter::Caption() const {
    // A null column, or one still in posCreate, gets the new-column caption.
    if (toets_ == nullptr || toets_->ObjectState() == opf::posCreate) return kNieuwBerekendTotaal;
    return "Berekend totaal \"" + toets_->Code() + "\" bewerken";
}

bool BerekendeToetsPresenter::ShowsPeriode() const { return toets_ && toets_->HasRapportPeriode(); }

std::string BerekendeToetsPresenter::Notice() const {
    // The notice becomes empty as soon as any term change has cleared keeps_.
    if (!keeps_ || toets_ == nullptr) return {};
    if (unknownCode_) {
        return "De formule " + toets_->Formule() +
               " noemt een beoordeling die in dit vak niet bestaat. Ze blijft ongewijzigd "
               "zolang u de termen niet wijzigt.";
    }
    return "De formule " + toets_->Formule() +
           " is geen gewogen som van beoordelingen en kan hier niet volledig als termen "
           "getoond worden. Ze blijft ongewijzigd zolang u de termen niet wijzigt.";
}

std::vector<model::TBaseToets*> BerekendeToetsPresenter::Candidates() const {
    std::vector<model::TBaseToets*> result;
    if (toets_ == nullptr || toetsen_ == nullptr) return result;
    for (model::TBaseToets* toets : *toetsen_) {
        if (toets == toets_ || toets->Vak() != toets_->Vak() ||
            toets->ValueType() != model::vtNumerical || IsDeleted(*toets)) {
            continue;
        }
        // This is a linear scan of the terms, so a column that is already a term is never offered
        // a second time.
        bool inFormule = false;
        for (const TDisplayFormuleItem* item : list_)
            inFormule = inFormule || item->Toets() == toets;
        if (inFormule) continue;
        // Offering a column that uses the edited one would make a cycle.
        if (auto* bereken = dynamic_cast<model::TBerekenToets*>(toets);
            bereken && bereken->UsesToets(*toets_)) {
            continue;
        }
        result.push_back(toets);
    }
    return result;
}

void BerekendeToetsPresenter::AddToetsen(const std::vector<model::TBaseToets*>& chosen) {
    // The candidates are taken once, and each added column is erased from this copy, so a column
    // chosen twice is added once; for example, chosen {A, A, B} adds A and then B.
    std::vector<model::TBaseToets*> candidates = Candidates();
    // The bracket groups the additions, so the list reports one change and the formula is written
    // once for the whole batch.
    opf::UpdateBracket bracket(list_);
    for (model::TBaseToets* toets : chosen) {
        auto found = std::find(candidates.begin(), candidates.end(), toets);
        if (found == candidates.end()) continue;
        candidates.erase(found);
        list_.AddToets(toets);
    }
}

bool BerekendeToetsPresenter::AddFromPicker(const PickColumns& pick) {
    // Without a picker or a column nothing is asked; a cancelled picker (nullopt) or an empty
    // choice also answers false.
    if (!pick || toets_ == nullptr) return false;
    std::optional<std::vector<model::TBaseToets*>> chosen = pick(Candidates());
    if (!chosen || chosen->empty()) return false;
    // Counts are compared because AddToetsen drops non-candidates silently, so a choice made only
    // of non-candidates answers false.
    int before = list_.Count();
    AddToetsen(*chosen);
    return list_.Count() != before;
}

void BerekendeToetsPresenter::DeleteItem(int index) {
    if (index < 0 || index >= list_.Count()) return;
    list_.Delete(index);
}

std::string BerekendeToetsPresenter::WeightText(int index) const {
    if (index < 0 || index >= list_.Count()) return {};
    return model::PuntToStr(list_.Items(index)->Weight());
}

std::string BerekendeToetsPresenter::SetWeight(int index, std::string_view text) {
    // An index outside the list answers empty and changes nothing.
    if (index < 0 || index >= list_.Count()) return {};
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // Read without its separator, 1,5 would become 15 (or 1, or 2): another
    // weight than the one the teacher meant.
    if (text.find_first_of(",.") != std::string_view::npos) {
        return "De weging \"" + std::string(text) +
               "\" werd niet overgenomen: een weging is een geheel getal (zonder komma) van 0 "
               "tot 999. De weging blijft " +
               WeightText(index) + ".";
    }
    // The weight starts at 1, the fallback. Empty text, letters, a leading '-', a value over 999
    // or an int overflow all give 1. For example, " 12 " trims to 12, "1000" gives 1 and "-0"
    // gives 1.
    int weight = 1;
    int read = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (error == std::errc() && end == text.data() + text.size() && !text.empty() &&
        text.front() != '-' && read <= 999) {
        weight = read;
    }
    // The weight is written even when it is the fallback, so an unreadable text resets the term to
    // weight 1 instead of leaving it as it was.
    list_.Items(index)->SetWeight(opf::Fixed(weight));
    // The formula is written here directly, which also clears keeps_.
    WriteFormule();
    return {};
}

bool BerekendeToetsPresenter::Accept() {
    if (toets_ == nullptr) return false;
    // A kept formula stays as it stood; otherwise the terms' text replaces it before the column
    // checks itself.
    if (!keeps_) toets_->SetFormule(BuildFormulaText(list_));
    opf::ErrorList errors;
    if (!toets_->IsValid(errors)) {
        prompts_.Message(MessageKind::Error, errors.AsText());
        return false;
    }
    toets_->SetDoorgestuurd(false);
    std::vector<UnsendFailure> failed;
    {
        // Holding the busy scope in an optional lets the catch end it before any question or
        // message is shown.
        std::optional<ProcessingScope> busy;
        busy.emplace("Berekende kolom " + toets_->Code() + " bewaren");
        try {
            toets_->Save();
        } catch (const std::exception& e) {
            busy.reset();
            // A new column, or one given a new code: another computer may
            // have taken the code meanwhile. A website that did not answer
            // in time would keep that read waiting as long again.
            if (!server::NoAnswerInTime(e) && CodeTakenElsewhere(*toets_, prompts_)) return false;
            // A new column whose POST got no usable reply may be on the
            // website: OK looks for it before it sends it again.
            if (!MaybeSaved(*toets_)) throw;
            // The column may already be on the website, so the teacher is told that, and Accept
            // answers false instead of rethrowing.
            prompts_.Message(MessageKind::Error, FailureText(kMaybeSaved, e));
            return false;
        }
        // The totals over this one compute from its marks, which follow the
        // formula and the maximum.
        if (toets_->Formule() != formuleBij_ || toets_->Maximum() != maximumBij_)
            failed = UnsendDependentTotals(*toets_);
    }
    // The warning comes after the busy scope has ended; the column stays saved and Accept still
    // answers true.
    if (!failed.empty()) prompts_.Message(MessageKind::Warning, UnsendFailureText(failed));
    return true;
}

void BerekendeToetsPresenter::Cancel() {
    if (!toets_ || !memento_) return;
    // Restoring the memento may not bring back the object state, so the state noted by SetToets is
    // set afterwards, whatever the edits left.
    toets_->RestoreMemento(*memento_);
    toets_->SetObjectState(state_);
}

void BerekendeToetsPresenter::ObjectNotify(const opf::Notification& notification) {
    // Both a change and a reset of the list rewrite the formula, except while SetToets is loading
    // it.
    if (notification.operation == opf::noChanged || notification.operation == opf::noReset) {
        if (!loading_) WriteFormule();
    }
}

void BerekendeToetsPresenter::WriteFormule() {
    if (toets_ == nullptr) return;
    // Clearing keeps_ means that once any term has changed, the text always follows the terms,
    // even if they are put back as first read.
    keeps_ = false;
    toets_->SetFormule(BuildFormulaText(list_));
}

}  // namespace gradesheet

/*
 * Implements the formulas of calculated columns: two global generation counters that cached
 * answers are checked against, a base expression that binds each name to a numeric column of the
 * owner's group and subject and watches it, and pupil expressions that keep, per pupil and
 * variable, the mark found. Parse drops old bindings, records the owner's group and subject, and
 * leaves the expression without variables when it fails. GetVariable makes a node through the
 * subclass's CreateVariable and attaches the expression as observer, so any change to a named
 * column marks it stale. Pupil lookups go through FindPunt, then LookUpPunt, which fills one row
 * of found_ per pupil while TBasePunt's LinkGeneration stands.
 */
#include "model/toetsexpression.h"

#include <algorithm>

#include "model/groep.h"
#include "model/punt.h"
#include "model/toets.h"
#include "model/toetsexpression_leerling.h"
#include "opf/text.h"

namespace model {

namespace {

// Starting at 1 means a cache whose stored generation is still 0 never counts as current.
std::uint64_t gBindingGeneration = 1;
std::uint64_t gMaximumGeneration = 1;

}  // namespace

std::uint64_t FormulaBindingGeneration() { return gBindingGeneration; }

void NoteFormulaBindingChange() { ++gBindingGeneration; }

std::uint64_t ColumnMaximumGeneration() { return gMaximumGeneration; }

void NoteColumnMaximumChange() { ++gMaximumGeneration; }

// TBerekenToetsExpression --------------------------------------------------

TBerekenToetsExpression::TBerekenToetsExpression(const TBerekenToets& toets) : toets_(toets) {
    // Making or freeing an expression can change what formulas name, so answers cached against the
    // binding generation are recomputed.
    NoteFormulaBindingChange();
}

TBerekenToetsExpression::~TBerekenToetsExpression() { NoteFormulaBindingChange(); }

void TBerekenToetsExpression::MarkStale() {
    stale_ = true;
    NoteFormulaBindingChange();
}

void TBerekenToetsExpression::ClearVariables() {
    variables_.clear();
    // Copied before detaching, so the loop does not walk a list that detaching may change.
    const std::vector<opf::Object*> watched = Subjects();
    for (opf::Object* column : watched) column->DetachObserver(*this);
}

void TBerekenToetsExpression::Parse(std::string_view text) {
    NoteFormulaBindingChange();
    ClearVariables();
    // Kept so that Stale notices when the owner later moves to another group or subject.
    groep_ = toets_.Groep();
    vak_ = toets_.Vak();
    stale_ = false;
    parseFailed_ = false;
    try {
        TExpression::Parse(text);
    } catch (...) {
        // Drops the bindings and watches of the names resolved before the failure.
        ClearVariables();
        parseFailed_ = true;
        throw;
    }
}

std::unique_ptr<TCustomVariable> TBerekenToetsExpression::GetVariable(const std::string& name) {
    TBaseToets* match = nullptr;
    if (const TGroep* groep = toets_.Groep()) {
        for (TBaseToets* toets : groep->Toetsen()) {
            // The loop does not stop at a match: with columns coded "T1" and "t1" in that order,
            // the name "t1" binds to the later one.
            if (toets != &toets_ && toets->Vak() == toets_.Vak() &&
                toets->ValueType() == vtNumerical && opf::SameText(toets->Code(), name)) {
                match = toets;
            }
        }
    }
    if (!match) return TExpression::GetVariable(name);
    std::unique_ptr<TToetsVariable> node = CreateVariable(*match);
    variables_.push_back(node.get());
    // From here on, any notification from this column marks the expression stale.
    match->AttachObserver(*this);
    return node;
}

bool TBerekenToetsExpression::Stale() const {
    return stale_ || parseFailed_ || groep_ != toets_.Groep() || vak_ != toets_.Vak();
}

void TBerekenToetsExpression::ObjectNotify(const opf::Notification& notification) {
    // On a free, every variable holding the freed column drops it first, so none is left pointing
    // at it.
    if (notification.operation == opf::noFree) {
        for (TToetsVariable* variable : variables_) {
            if (static_cast<opf::Object*>(variable->Toets()) == notification.subject) {
                variable->ClearToets();
            }
        }
    }
    MarkStale();
}

std::unique_ptr<TToetsVariable> TValidateToetsExpression::CreateVariable(TBaseToets& toets) {
    return std::make_unique<TToetsVariable>(&toets);
}

std::unique_ptr<TToetsVariable> TBerekenToetsMaxExpression::CreateVariable(TBaseToets& toets) {
    return std::make_unique<TToetsMaxVariable>(&toets);
}

// Pupil expressions --------------------------------------------------------

void TLeerlingToetsExpression::SetLeerling(TLeerling* leerling) {
    // An unchanged pupil keeps the current read round and what the variables read in it.
    if (leerling == leerling_) return;
    leerling_ = leerling;
    // The variables read the pupil from here (see InitVariable).
    ForgetPunten();
}

void TLeerlingToetsExpression::ForgetPunten() const {
    // Every variable compares its read round with this one.
    ++readRound_;
}

void TLeerlingToetsExpression::InitVariable(TPuntToetsVariable& variable) const {
    // Called before the node joins Variables(): its place is the next one.
    variable.SetFinder(this, Variables().size());
}

void TLeerlingToetsExpression::Parse(std::string_view text) {
    // The row width is the variable count, which the new parse may change.
    ForgetFound();
    TBerekenToetsExpression::Parse(text);
}

void TLeerlingToetsExpression::ForgetFound() const {
    rows_.clear();
    rowCount_ = 0;
    found_.clear();
    rowLeerling_ = nullptr;
    foundGeneration_ = TBasePunt::LinkGeneration();
}

TLeerlingToetsExpression::RowEntry& TLeerlingToetsExpression::EntryOf(
    const TLeerling* leerling) const {
    // rows_ is a power of two long: 64 entries give mask 63, and probing stops at a free entry
    // because the table is at most half full.
    const std::size_t mask = rows_.size() - 1;
    // Fibonacci hashing of the address (its lowest bits are alignment).
    std::size_t at = static_cast<std::size_t>(
        (reinterpret_cast<std::uintptr_t>(leerling) >> 4) * 0x9E3779B97F4A7C15ull >> 32);
    while (rows_[at & mask].leerling && rows_[at & mask].leerling != leerling) ++at;
    return rows_[at & mask];
}

std::size_t TLeerlingToetsExpression::RowOf(const TLeerling* leerling, std::size_t width) const {
    // Grows before the insert would pass half full: the first insert makes 64 entries, and the
    // 32nd pupil doubles it to 128.
    if (2 * (rowCount_ + 1) > rows_.size()) {
        std::vector<RowEntry> old = std::move(rows_);
        rows_.assign(std::max<std::size_t>(64, 2 * old.size()), RowEntry{});
        for (const RowEntry& entry : old)
            if (entry.leerling) EntryOf(entry.leerling) = entry;
    }
    RowEntry& entry = EntryOf(leerling);
    if (!entry.leerling) {
        entry.leerling = leerling;
        // The new row is appended, each place marked not looked up.
        entry.row = found_.size() / width;
        found_.resize(found_.size() + width, kNotLookedUp);
        ++rowCount_;
    }
    return entry.row;
}

void TLeerlingToetsExpression::Prefetch(const TLeerling* leerling) const {
    const std::size_t width = Variables().size();
    // Nothing is prefetched unless this pupil's row exists and was filled under the current
    // LinkGeneration.
    if (!leerling || width == 0 || rows_.empty() || foundGeneration_ != TBasePunt::LinkGeneration())
        return;
    const RowEntry& entry = EntryOf(leerling);
    if (!entry.leerling) return;
    rowLeerling_ = leerling;
    row_ = entry.row;
    TBasePunt* const* marks = found_.data() + row_ * width;
    // A mark keeps a number in itself; it may cross into a second cache
    // line: both are asked for. Loading a text value would mean waiting for
    // the mark first.
    for (std::size_t i = 0; i < width; ++i) {
        // Skips places not looked up yet and columns where no mark was found.
        if (marks[i] == kNotLookedUp || !marks[i]) continue;
        __builtin_prefetch(marks[i]);
        __builtin_prefetch(reinterpret_cast<const char*>(marks[i]) + 64);
    }
}

TBasePunt* TLeerlingToetsExpression::LookUpPunt(std::size_t index, TBaseToets& toets,
                                                TLeerling* leerling) const {
    const std::size_t width = Variables().size();
    // Without a pupil or past the row, the search runs every time and nothing is kept.
    if (!leerling || index >= width) return TBerekeningScope::FindPunt(toets, leerling);
    if (foundGeneration_ != TBasePunt::LinkGeneration()) ForgetFound();
    if (leerling != rowLeerling_) {
        row_ = RowOf(leerling, width);
        rowLeerling_ = leerling;
    }
    const std::size_t place = row_ * width + index;
    // A kept nullptr is answered too: it means the entered column has no mark.
    if (found_[place] != kNotLookedUp) return found_[place];
    TBasePunt* punt = TBerekeningScope::FindPunt(toets, leerling);
    // The search itself may have made a mark, moving LinkGeneration on.
    if (foundGeneration_ == TBasePunt::LinkGeneration()) {
        // A calculated column without a mark gets one made as soon as the
        // grade sheet allows it: not found is only kept for entered columns.
        if (punt || toets.PuntBron() != pbBerekend) found_[place] = punt;
    } else {
        // The search made a mark (a calculated column's first for the
        // pupil): everything found before is forgotten, to be safe.
        ForgetFound();
    }
    return punt;
}

std::unique_ptr<TToetsVariable> TBerekenPuntExpression::CreateVariable(TBaseToets& toets) {
    auto variable = std::make_unique<TPuntToetsVariable>(&toets);
    // Set before GetVariable stores the node, so the index matches its place in Variables().
    InitVariable(*variable);
    return variable;
}

std::unique_ptr<TToetsVariable> TBerekenToetsLLMaxExpression::CreateVariable(TBaseToets& toets) {
    auto variable = std::make_unique<TPuntMaxToetsVariable>(&toets);
    InitVariable(*variable);
    return variable;
}

}  // namespace model

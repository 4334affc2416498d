#include "model/toetsvariable.h"

#include <unordered_map>
#include <utility>

#include "model/groep.h"
#include "model/punt.h"
#include "model/toets.h"
#include "model/toetsexpression_leerling.h"

namespace model {

// TBerekeningScope ---------------------------------------------------------

namespace {

int gScopeDepth = 0;

// What the calculated marks computed within the outermost scope came to:
// whether empty, and the value. A chain of calculated columns reads each
// inner mark twice (for the value and for the pupil's own maximum), so
// without it the work doubles with every column of the chain.
std::unordered_map<const TBasePunt*, std::pair<bool, opf::Fixed>> gComputed;

}  // namespace

// Clearing a hash map clears its whole bucket array, however few entries.
TBerekeningScope::TBerekeningScope() {
    if (gScopeDepth++ == 0 && !gComputed.empty()) gComputed.clear();
}

TBerekeningScope::~TBerekeningScope() {
    if (--gScopeDepth == 0 && !gComputed.empty()) gComputed.clear();
}

TBasePunt* TBerekeningScope::FindPunt(TBaseToets& toets, TLeerling* leerling) {
    TGroep* groep = toets.Groep();
    if (!groep || !leerling) return nullptr;
    // The column's own chain of marks is short (one per pupil); only a
    // calculated column without a mark for the pupil needs the group's list,
    // where its mark is made.
    if (TBasePunt* punt = TBasePunt::FindLive(toets, *leerling)) return punt;
    if (toets.PuntBron() != pbBerekend) return nullptr;
    return groep->Punten().FindOrCreatePunt(leerling, &toets);
}

// Variables ----------------------------------------------------------------

TToetsVariable::TToetsVariable(TBaseToets* toets)
    : TCustomVariable(toets ? toets->Code() : std::string()),
      toets_(toets),
      calculated_(toets && toets->PuntBron() == pbBerekend) {}

opf::Fixed TToetsVariable::GetValue() const { return opf::Fixed(1); }

bool TToetsVariable::IsEmpty() const { return false; }

opf::Fixed TToetsMaxVariable::GetValue() const {
    return Toets() ? Toets()->Maximum() : opf::Fixed();
}

bool TToetsMaxVariable::IsEmpty() const { return !Toets() || Toets()->Maximum() <= opf::Fixed(); }

TLeerling* TPuntToetsVariable::Leerling() const {
    return finder_ ? finder_->Leerling() : leerling_;
}

void TPuntToetsVariable::SetLeerling(TLeerling* leerling) {
    if (leerling == leerling_) return;
    leerling_ = leerling;
    ForgetPunt();
}

TBasePunt* TPuntToetsVariable::Punt() const {
    Read();
    return punt_;
}

void TPuntToetsVariable::Read() const {
    if (finder_) {
        if (read_ && readRound_ == finder_->ReadRound()) return;
        readRound_ = finder_->ReadRound();
    } else if (read_) {
        return;
    }
    read_ = true;
    ReadMark();
    if (finder_ && !empty_) finder_->NoteFilled(index_);
}

void TPuntToetsVariable::ReadMark() const {
    punt_ = nullptr;
    empty_ = true;
    value_ = opf::Fixed();
    if (!Toets()) return;
    punt_ = finder_ ? finder_->FindPunt(index_, *Toets(), finder_->Leerling())
                    : TBerekeningScope::FindPunt(*Toets(), leerling_);
    if (!punt_) return;
    const bool calculated = gScopeDepth > 0 && Calculated();
    if (calculated) {
        const auto known = gComputed.find(punt_);
        if (known != gComputed.end()) {
            empty_ = known->second.first;
            value_ = known->second.second;
            return;
        }
    }
    // IsEmpty computes a calculated mark, after which Value() holds the
    // result; asking GetValue instead would create a value for an empty
    // entered mark.
    empty_ = punt_->IsEmpty() || !punt_->Value();
    if (!empty_) value_ = punt_->Value()->GetAsFloat();
    if (calculated) gComputed[punt_] = {empty_, value_};
}

opf::Fixed TPuntToetsVariable::GetValue() const {
    Read();
    return value_;
}

bool TPuntToetsVariable::IsEmpty() const {
    Read();
    return empty_;
}

opf::Fixed TPuntMaxToetsVariable::GetValue() const {
    const TBasePunt* punt = Punt();
    if (!punt) return opf::Fixed();
    // A calculated column's mark always counts (the class of a mark follows
    // its column's kind, and the check is cheaper than a cast).
    if ((punt->Toets() && punt->Toets()->PuntBron() == pbBerekend) || !IsEmpty())
        return Toets()->Maximum();
    return opf::Fixed();
}

}  // namespace model

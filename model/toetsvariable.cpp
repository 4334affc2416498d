#include "model/toetsvariable.h"

#include <unordered_map>
#include <vector>

#include "model/groep.h"
#include "model/punt.h"
#include "model/toets.h"

namespace model {

// TBerekeningScope ---------------------------------------------------------

namespace {

/// One pupil's live marks in one mark list, by column.
struct PuntIndex {
    const TBasePuntList* list;
    const TLeerling* leerling;
    std::unordered_map<const TBaseToets*, TBasePunt*> punten;
};

int gScopeDepth = 0;
// The indexes of the open computation; a computation nearly always reads
// one pupil in one group.
std::vector<PuntIndex> gIndexes;

PuntIndex& IndexFor(const TBasePuntList& list, const TLeerling* leerling) {
    for (PuntIndex& index : gIndexes) {
        if (index.list == &list && index.leerling == leerling)
            return index;
    }
    PuntIndex& index = gIndexes.emplace_back(PuntIndex{&list, leerling, {}});
    // Later marks win, as FindOrCreatePunt searches from the end.
    for (TBasePunt* punt : list) {
        if (punt->Leerling() == leerling && punt->Toets() && !punt->Deleted()) {
            index.punten[punt->Toets()] = punt;
        }
    }
    return index;
}

}  // namespace

TBerekeningScope::TBerekeningScope() {
    ++gScopeDepth;
}

TBerekeningScope::~TBerekeningScope() {
    if (--gScopeDepth == 0)
        gIndexes.clear();
}

TBasePunt* TBerekeningScope::FindPunt(TBaseToets& toets, TLeerling* leerling) {
    TGroep* groep = toets.Groep();
    if (!groep || !leerling)
        return nullptr;
    TBasePuntList& list = groep->Punten();
    if (gScopeDepth == 0)
        return list.FindOrCreatePunt(leerling, &toets);
    PuntIndex& index = IndexFor(list, leerling);
    auto found = index.punten.find(&toets);
    if (found != index.punten.end())
        return found->second;
    // Absent: a calculated column gets its mark now, an entered one has none.
    TBasePunt* punt = list.FindOrCreatePunt(leerling, &toets);
    if (punt)
        index.punten[&toets] = punt;
    return punt;
}

// Variables ----------------------------------------------------------------

TToetsVariable::TToetsVariable(TBaseToets* toets)
    : TCustomVariable(toets ? toets->Code() : std::string()), toets_(toets) {}

opf::Fixed TToetsVariable::GetValue() const {
    return opf::Fixed(1);
}

bool TToetsVariable::IsEmpty() const {
    return false;
}

opf::Fixed TToetsMaxVariable::GetValue() const {
    return Toets() ? Toets()->Maximum() : opf::Fixed();
}

bool TToetsMaxVariable::IsEmpty() const {
    return !Toets() || Toets()->Maximum() <= opf::Fixed();
}

void TPuntToetsVariable::SetLeerling(TLeerling* leerling) {
    if (leerling == leerling_)
        return;
    leerling_ = leerling;
    ForgetPunt();
}

TBasePunt* TPuntToetsVariable::Punt() const {
    Read();
    return punt_;
}

void TPuntToetsVariable::Read() const {
    if (read_)
        return;
    read_ = true;
    punt_ = nullptr;
    empty_ = true;
    value_ = opf::Fixed();
    if (!Toets())
        return;
    punt_ = TBerekeningScope::FindPunt(*Toets(), leerling_);
    if (!punt_)
        return;
    // IsEmpty computes a calculated mark, after which Value() holds the
    // result; asking GetValue instead would create a value for an empty
    // entered mark.
    empty_ = punt_->IsEmpty() || !punt_->Value();
    if (!empty_)
        value_ = punt_->Value()->GetAsFloat();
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
    if (!punt)
        return opf::Fixed();
    if (dynamic_cast<const TBerekenPunt*>(punt) || !IsEmpty())
        return Toets()->Maximum();
    return opf::Fixed();
}

}  // namespace model

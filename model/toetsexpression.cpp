#include "model/toetsexpression.h"

#include "model/groep.h"
#include "model/toets.h"
#include "model/toetsexpression_leerling.h"
#include "opf/text.h"

namespace model {

// TBerekenToetsExpression --------------------------------------------------

TBerekenToetsExpression::TBerekenToetsExpression(const TBerekenToets& toets) : toets_(toets) {}

TBerekenToetsExpression::~TBerekenToetsExpression() = default;

void TBerekenToetsExpression::ClearVariables() {
    variables_.clear();
    const std::vector<opf::Object*> watched = Subjects();
    for (opf::Object* column : watched) column->DetachObserver(*this);
}

void TBerekenToetsExpression::Parse(std::string_view text) {
    ClearVariables();
    groep_ = toets_.Groep();
    vak_ = toets_.Vak();
    stale_ = false;
    parseFailed_ = false;
    try {
        TExpression::Parse(text);
    } catch (...) {
        ClearVariables();
        parseFailed_ = true;
        throw;
    }
}

std::unique_ptr<TCustomVariable> TBerekenToetsExpression::GetVariable(const std::string& name) {
    TBaseToets* match = nullptr;
    if (const TGroep* groep = toets_.Groep()) {
        for (TBaseToets* toets : groep->Toetsen()) {
            if (toets != &toets_ && toets->Vak() == toets_.Vak() &&
                toets->ValueType() == vtNumerical && opf::SameText(toets->Code(), name)) {
                match = toets;
            }
        }
    }
    if (!match) return TExpression::GetVariable(name);
    std::unique_ptr<TToetsVariable> node = CreateVariable(*match);
    variables_.push_back(node.get());
    match->AttachObserver(*this);
    return node;
}

bool TBerekenToetsExpression::Stale() const {
    return stale_ || parseFailed_ || groep_ != toets_.Groep() || vak_ != toets_.Vak();
}

void TBerekenToetsExpression::ObjectNotify(const opf::Notification& notification) {
    if (notification.operation == opf::noFree) {
        for (TToetsVariable* variable : variables_) {
            if (static_cast<opf::Object*>(variable->Toets()) == notification.subject) {
                variable->ClearToets();
            }
        }
    }
    stale_ = true;
}

std::unique_ptr<TToetsVariable> TValidateToetsExpression::CreateVariable(TBaseToets& toets) {
    return std::make_unique<TToetsVariable>(&toets);
}

std::unique_ptr<TToetsVariable> TBerekenToetsMaxExpression::CreateVariable(TBaseToets& toets) {
    return std::make_unique<TToetsMaxVariable>(&toets);
}

// Pupil expressions --------------------------------------------------------

void TLeerlingToetsExpression::SetLeerling(TLeerling* leerling) {
    if (leerling == leerling_) return;
    leerling_ = leerling;
    // Every pupil expression makes its variables as TPuntToetsVariable (or a
    // subclass) in CreateVariable.
    for (TToetsVariable* variable : Variables())
        static_cast<TPuntToetsVariable*>(variable)->SetLeerling(leerling);
}

void TLeerlingToetsExpression::ForgetPunten() const {
    for (TToetsVariable* variable : Variables())
        static_cast<TPuntToetsVariable*>(variable)->ForgetPunt();
}

void TLeerlingToetsExpression::InitVariable(TPuntToetsVariable& variable) const {
    variable.SetLeerling(leerling_);
}

std::unique_ptr<TToetsVariable> TBerekenPuntExpression::CreateVariable(TBaseToets& toets) {
    auto variable = std::make_unique<TPuntToetsVariable>(&toets);
    InitVariable(*variable);
    return variable;
}

std::unique_ptr<TToetsVariable> TBerekenToetsLLMaxExpression::CreateVariable(TBaseToets& toets) {
    auto variable = std::make_unique<TPuntMaxToetsVariable>(&toets);
    InitVariable(*variable);
    return variable;
}

}  // namespace model

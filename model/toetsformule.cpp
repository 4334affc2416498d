#include "model/toetsformule.h"

#include "model/punt.h"
#include "model/toets.h"
#include "model/toetsexpression_leerling.h"

namespace model {

/// Counts one running operation of a formula side; the outermost one first
/// drops the expressions that no longer match the grade sheet.
class TToetsFormule::Use {
public:
    explicit Use(TToetsFormule& formule) : formule_(formule) {
        if (formule_.depth_++ == 0) formule_.DropStale();
    }
    ~Use() { --formule_.depth_; }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

private:
    TToetsFormule& formule_;
    TBerekeningScope scope_;
};

TToetsFormule::TToetsFormule(TBerekenToets& toets) : toets_(toets) {}

TToetsFormule::~TToetsFormule() = default;

template <class E>
E& TToetsFormule::Ensure(std::unique_ptr<E>& expression) {
    if (!expression) {
        expression = std::make_unique<E>(toets_);
        try {
            expression->Parse(toets_.Formule());
        } catch (const opf::Exception&) {
            // A formula that does not parse computes nothing; the formula
            // check reports why.
        }
    }
    return *expression;
}

template <class E>
void TToetsFormule::Drop(std::unique_ptr<E>& expression) {
    if (depth_ == 0) {
        expression.reset();
    } else if (expression) {
        expression->MarkStale();
    }
}

void TToetsFormule::DropStale() {
    if (punt_ && punt_->Stale()) punt_.reset();
    if (maximum_ && maximum_->Stale()) maximum_.reset();
    if (leerlingMaximum_ && leerlingMaximum_->Stale()) leerlingMaximum_.reset();
}

bool TToetsFormule::ComputePunt(TLeerling* leerling, opf::Fixed& result) {
    // A column inside a cycle of formulas has no mark: any value would depend
    // on where the computation entered the cycle.
    if (toets_.UsesToets(toets_)) return false;
    TBerekenPuntExpression& expression = Ensure(punt_);
    const std::string text = expression.GetText();
    if (text.empty() || text == "0") return false;
    expression.SetLeerling(leerling);
    Ensure(leerlingMaximum_).SetLeerling(leerling);
    {
        TPuntenScope scope(expression);
        try {
            if (expression.IsEmpty()) return false;
            result = expression.GetValue();
        } catch (const EExpression&) {
            // An incomplete formula or a zero divisor: no mark.
            return false;
        }
    }
    const opf::Fixed own = toets_.CalcMaximumVoorLeerling(leerling);
    if (!own.IsZero() && own != toets_.Maximum()) result = result * toets_.Maximum() / own;
    return true;
}

bool TToetsFormule::CalculatePunt(TLeerling* leerling, std::unique_ptr<TPuntValue>& value) {
    Use use(*this);
    opf::Fixed result;
    if (!ComputePunt(leerling, result)) {
        value.reset();
        return false;
    }
    if (!value) value = std::make_unique<TFloatPuntValue>();
    value->SetAsFloat(result);
    return true;
}

opf::Fixed TToetsFormule::CalcMaximum() {
    Use use(*this);
    const TBerekenToetsMaxExpression& expression = Ensure(maximum_);
    if (expression.GetText().empty()) return opf::Fixed();
    return expression.GetValueOrZero();
}

opf::Fixed TToetsFormule::CalcMaximumVoorLeerling(TLeerling* leerling) {
    Use use(*this);
    TBerekenToetsLLMaxExpression& expression = Ensure(leerlingMaximum_);
    if (expression.GetText().empty()) return opf::Fixed();
    expression.SetLeerling(leerling);
    TPuntenScope scope(expression);
    return expression.GetValueOrZero();
}

bool TToetsFormule::UsesToets(const TBaseToets& toets) {
    Use use(*this);
    const std::vector<TToetsVariable*>& variables = Ensure(maximum_).Variables();
    for (auto it = variables.rbegin(); it != variables.rend(); ++it) {
        const TBaseToets* used = (*it)->Toets();
        if (!used) continue;
        if (used == &toets) return true;
        if (used->PuntBron() == pbBerekend &&
            static_cast<const TBerekenToets*>(used)->UsesToets(toets))
            return true;
    }
    return false;
}

void TToetsFormule::DropMaximumExpressions() {
    Drop(maximum_);
    Drop(leerlingMaximum_);
}

void TToetsFormule::DropPuntExpression() { Drop(punt_); }

// TToetsFormuleEngine ------------------------------------------------------

std::unique_ptr<TBerekenToetsFormule> TToetsFormuleEngine::CreateFormule(TBerekenToets& toets) {
    return std::make_unique<TToetsFormule>(toets);
}

bool TToetsFormuleEngine::ValidateFormule(const TBerekenToets& toets, opf::ErrorList& errors,
                                          const std::string& formule) {
    TValidateToetsExpression expression(toets);
    std::string reason;
    try {
        expression.Parse(formule);
        expression.CheckComplete();
        for (const TToetsVariable* variable : expression.Variables()) {
            const auto* bereken = dynamic_cast<const TBerekenToets*>(variable->Toets());
            if (bereken && bereken->UsesToets(toets)) {
                reason = "Kringverwijzing via beoordeling : " + bereken->Code();
                break;
            }
        }
    } catch (const EExpression& e) {
        reason = e.what();
        if (e.Code() == ecUnknownVariable) {
            const std::size_t separator = reason.find(" : ");
            if (separator != std::string::npos) reason.erase(0, separator + 3);
            reason = "Onbekende of niet numerieke beoordeling : " + reason;
        }
    } catch (const opf::Exception& e) {
        reason = e.what();
    }
    if (reason.empty()) return true;
    errors.Add("", "Fout in formule : " + reason);
    return false;
}

void InstallFormuleEngine() {
    static TToetsFormuleEngine engine;
    SetFormuleEngine(&engine);
}

}  // namespace model

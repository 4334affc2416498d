#include "model/toetsformule.h"

#include <unordered_set>
#include <vector>

#include "model/punt.h"
#include "model/toets.h"
#include "model/toetsexpression_leerling.h"

namespace model {

namespace {

// How many marks of calculated columns are being computed inside each other.
// A formula may name a calculated column whose formula names another, and so
// on: every step nests a whole evaluation on the stack, so the chain is cut
// off well before the stack runs out (with kMaxFormulaDepth per formula).
int gPuntNesting = 0;

class Nesting {
public:
    explicit Nesting(int& counter) : counter_(counter) { ++counter_; }
    ~Nesting() { --counter_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    bool TooDeep() const { return counter_ > kMaxNestedColumns; }

private:
    int& counter_;
};

// Whether evaluating the expression runs out of the fixed-point range. A
// zero divisor is not the formula's fault: other values may not give one.
bool Overflows(const TExpression& expression) {
    try {
        if (!expression.IsEmpty()) expression.GetValue();
    } catch (const EExpression& e) {
        return e.Code() == ecOverflow;
    }
    return false;
}

}  // namespace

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
    if (InCycle()) return false;
    TBerekenPuntExpression& expression = Ensure(punt_);
    const std::string& text = expression.GetText();
    if (text.empty() || text == "0") return false;
    expression.SetLeerling(leerling);
    Ensure(leerlingMaximum_).SetLeerling(leerling);
    {
        TPuntenScope scope(expression);
        try {
            if (!expression.Evaluate(result)) return false;
        } catch (const EExpression& e) {
            // A chain of columns too long to follow gives no mark to the
            // column the computation started from: passed on to it.
            if (e.Code() == ecTooDeep && gPuntNesting > 1) throw;
            // An incomplete formula, a zero divisor, a result out of range:
            // no mark.
            return false;
        }
    }
    const opf::Fixed own = toets_.CalcMaximumVoorLeerling(leerling);
    if (!own.IsZero() && own != toets_.Maximum()) {
        try {
            result = result * toets_.Maximum() / own;
        } catch (const opf::Exception&) {
            // Scaled out of the fixed-point range: no mark either.
            return false;
        }
    }
    return true;
}

bool TToetsFormule::InCycle() {
    // Following the formulas costs more than the computation itself, and
    // their answer only changes when a formula or a column they name does.
    if (cycleGeneration_ != FormulaBindingGeneration()) {
        inCycle_ = toets_.UsesToets(toets_);
        // Read after the check, which may itself parse formulas anew.
        cycleGeneration_ = FormulaBindingGeneration();
    }
    return inCycle_;
}

bool TToetsFormule::CalculatePunt(TLeerling* leerling, std::unique_ptr<TPuntValue>& value) {
    Nesting nesting(gPuntNesting);
    if (nesting.TooDeep()) throw EExpression(ecTooDeep, kTooDeepText);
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
    // The formulas are followed without recursion, each calculated column
    // once, however long the chains and however often a column is named.
    std::vector<const TBerekenToets*> pending;
    std::unordered_set<const TBaseToets*> seen{&toets_};
    // Whether the side's formula names the column; queues the calculated
    // columns it names that were not met before.
    const auto names = [&](TToetsFormule& side) {
        Use use(side);
        const std::vector<TToetsVariable*>& variables = side.Ensure(side.maximum_).Variables();
        for (auto it = variables.rbegin(); it != variables.rend(); ++it) {
            const TBaseToets* used = (*it)->Toets();
            if (!used) continue;
            if (used == &toets) return true;
            if (used->PuntBron() == pbBerekend && seen.insert(used).second)
                pending.push_back(static_cast<const TBerekenToets*>(used));
        }
        return false;
    };
    if (names(*this)) return true;
    while (!pending.empty()) {
        const TBerekenToets* next = pending.back();
        pending.pop_back();
        if (auto* side = dynamic_cast<TToetsFormule*>(next->Formula())) {
            if (names(*side)) return true;
        } else if (next->UsesToets(toets)) {
            return true;
        }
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
        if (reason.empty()) {
            // Out of range with every column at 1, or at its maximum.
            TBerekenToetsMaxExpression maximum(toets);
            maximum.Parse(formule);
            if (Overflows(expression) || Overflows(maximum)) reason = kOverflowText;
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

#include "model/toetsformule.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>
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

struct TToetsFormule::OwnMaxima {
    // What the answers below were found with: the formula binding generation,
    // the two expressions, whether they are the same formula over the same
    // columns, and the columns' maxima.
    std::uint64_t generation = 0;
    const TBerekenPuntExpression* punt = nullptr;
    const TBerekenToetsLLMaxExpression* maximum = nullptr;
    bool sameFormula = false;
    std::vector<const TBaseToets*> columns;
    std::vector<opf::Fixed> maxima;
    // The maxima above were compared at this count of maximum changes.
    std::uint64_t maximumGeneration = 0;
    std::unordered_map<std::uint64_t, opf::Fixed> byPattern;
    // The answer given last, which the next pupil most often shares.
    bool lastKnown = false;
    std::uint64_t lastPattern = 0;
    opf::Fixed lastOwn;

    void Forget() {
        byPattern.clear();
        lastKnown = false;
    }
    void Remember(std::uint64_t pattern, opf::Fixed own) {
        lastKnown = true;
        lastPattern = pattern;
        lastOwn = own;
    }
};

TToetsFormule::TToetsFormule(TBerekenToets& toets)
    : toets_(toets), ownMaxima_(std::make_unique<OwnMaxima>()) {}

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
    if (freshGeneration_ == FormulaBindingGeneration()) return;
    if (punt_ && punt_->Stale()) punt_.reset();
    if (maximum_ && maximum_->Stale()) maximum_.reset();
    if (leerlingMaximum_ && leerlingMaximum_->Stale()) leerlingMaximum_.reset();
    // Read after the drops, which move it on themselves.
    freshGeneration_ = FormulaBindingGeneration();
}

bool TToetsFormule::ComputePunt(TLeerling* leerling, opf::Fixed& result) {
    // A column inside a cycle of formulas has no mark: any value would depend
    // on where the computation entered the cycle.
    if (InCycle()) return false;
    TBerekenPuntExpression& expression = Ensure(punt_);
    const std::string& text = expression.GetText();
    if (text.empty() || text == "0") return false;
    expression.SetLeerling(leerling);
    expression.Prefetch(leerling);
    Ensure(leerlingMaximum_).SetLeerling(leerling);
    std::uint64_t pattern = 0;
    bool patterned = false;
    {
        TPuntenScope scope(expression);
        try {
            if (!expression.Evaluate(result)) return false;
            patterned = expression.ReadPattern(pattern);
        } catch (const EExpression& e) {
            // A chain of columns too long to follow gives no mark to the
            // column the computation started from: passed on to it.
            if (e.Code() == ecTooDeep && gPuntNesting > 1) throw;
            // An incomplete formula, a zero divisor, a result out of range:
            // no mark.
            return false;
        }
    }
    // Offered for the next own maximum computed on this side, which the
    // column's own call below is (unless the column is busy with it).
    struct Offer {
        const std::uint64_t*& slot;
        ~Offer() { slot = nullptr; }
    } offer{offeredPattern_};
    offeredPattern_ = patterned ? &pattern : nullptr;
    opf::Fixed own;
    // A pattern met before gives the answer asking the column would give.
    if (!patterned || !OwnMaximaHold() || !KnownOwnMaximum(pattern, own))
        own = toets_.CalcMaximumVoorLeerling(leerling);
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
    const std::uint64_t* pattern = std::exchange(offeredPattern_, nullptr);
    Use use(*this);
    TBerekenToetsLLMaxExpression& expression = Ensure(leerlingMaximum_);
    if (expression.GetText().empty()) return opf::Fixed();
    // Whether an answer may be kept for the pattern.
    const bool kept = pattern && OwnMaximaHold();
    opf::Fixed own;
    if (kept && KnownOwnMaximum(*pattern, own)) return own;
    OwnMaxima& known = *ownMaxima_;
    expression.SetLeerling(leerling);
    TPuntenScope scope(expression);
    own = expression.GetValueOrZero();
    if (kept) {
        known.byPattern.emplace(*pattern, own);
        known.Remember(*pattern, own);
    }
    return own;
}

bool TToetsFormule::KnownOwnMaximum(std::uint64_t pattern, opf::Fixed& own) {
    OwnMaxima& kept = *ownMaxima_;
    if (kept.lastKnown && kept.lastPattern == pattern) {
        own = kept.lastOwn;
        return true;
    }
    const auto found = kept.byPattern.find(pattern);
    if (found == kept.byPattern.end()) return false;
    kept.Remember(pattern, found->second);
    own = found->second;
    return true;
}

bool TToetsFormule::OwnMaximaHold() {
    if (!punt_ || !leerlingMaximum_) return false;
    OwnMaxima& kept = *ownMaxima_;
    const bool unchanged = kept.generation == FormulaBindingGeneration() &&
                           kept.punt == punt_.get() && kept.maximum == leerlingMaximum_.get();
    // Nothing turns an expression stale without moving the generation on, so
    // an unchanged one was found fresh when the generation was stored.
    if (!unchanged && (punt_->Stale() || leerlingMaximum_->Stale())) return false;
    if (!unchanged) {
        const std::vector<TToetsVariable*>& variables = leerlingMaximum_->Variables();
        // Both expressions are parsed from the column's formula, but maybe
        // at different times: the patterns of the one only tell the other's
        // answers when they name the same columns in the same tree.
        kept.generation = FormulaBindingGeneration();
        kept.punt = punt_.get();
        kept.maximum = leerlingMaximum_.get();
        kept.Forget();
        kept.columns.clear();
        for (const TToetsVariable* variable : variables) kept.columns.push_back(variable->Toets());
        const std::vector<TToetsVariable*>& named = punt_->Variables();
        kept.sameFormula = punt_->GetText() == leerlingMaximum_->GetText() &&
                           named.size() == variables.size() &&
                           std::equal(named.begin(), named.end(), kept.columns.begin(),
                                      [](const TToetsVariable* variable, const TBaseToets* column) {
                                          return variable->Toets() == column;
                                      });
        kept.maxima.assign(kept.columns.size(), opf::Fixed());
        kept.maximumGeneration = 0;
    }
    if (!kept.sameFormula) return false;
    // A column's maximum may change without the formulas hearing of it yet
    // (inside an update bracket): compared whenever any maximum changed.
    if (kept.maximumGeneration != ColumnMaximumGeneration()) {
        for (std::size_t i = 0; i < kept.columns.size(); ++i) {
            const opf::Fixed maximum = kept.columns[i] ? kept.columns[i]->Maximum() : opf::Fixed();
            if (maximum != kept.maxima[i]) {
                kept.maxima[i] = maximum;
                kept.Forget();
            }
        }
        kept.maximumGeneration = ColumnMaximumGeneration();
    }
    return true;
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

#include "model/formula/qsexpression_program.h"

#include <algorithm>
#include <array>
#include <memory>

namespace model {

void TExpressionProgram::Build(const TExpressionNode* root) {
    Clear();
    if (root != nullptr) Add(root);
}

namespace {

// A sum with both terms, which a chain of sums can be laid out as one step.
bool IsCompleteSum(const TExpressionNode* node) {
    const auto* add = dynamic_cast<const TAdd*>(node);
    return add != nullptr && add->Left() != nullptr && add->Right() != nullptr;
}

}  // namespace

std::uint32_t TExpressionProgram::Add(const TExpressionNode* node) {
    if (IsCompleteSum(node)) return AddSum(node);
    const auto at = static_cast<std::uint32_t>(steps_.size());
    // A node of a kind the program does not know is asked itself, as a
    // variable is.
    Step step{Kind::Variable, true, kNone, kNone, node};
    if (dynamic_cast<const TConstant*>(node)) {
        step.kind = Kind::Constant;
    } else if (dynamic_cast<const TAdd*>(node)) {
        step.kind = Kind::Add;
    } else if (const auto* subtract = dynamic_cast<const TSubtract*>(node)) {
        step.kind = subtract->IsNegation() ? Kind::Negate : Kind::Subtract;
    } else if (dynamic_cast<const TMultiply*>(node)) {
        step.kind = Kind::Multiply;
    } else if (dynamic_cast<const TDivide*>(node)) {
        step.kind = Kind::Divide;
    }
    steps_.push_back(step);
    const auto* op =
        step.kind == Kind::Variable ? nullptr : dynamic_cast<const TOperatorNode*>(node);
    if (op == nullptr) return at;
    try {
        op->CheckOperands();
    } catch (const EExpression&) {
        steps_[at].complete = false;
    }
    // The tree is at most kMaxFormulaDepth deep, which bounds this recursion.
    if (op->Left() != nullptr) {
        const std::uint32_t left = Add(op->Left());
        steps_[at].left = left;
    }
    if (op->Right() != nullptr) {
        const std::uint32_t right = Add(op->Right());
        steps_[at].right = right;
    }
    return at;
}

std::uint32_t TExpressionProgram::AddSum(const TExpressionNode* node) {
    const auto at = static_cast<std::uint32_t>(steps_.size());
    steps_.push_back(Step{Kind::Sum, true, 0, 0, node});
    // The chain down the left side, top first; its terms are the bottom
    // sum's left and then every sum's right, bottom up.
    std::vector<const TOperatorNode*> chain;
    for (const TExpressionNode* n = node; IsCompleteSum(n);
         n = static_cast<const TOperatorNode*>(n)->Left())
        chain.push_back(static_cast<const TOperatorNode*>(n));
    std::vector<const TExpressionNode*> operands{chain.back()->Left()};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) operands.push_back((*it)->Right());
    std::vector<std::uint32_t> terms;
    for (const TExpressionNode* operand : operands) terms.push_back(Add(operand));
    steps_[at].left = static_cast<std::uint32_t>(terms_.size());
    steps_[at].right = static_cast<std::uint32_t>(terms.size());
    terms_.insert(terms_.end(), terms.begin(), terms.end());
    return at;
}

/// One evaluation: the steps, and what it learned of each operator's
/// emptiness: 0 not asked yet; for a sum, 1 + the place of its first term
/// that is not empty (1 + the number of terms when all are); for the other
/// operators 1 not empty, 2 empty.
class TExpressionProgram::Run {
public:
    explicit Run(const TExpressionProgram& program)
        : steps_(program.steps_.data()), terms_(program.terms_.data()) {
        const std::size_t size = program.steps_.size();
        if (size <= kInline) {
            memo_ = inline_.data();
        } else {
            heap_ = std::make_unique<std::uint32_t[]>(size);
            memo_ = heap_.get();
        }
        std::fill(memo_, memo_ + size, 0u);
    }

    bool Empty(std::uint32_t at) {
        const Step& step = steps_[at];
        switch (step.kind) {
            case Kind::Constant: return false;
            case Kind::Variable: return step.node->IsEmpty();
            case Kind::Sum: return FirstTerm(at) == step.right;
            default: break;
        }
        if (memo_[at] != 0) return memo_[at] == 2;
        if (!step.complete) Check(step);
        bool empty = false;
        switch (step.kind) {
            case Kind::Add: empty = Empty(step.left) && Empty(step.right); break;
            case Kind::Negate: empty = Empty(step.right); break;
            case Kind::Subtract: empty = Empty(step.right) || Empty(step.left); break;
            default: empty = Empty(step.left) || Empty(step.right); break;
        }
        memo_[at] = empty ? 2 : 1;
        return empty;
    }

    opf::Fixed Value(std::uint32_t at) {
        const Step& step = steps_[at];
        switch (step.kind) {
            case Kind::Constant: return static_cast<const TConstant*>(step.node)->Value();
            case Kind::Variable: return step.node->GetValue();
            case Kind::Sum: return SumValue(at);
            default: break;
        }
        if (!step.complete) Check(step);
        switch (step.kind) {
            case Kind::Add: {
                opf::Fixed result;
                if (!Empty(step.left)) result = Value(step.left);
                if (!Empty(step.right)) {
                    const opf::Fixed right = Value(step.right);
                    result = CheckedOperation([&] { return result + right; });
                }
                return result;
            }
            case Kind::Negate: {
                const opf::Fixed right = Value(step.right);
                return CheckedOperation([&] { return -right; });
            }
            case Kind::Subtract: {
                const opf::Fixed left = Value(step.left);
                const opf::Fixed right = Value(step.right);
                return CheckedOperation([&] { return left - right; });
            }
            case Kind::Multiply: {
                const opf::Fixed left = Value(step.left);
                const opf::Fixed right = Value(step.right);
                return CheckedOperation([&] { return left * right; });
            }
            default: {
                const opf::Fixed dividend = Value(step.left);
                const opf::Fixed divisor = Value(step.right);
                if (divisor.IsZero()) throw EExpression(ecDivisionByZero, "Division by zero");
                return CheckedOperation([&] { return dividend / divisor; });
            }
        }
    }

private:
    static constexpr std::size_t kInline = 64;

    // Throws the missing-operand error of an incomplete operator.
    static void Check(const Step& step) {
        static_cast<const TOperatorNode*>(step.node)->CheckOperands();
    }

    // The place of the sum's first term that is not empty, its number of
    // terms when all are: the terms are asked in order up to that one, as
    // the nested sums of the tree ask them.
    std::uint32_t FirstTerm(std::uint32_t at) {
        if (memo_[at] != 0) return memo_[at] - 1;
        const Step& step = steps_[at];
        const std::uint32_t* terms = terms_ + step.left;
        std::uint32_t first = 0;
        while (first < step.right && Empty(terms[first])) ++first;
        memo_[at] = first + 1;
        return first;
    }

    // The terms that are not empty added up, left to right. The terms before
    // the first that is not empty are known to be empty and are not asked
    // again; the last term always is, as the top sum of the tree asks it.
    opf::Fixed SumValue(std::uint32_t at) {
        const Step& step = steps_[at];
        const std::uint32_t* terms = terms_ + step.left;
        opf::Fixed result;
        for (std::uint32_t i = std::min(FirstTerm(at), step.right - 1); i < step.right; ++i) {
            const Step& term = steps_[terms[i]];
            opf::Fixed value;
            if (term.kind == Kind::Variable) {
                if (!term.node->TryValue(value)) continue;
            } else {
                if (Empty(terms[i])) continue;
                value = Value(terms[i]);
            }
            result = CheckedOperation([&] { return result + value; });
        }
        return result;
    }

    const Step* steps_;
    const std::uint32_t* terms_;
    std::uint32_t* memo_ = nullptr;
    std::array<std::uint32_t, kInline> inline_;
    std::unique_ptr<std::uint32_t[]> heap_;
};

bool TExpressionProgram::Evaluate(opf::Fixed& value) const {
    Run run(*this);
    if (run.Empty(0)) return false;
    value = run.Value(0);
    return true;
}

opf::Fixed TExpressionProgram::GetValue() const {
    Run run(*this);
    return run.Value(0);
}

bool TExpressionProgram::IsEmpty() const {
    Run run(*this);
    return run.Empty(0);
}

opf::Fixed TExpressionProgram::GetValueOrZero() const {
    Run run(*this);
    if (run.Empty(0)) return opf::Fixed();
    try {
        return run.Value(0);
    } catch (const EExpression& e) {
        if (e.Code() != ecDivisionByZero && e.Code() != ecOverflow) throw;
        return opf::Fixed();
    }
}

}  // namespace model

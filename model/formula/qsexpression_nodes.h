#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "model/formula/qsexpression_errors.h"
#include "opf/fixed.h"

namespace model {

/// A node of a formula tree. Nodes are owned by their parent operator (or by
/// the expression, for the top node) and are never shared between parents.
class TExpressionNode {
public:
    TExpressionNode() = default;
    virtual ~TExpressionNode() = default;
    TExpressionNode(const TExpressionNode&) = delete;
    TExpressionNode& operator=(const TExpressionNode&) = delete;

    /// The value, four decimals. Throws EExpression (codes 2, 3, 7, 8) for a
    /// missing operand, a zero divisor or a result out of the fixed-point
    /// range anywhere below this node.
    virtual opf::Fixed GetValue() const = 0;
    /// Throws EExpression code 1 "Kan niet gezet worden" except for constants.
    virtual void SetValue(opf::Fixed value);
    /// True for constants and variables.
    virtual bool IsOperand() const { return false; }
    /// Whether the node has no value (empty variables, and operators built on
    /// them). Throws the same missing-operand errors as GetValue.
    virtual bool IsEmpty() const = 0;
    /// The formula text of the subtree, with blanks around operators and the
    /// parentheses the operator kinds need. A missing operand gives no text.
    virtual std::string GetText() const = 0;
    /// IsEmpty and, when not empty, GetValue into `value`: answers false
    /// (value untouched) when empty. A node that can answer both at once
    /// overrides it; the questions asked must stay those two, in that order.
    virtual bool TryValue(opf::Fixed& value) const {
        if (IsEmpty()) return false;
        value = GetValue();
        return true;
    }
};

/// A number written in the formula.
class TConstant final : public TExpressionNode {
public:
    explicit TConstant(opf::Fixed value = {}) : value_(value) {}
    opf::Fixed Value() const { return value_; }
    opf::Fixed GetValue() const override { return value_; }
    void SetValue(opf::Fixed value) override { value_ = value; }
    bool IsOperand() const override { return true; }
    bool IsEmpty() const override { return false; }
    /// Plain decimal text with "." and no trailing zeros: 1.5, -5, 0.6667.
    std::string GetText() const override;

private:
    opf::Fixed value_;
};

/// A name in the formula. What it stands for (value and emptiness) is given
/// by the subclass that the expression's variable lookup creates.
class TCustomVariable : public TExpressionNode {
public:
    explicit TCustomVariable(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    bool IsOperand() const override { return true; }
    /// The name unchanged, as it was written (without quotes).
    std::string GetText() const override { return name_; }

private:
    std::string name_;
};

/// An arithmetic operator with its two operands, either of which may be
/// missing while the formula is incomplete ("a +"). Owns its operands. Its
/// GetValue throws EExpression code 8 (ecOverflow) "Uitkomst buiten bereik"
/// when the result leaves the fixed-point range.
class TOperatorNode : public TExpressionNode {
public:
    explicit TOperatorNode(std::unique_ptr<TExpressionNode> left = nullptr,
                           std::unique_ptr<TExpressionNode> right = nullptr)
        : left_(std::move(left)), right_(std::move(right)) {}

    const TExpressionNode* Left() const { return left_.get(); }
    const TExpressionNode* Right() const { return right_.get(); }
    /// Replaces (and frees) the operand.
    void SetLeft(std::unique_ptr<TExpressionNode> node) { left_ = std::move(node); }
    void SetRight(std::unique_ptr<TExpressionNode> node) { right_ = std::move(node); }
    /// Hands the operand over to the caller, leaving it missing here.
    std::unique_ptr<TExpressionNode> ReleaseLeft() { return std::move(left_); }
    std::unique_ptr<TExpressionNode> ReleaseRight() { return std::move(right_); }

    /// Throws the EExpression GetValue and IsEmpty raise for a missing operand.
    virtual void CheckOperands() const = 0;

    /// ComputeEmpty, remembered for the running evaluation pass (see
    /// TEvaluationPass).
    bool IsEmpty() const final;

protected:
    /// Whether the node has no value; throws as IsEmpty.
    virtual bool ComputeEmpty() const = 0;

private:
    std::unique_ptr<TExpressionNode> left_;
    std::unique_ptr<TExpressionNode> right_;
    mutable std::uint64_t emptyPass_ = 0;
    mutable bool empty_ = false;
};

/// Sum: empty terms are skipped; empty only when both terms are.
class TAdd final : public TOperatorNode {
public:
    using TOperatorNode::TOperatorNode;
    opf::Fixed GetValue() const override;
    std::string GetText() const override;
    void CheckOperands() const override;

protected:
    bool ComputeEmpty() const override;
};

/// Difference; without a left operand it is a negation of the right one.
/// Empty when either term is empty.
class TSubtract final : public TOperatorNode {
public:
    using TOperatorNode::TOperatorNode;
    bool IsNegation() const { return Left() == nullptr; }
    opf::Fixed GetValue() const override;
    std::string GetText() const override;
    void CheckOperands() const override;

protected:
    bool ComputeEmpty() const override;
};

/// Product, rounded to four decimals (halves to even); empty with an empty factor.
class TMultiply final : public TOperatorNode {
public:
    using TOperatorNode::TOperatorNode;
    opf::Fixed GetValue() const override;
    std::string GetText() const override;
    void CheckOperands() const override;

protected:
    bool ComputeEmpty() const override;
};

/// Quotient, rounded as a product; empty with an empty operand. A zero divisor
/// throws EExpression code 7 (ecDivisionByZero) "Division by zero".
class TDivide final : public TOperatorNode {
public:
    using TOperatorNode::TOperatorNode;
    opf::Fixed GetValue() const override;
    std::string GetText() const override;
    void CheckOperands() const override;

protected:
    bool ComputeEmpty() const override;
};

/// Throws the missing-operand error (as GetValue would) of the first operator
/// in the subtree, node before operands, left before right, that misses one.
void CheckComplete(const TExpressionNode* node);

/// The number of nodes on the longest path from `node` down to an operand; 0
/// for nullptr. Does not recurse, so it is safe on a tree of any depth.
int TreeDepth(const TExpressionNode* node);

}  // namespace model

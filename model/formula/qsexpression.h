#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/formula/qsexpression_nodes.h"
#include "model/formula/qsexpression_parser.h"
#include "model/formula/qsexpression_program.h"
#include "opf/fixed.h"

namespace model {

/// One parsed formula of a calculated column, such as ('T1' + 'T2') / 2.
///
/// The expression knows nothing of columns: every name in the formula is
/// turned into a variable node by GetVariable, which a binding overrides (or
/// answers through OnGetVariable) to give nodes whose value and emptiness it
/// supplies. The expression owns its tree; freeing it frees every node.
class TExpression {
public:
    using TGetVariableEvent = TVariableLookup;

    TExpression() = default;
    virtual ~TExpression() = default;
    TExpression(const TExpression&) = delete;
    TExpression& operator=(const TExpression&) = delete;

    /// The handler GetVariable asks first; none by default.
    const TGetVariableEvent& OnGetVariable() const { return onGetVariable_; }
    void SetOnGetVariable(TGetVariableEvent handler) { onGetVariable_ = std::move(handler); }

    /// Reads the formula and keeps its tree, replacing (and freeing) the one
    /// before; see ParseFormula for the language. On any exception the
    /// expression is left without a tree and the exception passes on:
    /// EExpression code 4 (two operands in a row), 6 (a name without a
    /// variable), 8 (a number out of range), 9 (a text longer than
    /// kMaxFormulaLength) or 10 (a tree deeper than kMaxFormulaDepth),
    /// EParserError, or whatever GetVariable throws. A formula with a missing
    /// operand ("T1 +") parses; IsComplete tells.
    virtual void Parse(std::string_view text);

    /// Gives a new variable node for a name; called by Parse once for every
    /// name in the formula, in the order written, so "T1 + T1" asks twice and
    /// gets two nodes (a node has one parent). The tree owns what is returned;
    /// an override that needs to reach its nodes later (to hand them a pupil)
    /// may keep plain pointers to them, valid until the next Parse or the end
    /// of the expression. This implementation asks OnGetVariable and throws
    /// EExpression code 6 "Ongekende variabele : <name>" when there is no
    /// handler or it answers nullptr.
    virtual std::unique_ptr<TCustomVariable> GetVariable(const std::string& name);

    /// The tree, or nullptr (before parsing, after a failed parse, and for a
    /// formula without operands such as the empty text).
    const TExpressionNode* Root() const { return root_.get(); }

    /// The tree's value, 0 without a tree. Throws EExpression code 2 or 3 for a
    /// missing operand, code 7 for a zero divisor and code 8 (ecOverflow) when
    /// a result leaves the fixed-point range.
    opf::Fixed GetValue() const;
    /// The tree's text ("a - (b + c)"), the empty text without a tree. A
    /// missing operand gives no text ("T1 +" reads "T1 + "). Made once per
    /// parse; the reference holds until the next parse.
    const std::string& GetText() const;
    /// True without a tree, else the tree's emptiness. Throws EExpression code
    /// 2 or 3 for a missing operand.
    bool IsEmpty() const;
    /// IsEmpty and, when not empty, GetValue into `value`, in one pass over
    /// the tree: answers false (value untouched) when empty. Throws what
    /// those two throw.
    bool Evaluate(opf::Fixed& value) const;

    /// Throws the EExpression (code 2 or 3, with the text GetValue would use)
    /// of the first operator that misses an operand; passes without a tree.
    /// Lets a caller report an incomplete formula before evaluating it.
    void CheckComplete() const;
    /// Whether CheckComplete passes (known from the parse).
    bool IsComplete() const { return complete_; }
    /// The value for callers that need a number whatever the formula is
    /// (maxima): 0 without a tree, for an incomplete formula, for an empty
    /// value, for a zero divisor and for a result out of range; otherwise
    /// GetValue(). Errors thrown by variable nodes still pass on.
    opf::Fixed GetValueOrZero() const;

private:
    TGetVariableEvent onGetVariable_;
    std::unique_ptr<TExpressionNode> root_;
    // The tree laid out for evaluation, built at each parse.
    TExpressionProgram program_;
    // The tree does not change between parses, so its text and whether it
    // is complete are found once.
    mutable std::optional<std::string> text_;
    bool complete_ = true;
};

}  // namespace model

#pragma once

#include <cstdint>
#include <vector>

#include "model/formula/qsexpression_nodes.h"
#include "opf/fixed.h"

namespace model {

/// A formula tree laid out flat for evaluation: one step per node, operands
/// by index, the kind of each node read once when the program is built
/// instead of through a virtual call per node and evaluation. A chain of sums
/// written one after the other ("a + b + c", which the parser nests to the
/// left) is one step over all its terms.
///
/// Evaluating the program gives what evaluating the tree gives: the same
/// value or emptiness, the same operations in the same order and the same
/// errors. Variables are asked for the first time in the same order as the
/// tree asks them, and none that the tree would not ask (a variable may
/// compute another formula, make a mark or fail, so this can be seen); one
/// may be asked again for what it already answered in the same evaluation.
/// What an evaluation learns of an operator's emptiness is kept for that
/// evaluation only.
///
/// The program refers to the tree's nodes and holds while the tree is
/// unchanged; the expression that owns both builds it anew after each parse.
class TExpressionProgram {
public:
    /// Lays out the tree under `root`, replacing the program before; none
    /// for nullptr. A node of a kind the program does not know is asked
    /// itself, as a variable is. The questions below need a program.
    void Build(const TExpressionNode* root);
    void Clear() {
        steps_.clear();
        terms_.clear();
    }

    /// As the root's IsEmpty and, when not empty, GetValue, within one
    /// evaluation: answers false (value untouched) when empty. Throws what
    /// the tree's nodes throw.
    bool Evaluate(opf::Fixed& value) const;
    /// As the root's GetValue (also for an empty root).
    opf::Fixed GetValue() const;
    /// As the root's IsEmpty.
    bool IsEmpty() const;
    /// 0 when empty; else the value, or 0 when computing it divides by zero
    /// or leaves the fixed-point range. Other errors pass on.
    opf::Fixed GetValueOrZero() const;

private:
    enum class Kind : std::uint8_t {
        Constant,
        Variable,
        Add,
        Sum,
        Subtract,
        Negate,
        Multiply,
        Divide
    };
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    struct Step {
        Kind kind;
        // False for an operator that misses an operand: every question to
        // it throws as the node's CheckOperands does.
        bool complete;
        // The operands' steps; for a sum, the first of its terms in terms_
        // and their number.
        std::uint32_t left;
        std::uint32_t right;
        const TExpressionNode* node;
    };
    class Run;

    std::uint32_t Add(const TExpressionNode* node);
    std::uint32_t AddSum(const TExpressionNode* node);

    std::vector<Step> steps_;
    // The terms of the sums, each sum's together in written order.
    std::vector<std::uint32_t> terms_;
};

}  // namespace model

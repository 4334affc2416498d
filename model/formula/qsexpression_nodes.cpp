/*
 * Implements the nodes and errors of the formula language: EExpression's message formatting, the
 * evaluation pass counter, and operator emptiness remembered per pass. It also gives value,
 * emptiness and text for each operator kind, plus the tree walks CheckComplete and TreeDepth. Each
 * operator checks its operands first, so a missing one throws its code before anything is
 * evaluated. Its arithmetic goes through CheckedOperation, so overflow surfaces as EExpression
 * code 8.
 */
#include "model/formula/qsexpression_nodes.h"

#include "model/formula/evaluationpass.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace model {

namespace {

// Walks the format once. "%s" takes the next argument, or nothing once they run out, and "%%"
// gives one "%". Any other "%", including a trailing one, is copied as is. Example: ("Getal %s%%",
// {"5"}) gives "Getal 5%".
std::string FormatMessage(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string result;
    auto next = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == 's') {
                if (next != args.end()) result += *next++;
                ++i;
                continue;
            }
            if (format[i + 1] == '%') {
                result.push_back('%');
                ++i;
                continue;
            }
        }
        result.push_back(format[i]);
    }
    return result;
}

bool IsSumOrDifference(const TExpressionNode& node) {
    return dynamic_cast<const TAdd*>(&node) != nullptr ||
           dynamic_cast<const TSubtract*>(&node) != nullptr;
}

bool IsProduct(const TExpressionNode& node) {
    return dynamic_cast<const TMultiply*>(&node) != nullptr;
}

// The operand's text, in parentheses unless `bare`; a missing operand has no
// text at all.
std::string OperandText(const TExpressionNode* node, bool bare) {
    if (node == nullptr) return {};
    return bare ? node->GetText() : "(" + node->GetText() + ")";
}

std::string BinaryText(const TExpressionNode* left, bool leftBare, std::string_view symbol,
                       const TExpressionNode* right, bool rightBare) {
    std::string text = OperandText(left, leftBare);
    text += symbol;
    text += OperandText(right, rightBare);
    return text;
}

// Parentheses rule shared by sums and the left side of differences.
bool BareInSum(const TExpressionNode* node) {
    // Sums and differences stay bare inside a sum or on the left of a difference. Products and
    // quotients are parenthesised, e.g. "(a * b) + c".
    return node == nullptr || node->IsOperand() || IsSumOrDifference(*node);
}

bool BareOperand(const TExpressionNode* node) { return node == nullptr || node->IsOperand(); }

// Only operands and other products stay bare in a product: "a * b * c" but "(a + b) * c" and "(a /
// b) * c".
bool BareInProduct(const TExpressionNode* node) {
    return node == nullptr || node->IsOperand() || IsProduct(*node);
}

}  // namespace

EExpression::EExpression(std::int32_t code, const std::string& message)
    : Exception(message), code_(code) {}

EExpression::EExpression(std::int32_t code, std::string_view format,
                         std::initializer_list<std::string_view> args)
    : Exception(FormatMessage(format, args)), code_(code) {}

void TExpressionNode::SetValue(opf::Fixed) {
    throw EExpression(ecCannotSet, "Kan niet gezet worden");
}

std::string TConstant::GetText() const { return value_.ToString(4); }

// Evaluation passes --------------------------------------------------------------

TEvaluationPass::TEvaluationPass() : previous_(current_) {
    // Pass numbers are never handed out twice (64 bits do not wrap), so an
    // answer remembered in an earlier pass never counts in a later one.
    current_ = ++last_;
}

// Restores the enclosing pass, so its remembered answers count again after an inner evaluation.
// Scopes must end in reverse order of creation.
TEvaluationPass::~TEvaluationPass() { current_ = previous_; }

// Example: in pass 5 the first call computes and stores the answer with 5; later calls in pass 5
// return it without descending. Outside every pass (0) it recomputes each time, because 0 is never
// stored as a pass number. A throwing ComputeEmpty stores nothing.
bool TOperatorNode::IsEmpty() const {
    const std::uint64_t pass = TEvaluationPass::Current();
    if (pass != 0 && emptyPass_ == pass) return empty_;
    const bool empty = ComputeEmpty();
    if (pass != 0) {
        empty_ = empty;
        emptyPass_ = pass;
    }
    return empty;
}

// Sum ------------------------------------------------------------------------

void TAdd::CheckOperands() const {
    if (Left() == nullptr || Right() == nullptr)
        throw EExpression(ecMissingTerm, "Term is niet toegekend");
}

// Empty terms are skipped, so 5 + empty gives 5. Two empty terms give the default value 0, while
// IsEmpty answers true.
opf::Fixed TAdd::GetValue() const {
    CheckOperands();
    opf::Fixed result;
    if (!Left()->IsEmpty()) result = Left()->GetValue();
    if (!Right()->IsEmpty()) {
        const opf::Fixed right = Right()->GetValue();
        result = CheckedOperation([&] { return result + right; });
    }
    return result;
}

bool TAdd::ComputeEmpty() const {
    CheckOperands();
    return Left()->IsEmpty() && Right()->IsEmpty();
}

std::string TAdd::GetText() const {
    return BinaryText(Left(), BareInSum(Left()), " + ", Right(), BareInSum(Right()));
}

// Difference and negation ----------------------------------------------------

void TSubtract::CheckOperands() const {
    // Only the right operand is required, since a missing left one makes this a negation.
    if (Right() == nullptr) throw EExpression(ecMissingTerm, "Term niet toegekend");
}

opf::Fixed TSubtract::GetValue() const {
    CheckOperands();
    if (IsNegation()) {
        const opf::Fixed right = Right()->GetValue();
        return CheckedOperation([&] { return -right; });
    }
    const opf::Fixed left = Left()->GetValue();
    const opf::Fixed right = Right()->GetValue();
    return CheckedOperation([&] { return left - right; });
}

bool TSubtract::ComputeEmpty() const {
    CheckOperands();
    if (IsNegation()) return Right()->IsEmpty();
    return Right()->IsEmpty() || Left()->IsEmpty();
}

std::string TSubtract::GetText() const {
    if (IsNegation()) {
        if (Right() == nullptr) return "-";
        return Right()->IsOperand() ? "-" + Right()->GetText() : "-(" + Right()->GetText() + ")";
    }
    // The right side is bare only for an operand, because "a - (b + c)" differs from "a - b + c".
    // The left side may be a sum, as in "a + b - c".
    return BinaryText(Left(), BareInSum(Left()), " - ", Right(), BareOperand(Right()));
}

// Product ----------------------------------------------------------------------

void TMultiply::CheckOperands() const {
    if (Left() == nullptr || Right() == nullptr)
        throw EExpression(ecMissingFactor, "Een factor is niet toegekend");
}

opf::Fixed TMultiply::GetValue() const {
    CheckOperands();
    const opf::Fixed left = Left()->GetValue();
    const opf::Fixed right = Right()->GetValue();
    return CheckedOperation([&] { return left * right; });
}

bool TMultiply::ComputeEmpty() const {
    CheckOperands();
    return Left()->IsEmpty() || Right()->IsEmpty();
}

std::string TMultiply::GetText() const {
    return BinaryText(Left(), BareInProduct(Left()), " * ", Right(), BareInProduct(Right()));
}

// Quotient ---------------------------------------------------------------------

void TDivide::CheckOperands() const {
    if (Left() == nullptr || Right() == nullptr)
        throw EExpression(ecMissingFactor, "Deeltal en/of deler ontbreekt");
}

opf::Fixed TDivide::GetValue() const {
    CheckOperands();
    const opf::Fixed dividend = Left()->GetValue();
    const opf::Fixed divisor = Right()->GetValue();
    // Checked here rather than left to opf::EZeroDivide so that callers of the
    // formula language catch one exception type for every evaluation fault.
    if (divisor.IsZero()) throw EExpression(ecDivisionByZero, "Division by zero");
    return CheckedOperation([&] { return dividend / divisor; });
}

bool TDivide::ComputeEmpty() const {
    CheckOperands();
    return Left()->IsEmpty() || Right()->IsEmpty();
}

std::string TDivide::GetText() const {
    return BinaryText(Left(), BareOperand(Left()), " / ", Right(), BareOperand(Right()));
}

// Recurses node before operands, left before right. Constants, variables and nullptr pass.
void CheckComplete(const TExpressionNode* node) {
    const auto* op = dynamic_cast<const TOperatorNode*>(node);
    if (op == nullptr) return;
    op->CheckOperands();
    CheckComplete(op->Left());
    CheckComplete(op->Right());
}

// Uses an explicit stack of (node, depth) pairs instead of recursion. Example: for a + b * c, the
// sum is at depth 1, a and the product at 2, and b and c at 3, so the answer is 3.
int TreeDepth(const TExpressionNode* node) {
    if (node == nullptr) return 0;
    std::vector<std::pair<const TExpressionNode*, int>> pending{{node, 1}};
    int deepest = 0;
    while (!pending.empty()) {
        const auto [current, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        if (const auto* op = dynamic_cast<const TOperatorNode*>(current)) {
            if (op->Left() != nullptr) pending.emplace_back(op->Left(), depth + 1);
            if (op->Right() != nullptr) pending.emplace_back(op->Right(), depth + 1);
        }
    }
    return deepest;
}

}  // namespace model

#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "opf/exceptions.h"
#include "opf/fixed.h"

namespace model {

/// Codes of EExpression; the faults of evaluation and the limits of a formula
/// have codes of their own after the others.
inline constexpr std::int32_t ecCannotSet = 1;        ///< "Kan niet gezet worden"
inline constexpr std::int32_t ecMissingTerm = 2;      ///< a sum or difference misses a term
inline constexpr std::int32_t ecMissingFactor = 3;    ///< a product or quotient misses an operand
inline constexpr std::int32_t ecSyntax = 4;           ///< a formula that cannot be read
inline constexpr std::int32_t ecUnknownVariable = 6;  ///< a name without a variable
inline constexpr std::int32_t ecDivisionByZero = 7;   ///< a quotient whose divisor is 0
inline constexpr std::int32_t ecOverflow = 8;         ///< a number or result out of range
inline constexpr std::int32_t ecTooLong = 9;          ///< a formula longer than kMaxFormulaLength
inline constexpr std::int32_t ecTooDeep = 10;         ///< a tree deeper than kMaxFormulaDepth

/// The longest formula text, in bytes, that is read at all.
inline constexpr std::size_t kMaxFormulaLength = 512;
/// The deepest tree a formula may give: the number of nodes on the longest
/// path from the top to an operand. A sum of n terms, or n nested
/// parentheses or minus signs, is about n deep. Every operation on a tree
/// recurses along such a path, so this bounds the stack a formula needs.
inline constexpr int kMaxFormulaDepth = 200;

/// The messages of the codes above (for the literal, followed by its text).
inline constexpr const char* kOverflowText = "Uitkomst buiten bereik";
inline constexpr const char* kLiteralOverflowText = "Getal buiten bereik : %s";
inline constexpr const char* kTooLongText = "Formule is te lang (maximaal 512 karakters)";
inline constexpr const char* kTooDeepText = "Formule is te diep genest (maximaal 200 niveaus)";

/// Every error of the formula language: a message and a numeric code.
class EExpression : public opf::Exception {
public:
    EExpression(std::int32_t code, const std::string& message);
    /// The message is `format` with each "%s" replaced by the next argument
    /// (missing arguments by nothing) and "%%" by "%".
    EExpression(std::int32_t code, std::string_view format,
                std::initializer_list<std::string_view> args);
    std::int32_t Code() const noexcept { return code_; }
    const char* ClassName() const noexcept override { return "EExpression"; }

private:
    std::int32_t code_;
};

/// Runs one fixed-point operation on operands already evaluated; a result out
/// of range (opf::Fixed throws a plain opf::Exception) becomes the formula
/// language's own error, EExpression code 8 (ecOverflow), so that callers
/// catch EExpression for every evaluation fault.
template <class Operation>
opf::Fixed CheckedOperation(Operation operation) {
    try {
        return operation();
    } catch (const opf::Exception&) {
        throw EExpression(ecOverflow, kOverflowText);
    }
}

}  // namespace model

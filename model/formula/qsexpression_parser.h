#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/formula/qsexpression_nodes.h"
#include "opf/exceptions.h"
#include "opf/fixed.h"

namespace model {

/// A formula text the tokenizer cannot split into tokens: a quoted name
/// without its closing quote ("Unterminated string").
class EParserError : public opf::Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EParserError"; }
};

enum class TFormulaTokenKind { ftEnd, ftSymbol, ftString, ftInteger, ftDecimal, ftChar };
using enum TFormulaTokenKind;

struct TFormulaToken {
    TFormulaTokenKind Kind = ftEnd;
    /// Symbol: the name. String: the text between the quotes, a doubled quote
    /// read as one. Number: the digits as written, sign included. Char: the
    /// character.
    std::string Text;
    /// Integer and decimal tokens: the value, rounded to four decimals with
    /// exact halves to even.
    opf::Fixed Number;
    /// Integer and decimal tokens: written with a leading minus sign.
    bool Negative = false;
    /// Offset of the token's first character in the text.
    std::size_t Position = 0;
};

/// Splits a formula into tokens. Blanks and control characters separate
/// tokens and are dropped. The kinds:
/// - a symbol: a letter or underscore followed by letters, digits and
///   underscores (ASCII);
/// - a quoted string: '...' with '' for a quote inside;
/// - an integer: digits; a decimal: digits with a point and optional further
///   digits, or a point followed by digits (.5);
/// - a minus sign directly followed by a digit belongs to the number after it;
/// - any other character is a token of its own; after the text, ftEnd.
class TFormulaTokenizer {
public:
    /// The text must outlive the tokenizer.
    explicit TFormulaTokenizer(std::string_view text) : text_(text) {}
    /// Reads and answers the next token; ftEnd for ever after the end of the
    /// text. Throws EParserError for an unterminated quoted string and
    /// EExpression code 8 (ecOverflow) "Getal buiten bereik : <text>" for a
    /// number beyond the fixed-point range.
    const TFormulaToken& NextToken();
    /// The token last read (ftEnd before the first NextToken).
    const TFormulaToken& Token() const { return token_; }

private:
    void ReadNumber(std::size_t start);
    void ReadString(std::size_t start);

    std::string_view text_;
    std::size_t pos_ = 0;
    TFormulaToken token_;
};

/// Turns a name of the formula into a new variable node; nullptr when the
/// name stands for nothing.
using TVariableLookup = std::function<std::unique_ptr<TCustomVariable>(const std::string& name)>;

/// Reads a formula into a tree; nullptr for a formula without operands (the
/// empty text, "()"). `lookup` is called once for every name, in the order
/// the names are written, and each node it gives is owned by the tree; a
/// nullptr answer throws EExpression code 6 "Ongekende variabele : <name>".
/// Throws EExpression code 4 for two operands in a row, EParserError and
/// EExpression code 8 from the tokenizer, and whatever `lookup` throws;
/// nothing is leaked then.
///
/// Before anything is read, a text longer than kMaxFormulaLength throws
/// EExpression code 9 (ecTooLong) "Formule is te lang (maximaal 512
/// karakters)"; a tree deeper than kMaxFormulaDepth throws code 10
/// (ecTooDeep) "Formule is te diep genest (maximaal 200 niveaus)". Within
/// these bounds every operation on the tree fits on the stack.
///
/// Operators and operands that are missing ("a +", "* b") are accepted here
/// and reported when the tree is evaluated. A closing parenthesis without an
/// opening one ends the formula; missing closing parentheses are accepted.
std::unique_ptr<TExpressionNode> ParseFormula(std::string_view text, const TVariableLookup& lookup);

/// A lookup whose names stand for nothing (always empty): for a formula read
/// only for its text and shape.
TVariableLookup NameOnlyLookup();

/// The names a formula's text uses, in the order written (a name written
/// twice is answered twice). Throws what ParseFormula throws for a text it
/// cannot read.
std::vector<std::string> FormulaNames(std::string_view text);

}  // namespace model

/*
 * Tests the formula expression: parsing text into a tree of nodes whose variables come from a
 * binding, evaluation in four-decimal fixed point, and how empty operands spread through the tree.
 * It also covers the coded errors for unknown names, bad syntax, incomplete trees, division by
 * zero, overflow and the length and depth limits, plus text output that parses back to itself and
 * the tokenizer. TTestExpression answers names from a fixed table and records each name asked, and
 * TTestVariable counts live nodes so the fixture's TearDown can check that every node is freed.
 * Later tests use variables that read the test's values at every question or log each question.
 * The last test compares Evaluate, GetValue and IsEmpty against asking the root node directly
 * inside a TEvaluationPass.
 */
#include "model/formula/qsexpression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "model/formula/evaluationpass.h"
#include "support/values.h"

namespace {

using model::EExpression;
using model::EParserError;
using model::TExpression;
using opf::Fixed;

using testsupport::F;

// A variable with a fixed value or none (a pupil without a mark). Counts the
// nodes alive so that tests can see every node freed exactly once.
class TTestVariable : public model::TCustomVariable {
public:
    TTestVariable(std::string name, std::optional<Fixed> value)
        : TCustomVariable(std::move(name)), value_(value) {
        // Each construction raises the shared count, and the destructor lowers it, so the count at
        // any moment is the number of nodes alive.
        ++alive;
    }
    ~TTestVariable() override { --alive; }
    // A variable without a value reads as zero and reports itself empty.
    Fixed GetValue() const override { return value_.value_or(Fixed()); }
    bool IsEmpty() const override { return !value_; }

    static inline int alive = 0;

private:
    std::optional<Fixed> value_;
};

// The binding of the tests: names of a fixed table, in the way a column
// binding overrides the lookup. Records the names asked for.
class TTestExpression : public TExpression {
public:
    // Records every name, known or not, before the lookup. A name outside the table falls back to
    // the base lookup, which answers an unknown name with error code 6.
    std::unique_ptr<model::TCustomVariable> GetVariable(const std::string& name) override {
        asked.push_back(name);
        static const std::map<std::string, std::optional<Fixed>> kValues = {
            {"a", F("2")},    {"b", F("3")},        {"c", F("5")},       {"d", F("7")},
            {"z", F("0")},    {"e", std::nullopt},  {"f", std::nullopt}, {"T 1", F("4")},
            {"it's", F("1")}, {"\xC3\xA9", F("6")},
        };
        const auto found = kValues.find(name);
        if (found == kValues.end()) return TExpression::GetVariable(name);
        return std::make_unique<TTestVariable>(name, found->second);
    }
    std::vector<std::string> asked;
};

class ExpressionTest : public ::testing::Test {
protected:
    // Checked after every test: a node a parse left behind leaves the count above zero, and a node
    // freed twice leaves it below.
    void TearDown() override { EXPECT_EQ(TTestVariable::alive, 0) << "variable nodes leaked"; }
};

// Runs `action` and answers the EExpression it throws (code 0 when none).
template <class Action>
std::pair<int, std::string> CaughtExpression(Action&& action) {
    try {
        action();
    } catch (const EExpression& e) {
        return {e.Code(), e.what()};
    }
    return {0, ""};
}

struct ValueCase {
    const char* formula;
    const char* value;
    bool empty;
};

TEST_F(ExpressionTest, EvaluatesFormulas) {
    // Worked rounding: a/b*c is 2/3 = 0.6667 and then times 5 = 3.3335, while a*b/c is 6/5 = 1.2.
    // 0.0003*0.5*3 rounds 0.00015 to 0.0002 first and gives 0.0006, but 0.0003*(0.5*3) is
    // 0.0003*1.5 = 0.00045, which rounds to 0.0004.
    const ValueCase cases[] = {
        // The empty formula has no tree.
        {"", "0", true},
        {"()", "0", true},
        // Literals, decimals and the rounding of each * and / (halves to even).
        {"1.5", "1.5", false},
        {"a*.5", "1", false},
        {".5 + a", "2.5", false},
        {"1.00005", "1", false},
        {"1.00015", "1.0002", false},
        {"2/3", "0.6667", false},
        {"1/3*3", "0.9999", false},
        {"7/2", "3.5", false},
        {"0.0003*0.5", "0.0002", false},
        {"0.0005*0.5", "0.0002", false},
        {"0.0003*0.5*3", "0.0006", false},
        {"0.0003*(0.5*3)", "0.0004", false},
        {"0.0003/2", "0.0002", false},
        {"0.0005/2", "0.0002", false},
        {"-0.0003/2", "-0.0002", false},
        // Precedence and grouping from the left.
        {"a*b+c*d", "41", false},
        {"a+b*c*d", "107", false},
        {"a+b*c-d/a", "13.5", false},
        {"a-b-c", "-6", false},
        {"a/b/c", "0.1333", false},
        {"a/(b/c)", "3.3333", false},
        {"a*b/c", "1.2", false},
        {"a/b*c", "3.3335", false},
        // Negation applies to one operand.
        {"-a*b", "-6", false},
        {"2*-a", "-4", false},
        {"2*-a+b", "-1", false},
        {"2*-a*b-c", "-17", false},
        {"--a+b", "5", false},
        {"-(a+b)", "-5", false},
        {"a*-(b+c)", "-16", false},
        {"c + -a*b", "-1", false},
        // A minus sign directly before a digit.
        {"a-5", "-3", false},
        {"a - 5", "-3", false},
        {"a -5", "-3", false},
        {"a -0", "2", false},
        {"a*-5", "-10", false},
        {"a - -5", "7", false},
        {"-5 + a", "-3", false},
        // Parentheses: a stray ")" ends the formula, a missing one is accepted.
        {"(a+b)*c", "25", false},
        {"((a+b)*(c-d))", "-10", false},
        {"a + b) * c", "5", false},
        {"a) + x", "2", false},
        {"(a + b", "5", false},
        {"a * (b + (c", "16", false},
        // Quoted names and skipped characters.
        {"'a' + b", "5", false},
        {"'T 1' * 2", "8", false},
        {"'it''s' + a", "3", false},
        {"a # + b;", "5", false},
        // Empty values: sums skip them, everything else becomes empty.
        {"e + f", "0", true},
        {"e + a", "2", false},
        {"a + e", "2", false},
        {"(e + f) + a", "2", false},
        {"(a + e) / 2", "1", false},
        {"a * e", "0", true},
        {"e * a", "0", true},
        {"e / a", "0", true},
        {"a - e", "2", true},
        {"e - a", "-2", true},
        {"-e", "0", true},
        {"a + a", "4", false},
    };
    // An empty operand reads as zero in the value but marks the result empty, unless it sits in a
    // sum: "a - e" shows 2 and is still empty.
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.formula);
        TTestExpression expression;
        expression.Parse(c.formula);
        EXPECT_EQ(expression.GetValue(), F(c.value));
        EXPECT_EQ(expression.IsEmpty(), c.empty);
        // Every formula here, including the empty one, parses to a complete tree.
        EXPECT_TRUE(expression.IsComplete());
    }
}

TEST_F(ExpressionTest, AsksForEveryNameInOrderAndOwnsEachNodeOnce) {
    TTestExpression expression;
    expression.Parse("c + a*b - 'a'");
    // Names are asked in text order, once per occurrence, so the two mentions of a become two
    // nodes; parsing again frees the four old ones.
    EXPECT_EQ(expression.asked, (std::vector<std::string>{"c", "a", "b", "a"}));
    EXPECT_EQ(TTestVariable::alive, 4);
    expression.Parse("a");
    EXPECT_EQ(TTestVariable::alive, 1);
}

TEST_F(ExpressionTest, HandlerAnswersNamesForThePlainExpression) {
    TExpression expression;
    // Without a handler, the plain expression knows no name at all.
    EXPECT_EQ(CaughtExpression([&] { expression.Parse("x"); }),
              std::make_pair(6, std::string("Ongekende variabele : x")));
    expression.SetOnGetVariable(
        [](const std::string& name) -> std::unique_ptr<model::TCustomVariable> {
            // A handler that returns null is treated as an unknown name, and the failed parse
            // leaves no tree.
            if (name == "none") return nullptr;
            return std::make_unique<TTestVariable>(name, F("1.25"));
        });
    expression.Parse("x * 2");
    EXPECT_EQ(expression.GetValue(), F("2.5"));
    EXPECT_EQ(CaughtExpression([&] { expression.Parse("x + none"); }),
              std::make_pair(6, std::string("Ongekende variabele : none")));
    EXPECT_EQ(expression.Root(), nullptr);
}

struct ErrorCase {
    const char* formula;
    int code;
    const char* text;
};

TEST_F(ExpressionTest, RefusesFormulasThatCannotBeRead) {
    // Operands side by side are refused with code 4. The first message appears when no operation
    // at all comes before them ("a b", "(a)(b)"), and the second when one does, even a negation or
    // one inside brackets ("-a b", "(a+) c").
    const ErrorCase cases[] = {
        {"a b", 4, "Geen bewerking gevonden"},
        {"5 6", 4, "Geen bewerking gevonden"},
        {"(a)(b)", 4, "Geen bewerking gevonden"},
        {"a + b c", 4, "Getal/kolomnaam gekregen, maar bewerking verwacht"},
        {"a + 5 6", 4, "Getal/kolomnaam gekregen, maar bewerking verwacht"},
        {"-a b", 4, "Getal/kolomnaam gekregen, maar bewerking verwacht"},
        {"(a+b)(c+d)", 4, "Getal/kolomnaam gekregen, maar bewerking verwacht"},
        {"a + b (c*d)", 4, "Getal/kolomnaam gekregen, maar bewerking verwacht"},
        {"(a+b) c", 4, "Getal/kolomnaam gekregen, maar bewerking verwacht"},
        {"(a+) c", 4, "Getal/kolomnaam gekregen, maar bewerking verwacht"},
        {"x + a", 6, "Ongekende variabele : x"},
        {"a + 'T 9'", 6, "Ongekende variabele : T 9"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.formula);
        TTestExpression expression;
        // A valid formula is parsed first, to show that a failed parse also drops the previous
        // tree.
        expression.Parse("a + b");
        EXPECT_EQ(CaughtExpression([&] { expression.Parse(c.formula); }),
                  std::make_pair(c.code, std::string(c.text)));
        // The old tree and the part already built are gone.
        EXPECT_EQ(expression.Root(), nullptr);
        EXPECT_EQ(TTestVariable::alive, 0);
        EXPECT_EQ(expression.GetValue(), Fixed());
        EXPECT_EQ(expression.GetText(), "");
        EXPECT_TRUE(expression.IsEmpty());
    }
}

TEST_F(ExpressionTest, TokenizerErrorsLeaveNoTree) {
    const std::pair<const char*, const char*> cases[] = {
        {"a + 'b", "Unterminated string"},
    };
    // Errors from the tokenizer are EParserError rather than EExpression, and they too leave no
    // tree.
    for (const auto& [formula, text] : cases) {
        SCOPED_TRACE(formula);
        TTestExpression expression;
        try {
            expression.Parse(formula);
            ADD_FAILURE() << "no exception";
        } catch (const EParserError& e) {
            EXPECT_STREQ(e.what(), text);
        }
        EXPECT_EQ(expression.Root(), nullptr);
    }
}

TEST_F(ExpressionTest, EvaluationErrors) {
    // Each of these parses without error into an incomplete tree; the missing operand is found
    // only when the tree is evaluated or checked. Sums and differences report code 2, products and
    // divisions code 3.
    const ErrorCase cases[] = {
        {"a +", 2, "Term is niet toegekend"},
        {"+a", 2, "Term is niet toegekend"},
        {"a*(b+)", 2, "Term is niet toegekend"},
        {"a -", 2, "Term niet toegekend"},
        {"-", 2, "Term niet toegekend"},
        {"a *", 3, "Een factor is niet toegekend"},
        {"* a", 3, "Een factor is niet toegekend"},
        {"e + * b", 3, "Een factor is niet toegekend"},
        {"a * / b", 3, "Een factor is niet toegekend"},
        {"a /", 3, "Deeltal en/of deler ontbreekt"},
        {"/ a", 3, "Deeltal en/of deler ontbreekt"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.formula);
        TTestExpression expression;
        expression.Parse(c.formula);
        const auto expected = std::make_pair(c.code, std::string(c.text));
        EXPECT_EQ(CaughtExpression([&] { expression.GetValue(); }), expected);
        EXPECT_EQ(CaughtExpression([&] { expression.IsEmpty(); }), expected);
        // The check finds the incomplete formula before any evaluation.
        EXPECT_EQ(CaughtExpression([&] { expression.CheckComplete(); }), expected);
        EXPECT_FALSE(expression.IsComplete());
        // GetValueOrZero turns the same error into zero instead of throwing.
        EXPECT_EQ(expression.GetValueOrZero(), Fixed());
    }
}

TEST_F(ExpressionTest, DivisionByZeroIsAnExpressionError) {
    // 0.00004 rounds to zero at four decimals, so it divides by zero as well; in e/z the dividend
    // is empty, yet the division by zero is still an error.
    for (const char* formula : {"a/z", "a/0", "a/(b-b)", "(a+b)/(0.00004)", "e/z"}) {
        SCOPED_TRACE(formula);
        TTestExpression expression;
        expression.Parse(formula);
        EXPECT_TRUE(expression.IsComplete());
        EXPECT_EQ(CaughtExpression([&] { expression.GetValue(); }),
                  std::make_pair(model::ecDivisionByZero, std::string("Division by zero")));
        EXPECT_EQ(expression.GetValueOrZero(), Fixed());
    }
}
using testsupport::Repeat;

TEST_F(ExpressionTest, LengthAndDepthAreBoundedBeforeAnythingRecurses) {
    const std::string tooLong = "Formule is te lang (maximaal 512 karakters)";
    const std::string tooDeep = "Formule is te diep genest (maximaal 200 niveaus)";
    struct LimitCase {
        std::string name;
        std::string formula;
        int code;  // 0: parses
        std::string text;
    };
    // Limits are 512 characters and 200 levels. "a" followed by 199 "+1" nests 199 additions over
    // a leaf, which makes 200 levels, and 200 of them make 201. Unclosed parentheses add no level,
    // so 500 of them pass. The quoted two-byte name plus 509 spaces is 513 bytes but 512
    // characters, so the length is counted in characters.
    const LimitCase cases[] = {
        {"120 KB sum", "a" + Repeat("+a", 40'000), model::ecTooLong, tooLong},
        {"80000 minus signs", Repeat("-", 80'000) + "a", model::ecTooLong, tooLong},
        {"40000 parentheses", Repeat("(", 40'000) + "a" + Repeat(")", 40'000), model::ecTooLong,
         tooLong},
        {"one byte over", "a" + std::string(512, ' '), model::ecTooLong, tooLong},
        {"at the length", "a" + std::string(511, ' '), 0, ""},
        {"accented name at the length in characters", "'\xC3\xA9'" + std::string(509, ' '), 0, ""},
        {"accented name one character over", "'\xC3\xA9'" + std::string(510, ' '), model::ecTooLong,
         tooLong},
        {"sum 201 deep", "a" + Repeat("+1", 200), model::ecTooDeep, tooDeep},
        {"sum 200 deep", "a" + Repeat("+1", 199), 0, ""},
        {"negations 201 deep", Repeat("-", 200) + "a", model::ecTooDeep, tooDeep},
        {"negations 200 deep", Repeat("-", 199) + "a", 0, ""},
        {"negated groups 201 deep", Repeat("-(", 200) + "a", model::ecTooDeep, tooDeep},
        {"products 201 deep", "a" + Repeat("*1", 200), model::ecTooDeep, tooDeep},
        {"parentheses alone", Repeat("(", 500) + "a", 0, ""},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTestExpression expression;
        expression.Parse("a + b");
        EXPECT_EQ(CaughtExpression([&] { expression.Parse(c.formula); }),
                  std::make_pair(c.code, c.text));
        // A successful parse keeps exactly one variable node, and a failed one frees both the new
        // nodes and those of the earlier "a + b".
        EXPECT_EQ(TTestVariable::alive, c.code == 0 ? 1 : 0);
        if (c.code != 0) {
            EXPECT_EQ(expression.Root(), nullptr);
            // A text over the limit is not read at all.
            if (c.code == model::ecTooLong) {
                // Only the two names of the earlier "a + b" were asked; no name from the long text
                // reached the lookup.
                EXPECT_EQ(expression.asked.size(), 2u);
            }
            continue;
        }
        // Within the bounds every operation walks the whole tree.
        EXPECT_TRUE(expression.IsComplete());
        EXPECT_FALSE(expression.IsEmpty());
        EXPECT_EQ(CaughtExpression([&] { expression.GetValue(); }).first, 0);
        EXPECT_FALSE(expression.GetText().empty());
    }
    TTestExpression deepest;
    deepest.Parse(Repeat("-", 199) + "a");
    // 199 negations over one variable reach exactly the maximum depth, and an odd count of them
    // turns 2 into -2.
    EXPECT_EQ(model::TreeDepth(deepest.Root()), model::kMaxFormulaDepth);
    EXPECT_EQ(deepest.GetValue(), F("-2"));
}

TEST_F(ExpressionTest, OutOfRangeIsAnExpressionError) {
    const std::string result = "Uitkomst buiten bereik";
    // A literal outside the range fails during Parse with its own text. A literal inside the range
    // whose result overflows fails only when evaluated, for example 922337203685477 + 2 or
    // 100000000000000 / 0.1 = 1e15. Negating -922337203685477.5807 - 0.0001 also overflows, and e
    // + ... still overflows because the empty term is skipped.
    const std::pair<const char*, std::string> cases[] = {
        {"a * 99999999999999999999", "Getal buiten bereik : 99999999999999999999"},
        {"-99999999999999999999 + a", "Getal buiten bereik : -99999999999999999999"},
        {"a - 922337203685478", "Getal buiten bereik : 922337203685478"},
        {"a * 500000000000000", result},
        {"922337203685477 + a", result},
        {"e + 922337203685477 + a", result},
        {"-922337203685477 - a - 1", result},
        {"-(-922337203685477.5807 - 0.0001)", result},
        {"(a + 900000000000000) / 0.5", result},
        {"100000000000000 / 0.1", result},
        {"a * (b * 200000000000000)", result},
    };
    for (const auto& [formula, text] : cases) {
        SCOPED_TRACE(formula);
        TTestExpression expression;
        const auto expected = std::make_pair(model::ecOverflow, text);
        // Clang 14 captures no structured binding, hence the init-capture.
        const auto parsed =
            CaughtExpression([&, &formula = formula] { expression.Parse(formula); });
        if (parsed.first != 0) {
            // A number out of range: the formula has no tree at all.
            EXPECT_EQ(parsed, expected);
            EXPECT_EQ(expression.Root(), nullptr);
            continue;
        }
        EXPECT_TRUE(expression.IsComplete());
        EXPECT_EQ(CaughtExpression([&] { expression.GetValue(); }), expected);
        EXPECT_EQ(expression.GetValueOrZero(), Fixed());
    }
    // The largest values still compute.
    TTestExpression largest;
    largest.Parse("922337203685477.5807 - a + a");
    // 922337203685477.5807 - 2 + 2 stays in range at every step and gives the largest raw value.
    EXPECT_EQ(largest.GetValue(), Fixed::FromRaw(INT64_MAX));
}

TEST_F(ExpressionTest, ValueOrZeroForMaxima) {
    // Empty results and errors both become zero: a/e is empty, while (a+e)/2 skips e in the sum
    // and gives 1.
    const std::pair<const char*, const char*> cases[] = {
        {"", "0"}, {"e + f", "0"}, {"a / e", "0"}, {"(a + e) / 2", "1"}, {"a * b", "6"},
    };
    for (const auto& [formula, value] : cases) {
        SCOPED_TRACE(formula);
        TTestExpression expression;
        expression.Parse(formula);
        EXPECT_EQ(expression.GetValueOrZero(), F(value));
    }
}

TEST_F(ExpressionTest, OnlyConstantsStoreValues) {
    model::TConstant constant(F("1"));
    constant.SetValue(F("2.5"));
    EXPECT_EQ(constant.GetValue(), F("2.5"));
    TTestVariable variable("a", F("1"));
    model::TAdd sum;
    for (model::TExpressionNode* node : {static_cast<model::TExpressionNode*>(&variable),
                                         static_cast<model::TExpressionNode*>(&sum)}) {
        // Variables and operators refuse SetValue with code 1; only the constant above stores a
        // value.
        EXPECT_EQ(CaughtExpression([&] { node->SetValue(F("1")); }),
                  std::make_pair(1, std::string("Kan niet gezet worden")));
    }
    // The message is formatted with each %s replaced in order and %% written as one percent sign.
    EXPECT_EQ(EExpression(6, "%s en %s: 100%%", {"x", "y"}).what(), std::string("x en y: 100%"));
}

struct TextCase {
    const char* formula;
    const char* text;
};

TEST_F(ExpressionTest, TextFormRoundTrips) {
    // GetText puts spaces around operators. It drops brackets where the order makes no difference,
    // as in a+(b-c) and a*(b*c), and keeps them where it does, as in a-(b+c) and a/b/c. It
    // brackets products and negations inside sums and differences, drops trailing zeros from
    // numbers, and writes an incomplete "a +" as "a + ". Each output is parsed again and must give
    // the same text.
    const TextCase cases[] = {
        {"", ""},
        {"a-(b+c)", "a - (b + c)"},
        {"a-(b-c)", "a - (b - c)"},
        {"a-b-c", "a - b - c"},
        {"a+(b-c)", "a + b - c"},
        {"(a+b)*c", "(a + b) * c"},
        {"-(a+b)", "-(a + b)"},
        {"--a", "-(-a)"},
        {"a*b+c*d", "(a * b) + (c * d)"},
        {"a+b*c*d", "a + (b * c * d)"},
        {"a*(b*c)", "a * b * c"},
        {"a*b-c", "(a * b) - c"},
        {"a/b/c", "(a / b) / c"},
        {"a/(b*c)", "a / (b * c)"},
        {"-a*b", "(-a) * b"},
        {"2*-a+b", "(2 * (-a)) + b"},
        {"a + -b", "a + -b"},
        {"a - -b", "a - (-b)"},
        {"a-5", "a - 5"},
        {"a*-5", "a * -5"},
        {"1.50 + 0.25", "1.5 + 0.25"},
        {"(2*'a')+(3*'b')", "(2 * a) + (3 * b)"},
        {"a +", "a + "},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.formula);
        TTestExpression expression;
        expression.Parse(c.formula);
        EXPECT_EQ(expression.GetText(), c.text);
        TTestExpression again;
        again.Parse(c.text);
        EXPECT_EQ(again.GetText(), c.text);
    }
    // Names are written as they are, without their quotes.
    TTestExpression quoted;
    quoted.Parse("'T 1' + 'it''s'");
    EXPECT_EQ(quoted.GetText(), "T 1 + it's");
}

TEST(FormulaTokenizerTest, SplitsNamesNumbersAndCharacters) {
    using model::TFormulaTokenKind;
    // The first "-" stands alone, but the "-" directly before 5 joins it into the integer -5. A
    // doubled quote inside quotes becomes one quote in a ftString token. ".5" and "7." are
    // decimals, tabs separate tokens, "#" is a plain char, and calls after the end keep returning
    // ftEnd.
    const std::pair<TFormulaTokenKind, const char*> expected[] = {
        {model::ftSymbol, "T1"},   {model::ftChar, "+"},     {model::ftString, "a 'b"},
        {model::ftChar, "-"},      {model::ftInteger, "-5"}, {model::ftChar, "*"},
        {model::ftDecimal, "1.5"}, {model::ftDecimal, ".5"}, {model::ftDecimal, "7."},
        {model::ftSymbol, "_x9"},  {model::ftChar, "-"},     {model::ftSymbol, "a"},
        {model::ftChar, "#"},      {model::ftEnd, ""},       {model::ftEnd, ""},
    };
    model::TFormulaTokenizer tokenizer("T1 + 'a ''b' - -5*1.5 .5\t7. _x9 -a#");
    for (const auto& [kind, text] : expected) {
        const model::TFormulaToken& token = tokenizer.NextToken();
        EXPECT_EQ(token.Kind, kind) << text;
        EXPECT_EQ(token.Text, text);
    }
    model::TFormulaTokenizer number("-12.34567");
    // -12.34567 rounds to four decimals, -12.3457, and the token is flagged as negative.
    EXPECT_EQ(number.NextToken().Number, F("-12.3457"));
    EXPECT_TRUE(number.Token().Negative);
}

}  // namespace

// A variable that reads its value, or none, from the test at every question.
class TLiveVariable : public model::TCustomVariable {
public:
    // Holds a reference to the test's map entry, so a value changed later is seen at the next
    // question; the map must outlive the expression.
    TLiveVariable(std::string name, const std::optional<Fixed>& value)
        : TCustomVariable(std::move(name)), value_(value) {}
    Fixed GetValue() const override { return value_.value_or(Fixed()); }
    bool IsEmpty() const override { return !value_; }

private:
    const std::optional<Fixed>& value_;
};

TEST_F(ExpressionTest, EveryEvaluationAsksTheVariablesAnew) {
    // A long sum and empty operands under every kind of operator: what one
    // evaluation learned about emptiness must not carry into the next.
    std::map<std::string, std::optional<Fixed>> values;
    TExpression expression;
    expression.SetOnGetVariable([&](const std::string& name) {
        // values[name] creates an empty entry for a new name, and std::map keeps that entry at a
        // fixed address while others are added.
        return std::make_unique<TLiveVariable>(name, values[name]);
    });
    expression.Parse("(a + b + c + d + e) * f - g / h");
    struct Step {
        std::map<std::string, std::optional<Fixed>> set;
        const char* value;  // nullptr: empty
    };
    // Worked steps: 1*2 - 6/3 = 0, then with e = 4 (5)*2 - 2 = 8. With a and e emptied every term
    // is empty, so the product and the whole result are empty; c = 1.5 gives 1.5*2 - 2 = 1. An
    // empty h or f empties its operand; with f = 1 and h = 2 the result is 1.5 - 3 = -1.5.
    const Step steps[] = {
        {{{"a", F("1")}, {"f", F("2")}, {"g", F("6")}, {"h", F("3")}}, "0"},
        {{{"e", F("4")}}, "8"},
        {{{"a", std::nullopt}, {"e", std::nullopt}}, nullptr},
        {{{"c", F("1.5")}}, "1"},
        {{{"h", std::nullopt}}, nullptr},
        {{{"h", F("2")}, {"f", std::nullopt}}, nullptr},
        {{{"f", F("1")}}, "-1.5"},
    };
    for (const Step& step : steps) {
        for (const auto& [name, value] : step.set) values[name] = value;
        Fixed value;
        const bool hasValue = expression.Evaluate(value);
        EXPECT_EQ(expression.IsEmpty(), !hasValue);
        if (step.value) {
            ASSERT_TRUE(hasValue) << step.value;
            EXPECT_EQ(value, F(step.value));
            EXPECT_EQ(expression.GetValue(), F(step.value));
        } else {
            EXPECT_FALSE(hasValue);
        }
    }
}

namespace {

using Values = std::map<std::string, std::optional<Fixed>>;

// A variable that writes each question asked of it to a log: "e:" and the
// name for emptiness, "v:" and the name for the value.
class TRecordingVariable : public model::TCustomVariable {
public:
    TRecordingVariable(std::string name, const Values& values, std::vector<std::string>& log)
        : TCustomVariable(std::move(name)), values_(values), log_(log) {}
    // Logs "v:" plus the name, then reads the current value from the shared map.
    Fixed GetValue() const override {
        log_.push_back("v:" + Name());
        return Value().value_or(Fixed());
    }
    bool IsEmpty() const override {
        log_.push_back("e:" + Name());
        return !Value();
    }

private:
    std::optional<Fixed> Value() const {
        const auto found = values_.find(Name());
        // A name missing from the map counts as empty.
        return found == values_.end() ? std::nullopt : found->second;
    }
    const Values& values_;
    std::vector<std::string>& log_;
};

// What one way of evaluating gave, and what it asked: the names in the
// order they were first asked about, and the names whose value was asked.
struct Outcome {
    std::string result;
    std::vector<std::string> firstAsked;
    std::set<std::string> valueAsked;
    // Defaulted equality compares the result, the order of first questions and the set of values
    // read.
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
    out << outcome.result << " asked";
    for (const std::string& name : outcome.firstAsked) out << ' ' << name;
    out << " values";
    for (const std::string& name : outcome.valueAsked) out << ' ' << name;
    return out;
}

// Clears the shared log and runs one evaluation, turning an EExpression into "error", its code and
// its message. It then folds the log into the names in order of first question and the set of
// names whose value was read.
template <class Evaluation>
Outcome Record(std::vector<std::string>& log, Evaluation&& evaluation) {
    log.clear();
    Outcome outcome;
    try {
        outcome.result = evaluation();
    } catch (const EExpression& e) {
        outcome.result = "error " + std::to_string(e.Code()) + " " + e.what();
    }
    for (const std::string& entry : log) {
        // Every log entry starts with a letter and a colon, so the name begins at index 2.
        const std::string name = entry.substr(2);
        if (std::find(outcome.firstAsked.begin(), outcome.firstAsked.end(), name) ==
            outcome.firstAsked.end())
            outcome.firstAsked.push_back(name);
        if (entry[0] == 'v') outcome.valueAsked.insert(name);
    }
    return outcome;
}

// Values are shown at four decimals, and an empty result shows as "empty" whatever its value.
std::string Shown(bool empty, Fixed value) { return empty ? "empty" : value.ToString(4); }

TEST_F(ExpressionTest, EvaluationGivesAndAsksWhatTheTreeDoes) {
    // The expression evaluates a laid-out copy of its tree; the tree's own
    // nodes, asked directly, are the reference. Every formula meets every
    // mix of empty, zero, small and huge values (zero divisors, results out
    // of range, sums that skip empty terms).
    std::vector<std::string> formulas = {
        "a + b + c + d",   "a + (b + c) + d",
        "(a + b) * c - d", "a - b - c",
        "-a + b",          "-(a + b) - -c",
        "(a + b + c) / d", "a * b - c / d",
        "a + b * c + d",   "a + 2 + b",
        "(a + b) / 0",     "a + b + c * 0.5 + d",
        "a / (b - c) + d", "a +",
        "a + b +",         "(a + b) * (c + d) / 4",
    };
    // A long one, laid out in more steps than an evaluation keeps on the stack.
    std::string longFormula = "(a - b)";
    for (int i = 0; i < 12; ++i) longFormula += " + (c * d - a / 2) + b";
    formulas.push_back(longFormula);
    const std::optional<Fixed> choices[] = {std::nullopt, Fixed(), F("3"), F("900000000000000")};
    Values values;
    std::vector<std::string> log;
    for (const std::string& formula : formulas) {
        TExpression expression;
        expression.SetOnGetVariable([&](const std::string& name) {
            return std::make_unique<TRecordingVariable>(name, values, log);
        });
        ASSERT_NO_THROW(expression.Parse(formula)) << formula;
        const model::TExpressionNode* root = expression.Root();
        ASSERT_NE(root, nullptr) << formula;
        for (int mix = 0; mix < 256; ++mix) {
            // Each variable takes two bits of mix, so 0 to 255 covers all 4^4 combinations. For
            // mix 6, a gets choice 2 (3), b gets choice 1 (zero), and c and d get choice 0
            // (empty).
            for (int i = 0; i < 4; ++i)
                values[std::string(1, static_cast<char>('a' + i))] = choices[(mix >> (2 * i)) & 3];
            SCOPED_TRACE(formula + ", mix " + std::to_string(mix));
            const auto evaluated = Record(log, [&] {
                Fixed value;
                const bool filled = expression.Evaluate(value);
                return Shown(!filled, value);
            });
            const auto tree = Record(log, [&] {
                // The direct node questions run while a TEvaluationPass object is alive for the
                // whole lambda.
                model::TEvaluationPass pass;
                return root->IsEmpty() ? Shown(true, {}) : Shown(false, root->GetValue());
            });
            // The expression must match the tree in its result and in its questions: the same
            // names asked first in the same order, and the same names whose value was read.
            EXPECT_EQ(evaluated, tree);
            EXPECT_EQ(Record(log, [&] { return expression.GetValue().ToString(4); }),
                      Record(log, [&] {
                          model::TEvaluationPass pass;
                          return root->GetValue().ToString(4);
                      }));
            EXPECT_EQ(Record(log, [&] { return Shown(expression.IsEmpty(), {}); }),
                      Record(log, [&] {
                          model::TEvaluationPass pass;
                          return Shown(root->IsEmpty(), {});
                      }));
        }
    }
}

}  // namespace

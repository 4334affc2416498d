// The expressions of the report templates: values, operators, functions,
// names from the scope, and errors that say where.

#include <gtest/gtest.h>
#include <map>

#include "gradesheet/report/reportexpression.h"
#include "model/util/decimalseparator.h"

namespace gradesheet {
namespace {

/// Names and one added function, as the report gives them.
class FakeScope : public ReportScope {
public:
    // Names are stored in upper case and Resolve upper-cases the name it is asked for, so lookups
    // ignore case. MAIN.PUNT is a text with a comma, so the cases can read a number from a text.
    FakeScope() {
        names_[QStringLiteral("MAIN.NAAM")] = ReportValue::Text(QStringLiteral("Peeters"));
        names_[QStringLiteral("MAIN.VOORNAAM")] = ReportValue::Text(QStringLiteral("An"));
        names_[QStringLiteral("MAIN.KLASCODE")] = ReportValue::Text(QStringLiteral("5A"));
        names_[QStringLiteral("MAIN.PUNT")] = ReportValue::Text(QStringLiteral("7,456"));
        names_[QStringLiteral("HIDEKLAS")] = ReportValue::Number(1);
        names_[QStringLiteral("PAGE")] = ReportValue::Number(3);
        // The one extra function answers whether its first argument reads as a number; at() throws
        // if it is called with no argument.
        isNumerical_ = [](const std::vector<ReportValue>& arguments) {
            return ReportValue::Boolean(arguments.at(0).ToNumber().has_value());
        };
    }
    std::optional<ReportValue> Resolve(const QString& name) const override {
        const auto found = names_.find(name.toUpper());
        if (found == names_.end()) return std::nullopt;
        return found->second;
    }
    // Only ISNUMERICAL is known; any other name gives nullptr, which the expression reports as an
    // unknown function.
    const ReportFunction* FindFunction(const QString& name) const override {
        return name.toUpper() == QLatin1String("ISNUMERICAL") ? &isNumerical_ : nullptr;
    }

private:
    std::map<QString, ReportValue> names_;
    ReportFunction isNumerical_;
};

class ReportExpressionTest : public ::testing::Test {
protected:
    // The decimal separator is global, so each case sets it to '.' and TearDown restores the value
    // saved in saved_ when the fixture was built.
    void SetUp() override { model::SetDecimalSeparator('.'); }
    void TearDown() override { model::SetDecimalSeparator(saved_); }

    // Evaluation and conversion to text happen in one step, so the cases compare the printed form,
    // including True and False for comparisons.
    QString Eval(const QString& text) { return ReportExpression(text).Evaluate(scope_).ToText(); }

    FakeScope scope_;
    char saved_ = model::DecimalSeparator();
};

TEST_F(ReportExpressionTest, EvaluatesToTheExpectedText) {
    // '[Main.Punt] + 1' reads the text 7,456 as 7.456 and adds, giving 8.456, while 'klas ' + 5
    // concatenates because 'klas ' does not read as a number. IF(1, 'ja', 1 / 0) gives ja without
    // a division error, so only the chosen branch is evaluated.
    const std::vector<std::pair<const char*, const char*>> cases{
        // arithmetic and precedence
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"7 / 2 - 0.25", "3.25"},
        {"-3 + 1", "-2"},
        {"10 - 2 - 3", "5"},
        // texts concatenate; a number and a text that reads as a number add
        {"'Jan' + ' ' + 'Peeters'", "Jan Peeters"},
        {"'it''s'", "it's"},
        {"Main.Naam + ', ' + [Main.Voornaam]", "Peeters, An"},
        {"[Main.Punt] + 1", "8.456"},
        {"'klas ' + 5", "klas 5"},
        {"PAGE + HideKlas", "4"},
        // comparisons: numbers when both sides read as numbers
        {"2 < 10", "True"},
        {"'2' < '10'", "True"},
        {"'abc' < 'abd'", "True"},
        {"Main.Punt >= 7.456", "True"},
        {"HideKlas = 1", "True"},
        {"[Main.Naam] <> 'Peeters'", "False"},
        {"not (1 = 1) or 1 <> 2", "True"},
        {"1 = 1 and 0", "False"},
        // functions, names without regard to case
        {"IF(HideKlas = 1, '', [Main.KlasCode])", ""},
        {"if(hideklas = 0, 'ja', 'nee')", "nee"},
        {"IF(1, 'ja', 1 / 0)", "ja"},
        {"Copy('Peeters', 2, 3)", "eet"},
        {"Copy('Peeters', 0, 99)", "Peeters"},
        {"Length('Peeters') * 2", "14"},
        {"UpperCase(Main.Naam) + LowerCase('X')", "PEETERSx"},
        {"Trim('  An  ')", "An"},
        {"Round(2.5)", "3"},
        {"IsNumerical(Main.Punt)", "True"},
        {"IsNumerical(Main.Naam)", "False"},
        {"IF(IsNumerical(''), 'getal', 'leeg')", "leeg"},
        // FormatFloat, rounded half away from zero on the written digits
        {"FormatFloat('##0', 7.456)", "7"},
        {"FormatFloat('#0.0', 7.456)", "7.5"},
        {"FormatFloat('#0.00', Main.Punt)", "7.46"},
        {"FormatFloat('#0.00', 0.005)", "0.01"},
        {"FormatFloat('#0.00', 1.005)", "1.01"},
        {"FormatFloat('#0.00', -2.345)", "-2.35"},
        {"FormatFloat('##0', 0.4)", "0"},
        {"FormatFloat('##0', -0.4)", "0"},
        {"FormatFloat('#0.0', 9.96)", "10.0"},
        {"FormatFloat('0.##', 7.5)", "7.5"},
        {"FormatFloat('000', 7)", "007"},
    };
    // Each failing case streams its expression, so the report names it.
    for (const auto& [expression, expected] : cases) {
        EXPECT_EQ(Eval(QString::fromUtf8(expression)), QString::fromUtf8(expected)) << expression;
    }
}

TEST_F(ReportExpressionTest, NumbersShowTheUsersDecimalSeparator) {
    // With ',' as the separator, numbers printed by FormatFloat, by division and by adding to a
    // text read as a number all use it, and the text 7,456 is still read as before.
    model::SetDecimalSeparator(',');
    EXPECT_EQ(Eval(QStringLiteral("FormatFloat('#0.00', 7.456)")), QStringLiteral("7,46"));
    EXPECT_EQ(Eval(QStringLiteral("7 / 2")), QStringLiteral("3,5"));
    EXPECT_EQ(Eval(QStringLiteral("[Main.Punt] + 1")), QStringLiteral("8,456"));
}

// Positions count characters from 1. In '1 +' the end at position 4 is blamed, in '2 * Foo(1)' the
// function name at 5, and in '1 / (2 - 2)' the operator at 3.
TEST_F(ReportExpressionTest, ErrorsNameTheExpressionAndThePosition) {
    struct Case {
        const char* expression;
        int position;
        const char* fault;
    };
    const std::vector<Case> cases{
        {"1 +", 4, "houdt onverwacht op"},
        {"(1 + 2", 7, "\")\" verwacht"},
        {"1 2", 3, "onverwacht \"2\""},
        {"'open", 1, "niet afgesloten"},
        {"", 1, "leeg"},
        {"Onbekend + 1", 1, "onbekende naam \"Onbekend\""},
        {"2 * Foo(1)", 5, "onbekende functie \"FOO\""},
        {"IF(1, 2)", 1, "IF verwacht 3 argument(en), niet 2"},
        {"1 + 'abc' * 2", 5, "\"abc\" is geen getal"},
        {"1 / (2 - 2)", 3, "deling door nul"},
        {"FormatFloat('#0', Main.Naam)", 19, "\"Peeters\" is geen getal"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.expression);
        // A case that throws nothing is recorded with ADD_FAILURE and the loop goes on, so every
        // case is checked in one run.
        try {
            Eval(text);
            ADD_FAILURE() << c.expression << " gave no error";
        } catch (const ReportError& error) {
            // Each message starts with the expression and the position in a fixed Dutch form; the
            // fault text is only checked to be contained in it.
            const QString expected = QStringLiteral("Fout in expressie \"%1\" op positie %2: ")
                                         .arg(text)
                                         .arg(c.position);
            EXPECT_TRUE(error.Message().startsWith(expected)) << error.what();
            EXPECT_TRUE(error.Message().contains(QString::fromUtf8(c.fault))) << error.what();
        }
    }
}

// Each bracketed part is evaluated as an expression and replaced by its text. A closing bracket
// with no opening one stays as plain text, and a quoted text inside brackets may hold brackets.
TEST_F(ReportExpressionTest, TextsReplaceEveryBracketedExpression) {
    const std::vector<std::pair<const char*, const char*>> cases{
        {"[Main.Naam] [Main.Voornaam]", "Peeters An"},
        {"Klas: [IF([HideKlas] = 1, '-', [Main.KlasCode])].", "Klas: -."},
        {"Pagina [PAGE + 1]", "Pagina 4"},
        {"[ '[' ]haakjes[']']", "[haakjes]"},
        {"geen haakjes ] hier", "geen haakjes ] hier"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ReportText(QString::fromUtf8(text)).Expand(scope_), QString::fromUtf8(expected))
            << text;
    }
    // Mentions looks only inside brackets and ignores case, so the bare word TOTALPAGES outside
    // brackets does not count.
    EXPECT_TRUE(ReportText(QStringLiteral("[PAGE] van [totalpages]"))
                    .Mentions(QStringLiteral("TOTALPAGES")));
    EXPECT_FALSE(ReportText(QStringLiteral("TOTALPAGES")).Mentions(QStringLiteral("TOTALPAGES")));
}

TEST_F(ReportExpressionTest, AnUnclosedBracketIsRefused) {
    // The text is checked when it is constructed, so the throw comes from the constructor rather
    // than from Expand; position 8 is the opening bracket itself.
    try {
        ReportText text(QStringLiteral("Pagina [PAGE"));
        FAIL() << "accepted";
    } catch (const ReportError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Fout in tekst \"Pagina [PAGE\": de \"[\" op "
                                                  "positie 8 wordt niet gesloten."));
    }
}

TEST(ReportValueTest, TruthAndNumbersOfTexts) {
    for (const char* falseText : {"", "0", "false", "False", "0,0"}) {
        EXPECT_FALSE(ReportValue::Text(QString::fromUtf8(falseText)).ToBoolean()) << falseText;
    }
    for (const char* trueText : {"1", "ja", "True", "-2"}) {
        EXPECT_TRUE(ReportValue::Text(QString::fromUtf8(trueText)).ToBoolean()) << trueText;
    }
    EXPECT_EQ(ReportValue::Text(QStringLiteral(" 7,5 ")).ToNumber(), 7.5);
    EXPECT_EQ(ReportValue::Text(QStringLiteral("-.5")).ToNumber(), -0.5);
    // ToNumber accepts a single ',' or '.', surrounding spaces and a leading minus. Two
    // separators, thousands grouping, letters, empty text and exponents give no number.
    for (const char* notNumber : {"7,,5", "7.5.1", "1.000,5", "abc", "", "1e3"}) {
        EXPECT_FALSE(ReportValue::Text(QString::fromUtf8(notNumber)).ToNumber()) << notNumber;
    }
}

}  // namespace
}  // namespace gradesheet

// Evaluation of parsed report expressions and the built-in functions.

#include <algorithm>
#include <cmath>
#include <optional>

#include "gradesheet/report/reportnode.h"

namespace gradesheet {

using Node = ReportExpression::Node;

namespace {

// Walks a parsed expression tree recursively against a scope, and keeps the source text only to
// show where an error occurred.
class Evaluator {
public:
    Evaluator(const QString& expression, const ReportScope& scope)
        : expression_(expression), scope_(scope) {}

    // Every error goes through here, so it carries the failing node's position in the source text.
    [[noreturn]] void Fail(const Node& node, const QString& what) const {
        FailReportExpression(expression_, node.position, what);
    }

    ReportValue Eval(const Node& node) const {
        switch (node.type) {
            case Node::Type::Literal: return node.value;
            case Node::Type::Name: return Name(node);
            case Node::Type::Call: return Call(node);
            case Node::Type::Unary: return Unary(node);
            case Node::Type::Binary: return Binary(node);
        }
        return {};
    }

private:
    double Number(const Node& node, const ReportValue& value) const {
        const std::optional<double> number = value.ToNumber();
        // A value that does not read as a number is an error, for example "abc" - 1.
        if (!number) Fail(node, QStringLiteral("\"%1\" is geen getal").arg(value.ToText()));
        return *number;
    }

    ReportValue Name(const Node& node) const {
        std::optional<ReportValue> value;
        // Scope errors, such as an unknown dataset or field, are thrown again with this node's
        // position.
        try {
            value = scope_.Resolve(node.name);
        } catch (const ReportError& error) {
            Fail(node, error.Message());
        }
        // A name the scope gives no value for is also an error.
        if (!value) Fail(node, QStringLiteral("onbekende naam \"%1\"").arg(node.name));
        return *value;
    }

    ReportValue Unary(const Node& node) const {
        const ReportValue operand = Eval(*node.children[0]);
        // Any unary operator other than NOT is treated as negation.
        if (node.name == QLatin1String("NOT")) return ReportValue::Boolean(!operand.ToBoolean());
        return ReportValue::Number(-Number(*node.children[0], operand));
    }

    // Compares numerically when both sides read as numbers, so '10' > '9' holds; otherwise the
    // texts are compared with case taken into account.
    static int Compare(const ReportValue& left, const ReportValue& right) {
        const std::optional<double> a = left.ToNumber();
        const std::optional<double> b = right.ToNumber();
        if (a && b) return *a < *b ? -1 : (*a > *b ? 1 : 0);
        const int order = left.ToText().compare(right.ToText());
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }

    ReportValue Binary(const Node& node) const {
        const QString& op = node.name;
        const ReportValue left = Eval(*node.children[0]);
        // AND and OR short-circuit: once the left side decides, the right side is not evaluated
        // and so cannot fail.
        if (op == QLatin1String("AND") && !left.ToBoolean()) return ReportValue::Boolean(false);
        if (op == QLatin1String("OR") && left.ToBoolean()) return ReportValue::Boolean(true);
        const ReportValue right = Eval(*node.children[1]);
        if (op == QLatin1String("AND") || op == QLatin1String("OR")) {
            return ReportValue::Boolean(right.ToBoolean());
        }
        if (op == QLatin1String("+")) {
            // Two texts concatenate; a number and a text that reads as a
            // number add; a number and any other text concatenate.
            const bool anyNumber = left.GetKind() != ReportValue::Kind::Text ||
                                   right.GetKind() != ReportValue::Kind::Text;
            // Two texts stay text even when they look numeric: '1' + '2' gives '12', while 1 + '2'
            // gives 3 and 1 + 'a' concatenates.
            if (anyNumber) {
                const std::optional<double> a = left.ToNumber();
                // The right side is converted only when the left side reads as a number.
                const std::optional<double> b = a ? right.ToNumber() : std::nullopt;
                if (a && b) return ReportValue::Number(*a + *b);
            }
            return ReportValue::Text(left.ToText() + right.ToText());
        }
        // Any operator of at most two characters containing <, > or = is a comparison.
        if (op.size() <= 2 && (op.contains(QLatin1Char('<')) || op.contains(QLatin1Char('>')) ||
                               op.contains(QLatin1Char('=')))) {
            const int order = Compare(left, right);
            bool result = false;
            if (op == QLatin1String("=")) result = order == 0;
            if (op == QLatin1String("<>")) result = order != 0;
            if (op == QLatin1String("<")) result = order < 0;
            if (op == QLatin1String(">")) result = order > 0;
            if (op == QLatin1String("<=")) result = order <= 0;
            if (op == QLatin1String(">=")) result = order >= 0;
            return ReportValue::Boolean(result);
        }
        // Whatever operator is left needs both sides to be numbers.
        const double a = Number(*node.children[0], left);
        const double b = Number(*node.children[1], right);
        if (op == QLatin1String("-")) return ReportValue::Number(a - b);
        if (op == QLatin1String("*")) return ReportValue::Number(a * b);
        // A zero divisor is an error rather than an infinite result.
        if (b == 0) Fail(node, QStringLiteral("deling door nul"));
        return ReportValue::Number(a / b);
    }

    // Checks the argument count before any argument is evaluated.
    void Count(const Node& node, std::size_t count) const {
        if (node.children.size() != count) {
            Fail(node, QStringLiteral("%1 verwacht %2 argument(en), niet %3")
                           .arg(node.name)
                           .arg(count)
                           .arg(node.children.size()));
        }
    }

    ReportValue Argument(const Node& node, std::size_t index) const {
        return Eval(*node.children[index]);
    }

    double NumberArgument(const Node& node, std::size_t index) const {
        return Number(*node.children[index], Argument(node, index));
    }

    ReportValue Call(const Node& node) const {
        const QString& name = node.name;
        if (name == QLatin1String("IF")) {
            Count(node, 3);
            // IF evaluates only the branch it picks, so the other branch may hold something that
            // would fail.
            return Argument(node, 0).ToBoolean() ? Argument(node, 1) : Argument(node, 2);
        }
        if (name == QLatin1String("FORMATFLOAT")) {
            Count(node, 2);
            return ReportValue::Text(
                FormatReportFloat(Argument(node, 0).ToText(), NumberArgument(node, 1)));
        }
        if (name == QLatin1String("COPY")) {
            Count(node, 3);
            const QString text = Argument(node, 0).ToText();
            // COPY counts from 1: COPY('abcdef', 2, 3) gives 'bcd'. A start below 1 counts as 1,
            // and a negative count as 0.
            const auto start = static_cast<qsizetype>(std::max(1.0, NumberArgument(node, 1)));
            const auto count = static_cast<qsizetype>(std::max(0.0, NumberArgument(node, 2)));
            return ReportValue::Text(text.mid(start - 1, count));
        }
        if (name == QLatin1String("LENGTH")) {
            Count(node, 1);
            return ReportValue::Number(static_cast<double>(Argument(node, 0).ToText().size()));
        }
        if (name == QLatin1String("UPPERCASE")) {
            Count(node, 1);
            return ReportValue::Text(Argument(node, 0).ToText().toUpper());
        }
        if (name == QLatin1String("LOWERCASE")) {
            Count(node, 1);
            return ReportValue::Text(Argument(node, 0).ToText().toLower());
        }
        if (name == QLatin1String("TRIM")) {
            Count(node, 1);
            return ReportValue::Text(Argument(node, 0).ToText().trimmed());
        }
        if (name == QLatin1String("ROUND")) {
            Count(node, 1);
            // std::round rounds halves away from zero: ROUND(2.5) is 3 and ROUND(-2.5) is -3.
            return ReportValue::Number(std::round(NumberArgument(node, 0)));
        }
        const ReportFunction* function = scope_.FindFunction(name);
        if (function == nullptr) Fail(node, QStringLiteral("onbekende functie \"%1\"").arg(name));
        // All arguments are evaluated, left to right, before the host function is called; unlike
        // IF, none can be skipped.
        std::vector<ReportValue> arguments;
        for (std::size_t i = 0; i < node.children.size(); ++i)
            arguments.push_back(Argument(node, i));
        // Failures in the host function, whether a ReportError or any std::exception, are reported
        // with the call's position.
        try {
            return (*function)(arguments);
        } catch (const ReportError& error) {
            Fail(node, error.Message());
        } catch (const std::exception& error) {
            Fail(node, QString::fromStdString(error.what()));
        }
    }

    const QString& expression_;
    const ReportScope& scope_;
};

}  // namespace

ReportValue EvaluateReportNode(const QString& expression, const Node& node,
                               const ReportScope& scope) {
    // A new evaluator is made for each call, and it holds references to the expression and the
    // scope only while the call runs.
    return Evaluator(expression, scope).Eval(node);
}

}  // namespace gradesheet

#pragma once

// The expressions of a report template: in the bracketed parts of a text
// ("[Main.Naam]"), in visibility conditions and in variable values.
//
//   literals      12, 7.5, 'text' ('' inside a text is one quote)
//   references    [Dataset.Field], [Variable], and the same names bare
//                 inside an expression: Main.Naam, HideKlas, PAGE
//   operators     + (numbers add, otherwise texts concatenate), - * /,
//                 = <> < > <= >= (numbers when both sides read as numbers,
//                 else texts), and or not, parentheses
//   functions     IF(c, a, b), FormatFloat(format, x), Copy(s, start, count),
//                 Length(s), UpperCase(s), LowerCase(s), Trim(s),
//                 Round(x), and the functions the caller adds
//
// Names and functions are compared without regard to case.

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "gradesheet/report/reporttemplate.h"

namespace gradesheet {

/// A value in an expression: a text, a number or a truth value.
class ReportValue {
public:
    enum class Kind { Text, Number, Boolean };

    ReportValue() = default;
    static ReportValue Text(QString text);
    static ReportValue Number(double number);
    static ReportValue Boolean(bool value);

    Kind GetKind() const { return kind_; }
    /// The value as it prints: numbers without trailing zeros and with the
    /// user's decimal separator, truth values as "True"/"False".
    QString ToText() const;
    /// The value as a number: a number as is, a truth value as 1 or 0, a
    /// text when it reads as a number ("7,5" and "7.5" both give 7.5).
    std::optional<double> ToNumber() const;
    /// The value as a truth value: false for false, 0, "", "0" and "False".
    bool ToBoolean() const;

    bool operator==(const ReportValue&) const = default;

private:
    Kind kind_ = Kind::Text;
    QString text_;
    double number_ = 0;
    bool boolean_ = false;
};

/// A function the caller adds to the expressions; throws ReportError (or
/// any std::exception) to refuse its arguments.
using ReportFunction = std::function<ReportValue(const std::vector<ReportValue>&)>;

/// Where an expression finds its names and the caller's functions.
class ReportScope {
public:
    virtual ~ReportScope() = default;
    /// The value of a name ("Main.Naam", "HideKlas", "PAGE"); nothing when
    /// the name is unknown. May throw ReportError.
    virtual std::optional<ReportValue> Resolve(const QString& name) const = 0;
    /// The caller's function of this name, or nullptr. The built-in
    /// functions are looked for first.
    virtual const ReportFunction* FindFunction(const QString& name) const = 0;
};

/// A parsed expression, evaluated any number of times against a scope.
class ReportExpression {
public:
    /// Parses `text`. Throws ReportError ("Fout in expressie "...": ... op
    /// positie N") on a syntax error.
    explicit ReportExpression(const QString& text);
    ~ReportExpression();
    ReportExpression(ReportExpression&&) noexcept;
    ReportExpression& operator=(ReportExpression&&) noexcept;

    /// Evaluates the expression. Throws ReportError naming the expression
    /// and the position of what failed (unknown name or function, wrong
    /// number of arguments, a text where a number is needed, division by 0).
    ReportValue Evaluate(const ReportScope& scope) const;
    const QString& Text() const { return text_; }

    struct Node;

private:
    QString text_;
    std::unique_ptr<Node> root_;
};

/// A text with bracketed expressions ("Pagina [PAGE] van [TOTALPAGES]"),
/// parsed once. Brackets inside an expression nest ("[IF([HideKlas] = 1,
/// '', [Main.KlasCode])]"); a text without a closing bracket is refused.
class ReportText {
public:
    /// Throws ReportError on an unclosed bracket or a bad expression.
    explicit ReportText(const QString& text);
    /// The literal parts with every expression replaced by its value.
    QString Expand(const ReportScope& scope) const;
    /// Whether an expression of the text names `name` (TOTALPAGES).
    bool Mentions(const QString& name) const;

private:
    struct Part {
        QString literal;
        std::optional<ReportExpression> expression;
    };
    std::vector<Part> parts_;
};

/// FormatFloat as the templates use it: "##0", "#0.0", "#0.00", "0.##".
/// After the point, each "0" is a decimal always written and each "#" one
/// written only when not a trailing zero (rounded half away from zero);
/// before it, at least as many digits as zeros. The user's decimal
/// separator.
QString FormatReportFloat(const QString& format, double value);

}  // namespace gradesheet

#pragma once

// The parsed form of a report expression, shared by the parser and the
// evaluator; nothing outside the report engine uses it.

#include <QString>
#include <memory>
#include <vector>

#include "gradesheet/report/reportexpression.h"

namespace gradesheet {

struct ReportExpression::Node {
    enum class Type { Literal, Name, Call, Unary, Binary };
    Type type = Type::Literal;
    /// 1-based, in the expression's text.
    int position = 0;
    ReportValue value;
    /// The name, the function's name or the operator (words upper-cased).
    QString name;
    std::vector<std::unique_ptr<Node>> children;
};

/// Throws the ReportError of a fault at `position` (1-based) in `expression`.
[[noreturn]] void FailReportExpression(const QString& expression, int position,
                                       const QString& what);

/// Evaluates a parsed expression; `expression` is its text for the errors.
ReportValue EvaluateReportNode(const QString& expression, const ReportExpression::Node& node,
                               const ReportScope& scope);

}  // namespace gradesheet

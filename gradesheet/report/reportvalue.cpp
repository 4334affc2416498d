/*
 * Holds an expression value as text, number or boolean and converts between the kinds for the
 * report engine. Numbers are written with the program's decimal separator, and text counts as a
 * number only when it is a plain decimal. FormatReportFloat writes a number by a pattern of '0',
 * '#' and '.', rounding the written decimal digits through RoundDigits.
 */
#include <QRegularExpression>
#include <cmath>
#include <utility>

#include "gradesheet/report/reportexpression.h"
#include "model/util/decimalseparator.h"

namespace gradesheet {

ReportValue ReportValue::Text(QString text) {
    ReportValue value;
    value.kind_ = Kind::Text;
    value.text_ = std::move(text);
    return value;
}

ReportValue ReportValue::Number(double number) {
    ReportValue value;
    value.kind_ = Kind::Number;
    value.number_ = number;
    return value;
}

ReportValue ReportValue::Boolean(bool boolean) {
    ReportValue value;
    value.kind_ = Kind::Boolean;
    value.boolean_ = boolean;
    return value;
}

QString ReportValue::ToText() const {
    switch (kind_) {
        case Kind::Text: return text_;
        case Kind::Boolean: return boolean_ ? QStringLiteral("True") : QStringLiteral("False");
        case Kind::Number: break;
    }
    if (!std::isfinite(number_)) return QString::number(number_);
    // Ten fixed decimals, then trailing zeros and a bare point are cut off: 2.5 gives
    // "2.5000000000", then "2.5"; -1e-12 ends as "-0", which the next check turns into "0".
    QString text = QString::number(number_, 'f', 10);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    text.replace(QLatin1Char('.'), QLatin1Char(model::DecimalSeparator()));
    return text;
}

std::optional<double> ReportValue::ToNumber() const {
    switch (kind_) {
        case Kind::Number: return number_;
        case Kind::Boolean: return boolean_ ? 1.0 : 0.0;
        case Kind::Text: break;
    }
    // Allows an optional sign and digits with at most one '.' or ',' as decimal mark, with spaces
    // around them: "1,5" and " .5 " pass, "1e3" and "1.234,5" do not.
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)\\s*$"));
    if (!number.match(text_).hasMatch()) return std::nullopt;
    QString plain = text_.trimmed();
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double result = plain.toDouble(&ok);
    if (!ok) return std::nullopt;
    return result;
}

bool ReportValue::ToBoolean() const {
    switch (kind_) {
        case Kind::Boolean: return boolean_;
        case Kind::Number: return number_ != 0;
        case Kind::Text: break;
    }
    // Empty text and "false" in any case are false; numeric text is false only when it is zero (as
    // "0,0" is), and any other text is true.
    if (text_.isEmpty() || text_.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        return false;
    }
    const std::optional<double> number = ToNumber();
    return !number || *number != 0;
}

namespace {

/// Rounds the decimal digits of `digits` (no sign, with a '.') to
/// `decimals` places, half away from zero, on the written digits.
QString RoundDigits(const QString& digits, int decimals) {
    const int point = digits.indexOf(QLatin1Char('.'));
    QString whole = digits.left(point);
    QString fraction = digits.mid(point + 1);
    // Looks at the digit just after the kept ones: "2.345" to 2 places sees '5', keeps "234" and
    // carries to "235", giving "2.35".
    const bool up = fraction.size() > decimals && fraction[decimals] >= QLatin1Char('5');
    QString kept = whole + fraction.left(decimals);
    if (up) {
        // Trailing nines become zeros. A carry past the first digit puts a '1' in front of kept,
        // and whole grows too so its size still marks where the point goes: "9.96" to 1 place
        // gives "10.0".
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[i] == QLatin1Char('9')) kept[i--] = QLatin1Char('0');
        if (i < 0) {
            kept.prepend(QLatin1Char('1'));
            whole.prepend(QLatin1Char('1'));
        } else {
            kept[i] = QChar(kept[i].unicode() + 1);
        }
    }
    const int wholeSize = static_cast<int>(whole.size());
    return decimals == 0 ? kept : kept.left(wholeSize) + QLatin1Char('.') + kept.mid(wholeSize);
}

}  // namespace

QString FormatReportFloat(const QString& format, double value) {
    QString pattern = format;
    // Commas are dropped, not applied. Zeros before the point give the least number of whole
    // digits, zeros after it the decimals always written, and '#' after it the decimals written
    // only when not zero. "#,##0.00#" gives 1, 2 and 1.
    pattern.remove(QLatin1Char(','));
    const int point = pattern.indexOf(QLatin1Char('.'));
    const QString integerPart = point < 0 ? pattern : pattern.left(point);
    const QString fractionPart = point < 0 ? QString() : pattern.mid(point + 1);
    const int minDigits = static_cast<int>(integerPart.count(QLatin1Char('0')));
    const int required = static_cast<int>(fractionPart.count(QLatin1Char('0')));
    const int optional = static_cast<int>(fractionPart.count(QLatin1Char('#')));
    const int decimals = required + optional;

    if (!std::isfinite(value)) return QString::number(value);
    // For -1234.5 with that pattern, rounding to 3 places gives "1234.500". The fraction then
    // loses zeros past the required two, leaving "1234" and "50".
    QString digits = RoundDigits(QString::number(std::fabs(value), 'f', 12), decimals);
    QString whole = digits.section(QLatin1Char('.'), 0, 0);
    QString fraction = decimals > 0 ? digits.section(QLatin1Char('.'), 1) : QString();
    while (fraction.size() > required && fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    whole.remove(QRegularExpression(QStringLiteral("^0+")));
    while (whole.size() < minDigits) whole.prepend(QLatin1Char('0'));

    // No minus sign is written when every written digit is zero: -0.001 under "0.00" gives zeros
    // without a sign.
    const bool zero = !(whole + fraction).contains(QRegularExpression(QStringLiteral("[1-9]")));
    QString text = whole;
    if (!fraction.isEmpty()) text += QLatin1Char(model::DecimalSeparator()) + fraction;
    if (value < 0 && !zero) text.prepend(QLatin1Char('-'));
    return text;
}

}  // namespace gradesheet

/*
 * Shows and reads the spin box's text through the model's fixed-point conversion instead of Qt's
 * locale. Bare strips the prefix, the suffix and blanks before any reading. ReadNumber drops one
 * trailing separator and asks the model to parse what remains. textFromValue, valueFromText and
 * validate all rest on these two helpers, so what validate accepts is what valueFromText reads
 * back. fixup does nothing, so Qt never rewrites the typed text.
 */
#include "gradesheet/base/decimalspinbox.h"

#include <QString>
#include <QValidator>
#include <optional>
#include <string>

#include "model/util/decimalseparator.h"
#include "opf/fixed.h"

namespace gradesheet {

namespace {

/// The text without the spin box's prefix and suffix, blanks around it
/// removed.
QString Bare(const QDoubleSpinBox& spin, QString text) {
    // Each affix is removed only when it is actually there, so a text whose suffix the user
    // deleted still reads.
    if (!spin.prefix().isEmpty() && text.startsWith(spin.prefix()))
        text.remove(0, spin.prefix().size());
    if (!spin.suffix().isEmpty() && text.endsWith(spin.suffix())) text.chop(spin.suffix().size());
    return text.trimmed();
}

/// The number of a bare text; a separator at its end counts as none ("7,"
/// is 7).
std::optional<opf::Fixed> ReadNumber(QString text) {
    // The size check keeps a lone separator whole, so "," goes to the model unchanged.
    if (text.size() > 1 && (text.endsWith(u',') || text.endsWith(u'.'))) text.chop(1);
    return model::TryUserTextToFixed(text.toStdString());
}

}  // namespace

TDecimalSpinBox::TDecimalSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {}

QString TDecimalSpinBox::textFromValue(double value) const {
    // If the fixed-point conversion throws, QString::number writes the value with a point,
    // whatever the user's separator is.
    try {
        return QString::fromStdString(
            model::FixedToUserTextPadded(opf::Fixed::FromDouble(value), decimals()));
    } catch (...) {
        // Beyond the fixed-point range (never within a field's bounds).
        return QString::number(value, 'f', decimals());
    }
}

double TDecimalSpinBox::valueFromText(const QString& text) const {
    const std::optional<opf::Fixed> number = ReadNumber(Bare(*this, text));
    return number ? number->ToDouble() : minimum();
}

QValidator::State TDecimalSpinBox::validate(QString& input, int&) const {
    const QString text = Bare(*this, input);
    int at = 0;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) {
        // A minus is refused outright when no negative value is allowed; a plus always passes this
        // check.
        if (text[at] == u'-' && minimum() >= 0) return QValidator::Invalid;
        ++at;
    }
    int digits = 0;
    int decimalsTyped = 0;
    bool separator = false;
    for (; at < text.size(); ++at) {
        const QChar c = text[at];
        // Only ASCII digits count. Digits of other scripts make the text Invalid, as do a second
        // separator and any other character, a group separator included.
        if (c.isDigit() && c.unicode() < 128) {
            ++digits;
            if (separator) ++decimalsTyped;
        } else if ((c == u',' || c == u'.') && !separator) {
            separator = true;
        } else {
            return QValidator::Invalid;
        }
    }
    // Example with decimals() at 2: "7,125" has three decimals typed and is Invalid, while "7,"
    // has none typed.
    if (decimalsTyped > decimals()) return QValidator::Invalid;
    // An empty text, a lone sign or a lone separator may still become a number.
    if (digits == 0) return QValidator::Intermediate;
    const std::optional<opf::Fixed> number = ReadNumber(text);
    if (!number) return QValidator::Intermediate;
    const double value = number->ToDouble();
    return value >= minimum() && value <= maximum() ? QValidator::Acceptable
                                                    : QValidator::Intermediate;
}

void TDecimalSpinBox::fixup(QString&) const {}

}  // namespace gradesheet

#include "moc_decimalspinbox.cpp"

#pragma once

// A decimal spin box that shows its value with the user's decimal separator
// (model::DecimalSeparator, as every mark on the grade sheet) whatever Qt's
// locale, and takes a typed number with a comma or a point alike.

#include <QDoubleSpinBox>

namespace gradesheet {

class TDecimalSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit TDecimalSpinBox(QWidget* parent = nullptr);

    /// The value with exactly decimals() decimals (at most four) and the
    /// user's separator, no group separator: 20 is "20,00" under a comma.
    QString textFromValue(double value) const override;
    /// A typed number (see model::TryUserTextToFixed: "7,5" and "7.5" alike);
    /// a separator at the end counts as none; the minimum for a text that is
    /// no number.
    double valueFromText(const QString& text) const override;
    /// Acceptable: a number within the range with at most decimals()
    /// decimals (a separator at its end counts as none). Intermediate: what
    /// may still become one (empty, a sign, a number out of range). Invalid:
    /// anything else.
    QValidator::State validate(QString& input, int& pos) const override;
    /// Leaves the text as typed: Qt's own would drop its locale's group
    /// separator, which may be the point that a teacher typed as a decimal
    /// separator. A text that stays no number in range is then replaced by
    /// the field's value (Qt's rule).
    void fixup(QString& input) const override;
};

}  // namespace gradesheet

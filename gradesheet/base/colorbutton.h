#pragma once

// A button showing a colour; a click opens the colour chooser. Colours are
// the settings' colour numbers: $00BBGGRR (red in the lowest byte).

#include <QColor>
#include <QPushButton>

namespace gradesheet {

/// The QColor of a colour number (its lowest three bytes).
QColor ColorFromNumber(int color);
/// The colour number of a QColor.
int NumberFromColor(const QColor& color);

class TColorButton : public QPushButton {
    Q_OBJECT
public:
    explicit TColorButton(QWidget* parent = nullptr);

    int ButtonColor() const { return color_; }
    /// Shows a colour; emits no signal.
    void SetButtonColor(int color);

signals:
    /// The user chose another colour.
    void ColorChanged();

private:
    void ChooseColor();
    void Paint();

    int color_ = 0;
};

}  // namespace gradesheet

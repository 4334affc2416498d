/*
 * A Qt push button that shows a colour number as a black-framed 32×16 swatch icon and opens
 * QColorDialog on click. ColorFromNumber and NumberFromColor convert between colour numbers, which
 * keep red in the lowest byte, and QColor.
 */
#include "gradesheet/base/colorbutton.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace gradesheet {

QColor ColorFromNumber(int color) {
    // 0x0000FF gives pure red; 0xFF0000 gives pure blue; the top byte is ignored.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

int NumberFromColor(const QColor& color) {
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

TColorButton::TColorButton(QWidget* parent) : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, &TColorButton::ChooseColor);
    Paint();
}

void TColorButton::SetButtonColor(int color) {
    color_ = color;
    Paint();
}

void TColorButton::Paint() {
    QPixmap swatch(32, 16);
    swatch.fill(ColorFromNumber(color_));
    QPainter painter(&swatch);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, swatch.width() - 1, swatch.height() - 1);
    painter.end();
    setIcon(QIcon(swatch));
    setIconSize(swatch.size());
}

void TColorButton::ChooseColor() {
    const QColor chosen =
        QColorDialog::getColor(ColorFromNumber(color_), this, QStringLiteral("Kies een kleur"));
    // A cancelled dialog returns an invalid colour; that case and an unchanged colour emit
    // nothing.
    if (!chosen.isValid() || NumberFromColor(chosen) == color_) return;
    SetButtonColor(NumberFromColor(chosen));
    emit ColorChanged();
}

}  // namespace gradesheet

#include "moc_colorbutton.cpp"

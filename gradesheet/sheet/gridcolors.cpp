/*
 * Converts between the stored colour values and Qt colours, taking system colours from the
 * palette.
 */
#include "gradesheet/sheet/gridcolors.h"

namespace gradesheet {

QColor ToQColor(TColor color, const QPalette& palette) {
    if (color == clBtnFace) return palette.color(QPalette::Button);
    // clWindow, kGeenKleur and every negative value all map to the palette's base colour.
    if (color == clWindow || color == kGeenKleur || color < 0) return palette.color(QPalette::Base);
    // The low byte is red: 0x0000FF gives red 255, and 0xFF0000 gives blue 255.
    const auto bgr = static_cast<std::uint32_t>(color);
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

TColor FromQColor(const QColor& color) {
    return static_cast<TColor>(static_cast<std::uint32_t>(color.red()) |
                               (static_cast<std::uint32_t>(color.green()) << 8) |
                               (static_cast<std::uint32_t>(color.blue()) << 16));
}

}  // namespace gradesheet

#pragma once

// The one place where the grade book's colour values become Qt colours.

#include <QColor>
#include <QPalette>

#include "gradesheet/sheet/gridrules.h"

namespace gradesheet {

/// A stored colour ($00BBGGRR) as a QColor: the low byte is red, the next
/// green, the next blue. The system colours come from the palette (clWindow
/// its base, clBtnFace its button colour); -1 shows as clWindow.
QColor ToQColor(TColor color, const QPalette& palette);
/// A QColor as a stored value ($00BBGGRR).
TColor FromQColor(const QColor& color);

}  // namespace gradesheet

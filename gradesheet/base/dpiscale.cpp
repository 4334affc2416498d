/*
 * Converts pixel sizes from the designed resolution to the screen's. ScreenPixelsPerInch reads a
 * test override, else the primary screen, else 96. ScaleFromDesign and ScaleControl use it with
 * MulDiv, and ScaleControl walks a widget tree recursively. The override is one global value
 * shared by SetScreenPixelsPerInchOverride and ScopedScreenDpi.
 */
#include "gradesheet/base/dpiscale.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <cstdint>

#include "model/settings/config.h"

namespace gradesheet {

namespace {

// 0 means no override is set.
int g_screenDpiOverride = 0;

int DesignDpiSetting() {
    const model::TEnvironment* env = model::GetEnvironment();
    return env ? env->DesignDPI() : 0;
}

void ScaleWidget(QWidget& control, int screenDpi, int designDpi) {
    QRect g = control.geometry();
    const int width = MulDiv(g.width(), screenDpi, designDpi);
    const int height = MulDiv(g.height(), screenDpi, designDpi);
    // A top-level window keeps its position; only children placed inside their parent move with
    // the scale.
    if (control.parentWidget()) {
        g.moveLeft(MulDiv(g.left(), screenDpi, designDpi));
        g.moveTop(MulDiv(g.top(), screenDpi, designDpi));
    }
    g.setSize(QSize(width, height));
    control.setGeometry(g);
    for (QObject* child : control.children()) {
        // Children that are windows of their own are left out of the walk.
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow()) {
            ScaleWidget(*w, screenDpi, designDpi);
        }
    }
}

}  // namespace

int MulDiv(int n, int numerator, int denominator) {
    if (denominator == 0) return n;
    // The product is taken in 64 bits, so large sizes cannot overflow before the division.
    const std::int64_t product = std::int64_t{n} * numerator;
    const std::int64_t half = (denominator > 0 ? denominator : -denominator) / 2;
    // Rounding works on magnitudes. MulDiv(5, 3, 2) is (15 + 1) / 2 = 8, MulDiv(-5, 3, 2) is -8,
    // and MulDiv(100, 144, 96) is 150.
    const bool negative = (product < 0) != (denominator < 0);
    const std::int64_t magnitude = ((product < 0 ? -product : product) + half) /
                                   (denominator > 0 ? denominator : -denominator);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

int ScreenPixelsPerInch() {
    if (g_screenDpiOverride > 0) return g_screenDpiOverride;
    // primaryScreen needs a GUI application; under a bare core application the answer is 96.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            return qRound(screen->logicalDotsPerInchX());
        }
    }
    return 96;
}

void SetScreenPixelsPerInchOverride(int dpi) { g_screenDpiOverride = dpi > 0 ? dpi : 0; }

int ScaleFromDesign(int size, int designDpi) {
    if (designDpi <= 0) return size;
    const int screen = ScreenPixelsPerInch();
    if (screen == designDpi) return size;
    return MulDiv(size, screen, designDpi);
}

int DesignScaleX(int size) { return ScaleFromDesign(size, DesignDpiSetting()); }
int DesignScaleY(int size) { return ScaleFromDesign(size, DesignDpiSetting()); }

void ScaleControl(QWidget& control, int designDpi) {
    const int screen = ScreenPixelsPerInch();
    if (designDpi <= 0 || designDpi == screen) return;
    ScaleWidget(control, screen, designDpi);
}

void ScaleAllForms(int designDpi) {
    for (QWidget* w : QApplication::topLevelWidgets()) ScaleControl(*w, designDpi);
}

ScopedScreenDpi::ScopedScreenDpi(int dpi) : previous_(g_screenDpiOverride) {
    SetScreenPixelsPerInchOverride(dpi);
}

// Restores the raw previous value, including an earlier override.
ScopedScreenDpi::~ScopedScreenDpi() { g_screenDpiOverride = previous_; }

}  // namespace gradesheet

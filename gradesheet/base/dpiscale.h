#pragma once

// Scaling of window layouts designed at one screen resolution (the setting
// DesignDPI) to the resolution of the screen in use.

class QWidget;

namespace gradesheet {

/// n * numerator / denominator, rounded to the nearest whole number (halves
/// away from zero); n when denominator is 0.
int MulDiv(int n, int numerator, int denominator);

/// The screen's logical pixels per inch: the override when one is set, else
/// the primary screen's, else 96.
int ScreenPixelsPerInch();
/// Replaces the screen's resolution (tests); 0 restores the real one.
void SetScreenPixelsPerInchOverride(int dpi);

/// The design size scaled from DesignDPI to the screen; unchanged when the
/// setting is 0 (or there are no settings) or equals the screen's resolution.
int DesignScaleX(int size);
int DesignScaleY(int size);
/// The same rule with an explicit design resolution.
int ScaleFromDesign(int size, int designDpi);

/// Scales control from designDpi to the screen: nothing when they are equal;
/// otherwise its left and top (when it has a parent widget), its width and
/// height, and then every child widget in turn.
void ScaleControl(QWidget& control, int designDpi);
/// ScaleControl on every open top-level window.
void ScaleAllForms(int designDpi);

/// Installs a screen resolution for the lifetime of the guard (tests).
class ScopedScreenDpi {
public:
    explicit ScopedScreenDpi(int dpi);
    ~ScopedScreenDpi();
    ScopedScreenDpi(const ScopedScreenDpi&) = delete;
    ScopedScreenDpi& operator=(const ScopedScreenDpi&) = delete;

private:
    int previous_;
};

}  // namespace gradesheet

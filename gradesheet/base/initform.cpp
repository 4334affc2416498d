/*
 * Prepares each window before it is shown and offers the geometry helpers that keep it on screen.
 * InitForm installs the Return rule, styles the tool buttons and scales the window from DesignDPI.
 * It then applies the stored position and size, which replace the scaled ones, and hands the
 * window to a PlacementKeeper. FitIntoArea, ScreenAreaFor and FrameMarginsFor clamp frames into
 * the screens' work areas with the window frame counted. For tests, the scoped guards replace
 * screen areas and frame margins by swapping function-local statics and restore them when
 * destroyed.
 */
#include "gradesheet/base/initform.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPoint>
#include <QScreen>
#include <QToolButton>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

#include "gradesheet/base/dialogbuttons.h"
#include "gradesheet/base/dpiscale.h"
#include "gradesheet/base/placementkeeper.h"
#include "model/scorelon.h"
#include "model/settings/config.h"

namespace gradesheet {

namespace {

// An empty list means the real screens are asked.
std::vector<QRect>& ScreenAreasOverride() {
    static std::vector<QRect> areas;
    return areas;
}

ScopedFrameMargins::Source& FrameMarginsSource() {
    static ScopedFrameMargins::Source source;
    return source;
}

/// The frame last seen around a window, the guess for a window not framed yet.
QMargins& LastFrameMargins() {
    // Updated by KnownFrameMargins each time a frame is learned, and cleared by the frame-margin
    // guards.
    static QMargins margins;
    return margins;
}

/// The frame as the platform tells it; empty while the window is not framed.
std::optional<QMargins> PlatformFrameMargins(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    // No native window yet, or null margins, means the frame is not known yet.
    if (!handle || !handle->handle() || handle->frameMargins().isNull()) return std::nullopt;
    return handle->frameMargins();
}

/// The least start of a stretch of length within [lo, lo + room): start moved
/// in; lo when it does not fit.
int MoveInside(int start, int length, int lo, int room) {
    // Example: start 900, length 300, lo 0 and room 1000 give clamp(900, 0, 700) = 700.
    if (length >= room) return lo;
    return std::clamp(start, lo, lo + room - length);
}

void SetUpToolButtons(QWidget& window, bool mainForm) {
    const auto buttons = window.findChildren<QToolButton*>();
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        QToolButton* b = *it;
        // Every tool button gets the flat look and, when it has no tooltip, its text as the
        // tooltip; outside the main window, buttons are forced to show only their icon.
        b->setAutoRaise(true);
        if (b->toolTip().isEmpty()) b->setToolTip(b->text());
        if (!mainForm) b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
}

}  // namespace

TFormNames DefaultFormNames(const QWidget& window) {
    const std::string name = window.objectName().toStdString();
    // The object name gives both names: "MainForm" yields section "TMainForm" and key prefix
    // "MainForm". A nameless window cannot be kept, so it throws.
    if (name.empty()) throw std::logic_error("InitForm: the window has no object name");
    return {"T" + name, name};
}

// A window whose minimum and maximum sizes are equal counts as not sizeable and keeps only its
// position.
bool IsSizeable(const QWidget& window) { return window.minimumSize() != window.maximumSize(); }

std::string FormStateFileName() { return model::TEnvironment::ConfigFileName(false); }

void InitForm(QWidget& window, const std::string& caption) {
    InitForm(window, DefaultFormNames(window), caption);
}

void InitForm(QWidget& window, const TFormNames& names, const std::string& caption) {
    InstallReturnPressesDefault();
    SetUpToolButtons(window, names.className == "TMainForm");

    const model::TEnvironment* env = model::GetEnvironment();
    // Scaling comes first, so the stored position and size applied below replace the scaled values
    // as they are.
    if (env && env->DesignDPI() >= 1) ScaleControl(window, env->DesignDPI());

    const bool sizeable = IsSizeable(window);
    std::optional<QPoint> stored;
    // Without settings (no settings object) nothing is restored or kept.
    if (env) {
        const TFormPlacement p = LoadFormPlacement(FormStateFileName(), names, sizeable);
        if (p.HasPosition()) {
            // A stored left edge without a stored top keeps the current top.
            stored = QPoint(*p.left, p.top.value_or(window.pos().y()));
            // An explicit move also keeps a dialog from being centred when
            // shown; where the frame goes is the keeper's work.
            window.move(*stored);
        }
        if (sizeable && (p.width || p.height)) {
            // A missing width or height keeps the current one.
            window.resize(p.width.value_or(window.width()), p.height.value_or(window.height()));
        }
    }
    // The keeper gets the stored point, or none when no left edge was stored.
    new PlacementKeeper(window, names, sizeable, stored);

    if (!caption.empty()) SetFormCaption(window, caption);
}

QRect FitIntoArea(const QRect& frame, const QRect& area, const QSize& minimum) {
    if (area.isEmpty()) return frame;
    // The size is cut to the area, then grown back to the minimum, so the minimum wins, and a
    // window larger than the area is put at the area's left or top edge. Example: a frame at x
    // 1800 with width 400, in an area at x 0 with width 1920, moves to x 1520.
    const QSize size = frame.size().boundedTo(area.size()).expandedTo(minimum);
    return {MoveInside(frame.x(), size.width(), area.x(), area.width()),
            MoveInside(frame.y(), size.height(), area.y(), area.height()), size.width(),
            size.height()};
}

QRect FitClientIntoArea(const QRect& client, const QMargins& margins, const QRect& area,
                        const QSize& minimum) {
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    // The frame size is added to a valid client minimum; an invalid minimum stays invalid and
    // limits nothing.
    return FitIntoArea(client.marginsAdded(margins), area,
                       minimum.isValid() ? minimum + frame : QSize())
        .marginsRemoved(margins);
}

std::vector<QRect> AvailableScreenAreas() {
    if (!ScreenAreasOverride().empty()) return ScreenAreasOverride();
    std::vector<QRect> areas;
    // The primary screen comes first in the list.
    if (QGuiApplication::primaryScreen())
        areas.push_back(QGuiApplication::primaryScreen()->availableGeometry());
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            areas.push_back(screen->availableGeometry());
    return areas;
}

void SetAvailableScreenAreasOverride(std::vector<QRect> areas) {
    ScreenAreasOverride() = std::move(areas);
}

QRect ScreenAreaFor(const QRect& frame, const std::vector<QRect>& areas) {
    if (areas.empty()) return {};
    // The area holding the frame's centre wins outright. Otherwise the area with the most overlap
    // wins, computed in 64 bits. With no overlap at all, max_element returns the first area, which
    // is the primary screen for AvailableScreenAreas.
    for (const QRect& area : areas)
        if (area.contains(frame.center())) return area;
    const auto overlap = [&frame](const QRect& area) {
        const QRect common = area.intersected(frame);
        return common.isEmpty() ? 0LL : 1LL * common.width() * common.height();
    };
    return *std::max_element(areas.begin(), areas.end(), [&](const QRect& a, const QRect& b) {
        return overlap(a) < overlap(b);
    });
}

bool HasWindowFrame(const QWidget& window) {
    // Child widgets, frameless windows, popups, tooltips, splash screens and the desktop have no
    // frame.
    if (!window.isWindow() || (window.windowFlags() & Qt::FramelessWindowHint)) return false;
    switch (window.windowType()) {
        case Qt::Popup:
        case Qt::ToolTip:
        case Qt::SplashScreen:
        case Qt::Desktop: return false;
        default: return true;
    }
}

std::optional<QMargins> KnownFrameMargins(const QWidget& window) {
    if (!HasWindowFrame(window)) return std::nullopt;
    // A test source replaces the platform. A null result counts as unknown and is not remembered.
    std::optional<QMargins> known =
        FrameMarginsSource() ? FrameMarginsSource()(window) : PlatformFrameMargins(window);
    if (!known || known->isNull()) return std::nullopt;
    LastFrameMargins() = *known;
    return known;
}

QMargins FrameMarginsFor(const QWidget& window) {
    // Falls back in order: this window's known frame, then that of another visible top-level
    // window, then the last frame seen (empty before any).
    if (!HasWindowFrame(window)) return {};
    if (const std::optional<QMargins> known = KnownFrameMargins(window)) return *known;
    // The window manager frames the program's windows alike.
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != &window && other->isVisible())
            if (const std::optional<QMargins> known = KnownFrameMargins(*other)) return *known;
    return LastFrameMargins();
}

ScopedFrameMargins::ScopedFrameMargins(Source source) : previous_(FrameMarginsSource()) {
    FrameMarginsSource() = std::move(source);
    // The last seen frame is cleared on entry and on exit, so a guess never carries beyond a
    // guard's lifetime.
    LastFrameMargins() = {};
}

ScopedFrameMargins::ScopedFrameMargins(const QMargins& margins)
    : ScopedFrameMargins([margins](const QWidget&) { return std::optional<QMargins>(margins); }) {}

ScopedFrameMargins::~ScopedFrameMargins() {
    FrameMarginsSource() = std::move(previous_);
    LastFrameMargins() = {};
}

ScopedScreenAreas::ScopedScreenAreas(std::vector<QRect> areas) : previous_(ScreenAreasOverride()) {
    SetAvailableScreenAreasOverride(std::move(areas));
}

ScopedScreenAreas::~ScopedScreenAreas() { SetAvailableScreenAreasOverride(std::move(previous_)); }

std::string FormCaption(const std::string& bookName, const std::string& text) {
    // Example: FormCaption("3A", "Punten") is "[3A] : Punten".
    return "[" + bookName + "] : " + text;
}

void SetFormCaption(QWidget& window, const std::string& text) {
    if (text.empty()) return;
    const model::TScorelon* book = model::GetScorelon();
    // Without an open book the part between the brackets stays empty; an empty text leaves the
    // title as it is.
    window.setWindowTitle(QString::fromStdString(FormCaption(book ? book->Name() : "", text)));
}

}  // namespace gradesheet

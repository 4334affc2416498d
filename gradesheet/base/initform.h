#pragma once

// The set-up every window runs first: flat tool buttons, scaling for the
// design resolution, and its placement restored from and kept in the
// settings file "scorelon.ini".

#include <QMargins>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gradesheet/base/formstate.h"

class QWidget;

namespace gradesheet {

/// The names a window is kept under by default: its object name as the
/// component name and "T" + object name as the class name. Throws
/// std::logic_error when the window has no object name.
TFormNames DefaultFormNames(const QWidget& window);

/// True when the user can resize the window (its minimum and maximum size
/// differ); fixed-size dialogs keep only their position.
bool IsSizeable(const QWidget& window);

/// The settings file placements are kept in (that of the settings).
std::string FormStateFileName();

/// Runs the set-up of a window; call it in the window's constructor as soon
/// as its controls exist, before anything else changes its placement.
/// 1. Tool buttons get flat drawing; outside "TMainForm" they show only their
///    icon. 2. With DesignDPI at least 1 the window is scaled. 3. The stored
///    placement is restored (position, and size for a sizeable window); a
///    window without one keeps its designed placement. The stored position
///    is the frame's top-left edge (title bar and borders included). 4. Each
///    time the window is shown its frame is put there (else it stays where
///    it is), moved (and a sizeable window shrunk) so that the whole frame
///    lies inside the available area of its screen; a window shown before
///    its frame was known is placed again once it is, also one left where it
///    was whose frame then turns out to lie partly outside. 5. When the
///    window is hidden or destroyed the frame's top-left edge is written
///    back, taken from a position whose frame was known and kept inside the
///    available area (PlacementKeeper); the next show goes back there.
///    6. A non-empty caption goes through SetFormCaption.
///    Installs the Return rule of dialogs (InstallReturnPressesDefault).
void InitForm(QWidget& window, const std::string& caption = {});
void InitForm(QWidget& window, const TFormNames& names, const std::string& caption = {});

/// A window's outer rectangle moved inside area: first made no larger than
/// the area (never below minimum), then moved the least distance that puts it
/// inside; what is still larger than the area keeps the area's top-left edge
/// in view, so the title bar can be reached.
QRect FitIntoArea(const QRect& frame, const QRect& area, const QSize& minimum = {});
/// The same for a window's client area `client` inside a frame of `margins`
/// (title bar and borders): the client area placed (and sized, never below
/// `minimum`) so that the whole frame lies inside area as FitIntoArea puts it.
QRect FitClientIntoArea(const QRect& client, const QMargins& margins, const QRect& area,
                        const QSize& minimum = {});

/// The available areas of the screens (the desktop without task bars and
/// docks): the override when one is set, else those of Qt's screens.
std::vector<QRect> AvailableScreenAreas();
/// Replaces the screens' available areas (tests); an empty list restores the
/// real ones.
void SetAvailableScreenAreasOverride(std::vector<QRect> areas);

/// The area a window's outer rectangle belongs to: that of the screen under
/// its centre, else the one it overlaps most, else the first; an empty
/// rectangle when there are no screens.
QRect ScreenAreaFor(const QRect& frame, const std::vector<QRect>& areas);

/// True when the window manager draws a frame (title bar and borders) around
/// window: a top-level window that is no popup, tool tip or splash screen and
/// not frameless.
bool HasWindowFrame(const QWidget& window);
/// The frame the window manager draws around window (title bar and borders)
/// when it is known: the platform tells it once the window has been framed.
/// Empty before that, and always for a window without a frame.
std::optional<QMargins> KnownFrameMargins(const QWidget& window);
/// The frame window has or will get: its own when known, else that of
/// another visible framed window, else the last one seen; none for a window
/// without a frame.
QMargins FrameMarginsFor(const QWidget& window);

/// Replaces what the platform tells of windows' frames (tests): `source`
/// answers KnownFrameMargins for a window (nothing: not framed yet) for the
/// lifetime of the guard; the last frame seen is forgotten.
class ScopedFrameMargins {
public:
    using Source = std::function<std::optional<QMargins>(const QWidget&)>;
    explicit ScopedFrameMargins(Source source);
    /// Every framed window has a frame of `margins`.
    explicit ScopedFrameMargins(const QMargins& margins);
    ~ScopedFrameMargins();
    ScopedFrameMargins(const ScopedFrameMargins&) = delete;
    ScopedFrameMargins& operator=(const ScopedFrameMargins&) = delete;

private:
    Source previous_;
};

/// Installs screen areas for the lifetime of the guard (tests).
class ScopedScreenAreas {
public:
    explicit ScopedScreenAreas(std::vector<QRect> areas);
    ~ScopedScreenAreas();
    ScopedScreenAreas(const ScopedScreenAreas&) = delete;
    ScopedScreenAreas& operator=(const ScopedScreenAreas&) = delete;

private:
    std::vector<QRect> previous_;
};

/// "[" + bookName + "] : " + text.
std::string FormCaption(const std::string& bookName, const std::string& text);
/// Sets the window's title from the open grade book's name (empty name when
/// none is open) and text; an empty text leaves the title as it is.
void SetFormCaption(QWidget& window, const std::string& text);

}  // namespace gradesheet

#pragma once

// What InitForm installs on a window to keep its placement in the settings
// file. The stored position always means the frame's top-left edge (title bar
// and borders included): the window is put there each time it is shown, and
// the edge is written back when it is hidden, taken only from a position
// whose frame was known.

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <optional>

#include "gradesheet/base/formstate.h"

class QEvent;
class QWidget;

namespace gradesheet {

/// The client area window takes when its frame of margins has its top-left
/// edge at edge, moved (and a sizeable window shrunk, never below its
/// minimum) so that the whole frame lies inside the available area of its
/// screen.
QRect ClientAreaForFrameAt(const QWidget& window, const QPoint& edge, const QMargins& margins);

/// Keeps the placement of one window (it is the window's child and watches
/// its events).
/// - Shown: the frame goes to the stored edge (or, without one or when the
///   program has moved the window itself since InitForm, stays where the
///   window is and is only fitted on screen, so that Qt may still centre a
///   dialog), by setting the client area for the frame that is known or
///   guessed (FrameMarginsFor). Qt is never asked to place a frame: whether
///   it takes a position as the frame's or the client area's depends on what
///   happened to the window before it was mapped.
/// - Once the window is exposed and its own frame known, the frame is put
///   at that edge again with the real frame, wherever the window stands,
///   unless the program has moved the window itself meanwhile. A window
///   left where Qt or the window manager put it is moved then only when its
///   frame lies partly outside the available area (a title bar above the
///   desktop), so that the whole frame is inside.
/// - Hidden: the frame's edge is written; that of the last position with a
///   known frame, the edge asked for while the frame was not known yet, and
///   only for a window never framed the edge from a guessed frame, moved
///   inside the available area as the next show would. Nothing is read from
///   the frame while the window is hidden (the window manager may have taken
///   it away already). The next show goes back there.
class PlacementKeeper : public QObject {
public:
    /// stored: the frame's top-left edge read from the settings file.
    PlacementKeeper(QWidget& window, TFormNames names, bool sizeable, std::optional<QPoint> stored);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Shown();
    void FrameMayBeKnown();
    void PlaceAgain();
    void Hidden();
    void SetClientArea(const QRect& client);
    void Store(const QPoint& edge) const;

    QWidget& window_;
    TFormNames names_;
    bool sizeable_;
    /// Where the frame's edge goes at the next show.
    std::optional<QPoint> target_;
    /// The edge the frame was sent to before its own frame was known: placed
    /// again once it is.
    std::optional<QPoint> pending_;
    /// The frame's edge as last known (while pending: as asked for), and the
    /// frame it was taken with.
    std::optional<QPoint> edge_;
    QMargins margins_;
    /// Shown where Qt or the window manager put it: its whole frame is moved
    /// inside the available area once known, at most once per showing.
    bool fitWhenFramed_ = false;
    bool shown_ = false;
    bool againQueued_ = false;
    bool placing_ = false;
};

}  // namespace gradesheet

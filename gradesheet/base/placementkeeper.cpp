#include "gradesheet/base/placementkeeper.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

#include "gradesheet/base/initform.h"
#include "model/settings/config.h"

namespace gradesheet {

namespace {

/// A maximised, full-screen or minimised window is placed by the desktop.
bool PlacedByDesktop(const QWidget& window) {
    return !window.isWindow() ||
           (window.windowState() &
            (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

/// The window is on the screen as the window manager put it.
bool Exposed(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle && handle->isExposed();
}

/// The frame's top-left edge of a client area inside a frame of margins.
QPoint FrameEdge(const QRect& client, const QMargins& margins) {
    return client.topLeft() - QPoint(margins.left(), margins.top());
}

}  // namespace

QRect ClientAreaForFrameAt(const QWidget& window, const QPoint& edge, const QMargins& margins) {
    const QRect client(edge + QPoint(margins.left(), margins.top()), window.size());
    const QRect area = ScreenAreaFor(client.marginsAdded(margins), AvailableScreenAreas());
    const QSize minimum = IsSizeable(window) ? window.minimumSize() : client.size();
    return FitClientIntoArea(client, margins, area, minimum);
}

PlacementKeeper::PlacementKeeper(QWidget& window, TFormNames names, bool sizeable,
                                 std::optional<QPoint> stored)
    : QObject(&window),
      window_(window),
      names_(std::move(names)),
      sizeable_(sizeable),
      target_(stored) {
    window.installEventFilter(this);
}

bool PlacementKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_) return false;
    switch (event->type()) {
        case QEvent::Show:
            // Sent before the window is mapped, after Qt has sized it. Not
            // when a minimised window comes back.
            if (!event->spontaneous()) Shown();
            break;
        case QEvent::Move:
            // The program moved the window itself (the window manager's
            // moves are spontaneous): that placement stands, and its frame
            // is looked at anew. A move of a hidden window arrives just
            // before it shows; InitForm's own is the stored edge.
            if (!event->spontaneous() && !placing_) {
                if (!shown_ && target_ && window_.pos() != *target_) target_.reset();
                pending_.reset();
                edge_.reset();
            }
            FrameMayBeKnown();
            break;
        case QEvent::Resize:
        case QEvent::WindowActivate:
        case QEvent::Paint:
        case QEvent::Close:  // still framed, unlike at Hide
            FrameMayBeKnown();
            break;
        case QEvent::Hide:
            if (!event->spontaneous()) Hidden();
            break;
        default: break;
    }
    return false;
}

void PlacementKeeper::Shown() {
    shown_ = true;
    pending_.reset();
    edge_.reset();
    if (PlacedByDesktop(window_)) return;
    fitWhenFramed_ = true;
    const QPoint edge = target_.value_or(window_.pos());
    const QMargins margins = FrameMarginsFor(window_);
    const QRect client = ClientAreaForFrameAt(window_, edge, margins);
    // Without a stored or explicit position the window stays where Qt and
    // the window manager put it (a dialog is centred after this), unless it
    // does not fit.
    const bool placed = target_ || window_.testAttribute(Qt::WA_Moved);
    if (!placed &&
        client == QRect(window_.pos() + QPoint(margins.left(), margins.top()), window_.size()))
        return;
    if (HasWindowFrame(window_)) pending_ = edge;
    edge_ = FrameEdge(client, margins);
    margins_ = margins;
    SetClientArea(client);
}

void PlacementKeeper::FrameMayBeKnown() {
    if (!shown_ || !window_.isVisible() || PlacedByDesktop(window_)) return;
    const std::optional<QMargins> margins = KnownFrameMargins(window_);
    if (!margins) return;
    // Before it is exposed the window manager may not have placed it yet.
    if (!pending_) {
        edge_ = FrameEdge(window_.geometry(), *margins);
        margins_ = *margins;
        // Where Qt or the window manager put a window of no placement of its
        // own, only its client area may be on the screen (a title bar above
        // the desktop's top): once its frame is known there, the whole frame
        // goes inside, as for a stored placement.
        if (!fitWhenFramed_ || !Exposed(window_)) return;
        fitWhenFramed_ = false;
        if (ClientAreaForFrameAt(window_, *edge_, *margins) == window_.geometry()) return;
        pending_ = edge_;
    }
    if (!Exposed(window_) || againQueued_) return;
    againQueued_ = true;
    // After this event (never inside a paint).
    QTimer::singleShot(0, this, [this] {
        againQueued_ = false;
        PlaceAgain();
    });
}

void PlacementKeeper::PlaceAgain() {
    if (!pending_ || !window_.isVisible() || PlacedByDesktop(window_)) return;
    const std::optional<QMargins> margins = KnownFrameMargins(window_);
    if (!margins) return;  // a later event looks again
    // Where the window stands does not matter: wherever Qt or the window
    // manager put it, the frame goes to the edge asked for.
    const QRect client = ClientAreaForFrameAt(window_, *pending_, *margins);
    pending_.reset();
    fitWhenFramed_ = false;
    edge_ = FrameEdge(client, *margins);
    margins_ = *margins;
    SetClientArea(client);
}

void PlacementKeeper::SetClientArea(const QRect& client) {
    if (window_.geometry() == client) return;
    // Always the client area's own rectangle: a point given to move() may be
    // taken as the frame's edge or as the client area's, depending on what Qt
    // knows of the frame and what happened to the window before it was mapped.
    placing_ = true;
    window_.setGeometry(client);
    placing_ = false;
}

void PlacementKeeper::Hidden() {
    if (!shown_) return;
    shown_ = false;
    if (!edge_) {
        margins_ = FrameMarginsFor(window_);
        edge_ = FrameEdge(window_.geometry(), margins_);
    }
    // Where the next show puts the frame: a frame that was not (yet) moved
    // inside the available area is stored inside it, so the file never holds
    // an edge above or left of the desktop.
    const QPoint edge = FrameEdge(ClientAreaForFrameAt(window_, *edge_, margins_), margins_);
    pending_.reset();
    edge_.reset();
    target_ = edge;
    Store(edge);
}

void PlacementKeeper::Store(const QPoint& edge) const {
    if (!model::GetEnvironment()) return;
    TFormPlacement p;
    p.left = edge.x();
    p.top = edge.y();
    if (sizeable_) {
        p.width = window_.width();
        p.height = window_.height();
    }
    StoreFormPlacement(model::TEnvironment::ConfigFileName(true), names_, p);
}

}  // namespace gradesheet

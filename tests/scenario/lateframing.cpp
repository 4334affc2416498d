/*
 * Holds back the first Expose event of each window whose top-level widget has the object name
 * `name`, then sends that window its own full-window exposure after `delay`. The filter watches
 * the whole application from construction to destruction. `waiting_` holds windows whose exposure
 * is still held back, and `framed_` holds windows that have been released and pass freely from
 * then on. A destroyed window is dropped from both sets.
 */
#include "lateframing.h"

#include <QApplication>
#include <QCoreApplication>
#include <QExposeEvent>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace scenario {

LateFraming::LateFraming(QString name, std::chrono::milliseconds delay)
    : name_(std::move(name)), delay_(delay) {
    // Installed on qApp rather than on one window, so windows created later are caught too.
    qApp->installEventFilter(this);
}

LateFraming::~LateFraming() { qApp->removeEventFilter(this); }

bool LateFraming::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Expose) return false;
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window || framed_.count(window)) return false;
    // Any further exposures during the delay are swallowed, so the late one is the first the
    // window sees.
    if (waiting_.count(window)) return true;
    bool named = false;
    for (const QWidget* widget : QApplication::topLevelWidgets())
        named = named || (widget->windowHandle() == window && widget->objectName() == name_);
    if (!named) return false;
    waiting_.insert(window);
    ++held_;
    connect(window, &QObject::destroyed, this, [this, window] {
        waiting_.erase(window);
        framed_.erase(window);
    });
    QTimer::singleShot(delay_, this, [this, target = QPointer<QWindow>(window)] {
        if (!target) return;
        waiting_.erase(target.data());
        framed_.insert(target.data());
        // A window hidden during the delay still counts as framed but gets no event.
        if (!target->isVisible()) return;
        QExposeEvent framed(QRegion(QRect(QPoint(0, 0), target->size())));
        QCoreApplication::sendEvent(target.data(), &framed);
    });
    return true;
}

}  // namespace scenario

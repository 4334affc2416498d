#pragma once

// A window manager that frames windows late, for the scenarios that look at
// a window before the window manager has exposed it.

#include <QEvent>
#include <QObject>
#include <QString>

#include <chrono>
#include <set>

namespace scenario {

/// A window manager that frames new windows late, as a real one may: from
/// its making until its end, the first exposure of each window whose widget
/// is named `name` reaches the window only `delay` after the platform gave
/// it. Until then the window is shown but Qt paints nothing into it, as on a
/// desktop where the frame is not there yet.
class LateFraming : public QObject {
public:
    LateFraming(QString name, std::chrono::milliseconds delay);
    ~LateFraming() override;
    LateFraming(const LateFraming&) = delete;
    LateFraming& operator=(const LateFraming&) = delete;

    /// How many windows were held back so far.
    int Held() const { return held_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString name_;
    std::chrono::milliseconds delay_;
    std::set<const QObject*> waiting_;
    std::set<const QObject*> framed_;
    int held_ = 0;
};

}  // namespace scenario

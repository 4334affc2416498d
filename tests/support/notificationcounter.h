#pragma once

// How often watched objects announced a change (or their end).

#include "opf/observer.h"

namespace testsupport {

/// Counts the notifications of one kind from every object it is attached to
/// (Object::AttachObserver). Detaches itself when it goes, as every observer.
class NotificationCounter : public opf::Observer {
public:
    explicit NotificationCounter(opf::NotifyOperation counted = opf::noChanged)
        : counted_(counted) {}

    void ObjectNotify(const opf::Notification& notification) override {
        if (notification.operation == counted_) ++count;
    }

    int count = 0;

private:
    opf::NotifyOperation counted_;
};

}  // namespace testsupport

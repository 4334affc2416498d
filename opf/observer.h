#pragma once

#include <vector>

namespace opf {

class Object;

/// What a notification tells.
enum class NotifyOperation {
    noChanged,        ///< the subject's data changed
    noFree,           ///< the subject is being destroyed; drop every pointer to it
    noAboutToAdd,     ///< items [first, last] are about to be inserted
    noAdded,          ///< items [first, last] were inserted
    noAboutToRemove,  ///< items [first, last] are about to be removed
    noRemoved,        ///< items [first, last] were removed
    noAboutToReset,   ///< the whole list is about to change
    noReset,          ///< the whole list changed; read it again
};
using enum NotifyOperation;

struct Notification {
    NotifyOperation operation = noChanged;
    Object* subject = nullptr;
    int first = -1;
    int last = -1;
};

/// Receives notifications of the objects it is attached to. An observer that
/// is destroyed detaches itself from every subject; a subject that is
/// destroyed sends `noFree` and forgets the observer.
class Observer {
public:
    /// An observer that does not track its subjects must detach itself from
    /// each of them before it dies (a list watching its own items does).
    explicit Observer(bool trackSubjects = true) : trackSubjects_(trackSubjects) {}
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;
    virtual ~Observer();

    /// Called for every notification of an attached subject. Must not throw
    /// for `noFree`.
    virtual void ObjectNotify(const Notification& notification) = 0;

    /// The subjects this observer is attached to (empty when not tracked).
    const std::vector<Object*>& Subjects() const { return subjects_; }

private:
    friend class Object;
    std::vector<Object*> subjects_;
    bool trackSubjects_;
};

}  // namespace opf

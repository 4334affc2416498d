#pragma once

// What the windows that list the grade book's groups share: the watch that
// keeps them from holding a freed group, and the list of groups as shown.

#include <functional>

#include "opf/object.h"
#include "opf/objectlist.h"
#include "opf/observer.h"

namespace model {
class TGroepList;
}

namespace gradesheet {

/// Watches the grade book's group list and whatever else a window holds (the
/// current group, its member list, ...). Fires `forget` with every watched
/// object that is being freed, and `groepenChanged` when groups were added
/// to, removed from or reset in the group list. Detaches itself from what it
/// still watches when destroyed.
class GroepenWatch : public opf::Observer {
public:
    GroepenWatch(std::function<void(const opf::Object*)> forget,
                 std::function<void()> groepenChanged);

    void ObjectNotify(const opf::Notification& notification) override;
    /// Watches `next` in place of `previous` (either may be null).
    void Swap(opf::Object* previous, opf::Object* next);

    /// The grade book's group list, when watched (not owned).
    opf::ObjectList* bookGroepen = nullptr;

private:
    std::function<void(const opf::Object*)> forget_;
    std::function<void()> groepenChanged_;
};

/// Fills `shown` (a list that owns nothing) with the groups of `bookGroepen`
/// that are not deleted, sorted by description without regard to case.
/// Nothing when `bookGroepen` is null.
void FillShownGroepen(model::TGroepList& shown, const opf::ObjectList* bookGroepen);

}  // namespace gradesheet

#pragma once

// The busy window as the presenters see it: a hook their window gives them,
// so that a presenter puts its website work under the busy window without
// including a widget header. Tests give a hook that records the messages, or
// none.

#include <functional>
#include <string>

#include "opf/visitor.h"

namespace gradesheet {

/// Runs `step` with the busy window showing `message`, and takes the busy
/// window away again before it answers, also when `step` throws (the
/// exception then passes on unchanged). A busy window already shown stays
/// as it is.
using BusyHook = std::function<void(const std::string& message, const std::function<void()>& step)>;

/// Runs `step` under `hook`, or plainly when the hook is empty; either way
/// as one save (opf::VisitorBatch): its writes read each list of the
/// website once.
inline void RunBusy(const BusyHook& hook, const std::string& message,
                    const std::function<void()>& step) {
    opf::VisitorBatch batch;
    if (hook) {
        hook(message, step);
    } else {
        step();
    }
}

}  // namespace gradesheet

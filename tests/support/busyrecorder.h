#pragma once

// A busy window for presenter tests: a hook that notes each message it is
// shown with, how much work was done while it was shown and, when asked,
// whether something happened under it that never may (a message shown, a
// question asked).

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

/// One time the busy window was shown: its message and how much the
/// recorder's count grew while its step ran.
struct BusyRun {
    std::string message;
    std::size_t work = 0;
    /// How much the forbidden count (see Forbid) grew while the step ran.
    std::size_t forbidden = 0;
};

class BusyRecorder {
public:
    using Step = std::function<void()>;
    using Hook = std::function<void(const std::string& message, const Step& step)>;

    /// `count` tells how much work the test sees done so far (the saves
    /// recorded, the requests a website got, ...).
    explicit BusyRecorder(std::function<std::size_t()> count) : count_(std::move(count)) {}

    /// `count` tells how much was done so far of what never runs under the
    /// busy window (the prompts shown, ...); each run notes how much it grew.
    void Forbid(std::function<std::size_t()> count) { forbidden_ = std::move(count); }

    /// The hook to give a presenter (a gradesheet::BusyHook); the recorder
    /// must outlive it. A step that throws is noted too, and the exception
    /// passes on.
    Hook AsHook() {
        return [this](const std::string& message, const Step& step) {
            const std::size_t before = count_();
            const std::size_t forbiddenBefore = Forbidden();
            const auto note = [&] {
                runs_.push_back({message, count_() - before, Forbidden() - forbiddenBefore});
            };
            try {
                step();
            } catch (...) {
                note();
                throw;
            }
            note();
        };
    }

    const std::vector<BusyRun>& Runs() const { return runs_; }
    /// The messages of the runs from the `first` on.
    std::vector<std::string> Messages(std::size_t first = 0) const {
        std::vector<std::string> messages;
        for (std::size_t i = first; i < runs_.size(); ++i) messages.push_back(runs_[i].message);
        return messages;
    }
    /// The work done inside the runs from the `first` on.
    std::size_t WorkInside(std::size_t first = 0) const {
        std::size_t work = 0;
        for (std::size_t i = first; i < runs_.size(); ++i) work += runs_[i].work;
        return work;
    }
    /// How much of the forbidden count grew inside the runs from the `first` on.
    std::size_t ForbiddenInside(std::size_t first = 0) const {
        std::size_t grown = 0;
        for (std::size_t i = first; i < runs_.size(); ++i) grown += runs_[i].forbidden;
        return grown;
    }
    void Clear() { runs_.clear(); }

private:
    std::size_t Forbidden() const { return forbidden_ ? forbidden_() : 0; }

    std::function<std::size_t()> count_;
    std::function<std::size_t()> forbidden_;
    std::vector<BusyRun> runs_;
};

}  // namespace testsupport

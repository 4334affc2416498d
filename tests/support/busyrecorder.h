#pragma once

// A busy window for presenter tests: a hook that notes each message it is
// shown with and how much work was done while it was shown.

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
};

class BusyRecorder {
public:
    using Step = std::function<void()>;
    using Hook = std::function<void(const std::string& message, const Step& step)>;

    /// `count` tells how much work the test sees done so far (the saves
    /// recorded, the requests a website got, ...).
    explicit BusyRecorder(std::function<std::size_t()> count) : count_(std::move(count)) {}

    /// The hook to give a presenter (a gradesheet::BusyHook); the recorder
    /// must outlive it. A step that throws is noted too, and the exception
    /// passes on.
    Hook AsHook() {
        return [this](const std::string& message, const Step& step) {
            const std::size_t before = count_();
            try {
                step();
            } catch (...) {
                runs_.push_back({message, count_() - before});
                throw;
            }
            runs_.push_back({message, count_() - before});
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
    void Clear() { runs_.clear(); }

private:
    std::function<std::size_t()> count_;
    std::vector<BusyRun> runs_;
};

}  // namespace testsupport

#pragma once

// Which visitor groups the code under test runs, seen through the
// process-wide visitor manager.

#include <functional>
#include <string>
#include <vector>

namespace opf {
class Object;
}

namespace testsupport {

/// What a group nobody registered does while a GroupRecorder lives.
enum class UnknownGroups {
    /// Gets a visitor that does nothing, so reads and saves succeed without
    /// a database.
    DoNothing,
    /// Stays unknown: running it throws opf::EUnknownVisitorGroup (after
    /// being recorded).
    Throw,
};

/// Records the name of every group run while it lives, through the manager's
/// OnExecute. Destruction puts the previous OnExecute back and unregisters
/// the groups it registered itself. Not copyable.
class GroupRecorder {
public:
    explicit GroupRecorder(UnknownGroups unknown = UnknownGroups::DoNothing);
    ~GroupRecorder();
    GroupRecorder(const GroupRecorder&) = delete;
    GroupRecorder& operator=(const GroupRecorder&) = delete;

    /// How often the group ran.
    int Count(const std::string& group) const;

    /// The groups run so far, in order; a test may clear it.
    std::vector<std::string> runs;

private:
    std::function<void(const std::string&, opf::Object&)> previous_;
    std::vector<std::string> added_;
};

}  // namespace testsupport

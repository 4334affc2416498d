/*
 * Installs an OnExecute hook on the process-wide visitor manager that appends each group name to
 * runs. In DoNothing mode, it also gives any unregistered group a no-op visitor and remembers it
 * in added_, so the destructor can restore the saved hook and unregister exactly those groups.
 */
#include "support/grouprecorder.h"

#include <algorithm>
#include <memory>

#include "opf/visitor.h"

namespace testsupport {

namespace {

struct Nothing : opf::Visitor {
    void Execute(opf::Object&) override {}
};

}  // namespace

GroupRecorder::GroupRecorder(UnknownGroups unknown) : previous_(opf::GVisitorManager().OnExecute) {
    opf::GVisitorManager().OnExecute = [this, unknown](const std::string& group, opf::Object&) {
        runs.push_back(group);
        // The name is recorded first, so a group that then throws in Throw mode still appears in
        // runs.
        if (unknown == UnknownGroups::DoNothing &&
            !opf::GVisitorManager().IsGroupRegistered(group)) {
            opf::GVisitorManager().RegisterVisitor<Nothing>(group);
            added_.push_back(group);
        }
    };
}

GroupRecorder::~GroupRecorder() {
    opf::GVisitorManager().OnExecute = previous_;
    for (const std::string& group : added_) opf::GVisitorManager().UnregisterGroup(group);
}

int GroupRecorder::Count(const std::string& group) const {
    return static_cast<int>(std::count(runs.begin(), runs.end(), group));
}

}  // namespace testsupport

#pragma once

// Visitors that stand in for the website's visitor groups and only note what
// they were given.

#include <string>
#include <vector>

#include "opf/object.h"
#include "opf/visitor.h"

namespace testsupport {

/// One object a save group visited: its class, OID and state at the time.
struct SavedObject {
    std::string className;
    std::string oid;
    opf::TPerObjectState state;
};

/// Records the dirty objects of the tree in `saved` (which must outlive it)
/// and makes them clean (deleted ones deleted), as a successful save would.
class RecordingVisitor : public opf::Visitor {
public:
    explicit RecordingVisitor(std::vector<SavedObject>& saved) : saved_(saved) {}
    bool AcceptVisitor(opf::Object& object) override { return object.SelfDirty(); }
    void Execute(opf::Object& object) override {
        saved_.push_back({object.ClassName(), object.OID(), object.ObjectState()});
        object.SetObjectState(object.ObjectState() == opf::posDelete ? opf::posDeleted
                                                                     : opf::posClean);
    }

private:
    std::vector<SavedObject>& saved_;
};

/// Records in `reads` (which must outlive it) the class of the object a read
/// group ran on: the list itself, not its items.
class ListReadRecorder : public opf::Visitor {
public:
    explicit ListReadRecorder(std::vector<std::string>& reads) : reads_(reads) {}
    bool AcceptVisitor(opf::Object&) override {
        if (done_) return false;
        done_ = true;
        return true;
    }
    void Execute(opf::Object& object) override { reads_.push_back(object.ClassName()); }

private:
    std::vector<std::string>& reads_;
    bool done_ = false;
};

}  // namespace testsupport

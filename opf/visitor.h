#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "opf/exceptions.h"

namespace opf {

class Object;
class Visitor;

/// What a visitor group runs with: the database connection and persistence
/// layer names given to the read or save (empty for the defaults).
struct VisitorContext {
    std::string databaseName;
    std::string persistenceLayerName;
};

/// Hooks around the run of one visitor group. The visitor manager creates one
/// controller per run (see Visitor::CreateController).
class VisitorController {
public:
    virtual ~VisitorController() = default;
    virtual void BeforeExecuteVisitorGroup(const VisitorContext&) {}
    virtual void BeforeExecuteVisitor(Visitor&) {}
    virtual void AfterExecuteVisitor(Visitor&) {}
    /// Group finished: every visitor ran without an exception.
    virtual void AfterExecuteVisitorGroup(const std::vector<Visitor*>&) {}
    /// Group failed: a visitor raised; called before the exception goes on.
    /// Must not throw.
    virtual void AfterExecuteError(const std::vector<Visitor*>&) noexcept {}
};

/// Visits objects of a tree. The walk calls AcceptVisitor for each object and
/// Execute for those accepted.
class Visitor {
public:
    virtual ~Visitor() = default;
    /// The name for logs (the class name of the visitor).
    virtual std::string VisitorName() const { return "Visitor"; }
    /// Whether to execute on this object. The default accepts everything.
    virtual bool AcceptVisitor(Object&) { return true; }
    virtual void Execute(Object& visited) = 0;
    /// The controller for a group whose first visitor is this one; nullptr
    /// for the default controller, which does nothing.
    virtual std::unique_ptr<VisitorController> CreateController() const { return nullptr; }
    /// Whether Execute leaves the shape of the tree as it is: it may change
    /// states, OIDs and values, but adds, removes and frees no object. When
    /// every visitor of a group says so, the group walks the tree once and
    /// each visitor goes over the objects of that walk in its order, which is
    /// the order its own walk would have. The default says no.
    virtual bool KeepsTreeShape() const { return false; }
    /// Whether AcceptVisitor accepts only objects that are SelfDirty and has
    /// no effect but its log line, and Execute makes no other object dirty.
    /// When every visitor of a group says so and keeps the tree's shape, the
    /// group goes over the tree's dirty objects only, in walk order, found
    /// from the dirty log (see DirtyObjects) instead of by a walk of every
    /// object. The default says no.
    virtual bool VisitsOnlyDirty() const { return false; }

    const VisitorContext& Context() const { return context_; }
    void SetContext(VisitorContext context) { context_ = std::move(context); }

private:
    VisitorContext context_;
};

using VisitorFactory = std::function<std::unique_ptr<Visitor>()>;

/// Raised when a group that nobody registered is run.
class EUnknownVisitorGroup : public Exception {
public:
    explicit EUnknownVisitorGroup(const std::string& group);
    const char* ClassName() const noexcept override { return "EUnknownVisitorGroup"; }
};

/// Named visitor groups, each an ordered list of visitor factories. Group
/// names are compared without regard to ASCII case.
class VisitorManager {
public:
    /// Appends a visitor to the group (the group is created on first use).
    void RegisterVisitor(const std::string& group, VisitorFactory factory);
    template <class V>
    void RegisterVisitor(const std::string& group) {
        RegisterVisitor(group, [] { return std::unique_ptr<Visitor>(new V()); });
    }
    void UnregisterGroup(const std::string& group);
    bool IsGroupRegistered(std::string_view group) const;
    /// Group names in the order they were first registered.
    const std::vector<std::string>& GroupNames() const { return order_; }
    std::size_t VisitorCount(std::string_view group) const;
    void Clear();

    /// Runs every visitor of the group, in order, over the object tree rooted
    /// at `visited` (one walk for the group when every visitor keeps the
    /// tree's shape, see Visitor::KeepsTreeShape). Throws EUnknownVisitorGroup for an unknown
    /// group; any exception of a visitor reaches the caller after the controller's
    /// AfterExecuteError. Re-entrant: a visitor may execute another group.
    void Execute(const std::string& group, Object& visited, const VisitorContext& context = {});

    /// Called before each group run (for tests and tracing).
    std::function<void(const std::string& group, Object& visited)> OnExecute;

private:
    std::unordered_map<std::string, std::vector<VisitorFactory>> groups_;
    std::vector<std::string> order_;
};

/// The process-wide visitor manager.
VisitorManager& GVisitorManager();

/// Brackets the visitor groups that make one save (the save groups of a
/// whole grade book, the writes of one window's action): what a persistence
/// layer keeps for the run of one group it keeps for the whole bracket (see
/// SetVisitorBatchHooks). Nests; main thread only.
class VisitorBatch {
public:
    VisitorBatch();
    ~VisitorBatch();
    VisitorBatch(const VisitorBatch&) = delete;
    VisitorBatch& operator=(const VisitorBatch&) = delete;
};

/// What a VisitorBatch calls as it opens and closes (nullptr: nothing). The
/// hooks must not throw.
using VisitorBatchHook = void (*)();
void SetVisitorBatchHooks(VisitorBatchHook open, VisitorBatchHook close);

}  // namespace opf

#include "opf/visitor.h"

#include <algorithm>
#include <cctype>

#include "opf/dirtywalk.h"
#include "opf/log.h"
#include "opf/object.h"

namespace opf {

namespace {
std::string Key(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

// Takes down the objects of a walk in the order the walk visits them.
class WalkRecorder : public Visitor {
public:
    explicit WalkRecorder(std::vector<Object*>& objects) : objects_(objects) {}
    void Execute(Object& visited) override { objects_.push_back(&visited); }

private:
    std::vector<Object*>& objects_;
};
}  // namespace

EUnknownVisitorGroup::EUnknownVisitorGroup(const std::string& group)
    : Exception("Attempt to execute visitors for an unknown visitor group \"" + group + "\"") {}

void VisitorManager::RegisterVisitor(const std::string& group, VisitorFactory factory) {
    auto key = Key(group);
    auto [it, inserted] = groups_.try_emplace(key);
    if (inserted) order_.push_back(group);
    it->second.push_back(std::move(factory));
}

void VisitorManager::UnregisterGroup(const std::string& group) {
    auto key = Key(group);
    if (groups_.erase(key) == 0) return;
    order_.erase(std::remove_if(order_.begin(), order_.end(),
                                [&](const std::string& g) { return Key(g) == key; }),
                 order_.end());
}

bool VisitorManager::IsGroupRegistered(std::string_view group) const {
    return groups_.count(Key(group)) > 0;
}

std::size_t VisitorManager::VisitorCount(std::string_view group) const {
    auto it = groups_.find(Key(group));
    return it == groups_.end() ? 0 : it->second.size();
}

void VisitorManager::Clear() {
    groups_.clear();
    order_.clear();
}

void VisitorManager::Execute(const std::string& group, Object& visited,
                             const VisitorContext& context) {
    if (OnExecute) OnExecute(group, visited);
    auto it = groups_.find(Key(group));
    if (it == groups_.end()) throw EUnknownVisitorGroup(group);

    // Copy the factories: a visitor may register or run groups meanwhile.
    const std::vector<VisitorFactory> factories = it->second;
    std::vector<std::unique_ptr<Visitor>> visitors;
    visitors.reserve(factories.size());
    for (const auto& f : factories) {
        visitors.push_back(f());
        visitors.back()->SetContext(context);
    }
    std::vector<Visitor*> raw;
    for (auto& v : visitors) raw.push_back(v.get());

    std::unique_ptr<VisitorController> controller;
    if (!visitors.empty()) controller = visitors.front()->CreateController();
    if (!controller) controller = std::make_unique<VisitorController>();

    // A save group has several visitors and the tree tens of thousands of
    // objects: when none of them changes the tree's shape, one walk serves
    // them all.
    const bool oneWalk = !raw.empty() && std::all_of(raw.begin(), raw.end(), [](Visitor* v) {
        return v->KeepsTreeShape();
    });
    // Visitors of new, changed and deleted objects only need those: found
    // from the dirty log, a save of one change does not walk the whole tree.
    // The accept log lists every object walked, so it keeps the walk.
    const bool onlyDirty =
        oneWalk && !IsLogging(lsAcceptVisitor) &&
        std::all_of(raw.begin(), raw.end(), [](Visitor* v) { return v->VisitsOnlyDirty(); });
    try {
        controller->BeforeExecuteVisitorGroup(context);
        std::vector<Object*> walked;
        const auto anyAccepts = [&](Object& object) {
            return std::any_of(raw.begin(), raw.end(),
                               [&](Visitor* v) { return v->AcceptVisitor(object); });
        };
        if (oneWalk && !(onlyDirty && FindDirtyInWalkOrder(visited, anyAccepts, walked))) {
            walked.clear();
            WalkRecorder recorder(walked);
            visited.Iterate(recorder);
        }
        for (Visitor* v : raw) {
            controller->BeforeExecuteVisitor(*v);
            if (oneWalk) {
                for (Object* object : walked)
                    if (v->AcceptVisitor(*object)) v->Execute(*object);
            } else {
                visited.Iterate(*v);
            }
            controller->AfterExecuteVisitor(*v);
        }
        controller->AfterExecuteVisitorGroup(raw);
    } catch (...) {
        controller->AfterExecuteError(raw);
        Log(lsError, "There was an error during the visitor group execution!");
        throw;
    }
}

VisitorManager& GVisitorManager() {
    static VisitorManager manager;
    return manager;
}

namespace {
VisitorBatchHook gBatchOpen = nullptr;
VisitorBatchHook gBatchClose = nullptr;
}  // namespace

void SetVisitorBatchHooks(VisitorBatchHook open, VisitorBatchHook close) {
    gBatchOpen = open;
    gBatchClose = close;
}

VisitorBatch::VisitorBatch() {
    if (gBatchOpen) gBatchOpen();
}

VisitorBatch::~VisitorBatch() {
    if (gBatchClose) gBatchClose();
}

}  // namespace opf

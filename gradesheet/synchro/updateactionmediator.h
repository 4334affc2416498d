#pragma once

// A plan of the synchronisation as a tree of steps for a Qt tree view: one
// node per step, the child steps under their composite step, each node with
// its switch image, after the run its result image, and the failure text.

#include <QAbstractItemModel>
#include <memory>
#include <unordered_map>
#include <vector>

#include "gradesheet/synchro/synchroimages.h"
#include "opf/observer.h"
#include "server/synchro/mdlsynchro.h"

namespace gradesheet {

/// The tree model of a list of steps. It observes every step shown: a change
/// of a step (switched, renamed, run) sends dataChanged for that step's node
/// alone. A step that is freed is dropped from its node (the node then shows
/// nothing). Structure changes (steps added) need Rebuild.
///
/// Children: a group-creation step shows its source steps; a group-update
/// step its source steps, then its pupil steps, then its report-column steps.
class TUpdateActionMediator : public QAbstractItemModel, private opf::Observer {
    Q_OBJECT
public:
    /// Shows the list (not owned; may be nullptr) at once.
    explicit TUpdateActionMediator(server::TSynchronizeActionList* list = nullptr,
                                   QObject* parent = nullptr);
    ~TUpdateActionMediator() override;

    server::TSynchronizeActionList* Subject() const { return list_; }
    /// Shows another list (a reset).
    void SetSubject(server::TSynchronizeActionList* list);
    /// Reads the steps again (a reset).
    void Rebuild();

    /// Whether the result images show; off until the run starts. Switching
    /// it sends dataChanged for every node.
    bool ShowStateImages() const { return showStates_; }
    void SetShowStateImages(bool show);

    /// The step of a node; nullptr for an invalid index or a freed step.
    server::TSynchronizeAction* ActionFromIndex(const QModelIndex& index) const;
    /// The node of a step; invalid when the step is not shown.
    QModelIndex IndexOf(const server::TSynchronizeAction* action) const;

    /// The node text: the description, with " Fout : " and the failure text
    /// when the step is switched on and ran with a failure.
    static QString NodeText(const server::TSynchronizeAction& action);
    /// StepOn or StepOff.
    static TSyncImage NodeImage(const server::TSynchronizeAction& action);
    /// None for a step switched off or not run, RunFailed for one that ran
    /// with a failure text, RunOk otherwise.
    static TSyncImage StateImage(const server::TSynchronizeAction& action);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    /// DisplayRole: NodeText; NodeImageRole, StateImageRole: the images as int
    /// (the state image None while ShowStateImages is off).
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Node {
        server::TSynchronizeAction* action = nullptr;
        Node* parent = nullptr;
        int row = 0;
        std::vector<std::unique_ptr<Node>> children;
    };

    void ObjectNotify(const opf::Notification& notification) override;
    void Clear();
    void AddSteps(Node& parent, const opf::ObjectList& steps);
    Node* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOfNode(const Node* node) const;

    server::TSynchronizeActionList* list_ = nullptr;
    Node root_;
    std::unordered_map<const opf::Object*, Node*> nodes_;
    bool showStates_ = false;
};

}  // namespace gradesheet

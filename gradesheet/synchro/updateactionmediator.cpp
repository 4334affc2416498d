/*
 * Presents a list of synchronisation steps to Qt as a one-column tree model and keeps it current
 * by observing each step. Rebuild walks the list recursively into Node objects. Each node owns its
 * children and records its parent and its row, while nodes_ maps each step to its node for
 * notifications and IndexOf. A model index carries its Node pointer as the internal pointer, so
 * index, parent and data reach the node without searching. A change to a step reaches the view as
 * dataChanged; a freed step empties its node but leaves the tree's shape alone until the next
 * Rebuild.
 */
#include "gradesheet/synchro/updateactionmediator.h"

#include "server/synchro/synchrogroepen.h"
#include "server/synchro/synchroleerlingacties.h"

namespace gradesheet {

TUpdateActionMediator::TUpdateActionMediator(server::TSynchronizeActionList* list, QObject* parent)
    : QAbstractItemModel(parent) {
    // SetSubject resets, so the first build runs through the same path as every later one.
    SetSubject(list);
}

// Clear detaches from each step that is still mapped, so no step goes on notifying a destroyed
// model.
TUpdateActionMediator::~TUpdateActionMediator() { Clear(); }

void TUpdateActionMediator::SetSubject(server::TSynchronizeActionList* list) {
    list_ = list;
    Rebuild();
}

void TUpdateActionMediator::Clear() {
    // Freed steps were already erased from nodes_ in ObjectNotify, so only live steps are
    // detached.
    for (auto& [object, node] : nodes_) {
        if (node->action) node->action->DetachObserver(*this);
    }
    // nodes_ holds raw pointers into root_'s tree, so it is emptied together with that tree.
    nodes_.clear();
    root_.children.clear();
}

void TUpdateActionMediator::Rebuild() {
    // Clear runs inside the reset bracket, so views never hold indexes to deleted nodes.
    beginResetModel();
    Clear();
    if (list_) AddSteps(root_, *list_);
    endResetModel();
}

void TUpdateActionMediator::AddSteps(Node& parent, const opf::ObjectList& steps) {
    // Objects that are not TSynchronizeAction are skipped without taking a row, so row stays the
    // position among the nodes actually shown.
    for (opf::Object* object : steps) {
        auto* action = dynamic_cast<server::TSynchronizeAction*>(object);
        if (!action) continue;
        auto node = std::make_unique<Node>();
        node->action = action;
        node->parent = &parent;
        // The row is the child count before push_back: the third child added gets row 2.
        node->row = static_cast<int>(parent.children.size());
        Node& added = *node;
        parent.children.push_back(std::move(node));
        nodes_[action] = &added;
        action->AttachObserver(*this);
        // The update step's three lists are appended one after another under the same node, so
        // their rows number on without restarting.
        if (auto* groep = dynamic_cast<server::TAddGroepAction*>(action)) {
            AddSteps(added, groep->Bronnen());
        } else if (auto* update = dynamic_cast<server::TUpdateGroepAction*>(action)) {
            AddSteps(added, update->BronActies());
            AddSteps(added, update->LeerlingActies());
            AddSteps(added, update->ToetsActies());
        }
    }
}

void TUpdateActionMediator::ObjectNotify(const opf::Notification& notification) {
    const auto found = nodes_.find(notification.subject);
    if (found == nodes_.end()) return;
    Node* node = found->second;
    // The node stays in its parent's children, so later rows keep their numbers; with action
    // nullptr, data returns nothing for it.
    if (notification.operation == opf::noFree) {
        node->action = nullptr;
        nodes_.erase(found);
        return;
    }
    // Only changes are forwarded; other operations leave the tree alone, and added steps need
    // Rebuild.
    if (notification.operation != opf::noChanged) return;
    const QModelIndex index = IndexOfNode(node);
    emit dataChanged(index, index);
}

void TUpdateActionMediator::SetShowStateImages(bool show) {
    if (show == showStates_) return;
    showStates_ = show;
    // Every node of every level: a dataChanged range covers one parent only.
    std::vector<const Node*> parents{&root_};
    while (!parents.empty()) {
        const Node* parent = parents.back();
        parents.pop_back();
        if (parent->children.empty()) continue;
        emit dataChanged(IndexOfNode(parent->children.front().get()),
                         IndexOfNode(parent->children.back().get()), {StateImageRole});
        for (const auto& child : parent->children) parents.push_back(child.get());
    }
}

server::TSynchronizeAction* TUpdateActionMediator::ActionFromIndex(const QModelIndex& index) const {
    const Node* node = NodeOf(index);
    return node ? node->action : nullptr;
}

QModelIndex TUpdateActionMediator::IndexOf(const server::TSynchronizeAction* action) const {
    const auto found = nodes_.find(action);
    return found == nodes_.end() ? QModelIndex() : IndexOfNode(found->second);
}

QString TUpdateActionMediator::NodeText(const server::TSynchronizeAction& action) {
    std::string text = action.Description();
    // A failed run appends " Fout : " and the error text to the description, so a failed step
    // reads as "description Fout : error".
    if (StateImage(action) == TSyncImage::RunFailed) text += " Fout : " + action.ExecuteError();
    return QString::fromStdString(text);
}

TSyncImage TUpdateActionMediator::NodeImage(const server::TSynchronizeAction& action) {
    return action.Selected() ? TSyncImage::StepOn : TSyncImage::StepOff;
}

TSyncImage TUpdateActionMediator::StateImage(const server::TSynchronizeAction& action) {
    // A step that is switched off shows no result, even if it ran.
    if (!action.Selected() || !action.Executed()) return TSyncImage::None;
    return action.ExecuteError().empty() ? TSyncImage::RunOk : TSyncImage::RunFailed;
}

TUpdateActionMediator::Node* TUpdateActionMediator::NodeOf(const QModelIndex& index) const {
    // Indexes of another model are refused, because their internal pointer is not a Node.
    if (!index.isValid() || index.model() != this) return nullptr;
    return static_cast<Node*>(index.internalPointer());
}

QModelIndex TUpdateActionMediator::IndexOfNode(const Node* node) const {
    // The root maps to the invalid index, which Qt uses as the parent of the top level.
    if (!node || node == &root_) return {};
    // createIndex stores a non-const pointer; NodeOf casts it back to Node*.
    return createIndex(node->row, 0, const_cast<Node*>(node));
}

QModelIndex TUpdateActionMediator::index(int row, int column, const QModelIndex& parent) const {
    const Node* node = parent.isValid() ? NodeOf(parent) : &root_;
    if (!node || column != 0 || row < 0 || row >= static_cast<int>(node->children.size()))
        return {};
    return IndexOfNode(node->children[static_cast<std::size_t>(row)].get());
}

QModelIndex TUpdateActionMediator::parent(const QModelIndex& child) const {
    const Node* node = NodeOf(child);
    return node ? IndexOfNode(node->parent) : QModelIndex();
}

int TUpdateActionMediator::rowCount(const QModelIndex& parent) const {
    // Only column 0 has children, as Qt expects of tree models.
    if (parent.column() > 0) return 0;
    const Node* node = parent.isValid() ? NodeOf(parent) : &root_;
    return node ? static_cast<int>(node->children.size()) : 0;
}

int TUpdateActionMediator::columnCount(const QModelIndex&) const { return 1; }

QVariant TUpdateActionMediator::data(const QModelIndex& index, int role) const {
    const server::TSynchronizeAction* action = ActionFromIndex(index);
    if (!action) return {};
    switch (role) {
        case Qt::DisplayRole:
        // The tooltip repeats the display text, including any failure text.
        case Qt::ToolTipRole: return NodeText(*action);
        case NodeImageRole: return static_cast<int>(NodeImage(*action));
        case StateImageRole:
            // With the images hidden the state is still a valid None, so TSyncIconProxy draws the
            // two-slot icon with an empty result slot and the texts stay aligned.
            return static_cast<int>(showStates_ ? StateImage(*action) : TSyncImage::None);
        default: return {};
    }
}

Qt::ItemFlags TUpdateActionMediator::flags(const QModelIndex& index) const {
    // The invalid index, the space below the rows, is drop-enabled too; the nodes are also enabled
    // and selectable.
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
}

}  // namespace gradesheet

#include "moc_updateactionmediator.cpp"

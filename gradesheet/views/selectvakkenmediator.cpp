/*
 * Shows a list of group rows as a two-level QTreeWidget, with a child item for each row the group
 * returns from ChildRows. Each item is paired with an ItemMediator that observes the row's
 * RowObject and redraws the item's text, check state, mark role and colour when the row changes.
 * The tree owns the items, and items_ owns the mediators. ObjectToGui empties and refills both,
 * and runs only while the mediator is active. A double click goes to ToggleItem, which changes the
 * row's selection and then notifies the parent group so that its mark follows.
 */
#include "gradesheet/views/selectvakkenmediator.h"

#include <QBrush>
#include <QPalette>

namespace gradesheet {

// The checks run in order, so a selected row shows siSelected even if it is also partly selected
// or not selectable.
TSelectImage SelectImageOf(const TSelectRow& row) {
    if (row.Selected()) return siSelected;
    if (row.PartlySelected()) return siPartly;
    if (!row.Selectable()) return siNotSelectable;
    return siNotSelected;
}

/// One tree node and the row it shows; the node follows every change the
/// row notifies.
class TSelectVakkenMediator::ItemMediator : public opf::Observer {
public:
    ItemMediator(QTreeWidgetItem* node, TSelectRow* row) : node_(node), row_(row) {
        row_->RowObject().AttachObserver(*this);
        // User checking is switched off, so the check state changes only through the row and
        // ToggleItem.
        node_->setFlags(node_->flags() & ~Qt::ItemIsUserCheckable);
        Show();
    }
    ~ItemMediator() override {
        // After a noFree notification row_ is null and the freed object is not touched.
        if (row_) row_->RowObject().DetachObserver(*this);
    }
    QTreeWidgetItem* Node() const { return node_; }
    TSelectRow* Row() const { return row_; }

    void Show() {
        // Once the row is freed the node keeps the last text and mark it showed.
        if (!row_) return;
        const TSelectImage image = SelectImageOf(*row_);
        node_->setText(0, QString::fromStdString(row_->Description()));
        node_->setData(0, kSelectImageRole, static_cast<int>(image));
        node_->setCheckState(0, image == siSelected ? Qt::Checked
                                : image == siPartly ? Qt::PartiallyChecked
                                                    : Qt::Unchecked);
        // A row that cannot be selected is drawn in the default palette's disabled text colour; an
        // empty brush restores the normal colour for all others.
        node_->setForeground(0, image == siNotSelectable
                                    ? QBrush(QPalette().color(QPalette::Disabled, QPalette::Text))
                                    : QBrush());
    }

    void ObjectNotify(const opf::Notification& n) override {
        if (n.operation == opf::noFree) {
            row_ = nullptr;
        } else if (n.operation == opf::noChanged) {
            Show();
        }
    }

private:
    QTreeWidgetItem* node_;
    TSelectRow* row_;
};

std::unique_ptr<TSelectVakkenMediator> TSelectVakkenMediator::CreateCustom(opf::ObjectList* subject,
                                                                           QTreeWidget* view) {
    std::unique_ptr<TSelectVakkenMediator> m(new TSelectVakkenMediator());
    m->SetView(view);
    m->SetSubject(subject);
    return m;
}

TSelectVakkenMediator::~TSelectVakkenMediator() {
    // The double-click connection is cut first, so no toggle can reach a half-destroyed mediator.
    QObject::disconnect(doubleClick_);
    // Clearing here makes each ItemMediator detach from its row while this object is still whole.
    items_.clear();
}

void TSelectVakkenMediator::SetView(QTreeWidget* view) {
    // Setting the same tree again keeps its connection and items as they are.
    if (view == view_) return;
    QObject::disconnect(doubleClick_);
    // The old tree is emptied and its mediators dropped before view_ moves to the new tree.
    Clear();
    view_ = view;
    if (view_) {
        doubleClick_ = connect(view_, &QTreeWidget::itemDoubleClicked, this,
                               [this](QTreeWidgetItem* item, int) { ToggleItem(item); });
    }
    // An inactive mediator leaves the new tree empty until SetActive(true).
    if (active_) ObjectToGui();
}

void TSelectVakkenMediator::SetSubject(opf::ObjectList* subject) {
    subject_ = subject;
    if (active_) ObjectToGui();
}

void TSelectVakkenMediator::SetActive(bool active) {
    active_ = active;
    if (active_) ObjectToGui();
}

void TSelectVakkenMediator::Clear() {
    items_.clear();
    if (view_) view_->clear();
}

void TSelectVakkenMediator::ObjectToGui() {
    if (!view_) return;
    // Updates stay off during the refill, so the tree redraws once when they are switched on
    // again.
    view_->setUpdatesEnabled(false);
    Clear();
    if (subject_) {
        for (opf::Object* object : *subject_) {
            auto* group = dynamic_cast<TSelectRow*>(object);
            // Objects in the list that are not TSelectRow get no item.
            if (!group) continue;
            auto* top = new QTreeWidgetItem(view_);
            items_.push_back(std::make_unique<ItemMediator>(top, group));
            for (TSelectRow* subjectRow : group->ChildRows()) {
                auto* child = new QTreeWidgetItem(top);
                items_.push_back(std::make_unique<ItemMediator>(child, subjectRow));
            }
        }
    }
    view_->expandAll();
    view_->setUpdatesEnabled(true);
}

TSelectRow* TSelectVakkenMediator::RowOf(const QTreeWidgetItem* item) const {
    // A linear search over every item; an item not made by this mediator gives nullptr.
    for (const auto& m : items_) {
        if (m->Node() == item) return m->Row();
    }
    return nullptr;
}

void TSelectVakkenMediator::ToggleItem(QTreeWidgetItem* item) {
    TSelectRow* row = RowOf(item);
    if (!row) return;
    if (row->Selected()) {
        row->SetSelected(false);
    } else if (row->Selectable()) {
        row->SetSelected(true);
    } else {
        return;
    }
    // The group's mark depends on its subjects.
    if (TSelectRow* parent = item->parent() ? RowOf(item->parent()) : nullptr) {
        parent->RowObject().NotifyChanged();
    }
}

}  // namespace gradesheet

#include "moc_selectvakkenmediator.cpp"

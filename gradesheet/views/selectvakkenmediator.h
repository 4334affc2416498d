#pragma once

// A tree of selectable rows (groups with their subjects) shown with a mark
// per row: a double click selects or deselects a row that may be selected.

#include <QObject>
#include <QPointer>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "opf/objectlist.h"
#include "opf/observer.h"

namespace gradesheet {

/// One row of a selection tree. The display rows implement it beside their
/// object base; RowObject() is the object that notifies the row's changes.
class TSelectRow {
public:
    virtual ~TSelectRow() = default;
    virtual std::string Description() const = 0;
    virtual bool Selected() const = 0;
    /// Changes the selection and notifies the row's observers.
    virtual void SetSelected(bool selected) = 0;
    virtual bool Selectable() const = 0;
    /// For a group: some but not all of its subjects are selected.
    virtual bool PartlySelected() const { return false; }
    /// The rows below this one (a group's subjects), not owned.
    virtual std::vector<TSelectRow*> ChildRows() const { return {}; }
    virtual opf::Object& RowObject() = 0;
};

/// The mark of a row: 1 selected, 0 not selected, 3 a group whose subjects
/// are partly selected, 2 a row that cannot be selected.
enum TSelectImage { siNotSelected = 0, siSelected = 1, siNotSelectable = 2, siPartly = 3 };
TSelectImage SelectImageOf(const TSelectRow& row);

/// The item role holding the mark (a TSelectImage) of a tree item.
inline constexpr int kSelectImageRole = Qt::UserRole + 1;

class TSelectVakkenMediator : public QObject {
    Q_OBJECT
public:
    /// Inactive, with subject (the group rows, each a TSelectRow; not owned)
    /// and view (not owned).
    static std::unique_ptr<TSelectVakkenMediator> CreateCustom(opf::ObjectList* subject,
                                                               QTreeWidget* view);
    ~TSelectVakkenMediator() override;

    QTreeWidget* View() const { return view_; }
    /// Takes over the tree's double click (handing the old tree back).
    void SetView(QTreeWidget* view);
    opf::ObjectList* Subject() const { return subject_; }
    void SetSubject(opf::ObjectList* subject);
    /// Switching on fills the tree.
    bool Active() const { return active_; }
    void SetActive(bool active);

    /// Refills the tree: a top-level item per group row, a child per subject
    /// row, all expanded.
    void ObjectToGui();
    /// What a double click does: a selected row is deselected, a selectable
    /// one selected, any other left alone; the group's mark follows.
    void ToggleItem(QTreeWidgetItem* item);
    /// The row an item shows (nullptr for none).
    TSelectRow* RowOf(const QTreeWidgetItem* item) const;

private:
    class ItemMediator;
    TSelectVakkenMediator() = default;
    void Clear();

    QPointer<QTreeWidget> view_;
    QMetaObject::Connection doubleClick_;
    opf::ObjectList* subject_ = nullptr;
    std::vector<std::unique_ptr<ItemMediator>> items_;
    bool active_ = false;
};

}  // namespace gradesheet

#pragma once

// The small views of the synchronisation window: the source table a source
// is dragged from, the group tree it is dropped on, and the proxy that turns
// the trees' image values into icons.

#include <QIcon>
#include <QIdentityProxyModel>
#include <QPoint>
#include <QTableView>
#include <QTreeView>
#include <functional>
#include <map>
#include <utility>

namespace gradesheet {

/// The mime type of a dragged source: the row in the source table, as text.
inline constexpr const char* kBronRowMime = "application/x-scorelon-bronrow";

/// A table whose rows can be dragged (as kBronRowMime) onto a TDropTreeView.
class TBronTableView : public QTableView {
    Q_OBJECT
public:
    explicit TBronTableView(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint pressed_;
    int pressedRow_ = -1;
};

/// A tree that accepts dragged source rows where the callbacks allow. The
/// index given is that of the tree's own model (invalid over empty space).
class TDropTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit TDropTreeView(QWidget* parent = nullptr);

    std::function<bool(int row, const QModelIndex& target)> canDrop;
    std::function<void(int row, const QModelIndex& target)> drop;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int DraggedRow(const QDropEvent& event) const;
};

/// Shows a synchronisation tree's node and state images as its decoration,
/// drawn with the style's standard icons.
class TSyncIconProxy : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QIcon MakeIcon(int node, int state) const;
    /// Each pair of node and state image is drawn once: a tree of a thousand
    /// pupils asks for the same few icons on every paint.
    mutable std::map<std::pair<int, int>, QIcon> icons_;
};

}  // namespace gradesheet

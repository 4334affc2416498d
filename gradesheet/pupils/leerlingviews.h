#pragma once

// The two list views of the groups and pupils window with their drag and
// drop: a pupil row is dragged from the pupils list onto a group.

#include <QIdentityProxyModel>
#include <QTreeView>
#include <functional>

namespace gradesheet {

/// The drag format of a pupil row: the row's number as text.
inline constexpr const char* kLeerlingMimeType = "application/x-scorelon-leerling";

/// Makes the rows of a list model draggable as pupils.
class LeerlingDragModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    /// The row of the first index, as kLeerlingMimeType.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
    /// The row a drag carries, or -1.
    static int DraggedRow(const QMimeData* data);
};

/// A list that accepts dragged pupil rows on its rows, as the functions say.
class GroepDropView : public QTreeView {
public:
    /// Whether the row (-1: no row under the mouse) takes the dragged row.
    using DropCheck = std::function<bool(int draggedRow, int targetRow)>;

    explicit GroepDropView(QWidget* parent = nullptr);
    void SetDropRules(DropCheck canDrop, DropCheck drop);

    /// Whether the data dragged over the point of the list may be dropped there.
    bool AcceptsAt(const QMimeData* data, const QPoint& pos) const;
    /// Drops the data at the point; false when it is not accepted there.
    bool DropAt(const QMimeData* data, const QPoint& pos);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool Accepts(const QMimeData* data, const QPoint& pos, int& dragged, int& target) const;

    DropCheck canDrop_;
    DropCheck drop_;
};

}  // namespace gradesheet

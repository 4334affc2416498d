/*
 * Carries a pupil row from one list onto a row of another by drag and drop. LeerlingDragModel
 * makes every valid row draggable and packs the first dragged row's number as text under
 * kLeerlingMimeType; DraggedRow reads it back. GroepDropView decodes that row and finds the row
 * under the mouse. It then leaves the decision and the drop to the two functions given to
 * SetDropRules, and accepts nothing while those are unset.
 */
#include "gradesheet/pupils/leerlingviews.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

namespace gradesheet {

Qt::ItemFlags LeerlingDragModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags result = QIdentityProxyModel::flags(index);
    if (index.isValid()) result |= Qt::ItemIsDragEnabled;
    return result;
}

QStringList LeerlingDragModel::mimeTypes() const { return {kLeerlingMimeType}; }

QMimeData* LeerlingDragModel::mimeData(const QModelIndexList& indexes) const {
    if (indexes.isEmpty()) return nullptr;
    auto* data = new QMimeData;
    // Only the first index is sent, so dragging several rows still carries one pupil; rows 3 and 5
    // with 3 first give the text "3".
    data->setData(kLeerlingMimeType, QByteArray::number(indexes.first().row()));
    return data;
}

int LeerlingDragModel::DraggedRow(const QMimeData* data) {
    if (!data || !data->hasFormat(kLeerlingMimeType)) return -1;
    bool ok = false;
    // Text that is no number gives ok false and so -1, the same answer as a foreign format.
    const int row = data->data(kLeerlingMimeType).toInt(&ok);
    return ok ? row : -1;
}

GroepDropView::GroepDropView(QWidget* parent) : QTreeView(parent) {
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DropOnly);
}

void GroepDropView::SetDropRules(DropCheck canDrop, DropCheck drop) {
    canDrop_ = std::move(canDrop);
    drop_ = std::move(drop);
}

bool GroepDropView::Accepts(const QMimeData* data, const QPoint& pos, int& dragged,
                            int& target) const {
    dragged = LeerlingDragModel::DraggedRow(data);
    const QModelIndex index = indexAt(pos);
    target = index.isValid() ? index.row() : -1;
    // Both rows must be known before canDrop_ is asked; a drop on empty space (target -1) is
    // refused without calling it.
    return dragged >= 0 && target >= 0 && canDrop_ && canDrop_(dragged, target);
}

bool GroepDropView::AcceptsAt(const QMimeData* data, const QPoint& pos) const {
    int dragged = -1;
    int target = -1;
    return Accepts(data, pos, dragged, target);
}

bool GroepDropView::DropAt(const QMimeData* data, const QPoint& pos) {
    int dragged = -1;
    int target = -1;
    if (!Accepts(data, pos, dragged, target)) return false;
    return drop_ && drop_(dragged, target);
}

void GroepDropView::dragEnterEvent(QDragEnterEvent* event) {
    // On entering, only the format is checked; dragMoveEvent decides for each row under the mouse.
    if (LeerlingDragModel::DraggedRow(event->mimeData()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void GroepDropView::dragMoveEvent(QDragMoveEvent* event) {
    if (AcceptsAt(event->mimeData(), event->position().toPoint())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void GroepDropView::dropEvent(QDropEvent* event) {
    if (!AcceptsAt(event->mimeData(), event->position().toPoint())) {
        event->ignore();
        return;
    }
    // The event is accepted as a copy before the drop function runs, and DropAt's answer is not
    // passed back to the event.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    DropAt(event->mimeData(), event->position().toPoint());
}

}  // namespace gradesheet

/*
 * Lets a source row be dragged from the table onto a tree, and paints the trees' image values as
 * the style's icons. TBronTableView remembers the row under a left press. Once the mouse has moved
 * far enough, it starts a copy drag that carries that row number as text under kBronRowMime.
 * TDropTreeView reads the number back, asks its canDrop callback on every move and again at the
 * drop, and calls drop only after the last check passes. TSyncIconProxy sits between a tree model
 * and its view: it reads NodeImageRole and StateImageRole and caches one icon per pair of images.
 */
#include "gradesheet/synchro/synchroviews.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QIcon>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include "gradesheet/synchro/synchroimages.h"

namespace gradesheet {

TBronTableView::TBronTableView(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TBronTableView::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->position().toPoint();
    // Only a left press arms a drag; any other button stores -1, which mouseMoveEvent reads as no
    // drag. indexAt over empty space gives an invalid index whose row is -1, so a press below the
    // last row arms nothing.
    pressedRow_ = event->button() == Qt::LeftButton ? indexAt(pressed_).row() : -1;
    QTableView::mousePressEvent(event);
}

void TBronTableView::mouseMoveEvent(QMouseEvent* event) {
    // Until the pointer is startDragDistance away from the press (Manhattan distance), the move is
    // ordinary view handling such as selection.
    if (pressedRow_ < 0 || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - pressed_).manhattanLength() <
            QApplication::startDragDistance()) {
        QTableView::mouseMoveEvent(event);
        return;
    }
    auto* mime = new QMimeData();
    mime->setData(kBronRowMime, QByteArray::number(pressedRow_));
    // Cleared before exec so that later moves of the same press start no second drag; a new left
    // press is needed.
    pressedRow_ = -1;
    // The drag is parented to the view, and setMimeData hands the mime data to the drag.
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
}

TDropTreeView::TDropTreeView(QWidget* parent) : QTreeView(parent) {
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// -1 means no usable row: the format is missing, or the payload does not parse as an int; a
// payload "3" gives 3.
int TDropTreeView::DraggedRow(const QDropEvent& event) const {
    if (!event.mimeData()->hasFormat(kBronRowMime)) return -1;
    bool ok = false;
    const int row = event.mimeData()->data(kBronRowMime).toInt(&ok);
    return ok ? row : -1;
}

// Entering accepts any drag that carries a row without asking canDrop, so that dragMoveEvent gets
// to judge each position under the pointer.
void TDropTreeView::dragEnterEvent(QDragEnterEvent* event) {
    if (DraggedRow(*event) >= 0) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void TDropTreeView::dragMoveEvent(QDragMoveEvent* event) {
    const int row = DraggedRow(*event);
    const QModelIndex target = indexAt(event->position().toPoint());
    // An unset canDrop refuses every position, so a tree without callbacks accepts no drop.
    if (row >= 0 && canDrop && canDrop(row, target)) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void TDropTreeView::dropEvent(QDropEvent* event) {
    const int row = DraggedRow(*event);
    const QModelIndex target = indexAt(event->position().toPoint());
    // Checked again here because the drop position can differ from the last one dragMoveEvent saw.
    if (row < 0 || !canDrop || !canDrop(row, target)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The proposed action is accepted even when drop is unset.
    if (drop) drop(row, target);
}

namespace {

QIcon ImageIcon(TSyncImage image) {
    QStyle* style = QApplication::style();
    switch (image) {
        case TSyncImage::StepOn: return style->standardIcon(QStyle::SP_DialogApplyButton);
        case TSyncImage::StepOff: return style->standardIcon(QStyle::SP_DialogDiscardButton);
        case TSyncImage::RunOk: return style->standardIcon(QStyle::SP_DialogYesButton);
        case TSyncImage::RunFailed: return style->standardIcon(QStyle::SP_MessageBoxCritical);
        case TSyncImage::Leerling: return style->standardIcon(QStyle::SP_FileIcon);
        case TSyncImage::Bron: return style->standardIcon(QStyle::SP_DirIcon);
        case TSyncImage::None: break;
    }
    return {};
}

TSyncImage ImageOf(const QVariant& value) {
    // An invalid QVariant, as a model returns for a role it lacks, reads as None; otherwise the
    // int is cast back to the enum.
    return value.isValid() ? static_cast<TSyncImage>(value.toInt()) : TSyncImage::None;
}

}  // namespace

QVariant TSyncIconProxy::data(const QModelIndex& index, int role) const {
    if (role != Qt::DecorationRole) return QIdentityProxyModel::data(index, role);
    const TSyncImage node = ImageOf(QIdentityProxyModel::data(index, NodeImageRole));
    if (node == TSyncImage::None) return {};
    const QVariant stateValue = QIdentityProxyModel::data(index, StateImageRole);
    // A tree without state images: -2 stands for "no state column".
    const int state = stateValue.isValid() ? static_cast<int>(ImageOf(stateValue)) : -2;
    const auto key = std::make_pair(static_cast<int>(node), state);
    // icons_ is mutable so the const data can fill it; each key is built the first time it is
    // asked for and reused afterwards.
    auto found = icons_.find(key);
    if (found == icons_.end()) found = icons_.emplace(key, MakeIcon(key.first, key.second)).first;
    return found->second;
}

QIcon TSyncIconProxy::MakeIcon(int nodeValue, int stateValue) const {
    const auto node = static_cast<TSyncImage>(nodeValue);
    if (stateValue == -2) return ImageIcon(node);
    // A step tree: the result image (or its empty place, so the texts stay
    // aligned) stands before the switch image, as one icon.
    const auto state = static_cast<TSyncImage>(stateValue);
    const int size = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
    // Two icon widths plus a 2-pixel gap: at a small icon size of 16 the pixmap is 34 by 16, with
    // the state at x 0 and the node at x 18.
    QPixmap both(2 * size + 2, size);
    // A transparent fill, so a None state leaves its slot empty while the slot keeps its width.
    both.fill(Qt::transparent);
    QPainter painter(&both);
    if (state != TSyncImage::None) painter.drawPixmap(0, 0, ImageIcon(state).pixmap(size, size));
    painter.drawPixmap(size + 2, 0, ImageIcon(node).pixmap(size, size));
    painter.end();
    return QIcon(both);
}

}  // namespace gradesheet

#include "moc_synchroviews.cpp"

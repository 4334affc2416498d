/*
 * Draws a scrolling grid whose cell count, sizes, colours and texts all come from a
 * TPuntenGridMediator, and turns presses, double clicks and tool-tip requests into cell
 * coordinates. SetMediator makes the view the mediator's listener. The mediator then calls
 * GridLayoutChanged, GridCellChanged or GridFreed, which recompute the scroll ranges and repaint.
 * The first kFixedCols columns and row 0 stay put while the rest scroll. ColumnLeft and RowTop
 * subtract the scroll values only for the scrolled parts, and CellAt and PaintGrid both rely on
 * that mapping.
 */
#include "gradesheet/sheet/puntengridview.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

#include "gradesheet/sheet/gridcolors.h"

namespace gradesheet {

namespace {

// Grey of the right and bottom edge drawn on every cell the mediator returns.
const QColor kLineColor(0xC0, 0xC0, 0xC0);

}  // namespace

PuntenGridView::PuntenGridView(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName("GPunten");
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    horizontalScrollBar()->setSingleStep(20);
    // One vertical step moves by one body row, since RowTop places every row below the header at
    // the default height.
    verticalScrollBar()->setSingleStep(TPuntenGridMediator::kDefaultRowHeight);
}

// Detaches from the mediator, which resets its listener and text measure so it no longer calls
// into this view.
PuntenGridView::~PuntenGridView() { SetMediator(nullptr); }

void PuntenGridView::SetMediator(TPuntenGridMediator* mediator) {
    // Setting the same mediator again returns at once, with no listener reset and no repaint.
    if (mediator_ == mediator) return;
    if (mediator_) {
        mediator_->SetListener(nullptr);
        mediator_->SetTextMeasure({});
    }
    mediator_ = mediator;
    if (mediator_) {
        mediator_->SetListener(this);
        // The font is copied into the lambda. A later font change on the view reaches the measure
        // only when SetMediator is called with a different mediator.
        const QFont cellFont = font();
        mediator_->SetTextMeasure([cellFont](std::string_view line) {
            return QFontMetrics(cellFont).horizontalAdvance(
                QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
        });
    }
    // Runs with or without a mediator. With none, the scroll ranges drop to zero and PaintGrid
    // draws only the base colour.
    GridLayoutChanged();
}

void PuntenGridView::SetHintFunction(std::function<std::string(int, int)> hint) {
    hint_ = std::move(hint);
}

// Sums fewer than kFixedCols widths when the grid has fewer columns. For example, frozen widths
// 40, 120 and 60 give 220.
int PuntenGridView::FrozenWidth() const {
    int width = 0;
    if (!mediator_) return 0;
    for (int col = 0; col < std::min(TPuntenGridMediator::kFixedCols, mediator_->ColCount());
         ++col) {
        width += mediator_->ColWidth(col);
    }
    return width;
}

// Sums every column width before col, so the cost grows with col. Frozen columns keep that sum,
// and scrolled ones move left by the horizontal scroll value. A scrolled column can get a left
// edge inside the frozen strip; PaintGrid's clip rects hide that part. Needs a non-null mediator.
int PuntenGridView::ColumnLeft(int col) const {
    int x = 0;
    for (int c = 0; c < col; ++c) x += mediator_->ColWidth(c);
    if (col >= TPuntenGridMediator::kFixedCols) x -= horizontalScrollBar()->value();
    return x;
}

// Body rows are placed as if all had the default height. For example, with a header of 60, a
// default of 20 and a scroll of 40, row 3 starts at 60 + 2·20 − 40 = 60.
int PuntenGridView::RowTop(int row) const {
    if (row == 0) return 0;
    return mediator_->RowHeight(0) + (row - 1) * mediator_->DefaultRowHeight() -
           verticalScrollBar()->value();
}

// The horizontal range covers only the scrolled columns that do not fit right of the frozen strip.
// For example, 900 pixels of scrolled columns in a 500-wide viewport with 200 frozen give a page
// step of 300 and a range of 0–600.
void PuntenGridView::UpdateScrollBars() {
    if (!mediator_) {
        horizontalScrollBar()->setRange(0, 0);
        verticalScrollBar()->setRange(0, 0);
        return;
    }
    int scrollWidth = 0;
    for (int col = TPuntenGridMediator::kFixedCols; col < mediator_->ColCount(); ++col) {
        scrollWidth += mediator_->ColWidth(col);
    }
    const QSize view = viewport()->size();
    horizontalScrollBar()->setPageStep(std::max(1, view.width() - FrozenWidth()));
    horizontalScrollBar()->setRange(0, std::max(0, scrollWidth - (view.width() - FrozenWidth())));
    // With a RowCount of one or less this is zero or negative, and the max below keeps the range
    // at 0.
    const int bodyHeight = (mediator_->RowCount() - 1) * mediator_->DefaultRowHeight();
    const int visible = view.height() - mediator_->RowHeight(0);
    verticalScrollBar()->setPageStep(std::max(1, visible));
    verticalScrollBar()->setRange(0, std::max(0, bodyHeight - visible));
}

// Finds the row first, then searches the frozen columns only when the point lies in the frozen
// strip, so a scrolled column lying under that strip is never hit. col is written only on success;
// row may already be written when false is returned.
bool PuntenGridView::CellAt(QPoint point, int& col, int& row) const {
    if (!mediator_ || !mediator_->Active()) return false;
    row = -1;
    if (point.y() < mediator_->RowHeight(0)) {
        row = 0;
    } else {
        const int y = point.y() - mediator_->RowHeight(0) + verticalScrollBar()->value();
        // For example, a header of 60, a row height of 20, a scroll of 40 and y 75 give an offset
        // of 55, so row 1 + 2 = 3. The max avoids division by zero.
        const int r = 1 + y / std::max(1, mediator_->DefaultRowHeight());
        if (r < mediator_->RowCount()) row = r;
    }
    if (row < 0) return false;
    const bool frozen = point.x() < FrozenWidth();
    for (int c = frozen ? 0 : TPuntenGridMediator::kFixedCols; c < mediator_->ColCount(); ++c) {
        const int left = ColumnLeft(c);
        if (point.x() >= left && point.x() < left + mediator_->ColWidth(c)) {
            col = c;
            return true;
        }
    }
    return false;
}

// A missing cell is filled with the base colour and gets no edges. Otherwise text is inset 4
// pixels when left-aligned, or centred. Every cell of the mediator's current column gets a 2-pixel
// red outline from FocusLines, which is told whether the cell is the top or the last row.
void PuntenGridView::PaintCell(QPainter& painter, int col, int row, const QRect& rect) const {
    TGridCellMediator* cell = mediator_->GetCell(col, row);
    if (!cell) {
        painter.fillRect(rect, palette().color(QPalette::Base));
        return;
    }
    painter.fillRect(rect, ToQColor(cell->GetColor(), palette()));
    painter.setPen(kLineColor);
    painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.setPen(ToQColor(cell->GetFontColor(), palette()));
    const QString text = QString::fromStdString(cell->GetText());
    if (!text.isEmpty()) {
        const QRect inner =
            cell->GetAlignment() == TCellAlign::Left ? rect.adjusted(4, 0, 0, 0) : rect;
        const Qt::Alignment horizontal =
            cell->GetAlignment() == TCellAlign::Left ? Qt::AlignLeft : Qt::AlignHCenter;
        painter.drawText(inner, static_cast<int>(horizontal | Qt::AlignVCenter), text);
    }
    if (col == mediator_->CurrentCol()) {
        // save and restore keep the red pen from carrying over to later cells.
        painter.save();
        painter.setPen(QPen(ToQColor(clRed, palette()), 2));
        // Built from QRect's inclusive right() and bottom() plus one, so the edges lie one past
        // the last pixel.
        const GridRect r{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
        for (const GridLine& line : FocusLines(r, row == 0, row == mediator_->RowCount() - 1)) {
            painter.drawLine(line.x1, line.y1, line.x2, line.y2);
        }
        painter.restore();
    }
}

// Paints only the rows visible at the current scroll. For example, a scroll of 40, a row height of
// 20, an area height of 460 and a header of 60 give firstRow 3 and lastRow min(RowCount − 1, 3 +
// 20 + 1 = 24).
void PuntenGridView::PaintGrid(QPainter& painter, const QRect& area) const {
    painter.fillRect(area, palette().color(QPalette::Base));
    if (!mediator_ || !mediator_->Active()) return;
    const int frozen = FrozenWidth();
    const int header = mediator_->RowHeight(0);
    const int rowHeight = std::max(1, mediator_->DefaultRowHeight());
    const int firstRow = 1 + verticalScrollBar()->value() / rowHeight;
    const int lastRow =
        std::min(mediator_->RowCount() - 1, firstRow + (area.height() - header) / rowHeight + 1);
    const int fixedCols = std::min(TPuntenGridMediator::kFixedCols, mediator_->ColCount());
    auto paintColumns = [&](int from, int to, int rowFrom, int rowTo) {
        for (int col = from; col < to; ++col) {
            const int left = ColumnLeft(col);
            const int width = mediator_->ColWidth(col);
            // Skips columns wholly left of the viewport or starting past its right edge.
            if (left + width <= 0 || left >= area.right() + 1) continue;
            for (int row = rowFrom; row <= rowTo; ++row) {
                const int height = mediator_->RowHeight(row);
                PaintCell(painter, col, row, QRect(left, RowTop(row), width, height));
            }
        }
    };
    // Scrolled body, frozen body, scrolled header, frozen header: each part
    // clipped so that the frozen parts stay on top.
    painter.save();
    // Each clip confines one pass to its quadrant. Body cells scrolled above the header line, or
    // scrolled columns moved under the frozen strip, leave no marks there.
    painter.setClipRect(QRect(frozen, header, area.width() - frozen, area.height() - header));
    paintColumns(fixedCols, mediator_->ColCount(), firstRow, lastRow);
    painter.setClipRect(QRect(0, header, frozen, area.height() - header));
    paintColumns(0, fixedCols, firstRow, lastRow);
    painter.setClipRect(QRect(frozen, 0, area.width() - frozen, header));
    paintColumns(fixedCols, mediator_->ColCount(), 0, 0);
    painter.setClipRect(QRect(0, 0, frozen, header));
    paintColumns(0, fixedCols, 0, 0);
    painter.restore();
}

// Paints the whole viewport rect whatever the event region is. Qt still limits the drawing to the
// region that was marked for update.
void PuntenGridView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(viewport());
    PaintGrid(painter, viewport()->rect());
}

void PuntenGridView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Scroll ranges depend on the viewport size, so they are recomputed after the base class has
    // resized.
    UpdateScrollBars();
}

void PuntenGridView::mousePressEvent(QMouseEvent* event) {
    int col = 0, row = 0;
    // Other buttons and points outside every cell go to the base class.
    if (event->button() != Qt::LeftButton || !CellAt(event->position().toPoint(), col, row)) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // A header press keeps the current row and moves only the column, while a body press moves
    // both. The mediator is updated before the signal is emitted.
    mediator_->SetCurrentCell(col, row == 0 ? mediator_->CurrentRow() : row);
    if (row == 0) {
        emit headerClicked(col);
    } else {
        emit cellClicked(col, row);
    }
}

void PuntenGridView::mouseDoubleClickEvent(QMouseEvent* event) {
    int col = 0, row = 0;
    // A double click on the header emits with row 0.
    if (event->button() == Qt::LeftButton && CellAt(event->position().toPoint(), col, row)) {
        emit cellDoubleClicked(col, row);
        return;
    }
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

bool PuntenGridView::viewportEvent(QEvent* event) {
    // Tool-tip events are always consumed here. Without a hint function, without a cell under the
    // point or with an empty hint, any shown tip is hidden and the event is marked ignored.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        int col = 0, row = 0;
        const std::string hint =
            hint_ && CellAt(help->pos(), col, row) ? hint_(col, row) : std::string();
        if (hint.empty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), QString::fromStdString(hint), viewport());
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void PuntenGridView::GridLayoutChanged() {
    UpdateScrollBars();
    viewport()->update();
}

void PuntenGridView::GridFreed() {
    // The mediator is being freed, so the pointer is only dropped, without the listener and
    // measure resets that SetMediator(nullptr) sends to it.
    mediator_ = nullptr;
    GridLayoutChanged();
}

void PuntenGridView::GridCellChanged(int col, int /*row*/) {
    // With no mediator or an out-of-range column, the whole viewport is repainted.
    if (!mediator_ || col < 0 || col >= mediator_->ColCount()) {
        viewport()->update();
        return;
    }
    // Repaints the column's full height with 2 pixels more on each side, so the edges shared with
    // its neighbours are redrawn too. For example, left 300 and width 80 give x 298 and width 84.
    viewport()->update(
        QRect(ColumnLeft(col) - 2, 0, mediator_->ColWidth(col) + 4, viewport()->height()));
}

}  // namespace gradesheet

#include "moc_puntengridview.cpp"

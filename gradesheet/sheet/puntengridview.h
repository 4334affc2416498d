#pragma once

// The widget that draws the grade-sheet grid: three frozen pupil columns, a
// frozen three-line header row, coloured cells and the red outline of the
// current column. It only draws what TPuntenGridMediator answers and passes
// clicks on.

#include <QAbstractScrollArea>
#include <QPoint>
#include <functional>
#include <string>

#include "gradesheet/sheet/puntengridmediator.h"

class QPainter;

namespace gradesheet {

/// Usage: create the view, then `SetMediator(&mediator)`; the view listens to
/// the mediator (replacing any listener) and sets its text measure to the
/// view's font. Neither owns the other; a mediator that is freed first
/// tells the view, which then draws an empty grid.
///
/// Mouse: a press on a cell makes it the mediator's current cell (so the
/// column gets the outline) and then emits `headerClicked(col)` for row 0 or
/// `cellClicked(col, row)` otherwise; a double click emits
/// `cellDoubleClicked(col, row)` (row 0 for the header). Tool tips ask the
/// hint function, when set, with the cell under the mouse.
class PuntenGridView : public QAbstractScrollArea, private PuntenGridListener {
    Q_OBJECT
public:
    explicit PuntenGridView(QWidget* parent = nullptr);
    ~PuntenGridView() override;

    TPuntenGridMediator* Mediator() const { return mediator_; }
    void SetMediator(TPuntenGridMediator* mediator);
    /// The tool tip of a cell (empty: none).
    void SetHintFunction(std::function<std::string(int col, int row)> hint);

    /// The cell at a point of the viewport; false outside the cells.
    bool CellAt(QPoint point, int& col, int& row) const;
    /// Draws the grid as it stands at the current scroll position onto a
    /// painter of the viewport's size (the paint event uses it; so can an
    /// offscreen image).
    void PaintGrid(QPainter& painter, const QRect& area) const;

signals:
    void headerClicked(int col);
    void cellClicked(int col, int row);
    void cellDoubleClicked(int col, int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void GridLayoutChanged() override;
    void GridCellChanged(int col, int row) override;
    void GridFreed() override;
    void UpdateScrollBars();
    /// Left edge of a column in viewport coordinates (scrolled columns
    /// shifted by the scroll position); -1 when it is hidden behind the
    /// frozen columns.
    int ColumnLeft(int col) const;
    int RowTop(int row) const;
    int FrozenWidth() const;
    void PaintCell(QPainter& painter, int col, int row, const QRect& rect) const;

    TPuntenGridMediator* mediator_ = nullptr;
    std::function<std::string(int, int)> hint_;
};

}  // namespace gradesheet

#pragma once

// What the grade-sheet grid tells the view that draws it.

namespace gradesheet {

/// What the view hears from the grid.
class PuntenGridListener {
public:
    virtual ~PuntenGridListener() = default;
    /// Counts, widths or heights changed: lay out again and repaint.
    virtual void GridLayoutChanged() = 0;
    /// One cell needs repainting; -1 for col or row stands for all of them.
    virtual void GridCellChanged(int col, int row) = 0;
    /// The mediator is being destroyed: forget it.
    virtual void GridFreed() {}
};

}  // namespace gradesheet

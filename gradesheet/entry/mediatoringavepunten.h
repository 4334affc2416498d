#pragma once

// The Qt side of the mark-entry grid: a table model that shows the grid's
// cells and hands typed text to its rules, the cell editors, and the view
// that moves down after each entry.

#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>
#include <string>

#include "gradesheet/entry/mediatoringavepuntenpresenter.h"

namespace gradesheet {

/// The grid's cells as a Qt table. Not owning the grid, which must outlive
/// it. A text committed by a cell editor goes through the grid's
/// validation; a refused one is handed to OnRefused and the cell shows the
/// mark's own value again.
class TMediatorIngavePunten : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TMediatorIngavePunten(MediatorIngavePuntenPresenter& grid, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    /// Every cell is read again (after an edit outside the cell editors).
    void Refresh();
    MediatorIngavePuntenPresenter& Grid() const { return grid_; }

    /// Called with the message of a refused entry.
    std::function<void(const std::string&)> OnRefused;

private:
    MediatorIngavePuntenPresenter& grid_;
};

/// The cell editors: a mark editor that drops the keys a numeric mark does
/// not take, a drop-down of the configured absence codes that applies at
/// once, and a comment editor of at most 255 characters with a button that
/// opens the comment editor window (OnEditComment with the row).
class IngavePuntenDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit IngavePuntenDelegate(MediatorIngavePuntenPresenter& grid, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

    std::function<void(int row)> OnEditComment;
    /// The editor made last, while it lives.
    QWidget* CurrentEditor() const { return current_; }

private:
    QWidget* MakeEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const;

    MediatorIngavePuntenPresenter& grid_;
    mutable QPointer<QWidget> current_;
};

/// The grid view: Enter and Tab move down the column (Shift+Tab up), Tab on
/// the last row leaves the grid; an entry the grid refused keeps the cursor
/// on its cell; Ctrl+V pastes into the current row's comment (OnPaste with
/// the row).
class IngavePuntenView : public QTableView {
    Q_OBJECT
public:
    explicit IngavePuntenView(QWidget* parent = nullptr);

    /// Commits and closes the cell editor that is open, if any.
    void FinishEditing();
    /// Commits the open cell editor, if any, and leaves it open.
    void CommitEditing();

    std::function<void(int row)> OnPaste;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    /// The cell editor that is open, or nullptr.
    QWidget* OpenEditor() const;
    /// Moves the current cell one row down or up; false at the end.
    bool MoveRow(int step);
    /// Moves the current cell on after typing in it ended with a step, as
    /// the grid's rules say (a refused entry stays).
    void MoveAfterEntry(int step);
};

}  // namespace gradesheet

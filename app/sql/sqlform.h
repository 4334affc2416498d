#pragma once

// The SQL window: a memo for the statement, a tool bar to execute, commit,
// roll back and export, and a grid with the rows of the last query. The
// rules live in SQLPresenter; the window only binds and shows.

#include <QDialog>

class QAction;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class QWidget;

namespace gradesheet {
class Prompts;
}
namespace opf {
class PersistenceLayers;
}

namespace app {

class SQLPresenter;

class TSQLForm final : public QDialog {
    Q_OBJECT

public:
    /// The console is not owned and must outlive the window.
    explicit TSQLForm(SQLPresenter& console, QWidget* parent = nullptr);
    /// Stops listening to the console, which may outlive the window.
    ~TSQLForm() override;

    /// The statement memo, for filling it from outside.
    QPlainTextEdit& Memo() { return *memo_; }
    /// Runs the memo's text.
    void Execute();

    /// Closing (Close button, Escape, window close) asks the console first;
    /// a window that may close lets the console end its transaction.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    /// Actions, page and column widths from the console.
    void Refresh();
    void ApplyColumnWidths();
    void Export();

    SQLPresenter& console_;
    QAction* execute_ = nullptr;
    QAction* commit_ = nullptr;
    QAction* rollback_ = nullptr;
    QAction* export_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    QTableView* grid_ = nullptr;
};

/// Opens the SQL window modally over `parent` on a connection of the
/// default database of the default persistence layer of the program's
/// registry, and hands the connection back when the window is closed. Without
/// a connected database it says so through `prompts` and opens nothing.
void ShowSQLWindow(QWidget* parent, gradesheet::Prompts& prompts);
/// The same on the given registry of persistence layers.
void ShowSQLWindow(QWidget* parent, gradesheet::Prompts& prompts, opf::PersistenceLayers& layers);

}  // namespace app

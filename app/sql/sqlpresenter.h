#pragma once

// The SQL window's rules without its widgets: statements typed by the
// maintainer run on one connection inside one transaction that stays open
// over any number of executions until it is committed, rolled back or the
// window closes; rows of a query fill the result grid, which can be saved as
// a CSV file.

#include <exception>
#include <functional>
#include <string>

#include "app/sql/resultgrid.h"

namespace gradesheet {
class Prompts;
}

namespace app {

class SqlConnection;

/// The page of the window that is shown.
enum class SqlPage { Sql, Result };

/// Caption and texts of the question asked when the window closes with the
/// transaction still open; its three buttons, in this order.
inline constexpr const char* kCloseCaption = "Transaction still active";
inline constexpr const char* kCloseText =
    "The transaction is still active.\nYou will lose any changes you made.\nClose anyway ?";
inline constexpr const char* kCloseStay = "Do not close window";
inline constexpr const char* kCloseCommit = "Close window, commit changes";
inline constexpr const char* kCloseRollback = "Close window, lose changes";

class SQLPresenter {
public:
    /// Neither is owned; both must outlive the console.
    SQLPresenter(SqlConnection& connection, gradesheet::Prompts& prompts);
    /// Rolls back a transaction that is still open; never throws.
    ~SQLPresenter();
    SQLPresenter(const SQLPresenter&) = delete;
    SQLPresenter& operator=(const SQLPresenter&) = delete;

    /// Runs `sql` (one statement) inside the transaction, starting it when
    /// none is open. A statement with result columns fills the grid and shows
    /// the result page; any other shows "<n> rows affected.". When the
    /// database refuses the statement its error is shown and logged, the grid
    /// and page stay as they were, and the transaction too: one that this
    /// execution started is rolled back again, one already open stays open
    /// with its changes. Answers whether the statement ran.
    bool Execute(const std::string& sql);

    /// Commit and Rollback are offered only while a transaction is open.
    bool InTransaction() const;
    /// End the open transaction; an error of the database is shown and logged
    /// and the transaction stays as the database left it. Without an open
    /// transaction they do nothing.
    void Commit();
    void Rollback();

    /// Whether there are rows to export.
    bool CanExport() const;
    /// Writes the grid's titles and rows as CSV to `fileName`. Without rows it
    /// does nothing and answers false; a file that cannot be written is
    /// reported and answers false.
    bool ExportCsv(const std::string& fileName);

    /// Whether the window may close. With the transaction open it asks the
    /// close question: stay (or Escape) keeps it open, the other two commit or
    /// roll back first and close; when that fails the window stays open.
    bool CloseQuery();
    /// The window closes: a transaction still open is rolled back.
    void Closed();

    SqlPage Page() const { return page_; }
    void SetPage(SqlPage page);

    ResultGrid& Grid() { return grid_; }
    const ResultGrid& Grid() const { return grid_; }

    /// Called after anything the window shows may have changed (transaction,
    /// page, grid).
    std::function<void()> onChanged;

private:
    void Changed();
    /// Shows and logs an error of the database with what could not be done.
    void ReportError(const std::string& what, const std::exception& error);
    bool EndTransaction(bool commit);

    SqlConnection& connection_;
    gradesheet::Prompts& prompts_;
    ResultGrid grid_;
    SqlPage page_ = SqlPage::Sql;
};

}  // namespace app

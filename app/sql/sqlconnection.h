#pragma once

// What the SQL console needs from a database connection: transactions and
// running one statement whose result says by itself whether it returned rows.

#include <cstdint>
#include <memory>
#include <string>

namespace opf {
class Database;
}

namespace app {

/// The outcome of one statement. A statement returns rows exactly when its
/// prepared form has result columns (ColumnCount() > 0); the cursor then
/// stands on the first row. Otherwise RowsAffected() tells how many rows it
/// inserted, changed or deleted.
class SqlResult {
public:
    virtual ~SqlResult() = default;

    /// The result columns of the statement; 0 when it returns no rows.
    virtual int ColumnCount() const = 0;
    virtual std::string ColumnName(int column) const = 0;
    /// The declared size of a text column in characters; 0 when not known.
    virtual int ColumnSize(int column) const = 0;

    /// True once the cursor stands after the last row.
    virtual bool Eof() const = 0;
    /// Moves to the next row; raises what the database raises.
    virtual void Next() = 0;
    /// The value of the current row's column as text; NULL reads as "".
    virtual std::string Text(int column) const = 0;

    /// For a statement without result columns: the rows it changed.
    virtual std::int64_t RowsAffected() const = 0;
};

/// One database connection, held by the console for its whole life.
class SqlConnection {
public:
    virtual ~SqlConnection() = default;

    virtual bool InTransaction() const = 0;
    virtual void StartTransaction() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;

    /// Runs one statement. Raises the database's own error (opf::Exception
    /// or another std::exception) when the text is refused or fails.
    virtual std::unique_ptr<SqlResult> Run(const std::string& sql) = 0;
};

/// A connection over a database of the persistence framework (not owned; it
/// must outlive the connection). Works on every layer through its queries;
/// on the SQLite layer the rows a statement changed are counted as well.
std::unique_ptr<SqlConnection> MakeLayerConnection(opf::Database& database);

}  // namespace app

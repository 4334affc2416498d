#pragma once

#include <memory>
#include <set>
#include <string>

#include "opf/persistence.h"

struct sqlite3;

namespace opf {

/// An error reported by the SQLite library. The message is SQLite's own text
/// ("UNIQUE constraint failed: ...", "no such table: ...").
class ESQLite : public Exception {
public:
    ESQLite(const std::string& message, int code) : Exception(message), code_(code) {}
    const char* ClassName() const noexcept override { return "ESQLite"; }
    /// SQLite's extended result code.
    int Code() const { return code_; }

private:
    int code_;
};

/// The layer "SQLite": local database files through the sqlite3 library.
/// A database is named by its file path; ":memory:" opens a private
/// in-memory database (each pooled connection then gets its own).
class TtiPersistenceLayerSQLite final : public PersistenceLayer {
public:
    /// "SQLite".
    std::string PersistenceLayerName() const override;
    std::unique_ptr<Database> CreateTIDatabase() const override;
    /// Layer "SQLite", database "scorelon.db", no user name or password;
    /// file based, can create and drop databases, supports SQL, single user.
    void AssignPersistenceLayerDefaults(PersistenceLayerDefaults& defaults) const override;
};

class TtiQuerySQLite;

/// One connection to a database file. Connecting opens an existing file
/// only (a mistyped path must not silently create an empty database); use
/// CreateDatabase for a new one. User name, password and params are ignored.
/// Outside a transaction every statement commits on its own.
class TtiDatabaseSQLite final : public Database {
public:
    TtiDatabaseSQLite() = default;
    /// Closes the connection; queries still alive are detached first.
    ~TtiDatabaseSQLite() override;

    bool Connected() const override { return handle_ != nullptr; }
    /// Opening raises ESQLite when the file cannot be opened. Closing first
    /// closes every query of this connection (their statements are released
    /// and they must be opened again after a reconnect) and rolls back an
    /// open transaction.
    void SetConnected(bool value) override;

    /// BEGIN / COMMIT / ROLLBACK; each raises ESQLite when SQLite refuses
    /// (a transaction already open, none open to commit).
    void StartTransaction() override;
    bool InTransaction() const override;
    void Commit() override;
    void Rollback() override;

    /// ":memory:" always exists; otherwise whether the file exists.
    bool DatabaseExists(const std::string& databaseName, const std::string& userName,
                        const std::string& password, const std::string& params) override;
    /// Creates an empty database file. Raises opf::Exception when it exists
    /// already (":memory:" always does), ESQLite when it cannot be created.
    void CreateDatabase(const std::string& databaseName, const std::string& userName,
                        const std::string& password, const std::string& params) override;
    /// Deletes the file; raises opf::Exception when it does not exist, for
    /// ":memory:", or when it cannot be removed.
    void DropDatabase(const std::string& databaseName, const std::string& userName,
                      const std::string& password, const std::string& params) override;

    /// Whether the connection answers a trivial query.
    bool Test() override;

    /// A TtiQuerySQLite on this connection.
    std::unique_ptr<Query> CreateQuery() override;

    /// The open connection; raises opf::Exception when not connected.
    sqlite3* Handle() const;

private:
    friend class TtiQuerySQLite;
    void Execute(const char* sql);

    sqlite3* handle_ = nullptr;
    std::set<TtiQuerySQLite*> queries_;
};

/// Registers TtiPersistenceLayerSQLite with GPersistenceLayers(); it does not
/// become the default layer. Raises opf::Exception when already registered.
void RegisterSQLiteLayer();

}  // namespace opf

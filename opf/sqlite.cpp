/*
 * Implements the SQLite layer. The layer object creates TtiDatabaseSQLite objects; each owns one
 * sqlite3 connection and keeps track, in queries_, of the TtiQuerySQLite objects built on it.
 * Connecting opens an existing file for reading and writing. CreateDatabase and DropDatabase work
 * on the named file, not on the object's own connection. Before the connection closes, a
 * disconnect finalises every query's statement, while destruction detaches the queries so they
 * never reach the freed database. Transactions are plain BEGIN, COMMIT and ROLLBACK text run on
 * the connection.
 */
#include "opf/sqlite.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "opf/log.h"
#include "opf/sqlitequery.h"

namespace opf {

namespace {

// SQLite's name for a private in-memory database. It has no file, so the existence check and
// DropDatabase handle it separately.
constexpr const char* kMemoryDatabase = ":memory:";
/// How long a statement waits for another connection's lock on the same file.
constexpr int kBusyTimeoutMs = 5000;

/// Opens a connection or raises ESQLite with SQLite's reason.
sqlite3* OpenConnection(const std::string& databaseName, int flags) {
    // SQLite would open a private temporary database for an empty name instead of failing, so an
    // empty name is refused before SQLite sees it.
    if (databaseName.empty()) throw Exception("No SQLite database name given");
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(databaseName.c_str(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open may still hand back a handle that carries the detailed message. Without a
        // handle only the generic text for the code exists. Either way the handle is closed before
        // raising.
        const std::string reason = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
        const int code = handle ? sqlite3_extended_errcode(handle) : rc;
        sqlite3_close_v2(handle);
        throw ESQLite("Cannot open database \"" + databaseName + "\": " + reason, code);
    }
    // Extended codes make errmsg and ESQLite::Code carry the specific subtype, such as which
    // constraint kind failed, not just the primary class.
    sqlite3_extended_result_codes(handle, 1);
    // A statement blocked by another connection's lock retries for up to 5000 ms before reporting
    // busy.
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    return handle;
}

}  // namespace

std::string TtiPersistenceLayerSQLite::PersistenceLayerName() const { return "SQLite"; }

std::unique_ptr<Database> TtiPersistenceLayerSQLite::CreateTIDatabase() const {
    return std::make_unique<TtiDatabaseSQLite>();
}

void TtiPersistenceLayerSQLite::AssignPersistenceLayerDefaults(
    PersistenceLayerDefaults& defaults) const {
    // Resetting first leaves user name, password and multi-user false or empty, whatever the
    // caller's struct held.
    defaults = PersistenceLayerDefaults{};
    defaults.PersistenceLayerName = "SQLite";
    defaults.DatabaseName = "scorelon.db";
    defaults.IsFileBased = true;
    defaults.CanCreateDatabase = true;
    defaults.CanDropDatabase = true;
    defaults.CanSupportSQL = true;
}

TtiDatabaseSQLite::~TtiDatabaseSQLite() {
    // Detaching before closing finalises each statement, so sqlite3_close_v2 can close at once. It
    // also stops the queries' own destructors from later erasing themselves from this object's
    // set.
    for (TtiQuerySQLite* query : queries_) query->Detach();
    queries_.clear();
    sqlite3_close_v2(handle_);
}

void TtiDatabaseSQLite::SetConnected(bool value) {
    // Asking for the current state does nothing, so a second connect does not open, and lose,
    // another handle.
    if (value == Connected()) return;
    if (value) {
        // Without SQLITE_OPEN_CREATE, a path that does not exist fails here instead of producing
        // an empty database.
        handle_ = OpenConnection(DatabaseName(), SQLITE_OPEN_READWRITE);
        return;
    }
    // Every statement must be finalised before the connection can close.
    for (TtiQuerySQLite* query : queries_) query->Release();
    sqlite3_close_v2(handle_);
    handle_ = nullptr;
}

sqlite3* TtiDatabaseSQLite::Handle() const {
    if (!handle_) throw Exception("SQLite database \"" + DatabaseName() + "\" is not connected");
    return handle_;
}

void TtiDatabaseSQLite::Execute(const char* sql) {
    sqlite3* handle = Handle();
    if (sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw ESQLite(sqlite3_errmsg(handle), sqlite3_extended_errcode(handle));
}

void TtiDatabaseSQLite::StartTransaction() {
    Log(lsSQL, "TtiDatabaseSQLite: [Start Trans]");
    Execute("BEGIN");
}

bool TtiDatabaseSQLite::InTransaction() const {
    // SQLite leaves autocommit mode only while a BEGIN is open. A disconnected database reports no
    // transaction.
    return handle_ != nullptr && sqlite3_get_autocommit(handle_) == 0;
}

void TtiDatabaseSQLite::Commit() {
    Log(lsSQL, "TtiDatabaseSQLite: [Commit Trans]");
    Execute("COMMIT");
}

void TtiDatabaseSQLite::Rollback() {
    Log(lsSQL, "TtiDatabaseSQLite: [RollBack Trans]");
    Execute("ROLLBACK");
}

bool TtiDatabaseSQLite::DatabaseExists(const std::string& databaseName, const std::string&,
                                       const std::string&, const std::string&) {
    if (databaseName == kMemoryDatabase) return true;
    std::error_code error;
    // The error_code overload makes an unreadable path count as absent rather than raise. An empty
    // name is also absent.
    return !databaseName.empty() && std::filesystem::is_regular_file(databaseName, error);
}

void TtiDatabaseSQLite::CreateDatabase(const std::string& databaseName, const std::string& userName,
                                       const std::string& password, const std::string& params) {
    if (DatabaseExists(databaseName, userName, password, params))
        throw Exception("SQLite database \"" + databaseName + "\" already exists");
    sqlite3* handle = OpenConnection(databaseName, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // SQLite writes nothing until the first change; setting the version makes
    // the file a database that a later connect finds.
    const int rc =
        sqlite3_exec(handle, "PRAGMA user_version = 0; VACUUM", nullptr, nullptr, nullptr);
    // The message and code are read before the handle is closed, because they live in the
    // connection.
    const std::string reason = sqlite3_errmsg(handle);
    const int code = sqlite3_extended_errcode(handle);
    sqlite3_close_v2(handle);
    if (rc != SQLITE_OK)
        throw ESQLite("Cannot create database \"" + databaseName + "\": " + reason, code);
}

void TtiDatabaseSQLite::DropDatabase(const std::string& databaseName, const std::string& userName,
                                     const std::string& password, const std::string& params) {
    if (databaseName == kMemoryDatabase)
        throw Exception("An in-memory SQLite database cannot be dropped");
    if (!DatabaseExists(databaseName, userName, password, params))
        throw Exception("SQLite database \"" + databaseName + "\" does not exist");
    std::error_code error;
    // remove reports false when nothing was deleted, and error then holds the reason.
    if (!std::filesystem::remove(databaseName, error))
        throw Exception("Cannot drop SQLite database \"" + databaseName + "\": " + error.message());
    // Leftovers of an interrupted transaction would be applied to a new
    // database of the same name.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        std::filesystem::remove(databaseName + suffix, error);
}

bool TtiDatabaseSQLite::Test() {
    // A disconnected database answers false rather than raising, unlike Handle.
    if (!handle_) return false;
    return sqlite3_exec(handle_, "SELECT 1", nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::unique_ptr<Query> TtiDatabaseSQLite::CreateQuery() {
    return std::make_unique<TtiQuerySQLite>(*this);
}

void RegisterSQLiteLayer() {
    GPersistenceLayers().Register(std::make_unique<TtiPersistenceLayerSQLite>());
}

}  // namespace opf

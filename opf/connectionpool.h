#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "opf/database.h"

namespace opf {

class ConnectionPool;

/// A database borrowed from a pool; handed back when the lease ends (or on
/// Release). Move-only. The lease keeps its pool alive, so it stays valid
/// even when the database is disconnected or its layer unregistered meanwhile;
/// the connection is then closed when the lease ends.
class DatabaseLease {
public:
    DatabaseLease() = default;
    DatabaseLease(DatabaseLease&& other) noexcept;
    DatabaseLease& operator=(DatabaseLease&& other) noexcept;
    DatabaseLease(const DatabaseLease&) = delete;
    DatabaseLease& operator=(const DatabaseLease&) = delete;
    ~DatabaseLease() { Release(); }

    Database& operator*() const { return *database_; }
    Database* operator->() const { return database_; }
    Database* get() const { return database_; }
    explicit operator bool() const { return database_ != nullptr; }

    /// Hands the database back now; the lease is empty afterwards.
    void Release() noexcept;

private:
    friend class ConnectionPool;
    DatabaseLease(std::shared_ptr<ConnectionPool> pool, Database* database)
        : pool_(std::move(pool)), database_(database) {}

    std::shared_ptr<ConnectionPool> pool_;
    Database* database_ = nullptr;
};

/// Creates an unconnected database object of a layer.
using DatabaseFactory = std::function<std::unique_ptr<Database>()>;

/// The connections to one database (one name, user and password) of one layer.
/// Lends an idle connection, or connects a new one when all are lent.
/// Thread-safe. Created through ConnectionPools::Connect.
class ConnectionPool : public std::enable_shared_from_this<ConnectionPool> {
    struct Key {};

public:
    ConnectionPool(Key, DatabaseFactory factory, std::string databaseName, std::string userName,
                   std::string password, std::string params);

    const std::string& DatabaseName() const { return databaseName_; }

    /// Lends a connected database. Throws opf::Exception when the pool was
    /// closed, or what connecting a new database throws.
    DatabaseLease Lock();

    /// Number of connections held, lent ones included.
    std::size_t Count() const;
    std::size_t LockedCount() const;
    bool Closed() const;

private:
    friend class ConnectionPools;
    friend class DatabaseLease;
    struct Entry {
        std::unique_ptr<Database> database;
        bool locked = false;
    };

    /// Connects one database and keeps it idle; throws what Connect throws.
    void ConnectFirst();
    /// Closes the idle connections at once and the lent ones when handed back.
    void Close();
    void Unlock(Database* database) noexcept;
    std::unique_ptr<Database> NewConnection();

    DatabaseFactory factory_;
    std::string databaseName_, userName_, password_, params_;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    bool closed_ = false;
};

/// The pools of one layer, by database name (compared exactly: file names of
/// file-based databases are case-sensitive). Thread-safe.
class ConnectionPools {
public:
    ConnectionPools() = default;
    ConnectionPools(const ConnectionPools&) = delete;
    ConnectionPools& operator=(const ConnectionPools&) = delete;
    /// Closes every pool.
    ~ConnectionPools() { Clear(); }

    /// Creates the pool with one connected database. Harmless when the
    /// database is already connected (the existing pool is kept). Throws what
    /// connecting throws; no pool is kept then.
    void Connect(const DatabaseFactory& factory, const std::string& databaseName,
                 const std::string& userName, const std::string& password,
                 const std::string& params);
    bool IsConnected(const std::string& databaseName) const;
    /// Removes and closes the pool; false when there was none.
    bool Disconnect(const std::string& databaseName);
    /// The pool of that database; nullptr when it is not connected.
    std::shared_ptr<ConnectionPool> Find(const std::string& databaseName) const;
    std::vector<std::string> Names() const;
    /// Removes and closes every pool.
    void Clear();

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<ConnectionPool>> pools_;
};

}  // namespace opf

/*
 * Pools database connections per database name and lends them out through leases. ConnectionPools
 * maps names to shared ConnectionPool objects: Connect creates a pool with its first connection,
 * and Find hands a pool out. Lock on a pool yields a DatabaseLease, whose destructor or Release
 * calls Unlock. Each pool keeps entries with a locked flag under its own mutex. Close marks the
 * pool closed and drops its idle entries, and Unlock later destroys each lent one as it comes
 * back. A lease holds a shared_ptr to its pool, so a pool removed from ConnectionPools lives until
 * its last lease ends.
 */
#include "opf/connectionpool.h"

#include <algorithm>

#include "opf/exceptions.h"
#include "opf/log.h"

namespace opf {

DatabaseLease::DatabaseLease(DatabaseLease&& other) noexcept
    : pool_(std::move(other.pool_)), database_(other.database_) {
    // Clearing the source keeps its destructor from unlocking the same connection a second time.
    other.database_ = nullptr;
}

DatabaseLease& DatabaseLease::operator=(DatabaseLease&& other) noexcept {
    if (this != &other) {
        // The database currently held is handed back before the new one is taken over.
        Release();
        pool_ = std::move(other.pool_);
        database_ = other.database_;
        other.database_ = nullptr;
    }
    return *this;
}

void DatabaseLease::Release() noexcept {
    // A default-constructed or moved-from lease holds neither, so this does nothing. Both are
    // cleared afterwards, so a second call is harmless.
    if (pool_ && database_ != nullptr) pool_->Unlock(database_);
    pool_.reset();
    database_ = nullptr;
}

ConnectionPool::ConnectionPool(Key, DatabaseFactory factory, std::string databaseName,
                               std::string userName, std::string password, std::string params)
    : factory_(std::move(factory)),
      databaseName_(std::move(databaseName)),
      userName_(std::move(userName)),
      password_(std::move(password)),
      params_(std::move(params)) {}

std::unique_ptr<Database> ConnectionPool::NewConnection() {
    Log(lsConnectionPool, "Connecting to database " + databaseName_);
    // The factory yields an unconnected object. If Connect throws, the exception propagates and
    // the object is destroyed.
    std::unique_ptr<Database> database = factory_();
    database->Connect(databaseName_, userName_, password_, params_);
    return database;
}

void ConnectionPool::ConnectFirst() {
    // The connection is made before taking the mutex; the lock only guards adding the entry.
    std::unique_ptr<Database> database = NewConnection();
    std::lock_guard lock(mutex_);
    entries_.push_back({std::move(database), false});
}

DatabaseLease ConnectionPool::Lock() {
    std::lock_guard lock(mutex_);
    if (closed_) throw Exception("Database \"" + databaseName_ + "\" is not connected");
    auto idle =
        std::find_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.locked; });
    if (idle == entries_.end()) {
        // When every entry is lent, a new connection is made while the mutex is held, so Unlock
        // and other Lock calls wait for it. If connecting throws, no entry is added.
        entries_.push_back({NewConnection(), false});
        // push_back may reallocate and invalidate the earlier iterator, so the new entry is found
        // again from the end.
        idle = std::prev(entries_.end());
    }
    idle->locked = true;
    Log(lsConnectionPool, "Database " + databaseName_ + " locked");
    // shared_from_this works here because ConnectionPools::Connect creates every pool with
    // make_shared.
    return DatabaseLease(shared_from_this(), idle->database.get());
}

void ConnectionPool::Unlock(Database* database) noexcept {
    std::unique_ptr<Database> toClose;
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [database](const Entry& e) { return e.database.get() == database; });
        // A database not found in the pool is ignored.
        if (it == entries_.end()) return;
        if (closed_) {
            // toClose is destroyed when the function returns, after the mutex is released.
            toClose = std::move(it->database);
            entries_.erase(it);
        } else {
            it->locked = false;
        }
    }
    Log(lsConnectionPool, "Database " + databaseName_ + " unlocked");
    // A database of a closed pool is destroyed (and so disconnected) here,
    // outside the lock.
}

void ConnectionPool::Close() {
    std::vector<Entry> idle;
    {
        std::lock_guard lock(mutex_);
        // From here on Lock throws, and Unlock destroys each database handed back.
        closed_ = true;
        // Idle entries move to the front in their original order, and lent points at the first
        // lent one. For example, [idle A, lent B, idle C] becomes [A, C, B], and A and C move to
        // idle.
        auto lent = std::stable_partition(entries_.begin(), entries_.end(),
                                          [](const Entry& e) { return !e.locked; });
        std::move(entries_.begin(), lent, std::back_inserter(idle));
        // The idle databases are destroyed with the local vector when Close returns, outside the
        // lock.
        entries_.erase(entries_.begin(), lent);
    }
    Log(lsConnectionPool, "Connection pool of database " + databaseName_ + " closed");
}

std::size_t ConnectionPool::Count() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

std::size_t ConnectionPool::LockedCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.locked; }));
}

bool ConnectionPool::Closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

void ConnectionPools::Connect(const DatabaseFactory& factory, const std::string& databaseName,
                              const std::string& userName, const std::string& password,
                              const std::string& params) {
    std::lock_guard lock(mutex_);
    // An existing pool is kept even when the user, password or params differ; the new values are
    // ignored.
    if (pools_.contains(databaseName)) return;
    auto pool = std::make_shared<ConnectionPool>(ConnectionPool::Key{}, factory, databaseName,
                                                 userName, password, params);
    // The map's mutex is held while connecting, so every other call on these pools waits until it
    // finishes.
    pool->ConnectFirst();
    pools_.emplace(databaseName, std::move(pool));
}

bool ConnectionPools::IsConnected(const std::string& databaseName) const {
    std::lock_guard lock(mutex_);
    return pools_.contains(databaseName);
}

bool ConnectionPools::Disconnect(const std::string& databaseName) {
    std::shared_ptr<ConnectionPool> pool;
    {
        std::lock_guard lock(mutex_);
        auto it = pools_.find(databaseName);
        if (it == pools_.end()) return false;
        // The pool is taken out under the map lock but closed after it is released. Leases still
        // holding the pool keep it alive.
        pool = std::move(it->second);
        pools_.erase(it);
    }
    pool->Close();
    return true;
}

std::shared_ptr<ConnectionPool> ConnectionPools::Find(const std::string& databaseName) const {
    std::lock_guard lock(mutex_);
    auto it = pools_.find(databaseName);
    // The returned shared_ptr keeps the pool alive through a later Disconnect for as long as the
    // caller holds it.
    return it == pools_.end() ? nullptr : it->second;
}

std::vector<std::string> ConnectionPools::Names() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    // Names come out in std::map order, that is, sorted by byte comparison.
    for (const auto& [name, pool] : pools_) names.push_back(name);
    return names;
}

void ConnectionPools::Clear() {
    std::map<std::string, std::shared_ptr<ConnectionPool>> removed;
    {
        std::lock_guard lock(mutex_);
        // The swap empties pools_ in one step, so each pool is closed outside the map lock.
        removed.swap(pools_);
    }
    for (auto& [name, pool] : removed) pool->Close();
}

}  // namespace opf

#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "opf/connectionpool.h"
#include "opf/database.h"

namespace opf {

/// What a layer proposes when the user sets up a database.
struct PersistenceLayerDefaults {
    std::string PersistenceLayerName;
    std::string DatabaseName;
    std::string UserName;
    std::string Password;
    bool IsFileBased = false;
    bool CanCreateDatabase = false;
    bool CanDropDatabase = false;
    bool CanSupportMultiUser = false;
    bool CanSupportSQL = false;
};

/// A kind of storage: one class that creates its database objects (and
/// through them its queries) and keeps the connection pools of its databases.
class PersistenceLayer {
public:
    virtual ~PersistenceLayer() = default;
    PersistenceLayer(const PersistenceLayer&) = delete;
    PersistenceLayer& operator=(const PersistenceLayer&) = delete;

    /// The name the layer is registered and found under.
    virtual std::string PersistenceLayerName() const = 0;
    /// A new, unconnected database object of this layer; the caller owns it.
    virtual std::unique_ptr<Database> CreateTIDatabase() const = 0;
    virtual void AssignPersistenceLayerDefaults(PersistenceLayerDefaults& defaults) const = 0;

    /// A new query of this layer on the given database (of this layer).
    std::unique_ptr<Query> CreateTIQuery(Database& database) const {
        return database.CreateQuery();
    }
    PersistenceLayerDefaults Defaults() const {
        PersistenceLayerDefaults defaults;
        AssignPersistenceLayerDefaults(defaults);
        return defaults;
    }

    /// The pools of this layer's connected databases; closed with the layer.
    ConnectionPools& DBConnectionPools() { return pools_; }
    const ConnectionPools& DBConnectionPools() const { return pools_; }

protected:
    PersistenceLayer() = default;

private:
    ConnectionPools pools_;
};

/// The registered persistence layers and, through them, the connected
/// databases. Layers are registered by start-up code and looked up by name
/// without regard to ASCII case. Every operation that takes a layer name uses
/// the default layer when the name is empty and raises opf::Exception when no
/// such layer is registered. Thread-safe; a layer found must not be
/// unregistered while it is used.
class PersistenceLayers {
public:
    PersistenceLayers() = default;
    PersistenceLayers(const PersistenceLayers&) = delete;
    PersistenceLayers& operator=(const PersistenceLayers&) = delete;

    /// Takes ownership. Raises opf::Exception when a layer of that name is
    /// already registered (or the layer is null).
    void Register(std::unique_ptr<PersistenceLayer> layer);
    /// Removes the layer and closes its pools; false when it was not registered.
    bool Unregister(const std::string& layerName);
    /// nullptr when not registered (an empty name is not the default here).
    PersistenceLayer* Find(const std::string& layerName) const;
    /// The layer of that name, the default layer for an empty name.
    PersistenceLayer& Get(const std::string& layerName = "") const;
    /// Layer names in registration order.
    std::vector<std::string> Names() const;

    /// The layer set as default, else the first registered; empty when none.
    std::string DefaultLayerName() const;
    /// Raises opf::Exception for an unregistered layer; an empty name goes
    /// back to the first registered layer.
    void SetDefaultLayerName(const std::string& layerName);

    /// The database name used when a caller passes an empty one. Set by
    /// SetDefaultDBConnectionName, else by the first ConnectDatabase.
    std::string DefaultDBConnectionName() const;
    void SetDefaultDBConnectionName(const std::string& databaseName);

    /// Creates the database's pool with one connected database; harmless when
    /// already connected. Raises what connecting raises.
    void ConnectDatabase(const std::string& databaseName, const std::string& userName,
                         const std::string& password, const std::string& params,
                         const std::string& layerName = "");
    bool IsConnected(const std::string& databaseName, const std::string& layerName = "") const;
    /// Closes the database's pool; harmless when it is not connected.
    void DisconnectDatabase(const std::string& databaseName, const std::string& layerName = "");
    /// Closes every pool of the layer (the default layer for an empty name).
    void RemoveAllConnectionPools(const std::string& layerName = "");

    /// Borrows a database (the default connection for an empty name). Raises
    /// opf::Exception ("Database ... is not connected") when there is no pool.
    DatabaseLease LockDatabase(const std::string& databaseName = "",
                               const std::string& layerName = "") const;

private:
    PersistenceLayer* FindLocked(const std::string& layerName) const;
    PersistenceLayer& GetLocked(const std::string& layerName) const;

    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<PersistenceLayer>> layers_;
    std::string defaultLayerName_;
    std::string defaultDBConnectionName_;
};

/// The process-wide registry.
PersistenceLayers& GPersistenceLayers();

}  // namespace opf

/*
 * Holds the registry of persistence layers, each found by name with case ignored through SameText.
 * It routes connect, disconnect and lease requests to a layer's connection pools. One mutex guards
 * the layer list and both default names; public methods take it and then call the Locked helpers,
 * which assume it is held. An empty layer name means the default layer. In LockDatabase, an empty
 * database name means the default connection, which the first ConnectDatabase sets when it is
 * still empty.
 */
#include "opf/persistence.h"
#include "opf/text.h"

#include <algorithm>
#include <cctype>

#include "opf/exceptions.h"

namespace opf {

// The caller must hold mutex_; answers nullptr when no layer has the name.
PersistenceLayer* PersistenceLayers::FindLocked(const std::string& layerName) const {
    auto it = std::find_if(layers_.begin(), layers_.end(), [&](const auto& layer) {
        return SameText(layer->PersistenceLayerName(), layerName);
    });
    return it == layers_.end() ? nullptr : it->get();
}

PersistenceLayer& PersistenceLayers::GetLocked(const std::string& layerName) const {
    if (layerName.empty()) {
        if (layers_.empty()) throw Exception("No persistence layer is registered");
        PersistenceLayer* layer = FindLocked(defaultLayerName_);
        // A default name that is unset or no longer registered falls back to the first registered
        // layer.
        return layer != nullptr ? *layer : *layers_.front();
    }
    PersistenceLayer* layer = FindLocked(layerName);
    if (layer == nullptr)
        throw Exception("Persistence layer \"" + layerName + "\" is not registered");
    return *layer;
}

void PersistenceLayers::Register(std::unique_ptr<PersistenceLayer> layer) {
    if (!layer) throw Exception("Cannot register an empty persistence layer");
    // The name is read once and compared with case ignored, so "Abc" and "abc" count as the same
    // layer.
    std::lock_guard lock(mutex_);
    const std::string name = layer->PersistenceLayerName();
    if (FindLocked(name) != nullptr)
        throw Exception("Persistence layer \"" + name + "\" is already registered");
    layers_.push_back(std::move(layer));
}

bool PersistenceLayers::Unregister(const std::string& layerName) {
    std::unique_ptr<PersistenceLayer> removed;
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(layers_.begin(), layers_.end(), [&](const auto& layer) {
            return SameText(layer->PersistenceLayerName(), layerName);
        });
        if (it == layers_.end()) return false;
        // With the default name cleared, GetLocked falls back to the first remaining layer.
        if (SameText(defaultLayerName_, layerName)) defaultLayerName_.clear();
        removed = std::move(*it);
        layers_.erase(it);
    }
    // Closed and destroyed outside the lock; the pools first, while the layer
    // that made their databases is still whole.
    removed->DBConnectionPools().Clear();
    return true;
}

PersistenceLayer* PersistenceLayers::Find(const std::string& layerName) const {
    std::lock_guard lock(mutex_);
    return FindLocked(layerName);
}

PersistenceLayer& PersistenceLayers::Get(const std::string& layerName) const {
    std::lock_guard lock(mutex_);
    return GetLocked(layerName);
}

std::vector<std::string> PersistenceLayers::Names() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const auto& layer : layers_) names.push_back(layer->PersistenceLayerName());
    return names;
}

std::string PersistenceLayers::DefaultLayerName() const {
    std::lock_guard lock(mutex_);
    if (layers_.empty()) return {};
    return GetLocked("").PersistenceLayerName();
}

void PersistenceLayers::SetDefaultLayerName(const std::string& layerName) {
    std::lock_guard lock(mutex_);
    // Stores the registered spelling of the name, and GetLocked throws for an unknown one, so an
    // unregistered name is never stored.
    defaultLayerName_ = layerName.empty() ? "" : GetLocked(layerName).PersistenceLayerName();
}

std::string PersistenceLayers::DefaultDBConnectionName() const {
    std::lock_guard lock(mutex_);
    return defaultDBConnectionName_;
}

void PersistenceLayers::SetDefaultDBConnectionName(const std::string& databaseName) {
    std::lock_guard lock(mutex_);
    defaultDBConnectionName_ = databaseName;
}

void PersistenceLayers::ConnectDatabase(const std::string& databaseName,
                                        const std::string& userName, const std::string& password,
                                        const std::string& params, const std::string& layerName) {
    // Get takes and releases the lock, and connecting runs unlocked. The lock is taken again only
    // to record the first connected database as the default.
    PersistenceLayer& layer = Get(layerName);
    layer.DBConnectionPools().Connect([&layer] { return layer.CreateTIDatabase(); }, databaseName,
                                      userName, password, params);
    std::lock_guard lock(mutex_);
    if (defaultDBConnectionName_.empty()) defaultDBConnectionName_ = databaseName;
}

bool PersistenceLayers::IsConnected(const std::string& databaseName,
                                    const std::string& layerName) const {
    // Throws through Get when the layer is not registered.
    return Get(layerName).DBConnectionPools().IsConnected(databaseName);
}

void PersistenceLayers::DisconnectDatabase(const std::string& databaseName,
                                           const std::string& layerName) {
    Get(layerName).DBConnectionPools().Disconnect(databaseName);
}

void PersistenceLayers::RemoveAllConnectionPools(const std::string& layerName) {
    Get(layerName).DBConnectionPools().Clear();
}

DatabaseLease PersistenceLayers::LockDatabase(const std::string& databaseName,
                                              const std::string& layerName) const {
    // An empty name means the default connection, which stays empty until a database is connected
    // or it is set.
    const std::string name = databaseName.empty() ? DefaultDBConnectionName() : databaseName;
    std::shared_ptr<ConnectionPool> pool = Get(layerName).DBConnectionPools().Find(name);
    if (!pool) throw Exception("Database \"" + name + "\" is not connected");
    // The local shared_ptr keeps the pool alive while Lock runs.
    return pool->Lock();
}

PersistenceLayers& GPersistenceLayers() {
    // Created on first call.
    static PersistenceLayers layers;
    return layers;
}

}  // namespace opf

/*
 * Provides the NullObject persistence layer, which creates TtiDatabaseNullObject databases. Such a
 * database only tracks its connection and transaction flags and hands out TtiQueryNullObject
 * queries. Its database-management calls and the query's SQL text accessors raise EAssertion.
 * RegisterNullObjectLayer adds the layer to the global registry.
 */
#include "opf/nullobject.h"

#include "opf/exceptions.h"
#include "opf/log.h"

namespace opf {

namespace {

// These names appear in the assertion messages, so each message names the class that raised it.
constexpr const char* kDatabaseClassName = "TtiDatabaseNullObject";
constexpr const char* kQueryClassName = "TtiQueryNullObject";

}  // namespace

std::string TtiPersistenceLayerNullObject::PersistenceLayerName() const { return "NullObject"; }

std::unique_ptr<Database> TtiPersistenceLayerNullObject::CreateTIDatabase() const {
    // Each call gives the caller a new database that starts disconnected and outside a
    // transaction.
    return std::make_unique<TtiDatabaseNullObject>();
}

void TtiPersistenceLayerNullObject::AssignPersistenceLayerDefaults(
    PersistenceLayerDefaults& defaults) const {
    // Starts from a default-built value so that every field not set below is reset rather than
    // kept from the caller.
    defaults = PersistenceLayerDefaults{};
    defaults.PersistenceLayerName = "NullObject";
    defaults.DatabaseName = "http://localhost:80/";
}

void TtiDatabaseNullObject::StartTransaction() {
    // The line reaches a writer only when lsSQL is enabled, which the medium and verbose levels do
    // and the minimal level does not.
    Log(lsSQL, std::string(kDatabaseClassName) + ": [Start Trans]");
    inTransaction_ = true;
}

bool TtiDatabaseNullObject::DatabaseExists(const std::string&, const std::string&,
                                           const std::string&, const std::string&) {
    throw EAssertion(std::string("DatabaseExists not implemented in ") + kDatabaseClassName);
}

void TtiDatabaseNullObject::CreateDatabase(const std::string&, const std::string&,
                                           const std::string&, const std::string&) {
    throw EAssertion(std::string("CreateDatabase not implemented in ") + kDatabaseClassName);
}

void TtiDatabaseNullObject::DropDatabase(const std::string&, const std::string&, const std::string&,
                                         const std::string&) {
    throw EAssertion(std::string("DropDatabase not implemented in ") + kDatabaseClassName);
}

bool TtiDatabaseNullObject::Test() { throw EAssertion("Under construction"); }

std::unique_ptr<Query> TtiDatabaseNullObject::CreateQuery() {
    return std::make_unique<TtiQueryNullObject>();
}

std::string TtiQueryNullObject::SQLText() const {
    throw EAssertion(std::string(kQueryClassName) + ".GetSQL not implemented");
}

void TtiQueryNullObject::SetSQLText(const std::string&) {
    throw EAssertion(std::string(kQueryClassName) + ".SetSQL not implemented");
}

void RegisterNullObjectLayer() {
    GPersistenceLayers().Register(std::make_unique<TtiPersistenceLayerNullObject>());
}

}  // namespace opf

#pragma once

#include <memory>
#include <string>

#include "opf/persistence.h"

namespace opf {

/// The layer under which the REST visitors run: its database and query do
/// nothing. All data travels over the website, but every visitor group runs
/// inside a layer with a connected database, so this layer supplies one.
class TtiPersistenceLayerNullObject final : public PersistenceLayer {
public:
    /// "NullObject".
    std::string PersistenceLayerName() const override;
    std::unique_ptr<Database> CreateTIDatabase() const override;
    /// Layer "NullObject", database "http://localhost:80/", empty user name and
    /// password, every capability false.
    void AssignPersistenceLayerDefaults(PersistenceLayerDefaults& defaults) const override;
};

/// A database that only keeps two flags. Connecting opens nothing; a started
/// transaction is logged at lsSQL. Creating, dropping, testing for or testing
/// the database raises EAssertion.
class TtiDatabaseNullObject final : public Database {
public:
    TtiDatabaseNullObject() = default;

    bool Connected() const override { return connected_; }
    void SetConnected(bool value) override { connected_ = value; }

    /// Logs "TtiDatabaseNullObject: [Start Trans]" at lsSQL.
    void StartTransaction() override;
    bool InTransaction() const override { return inTransaction_; }
    void Commit() override { inTransaction_ = false; }
    void Rollback() override { inTransaction_ = false; }

    bool DatabaseExists(const std::string& databaseName, const std::string& userName,
                        const std::string& password, const std::string& params) override;
    void CreateDatabase(const std::string& databaseName, const std::string& userName,
                        const std::string& password, const std::string& params) override;
    void DropDatabase(const std::string& databaseName, const std::string& userName,
                      const std::string& password, const std::string& params) override;
    /// Raises EAssertion "Under construction".
    bool Test() override;

    /// A TtiQueryNullObject.
    std::unique_ptr<Query> CreateQuery() override;

private:
    bool connected_ = false;
    bool inTransaction_ = false;
};

/// A query with no rows and no fields that refuses SQL text: reading or
/// setting it raises EAssertion ("TtiQueryNullObject.GetSQL not implemented",
/// "TtiQueryNullObject.SetSQL not implemented"). Opening only sets Active.
class TtiQueryNullObject final : public Query {
public:
    TtiQueryNullObject() = default;

    std::string SQLText() const override;
    void SetSQLText(const std::string& sql) override;

    void Open() override { active_ = true; }
    void Close() override { active_ = false; }
    std::int64_t ExecSQL() override { return 0; }
    bool Active() const override { return active_; }
    void SetActive(bool value) override { active_ = value; }

    bool Eof() const override { return true; }
    void Next() override {}

    int FieldCount() const override { return 0; }
    std::string FieldName(int) const override { return {}; }
    int FieldIndex(const std::string&) const override { return -1; }
    int FieldSize(int) const override { return 0; }

    std::string FieldAsString(const std::string&) const override { return {}; }
    std::int64_t FieldAsInteger(const std::string&) const override { return 0; }
    double FieldAsFloat(const std::string&) const override { return 0.0; }
    bool FieldAsBoolean(const std::string&) const override { return false; }
    DateTime FieldAsDateTime(const std::string&) const override { return {}; }
    bool FieldIsNull(const std::string&) const override { return false; }

    std::string FieldAsStringByIndex(int) const override { return {}; }
    std::int64_t FieldAsIntegerByIndex(int) const override { return 0; }
    double FieldAsFloatByIndex(int) const override { return 0.0; }
    bool FieldAsBooleanByIndex(int) const override { return false; }
    DateTime FieldAsDateTimeByIndex(int) const override { return {}; }
    bool FieldIsNullByIndex(int) const override { return false; }

    void SetParamAsString(const std::string&, const std::string&) override {}
    void SetParamAsInteger(const std::string&, std::int64_t) override {}
    void SetParamAsFloat(const std::string&, double) override {}
    void SetParamAsBoolean(const std::string&, bool) override {}
    void SetParamAsDateTime(const std::string&, const DateTime&) override {}
    void SetParamNull(const std::string&) override {}

private:
    bool active_ = false;
};

/// Registers TtiPersistenceLayerNullObject with GPersistenceLayers(); called by
/// start-up code. Raises opf::Exception when it is already registered.
void RegisterNullObjectLayer();

}  // namespace opf

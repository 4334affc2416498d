#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "opf/datetime.h"
#include "opf/exceptions.h"

namespace opf {

class Query;

/// One connection to a database of a persistence layer. Created by its layer
/// (PersistenceLayer::CreateTIDatabase), usually held in a connection pool.
/// Errors of the underlying database raise opf::Exception or a subclass.
class Database {
public:
    virtual ~Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// Remembers the connection data and connects (SetConnected(true)).
    void Connect(const std::string& databaseName, const std::string& userName,
                 const std::string& password, const std::string& params) {
        databaseName_ = databaseName;
        userName_ = userName;
        password_ = password;
        params_ = params;
        SetConnected(true);
    }
    /// SetConnected(false).
    void Disconnect() { SetConnected(false); }

    virtual bool Connected() const = 0;
    /// Opens or closes the connection with the data given to Connect.
    virtual void SetConnected(bool value) = 0;

    const std::string& DatabaseName() const { return databaseName_; }
    const std::string& UserName() const { return userName_; }
    const std::string& Password() const { return password_; }
    const std::string& Params() const { return params_; }

    virtual void StartTransaction() = 0;
    virtual bool InTransaction() const = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;

    /// Whether the database exists; creating and dropping it. Layers that
    /// cannot do this raise EAssertion.
    virtual bool DatabaseExists(const std::string& databaseName, const std::string& userName,
                                const std::string& password, const std::string& params) = 0;
    virtual void CreateDatabase(const std::string& databaseName, const std::string& userName,
                                const std::string& password, const std::string& params) = 0;
    virtual void DropDatabase(const std::string& databaseName, const std::string& userName,
                              const std::string& password, const std::string& params) = 0;

    /// Checks that the connection works.
    virtual bool Test() = 0;

    /// A new query that runs on this connection. The caller owns it and must
    /// destroy it before the database.
    virtual std::unique_ptr<Query> CreateQuery() = 0;

protected:
    Database() = default;

private:
    std::string databaseName_;
    std::string userName_;
    std::string password_;
    std::string params_;
};

/// A statement on one database connection, with named parameters and, once
/// opened, a cursor over its rows. Field indexes count from 0 in the order of
/// the result's columns. Reading a field that does not exist, or reading past
/// the end, raises opf::Exception (layers with no data answer defaults).
class Query {
public:
    virtual ~Query() = default;
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    virtual std::string SQLText() const = 0;
    virtual void SetSQLText(const std::string& sql) = 0;

    /// Runs a statement that returns rows and positions on the first row.
    virtual void Open() = 0;
    virtual void Close() = 0;
    /// Runs a statement that returns no rows; answers the number of rows it
    /// changed.
    virtual std::int64_t ExecSQL() = 0;
    virtual bool Active() const = 0;
    /// Open (true) or Close (false).
    virtual void SetActive(bool value) = 0;

    /// True when the cursor stands after the last row (at once for no rows).
    virtual bool Eof() const = 0;
    virtual void Next() = 0;

    virtual int FieldCount() const = 0;
    virtual std::string FieldName(int index) const = 0;
    /// The index of the field with this name (ignoring ASCII case), -1 when none.
    virtual int FieldIndex(const std::string& name) const = 0;
    /// The declared size of a text field in characters; 0 when not known.
    virtual int FieldSize(int index) const = 0;

    virtual std::string FieldAsString(const std::string& name) const = 0;
    virtual std::int64_t FieldAsInteger(const std::string& name) const = 0;
    virtual double FieldAsFloat(const std::string& name) const = 0;
    virtual bool FieldAsBoolean(const std::string& name) const = 0;
    virtual DateTime FieldAsDateTime(const std::string& name) const = 0;
    virtual bool FieldIsNull(const std::string& name) const = 0;

    virtual std::string FieldAsStringByIndex(int index) const = 0;
    virtual std::int64_t FieldAsIntegerByIndex(int index) const = 0;
    virtual double FieldAsFloatByIndex(int index) const = 0;
    virtual bool FieldAsBooleanByIndex(int index) const = 0;
    virtual DateTime FieldAsDateTimeByIndex(int index) const = 0;
    virtual bool FieldIsNullByIndex(int index) const = 0;

    /// Named parameters of the SQL text, set before Open or ExecSQL.
    virtual void SetParamAsString(const std::string& name, const std::string& value) = 0;
    virtual void SetParamAsInteger(const std::string& name, std::int64_t value) = 0;
    virtual void SetParamAsFloat(const std::string& name, double value) = 0;
    virtual void SetParamAsBoolean(const std::string& name, bool value) = 0;
    virtual void SetParamNull(const std::string& name) = 0;
    /// Layers that store dates override this; the default raises EAssertion
    /// "SetParamAsDateTime not implemented".
    virtual void SetParamAsDateTime(const std::string& /*name*/, const DateTime& /*value*/) {
        throw EAssertion("SetParamAsDateTime not implemented");
    }

protected:
    Query() = default;
};

}  // namespace opf

#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "opf/database.h"

struct sqlite3_stmt;

namespace opf {

class TtiDatabaseSQLite;

/// A statement on a TtiDatabaseSQLite. The SQL text holds exactly one
/// statement (more raise ESQLite when run). Parameters are named (":name",
/// "@name" or "$name" in the text, set by the bare name) or positional ("?"
/// or "?N", set by the decimal position counted from 1: "1", "2", ...).
/// Parameter values are kept until the SQL text changes and are bound on
/// every Open and ExecSQL; naming a parameter the text lacks raises
/// opf::Exception at that point. Dates travel as text "yyyy-mm-dd" or
/// "yyyy-mm-dd hh:nn:ss[.zzz]"; the empty date is NULL.
class TtiQuerySQLite final : public Query {
public:
    explicit TtiQuerySQLite(TtiDatabaseSQLite& database);
    ~TtiQuerySQLite() override;

    std::string SQLText() const override { return sql_; }
    /// Closes the query and forgets the parameter values.
    void SetSQLText(const std::string& sql) override;

    void Open() override;
    void Close() override;
    /// Runs the statement to its end; answers the rows it inserted, changed
    /// or deleted (rows changed by triggers included), 0 for other statements.
    std::int64_t ExecSQL() override;
    bool Active() const override { return stmt_ != nullptr && active_; }
    void SetActive(bool value) override;

    bool Eof() const override { return eof_; }
    void Next() override;

    int FieldCount() const override;
    std::string FieldName(int index) const override;
    int FieldIndex(const std::string& name) const override;
    /// The length given in the column's declared type ("VARCHAR(30)": 30).
    int FieldSize(int index) const override;

    std::string FieldAsString(const std::string& name) const override;
    std::int64_t FieldAsInteger(const std::string& name) const override;
    double FieldAsFloat(const std::string& name) const override;
    bool FieldAsBoolean(const std::string& name) const override;
    DateTime FieldAsDateTime(const std::string& name) const override;
    bool FieldIsNull(const std::string& name) const override;

    /// NULL reads as "", 0, 0.0, false and the empty date. A text that is
    /// not a number, Boolean or date raises EConvertError when read as one.
    std::string FieldAsStringByIndex(int index) const override;
    std::int64_t FieldAsIntegerByIndex(int index) const override;
    double FieldAsFloatByIndex(int index) const override;
    bool FieldAsBooleanByIndex(int index) const override;
    DateTime FieldAsDateTimeByIndex(int index) const override;
    bool FieldIsNullByIndex(int index) const override;

    void SetParamAsString(const std::string& name, const std::string& value) override;
    void SetParamAsInteger(const std::string& name, std::int64_t value) override;
    void SetParamAsFloat(const std::string& name, double value) override;
    /// Stored as 1 or 0.
    void SetParamAsBoolean(const std::string& name, bool value) override;
    void SetParamNull(const std::string& name) override;
    void SetParamAsDateTime(const std::string& name, const DateTime& value) override;

private:
    friend class TtiDatabaseSQLite;
    using ParamValue = std::variant<std::monostate, std::string, std::int64_t, double>;

    void Prepare();
    void Bind();
    /// Steps once; answers true on a row.
    bool Step();
    void Release() noexcept;
    void Detach() noexcept;
    int CheckedField(const std::string& name) const;
    /// Checks that a row is current and the index exists.
    void CheckRow(int index) const;
    std::string ColumnText(int index) const;

    TtiDatabaseSQLite* database_;
    std::string sql_;
    std::map<std::string, ParamValue> params_;
    sqlite3_stmt* stmt_ = nullptr;
    bool active_ = false;
    bool eof_ = true;
};

}  // namespace opf

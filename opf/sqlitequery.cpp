/*
 * Runs one SQL statement at a time on a TtiDatabaseSQLite connection and converts values between
 * SQLite's storage classes and strings, 64-bit integers, reals, Booleans and DateTime. Parameters
 * are gathered by name in params_ and bound only when Open or ExecSQL runs. Before that, Prepare
 * compiles the text once and keeps the statement until SetSQLText or a disconnect releases it.
 * Open steps to the first row and Next advances; active_ and eof_ tell the field readers whether a
 * current row exists. Each query enrols in its database's queries_ so the database can release or
 * detach it. Dates are stored as text in a yyyy-mm-dd form that both the formatter and the parser
 * here handle.
 */
#include "opf/sqlitequery.h"
#include "opf/text.h"

#include <sqlite3.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "opf/log.h"
#include "opf/sqlite.h"

namespace opf {

namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

/// Whether the text holds anything but blanks, comments and semicolons.
bool HoldsStatement(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c)) || c == ';') {
            ++i;
        } else if (text.substr(i, 2) == "--") {
            const std::size_t end = text.find('\n', i);
            i = end == std::string_view::npos ? text.size() : end + 1;
        } else if (text.substr(i, 2) == "/*") {
            // An unclosed block comment swallows the rest of the text.
            const std::size_t end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? text.size() : end + 2;
        } else {
            return true;
        }
    }
    return false;
}

EConvertError NotA(const std::string& what, std::string_view text) {
    return EConvertError("\"" + std::string(text) + "\" is not a valid " + what);
}

template <class T>
T ParseNumber(std::string_view text, const char* what) {
    text = Trimmed(text);
    // from_chars rejects a leading plus sign, so it is stripped: "+42" gives 42.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole trimmed text must be consumed: "12x" stops at 'x' and is refused, as is overflow
    // or an empty string.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        throw NotA(what, text);
    return value;
}

/// The number written by `count` digits at `pos`; -1 when they are not all digits.
int Digits(std::string_view text, std::size_t pos, std::size_t count) {
    // Running past the end counts as not digits, so the callers can index text[4], text[7] and
    // text[13] only after this check succeeded.
    if (pos + count > text.size()) return -1;
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

/// "yyyy-mm-dd", optionally followed (after a blank or "T") by "hh:nn",
/// "hh:nn:ss" or "hh:nn:ss" with a fraction of a second.
DateTime ParseDateTime(std::string_view text) {
    text = Trimmed(text);
    const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
    if (year < 0 || month < 0 || day < 0 || text[4] != '-' || text[7] != '-')
        throw NotA("date", text);
    int hour = 0, minute = 0, second = 0, ms = 0;
    std::size_t end = 10;
    if (text.size() > 10) {
        hour = Digits(text, 11, 2);
        minute = Digits(text, 14, 2);
        if ((text[10] != ' ' && text[10] != 'T') || hour < 0 || minute < 0 || text[13] != ':')
            throw NotA("date", text);
        end = 16;
        if (text.size() > end && text[end] == ':') {
            second = Digits(text, 17, 2);
            if (second < 0) throw NotA("date", text);
            end = 19;
        }
        if (text.size() > end && text[end] == '.') {
            ++end;
            int scale = 100;
            const std::size_t first = end;
            for (; end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]));
                 ++end) {
                // Each digit is worth a tenth of the previous one: ".25" gives 200+50=250 ms. From
                // the fourth digit on the scale is 0, so ".1234" gives 123.
                ms += (text[end] - '0') * scale;
                scale /= 10;
            }
            if (end == first) throw NotA("date", text);
        }
    }
    // Anything left over, such as a time zone suffix, makes the whole text invalid.
    if (end != text.size()) throw NotA("date", text);
    return DateTime::Encode(year, month, day, hour, minute, second, ms);
}

std::string FormatDateTime(const DateTime& value) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    value.DecodeDate(year, month, day);
    value.DecodeTime(hour, minute, second, ms);
    char buffer[32];
    // Midnight is written as a bare date and milliseconds only when non-zero, so ParseDateTime
    // reads every form back.
    if (hour == 0 && minute == 0 && second == 0 && ms == 0)
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    else if (ms == 0)
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day,
                      hour, minute, second);
    else
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", year, month, day,
                      hour, minute, second, ms);
    return buffer;
}

}  // namespace

TtiQuerySQLite::TtiQuerySQLite(TtiDatabaseSQLite& database) : database_(&database) {
    // Enrolling lets the database release this statement before it disconnects and detach this
    // query when it is destroyed first.
    database.queries_.insert(this);
}

TtiQuerySQLite::~TtiQuerySQLite() {
    Release();
    // database_ is null once the database has detached this query, and its set is then gone.
    if (database_) database_->queries_.erase(this);
}

void TtiQuerySQLite::Release() noexcept {
    // sqlite3_finalize accepts a null statement, so releasing twice is harmless.
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    active_ = false;
    eof_ = true;
}

void TtiQuerySQLite::Detach() noexcept {
    Release();
    database_ = nullptr;
}

void TtiQuerySQLite::SetSQLText(const std::string& sql) {
    Release();
    sql_ = sql;
    // Parameters of the old text are dropped, so stale names cannot trigger "not found" on the new
    // one.
    params_.clear();
}

void TtiQuerySQLite::Prepare() {
    if (!database_) throw Exception("The query's SQLite database no longer exists");
    // Handle runs before the cached-statement check, so a query on a disconnected database always
    // raises.
    sqlite3* handle = database_->Handle();
    if (stmt_) return;
    const char* tail = nullptr;
    sqlite3_stmt* stmt = nullptr;
    // The length includes the terminating NUL that c_str guarantees. tail then points just past
    // the first statement.
    if (sqlite3_prepare_v2(handle, sql_.c_str(), static_cast<int>(sql_.size()) + 1, &stmt, &tail) !=
        SQLITE_OK)
        throw ESQLite(sqlite3_errmsg(handle), sqlite3_extended_errcode(handle));
    // Text holding only blanks or comments compiles without error to a null statement.
    if (!stmt) throw Exception("The SQL text holds no statement");
    // "SELECT 1; -- done" passes, while "SELECT 1; SELECT 2" is refused rather than silently
    // running only the first statement.
    if (tail && HoldsStatement(tail)) {
        sqlite3_finalize(stmt);
        throw Exception("The SQL text holds more than one statement");
    }
    stmt_ = stmt;
}

void TtiQuerySQLite::Bind() {
    // Binding needs a reset statement, and clearing drops values from the previous run that
    // params_ no longer sets.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    const int count = sqlite3_bind_parameter_count(stmt_);
    for (const auto& [name, value] : params_) {
        std::vector<int> indexes;
        if (!name.empty() && std::isdigit(static_cast<unsigned char>(name.front()))) {
            // A name starting with a digit is a 1-based position. A position beyond the
            // statement's count matches nothing and is reported as not found.
            const int position = ParseNumber<int>(name, "parameter position");
            if (position >= 1 && position <= count) indexes.push_back(position);
        } else {
            for (int i = 1; i <= count; ++i) {
                const char* declared = sqlite3_bind_parameter_name(stmt_, i);
                // SQLite returns declared names with their prefix (":id", "@id", "$id") and
                // numbered ones as "?NNN". Skipping the first character compares the bare name, so
                // ":id" and "@id" are both bound from "id".
                if (declared && declared[0] != '?' && SameText(declared + 1, name))
                    indexes.push_back(i);
            }
        }
        if (indexes.empty())
            throw Exception("Parameter \"" + name + "\" not found in the SQL text");
        for (const int index : indexes) {
            int rc = SQLITE_OK;
            if (const auto* text = std::get_if<std::string>(&value))
                rc = sqlite3_bind_text(stmt_, index, text->data(), static_cast<int>(text->size()),
                                       SQLITE_TRANSIENT);
            else if (const auto* integer = std::get_if<std::int64_t>(&value))
                rc = sqlite3_bind_int64(stmt_, index, *integer);
            else if (const auto* real = std::get_if<double>(&value))
                rc = sqlite3_bind_double(stmt_, index, *real);
            else
                rc = sqlite3_bind_null(stmt_, index);
            if (rc != SQLITE_OK) throw ESQLite(sqlite3_errstr(rc), rc);
        }
    }
}

bool TtiQuerySQLite::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3* handle = sqlite3_db_handle(stmt_);
    // The message and code are captured before the reset. The query is then marked closed, so a
    // failing Open or Next leaves no current row.
    const ESQLite error(sqlite3_errmsg(handle), sqlite3_extended_errcode(handle));
    sqlite3_reset(stmt_);
    active_ = false;
    eof_ = true;
    throw error;
}

void TtiQuerySQLite::Open() {
    Close();
    Prepare();
    Bind();
    Log(lsSQL, "TtiQuerySQLite: " + sql_);
    const bool row = Step();
    active_ = true;
    // An empty result leaves the query active but at eof.
    eof_ = !row;
}

void TtiQuerySQLite::Close() {
    if (stmt_) sqlite3_reset(stmt_);
    active_ = false;
    eof_ = true;
}

std::int64_t TtiQuerySQLite::ExecSQL() {
    Close();
    Prepare();
    Bind();
    Log(lsSQL, "TtiQuerySQLite: " + sql_);
    sqlite3* handle = sqlite3_db_handle(stmt_);
    // The difference in total changes is the number of rows this statement inserted, updated or
    // deleted: an UPDATE touching 3 rows returns 3, and a SELECT returns 0.
    const sqlite3_int64 before = sqlite3_total_changes64(handle);
    while (Step()) {
    }
    const sqlite3_int64 after = sqlite3_total_changes64(handle);
    // Resetting ends the statement, so it holds no lock after ExecSQL. ExecSQL leaves the query
    // inactive.
    sqlite3_reset(stmt_);
    return after - before;
}

void TtiQuerySQLite::SetActive(bool value) {
    if (value)
        Open();
    else
        Close();
}

void TtiQuerySQLite::Next() {
    if (!Active()) throw Exception("The query is not open");
    // Once at eof, further calls do nothing.
    if (!eof_) eof_ = !Step();
}

// Before the first Prepare or after a release there are no fields.
int TtiQuerySQLite::FieldCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

std::string TtiQuerySQLite::FieldName(int index) const {
    if (index < 0 || index >= FieldCount())
        throw Exception("Field index " + std::to_string(index) + " out of range");
    return sqlite3_column_name(stmt_, index);
}

int TtiQuerySQLite::FieldIndex(const std::string& name) const {
    for (int i = 0; i < FieldCount(); ++i)
        if (SameText(sqlite3_column_name(stmt_, i), name)) return i;
    return -1;
}

int TtiQuerySQLite::FieldSize(int index) const {
    if (index < 0 || index >= FieldCount())
        throw Exception("Field index " + std::to_string(index) + " out of range");
    const char* declared = sqlite3_column_decltype(stmt_, index);
    if (!declared) return 0;
    const char* open = std::strchr(declared, '(');
    // The first number after '(' is the size: "VARCHAR(40)" gives 40, "NUMERIC(10,2)" gives 10,
    // and "INTEGER" or an expression column gives 0.
    return open ? std::atoi(open + 1) : 0;
}

int TtiQuerySQLite::CheckedField(const std::string& name) const {
    const int index = FieldIndex(name);
    if (index < 0) throw Exception("Field \"" + name + "\" not found");
    return index;
}

void TtiQuerySQLite::CheckRow(int index) const {
    if (!Active() || eof_) throw Exception("The query has no current row");
    if (index < 0 || index >= FieldCount())
        throw Exception("Field index " + std::to_string(index) + " out of range");
}

std::string TtiQuerySQLite::ColumnText(int index) const {
    // SQLite requires the text to be fetched before its byte count. The count also keeps embedded
    // NULs, and a NULL column yields an empty string.
    const auto* text = sqlite3_column_text(stmt_, index);
    const int size = sqlite3_column_bytes(stmt_, index);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
                : std::string();
}

std::string TtiQuerySQLite::FieldAsString(const std::string& name) const {
    return FieldAsStringByIndex(CheckedField(name));
}
std::int64_t TtiQuerySQLite::FieldAsInteger(const std::string& name) const {
    return FieldAsIntegerByIndex(CheckedField(name));
}
double TtiQuerySQLite::FieldAsFloat(const std::string& name) const {
    return FieldAsFloatByIndex(CheckedField(name));
}
bool TtiQuerySQLite::FieldAsBoolean(const std::string& name) const {
    return FieldAsBooleanByIndex(CheckedField(name));
}
DateTime TtiQuerySQLite::FieldAsDateTime(const std::string& name) const {
    return FieldAsDateTimeByIndex(CheckedField(name));
}
bool TtiQuerySQLite::FieldIsNull(const std::string& name) const {
    return FieldIsNullByIndex(CheckedField(name));
}

std::string TtiQuerySQLite::FieldAsStringByIndex(int index) const {
    CheckRow(index);
    return ColumnText(index);
}

std::int64_t TtiQuerySQLite::FieldAsIntegerByIndex(int index) const {
    CheckRow(index);
    switch (sqlite3_column_type(stmt_, index)) {
        case SQLITE_NULL: return 0;
        case SQLITE_INTEGER:
        // A stored real is converted by SQLite itself. Text must parse as a whole integer, so
        // "3.5" is refused.
        case SQLITE_FLOAT: return sqlite3_column_int64(stmt_, index);
        default: return ParseNumber<std::int64_t>(ColumnText(index), "integer");
    }
}

double TtiQuerySQLite::FieldAsFloatByIndex(int index) const {
    CheckRow(index);
    switch (sqlite3_column_type(stmt_, index)) {
        case SQLITE_NULL: return 0.0;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: return sqlite3_column_double(stmt_, index);
        default: return ParseNumber<double>(ColumnText(index), "floating point value");
    }
}

bool TtiQuerySQLite::FieldAsBooleanByIndex(int index) const {
    CheckRow(index);
    switch (sqlite3_column_type(stmt_, index)) {
        case SQLITE_NULL: return false;
        case SQLITE_INTEGER:
        // Any non-zero number counts as true, so 0.5 is true.
        case SQLITE_FLOAT: return sqlite3_column_double(stmt_, index) != 0.0;
        default: {
            const std::string text = ColumnText(index);
            const std::string_view value = Trimmed(text);
            // Text is trimmed first. Besides the words, only "1" and "0" are accepted, so "yes"
            // raises.
            if (SameText(value, "true") || value == "1") return true;
            if (SameText(value, "false") || value == "0") return false;
            throw NotA("Boolean", value);
        }
    }
}

DateTime TtiQuerySQLite::FieldAsDateTimeByIndex(int index) const {
    CheckRow(index);
    switch (sqlite3_column_type(stmt_, index)) {
        // Only text is parsed. A NULL gives an empty DateTime, and numbers or blobs are refused.
        case SQLITE_NULL: return {};
        case SQLITE_TEXT: return ParseDateTime(ColumnText(index));
        default: throw NotA("date", ColumnText(index));
    }
}

bool TtiQuerySQLite::FieldIsNullByIndex(int index) const {
    CheckRow(index);
    return sqlite3_column_type(stmt_, index) == SQLITE_NULL;
}

void TtiQuerySQLite::SetParamAsString(const std::string& name, const std::string& value) {
    // Names are lowered here, which is also the case Bind compares against.
    params_[AsciiLowerCase(name)] = value;
}
void TtiQuerySQLite::SetParamAsInteger(const std::string& name, std::int64_t value) {
    params_[AsciiLowerCase(name)] = value;
}
void TtiQuerySQLite::SetParamAsFloat(const std::string& name, double value) {
    params_[AsciiLowerCase(name)] = value;
}
void TtiQuerySQLite::SetParamAsBoolean(const std::string& name, bool value) {
    // Booleans are stored as the integers 1 and 0, which FieldAsBooleanByIndex reads back.
    params_[AsciiLowerCase(name)] = std::int64_t{value ? 1 : 0};
}
void TtiQuerySQLite::SetParamNull(const std::string& name) {
    params_[AsciiLowerCase(name)] = std::monostate{};
}
void TtiQuerySQLite::SetParamAsDateTime(const std::string& name, const DateTime& value) {
    // An empty DateTime binds as NULL, so reading it back with FieldAsDateTime also gives an empty
    // value.
    if (value.IsEmpty())
        params_[AsciiLowerCase(name)] = std::monostate{};
    else
        params_[AsciiLowerCase(name)] = FormatDateTime(value);
}

}  // namespace opf

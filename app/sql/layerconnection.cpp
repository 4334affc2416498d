#include <cstdint>
#include <memory>
#include <string>

#include "app/sql/sqlconnection.h"
#include "opf/database.h"
#include "opf/sqlite.h"

namespace app {

namespace {

/// The rows changed on the connection since it was opened (SQLite keeps that
/// count); -1 for databases that do not tell.
std::int64_t TotalChanges(opf::Database& database) {
    if (!dynamic_cast<opf::TtiDatabaseSQLite*>(&database)) return -1;
    std::unique_ptr<opf::Query> query = database.CreateQuery();
    query->SetSQLText("SELECT total_changes()");
    query->Open();
    return query->FieldAsIntegerByIndex(0);
}

class LayerResult final : public SqlResult {
public:
    LayerResult(std::unique_ptr<opf::Query> query, std::int64_t rowsAffected)
        : query_(std::move(query)), rowsAffected_(rowsAffected) {}

    int ColumnCount() const override { return query_->FieldCount(); }
    std::string ColumnName(int column) const override { return query_->FieldName(column); }
    int ColumnSize(int column) const override { return query_->FieldSize(column); }
    bool Eof() const override { return query_->Eof(); }
    void Next() override { query_->Next(); }
    std::string Text(int column) const override { return query_->FieldAsStringByIndex(column); }
    std::int64_t RowsAffected() const override { return rowsAffected_; }

private:
    std::unique_ptr<opf::Query> query_;
    std::int64_t rowsAffected_;
};

/// The framework's query runs a statement when it is opened and knows its
/// result columns only from then on, so every statement is opened: one with
/// result columns then stands on its first row, one without has run to its
/// end. The rows it changed are the growth of the connection's change count.
class LayerConnection final : public SqlConnection {
public:
    explicit LayerConnection(opf::Database& database) : database_(database) {}

    bool InTransaction() const override { return database_.InTransaction(); }
    void StartTransaction() override { database_.StartTransaction(); }
    void Commit() override { database_.Commit(); }
    void Rollback() override { database_.Rollback(); }

    std::unique_ptr<SqlResult> Run(const std::string& sql) override {
        std::unique_ptr<opf::Query> query = database_.CreateQuery();
        query->SetSQLText(sql);
        const std::int64_t before = TotalChanges(database_);
        query->Open();
        std::int64_t affected = 0;
        if (query->FieldCount() == 0 && before >= 0) {
            query->Close();
            affected = TotalChanges(database_) - before;
        }
        return std::make_unique<LayerResult>(std::move(query), affected);
    }

private:
    opf::Database& database_;
};

}  // namespace

std::unique_ptr<SqlConnection> MakeLayerConnection(opf::Database& database) {
    return std::make_unique<LayerConnection>(database);
}

}  // namespace app

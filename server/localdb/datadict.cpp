/*
 * Keeps a data dictionary as plain vectors of tables (with their fields and indexes), sequences
 * and domains, filled through the Add functions and searched by linear scan. Each Add appends and
 * returns a reference to the new element, so the caller can set further members before the next
 * Add on the same vector moves it.
 */
#include "server/localdb/datadict.h"
#include "opf/text.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace localdb {

// Only name, type and size are set here; every other member keeps the defaults of TDDFieldDef.
TDDFieldDef& TDDTableDef::AddField(const std::string& fieldName, TFieldType fieldType, int size) {
    TDDFieldDef& field = Fields.emplace_back();
    field.FieldName = fieldName;
    field.FieldType = fieldType;
    field.Size = size;
    return field;
}

TDDIndexDef& TDDTableDef::AddIndex(const std::string& indexName, TIndexKind kind,
                                   std::vector<std::string> fields) {
    return Indexes.emplace_back(TDDIndexDef{indexName, kind, std::move(fields)});
}

// Returns the first match, so of two names that differ only in case the earlier one wins.
const TDDFieldDef* TDDTableDef::FindField(const std::string& fieldName) const {
    const auto it = std::find_if(Fields.begin(), Fields.end(), [&](const TDDFieldDef& field) {
        return opf::SameText(field.FieldName, fieldName);
    });
    return it == Fields.end() ? nullptr : &*it;
}

const TDDIndexDef* TDDTableDef::PrimaryIndex() const {
    const auto it = std::find_if(Indexes.begin(), Indexes.end(), [](const TDDIndexDef& index) {
        return index.Kind == TIndexKind::ikPrimary;
    });
    return it == Indexes.end() ? nullptr : &*it;
}

// StartValue stays 0, which the SQL writer leaves out of the statement.
TDDSequenceDef& TDataDictionary::AddSequence(const std::string& sequenceName, int increment) {
    return Sequences.emplace_back(TDDSequenceDef{sequenceName, 0, increment});
}

TDDTableDef& TDataDictionary::AddTable(const std::string& tableName) {
    TDDTableDef& table = Tables.emplace_back();
    table.TableName = tableName;
    return table;
}

const TDDTableDef* TDataDictionary::FindTable(const std::string& tableName) const {
    const auto it = std::find_if(Tables.begin(), Tables.end(), [&](const TDDTableDef& table) {
        return opf::SameText(table.TableName, tableName);
    });
    return it == Tables.end() ? nullptr : &*it;
}

}  // namespace localdb

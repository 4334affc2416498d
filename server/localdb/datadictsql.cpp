/*
 * Turns data dictionary entries into SQL text. Every name passes through CheckedName, every text
 * default through Literal and every type through FieldTypeString before it joins a statement, so a
 * bad entry raises EDataDict instead of producing SQL. CreateTableSQLStrings builds its column
 * lines with FieldDeclarationString and resolves index fields against the table. The sequence and
 * domain writers first refuse a non-empty list when the engine lacks support. Firebird overrides
 * only CreateSequenceSQL, which CreateSequencesSQLStrings reaches through the virtual call.
 */
#include "server/localdb/datadictsql.h"

#include <cctype>

namespace localdb {

namespace {

// The test against 0x80 rejects bytes outside ASCII even where the locale would count them as
// letters; "GEN_OID" passes, while "5A" and "" fail.
bool IsIdentifier(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front()))) return false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || !(std::isalnum(u) || c == '_' || c == '$')) return false;
    }
    return true;
}

/// "-12", "0", "3.25".
bool IsNumber(const std::string& text) {
    // A lone "-" is not taken as a sign, so it fails the digit check; "1e5", ".5" and "3." fail
    // too, the last because a dot needs a decimal after it.
    std::size_t i = text.size() > 1 && text.front() == '-' ? 1 : 0;
    const std::size_t firstDigit = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i == firstDigit) return false;
    if (i < text.size() && text[i] == '.') {
        const std::size_t firstDecimal = ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        if (i == firstDecimal) return false;
    }
    return i == text.size();
}

// Any other text is quoted with each apostrophe doubled, so O'Brien becomes 'O''Brien', while "0"
// stays 0.
std::string Literal(const std::string& value) {
    if (IsNumber(value)) return value;
    std::string quoted = "'";
    for (const char c : value) {
        quoted += c;
        if (c == '\'') quoted += '\'';
    }
    return quoted + "'";
}

}  // namespace

// Returns the argument itself so the call can sit inside the string being built.
const std::string& TDDSQLEngine::CheckedName(const std::string& name) {
    if (!IsIdentifier(name)) throw EDataDict("\"" + name + "\" is not a valid SQL name");
    return name;
}

std::string TDDSQLEngine::FieldTypeString(TFieldType fieldType, int size, int precision) const {
    const auto sized = [&](const char* type) {
        if (size <= 0) throw EDataDict(std::string(type) + " needs a size");
        return std::string(type) + "(" + std::to_string(size) + ")";
    };
    switch (fieldType) {
        case TFieldType::ftString: return sized("VARCHAR");
        case TFieldType::ftFixedChar: return sized("CHAR");
        case TFieldType::ftSmallint: return "SMALLINT";
        case TFieldType::ftInteger: return "INTEGER";
        case TFieldType::ftLargeint: return "BIGINT";
        case TFieldType::ftBCD:
            // The scale may be 0 but not above the precision: precision 5 and size 2 give
            // DECIMAL(5,2), and size 6 raises.
            if (precision <= 0 || size < 0 || size > precision)
                throw EDataDict("DECIMAL needs a precision and a scale within it");
            return "DECIMAL(" + std::to_string(precision) + "," + std::to_string(size) + ")";
        case TFieldType::ftDate: return "DATE";
        case TFieldType::ftDateTime: return "TIMESTAMP";
        case TFieldType::ftBlob: return "BLOB";
        // ftUnknown, like any value outside the enum, leaves the switch and reaches the throw
        // below.
        case TFieldType::ftUnknown: break;
    }
    throw EDataDict("Field type not supported in SQL");
}

std::string TDDSQLEngine::FieldDeclarationString(const TDDFieldDef& field) const {
    // A bad name raises from CheckedName without the field prefix; only type errors are rethrown
    // with the field name in front.
    std::string result = CheckedName(field.FieldName) + " ";
    try {
        result += FieldTypeString(field.FieldType, field.Size, field.Precision);
    } catch (const EDataDict& e) {
        throw EDataDict(field.FieldName + ": " + e.what());
    }
    if (!field.DBDefault.empty()) result += " DEFAULT " + Literal(field.DBDefault);
    if (field.Required) result += " NOT NULL";
    return result;
}

std::vector<std::string> TDDSQLEngine::CreateTableSQLStrings(const TDDTableDef& table) const {
    const std::string& tableName = CheckedName(table.TableName);
    if (table.Fields.empty()) throw EDataDict("Table " + tableName + " has no fields");
    const auto fieldList = [&](const TDDIndexDef& index) {
        if (index.Fields.empty()) throw EDataDict("Index " + index.IndexName + " has no fields");
        std::string list;
        for (const std::string& name : index.Fields) {
            const TDDFieldDef* field = table.FindField(name);
            if (!field)
                throw EDataDict("Index " + index.IndexName + ": table " + tableName +
                                " has no field \"" + name + "\"");
            // The index uses the table's spelling of the field, since FindField ignores case.
            list += (list.empty() ? "" : ", ") + field->FieldName;
        }
        return "(" + list + ")";
    };

    std::vector<std::string> lines{"CREATE TABLE " + tableName + " ("};
    const TDDIndexDef* primary = table.PrimaryIndex();
    for (std::size_t i = 0; i < table.Fields.size(); ++i) {
        // The last column drops its comma only when no primary key constraint follows it: with two
        // columns and no primary index, the lines read "  A INTEGER," and "  B INTEGER".
        const bool last = i + 1 == table.Fields.size() && !primary;
        lines.push_back("  " + FieldDeclarationString(table.Fields[i]) + (last ? "" : ","));
    }
    if (primary)
        lines.push_back("  CONSTRAINT " + CheckedName(primary->IndexName) + " PRIMARY KEY " +
                        fieldList(*primary));
    lines.push_back(");");
    for (const TDDIndexDef& index : table.Indexes) {
        // The first primary index was already written inside CREATE TABLE; any further primary
        // index is skipped as well.
        if (index.Kind == TIndexKind::ikPrimary) continue;
        lines.push_back(std::string("CREATE ") +
                        (index.Kind == TIndexKind::ikUnique ? "UNIQUE " : "") + "INDEX " +
                        CheckedName(index.IndexName) + " ON " + tableName + " " + fieldList(index) +
                        ";");
    }
    return lines;
}

std::string TDDSQLEngine::CreateSequenceSQL(const TDDSequenceDef& sequence) const {
    std::string result = "CREATE SEQUENCE " + CheckedName(sequence.SequenceName);
    // A zero start or a zero increment leaves its clause out entirely.
    if (sequence.StartValue != 0) result += " START WITH " + std::to_string(sequence.StartValue);
    if (sequence.Increment != 0) result += " INCREMENT BY " + std::to_string(sequence.Increment);
    return result;
}

std::vector<std::string> TDDSQLEngine::CreateSequencesSQLStrings(
    const std::vector<TDDSequenceDef>& sequences) const {
    // An empty list passes even on an engine without sequences and yields no lines.
    if (!sequences.empty() && !SupportsSequences())
        throw EDataDict("This database has no sequences");
    std::vector<std::string> lines;
    for (const TDDSequenceDef& sequence : sequences)
        lines.push_back(CreateSequenceSQL(sequence) + ";");
    return lines;
}

std::vector<std::string> TDDSQLEngine::CreateDomainsSQLStrings(
    const std::vector<TDDDomainDef>& domains) const {
    if (!domains.empty() && !SupportsDomains()) throw EDataDict("This database has no domains");
    std::vector<std::string> lines;
    for (const TDDDomainDef& domain : domains)
        lines.push_back("CREATE DOMAIN " + CheckedName(domain.DomainName) + " " +
                        FieldTypeString(domain.FieldType, domain.Size, domain.Precision) +
                        (domain.Required ? " NOT NULL" : "") + ";");
    return lines;
}

// Neither the start value nor the increment is written, only the name.
std::string TDDFirebirdSQLEngine::CreateSequenceSQL(const TDDSequenceDef& sequence) const {
    return "CREATE GENERATOR " + CheckedName(sequence.SequenceName);
}

}  // namespace localdb

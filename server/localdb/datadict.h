#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "opf/exceptions.h"

namespace localdb {

/// A dictionary that cannot be written as SQL (a name that is no plain SQL
/// identifier, an index on a column the table lacks, a type without size).
class EDataDict : public opf::Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EDataDict"; }
};

/// Column types of a data dictionary.
enum class TFieldType {
    ftUnknown,
    ftString,     ///< text of at most Size characters
    ftFixedChar,  ///< text of exactly Size characters
    ftSmallint,   ///< 16-bit integer
    ftInteger,    ///< 32-bit integer
    ftLargeint,   ///< 64-bit integer
    ftBCD,        ///< fixed point: Precision digits, Size of them decimals
    ftDate,
    ftDateTime,
    ftBlob,
};

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

/// How a column is shown and edited, beside what the database stores.
struct TDDFieldDef {
    std::string FieldName;
    TFieldType FieldType = TFieldType::ftUnknown;
    /// Length in characters (ftString, ftFixedChar) or decimals (ftBCD).
    int Size = 0;
    /// Number of digits (ftBCD).
    int Precision = 0;
    bool Required = false;
    /// The database's default: a number, or a text written as a quoted literal.
    std::string DBDefault;
    /// The default a client fills in for a new row.
    std::string DefaultExpression;
    std::string DisplayLabel;
    std::string Hint;
    bool Visible = true;
    TAlignment Alignment = TAlignment::taLeftJustify;
    bool ReadOnly = false;
    /// Identifies the row when a client writes changes back.
    bool InKey = false;
};

enum class TIndexKind { ikPlain, ikUnique, ikPrimary };

struct TDDIndexDef {
    std::string IndexName;
    TIndexKind Kind = TIndexKind::ikPlain;
    std::vector<std::string> Fields;
};

/// References returned by the Add functions stay valid until the next Add.
struct TDDTableDef {
    std::string TableName;
    std::vector<TDDFieldDef> Fields;
    std::vector<TDDIndexDef> Indexes;

    TDDFieldDef& AddField(const std::string& fieldName, TFieldType fieldType, int size = 0);
    TDDIndexDef& AddIndex(const std::string& indexName, TIndexKind kind,
                          std::vector<std::string> fields);
    /// By name, ignoring ASCII case; nullptr when none.
    const TDDFieldDef* FindField(const std::string& fieldName) const;
    /// The first primary index; nullptr when none.
    const TDDIndexDef* PrimaryIndex() const;
};

struct TDDSequenceDef {
    std::string SequenceName;
    std::int64_t StartValue = 0;
    int Increment = 0;
};

struct TDDDomainDef {
    std::string DomainName;
    TFieldType FieldType = TFieldType::ftUnknown;
    int Size = 0;
    int Precision = 0;
    bool Required = false;
};

/// A database described as data: sequences, domains and tables, in the
/// order they are to be created.
class TDataDictionary {
public:
    virtual ~TDataDictionary() = default;

    std::vector<TDDSequenceDef> Sequences;
    std::vector<TDDDomainDef> Domains;
    std::vector<TDDTableDef> Tables;

    TDDSequenceDef& AddSequence(const std::string& sequenceName, int increment = 1);
    TDDTableDef& AddTable(const std::string& tableName);
    /// By name, ignoring ASCII case; nullptr when none.
    const TDDTableDef* FindTable(const std::string& tableName) const;
};

}  // namespace localdb

#pragma once

#include <string>
#include <vector>

#include "server/localdb/datadict.h"

namespace localdb {

/// Writes the SQL that creates the objects of a data dictionary, one
/// statement after the other, each ending with ";". Every name is checked
/// to be a plain SQL identifier (letters, digits, "_" and "$", not starting
/// with a digit) before it is written, and a text default is written as a
/// quoted literal: nothing from the dictionary can change what a statement
/// does. Every Create function raises EDataDict for a dictionary that
/// cannot be written.
class TDDSQLEngine {
public:
    virtual ~TDDSQLEngine() = default;

    /// Whether the database knows sequences and domains; the script writer
    /// leaves out the sections of what it lacks.
    virtual bool SupportsSequences() const = 0;
    virtual bool SupportsDomains() const = 0;

    /// "VARCHAR(30)", "DECIMAL(5,2)", "BIGINT", ...
    virtual std::string FieldTypeString(TFieldType fieldType, int size, int precision) const;
    /// "NAME TYPE [DEFAULT value] [NOT NULL]".
    std::string FieldDeclarationString(const TDDFieldDef& field) const;

    /// The CREATE TABLE statement over several lines (its columns, then the
    /// primary key constraint named after the primary index), followed by
    /// one CREATE [UNIQUE] INDEX line for every other index.
    std::vector<std::string> CreateTableSQLStrings(const TDDTableDef& table) const;
    /// One line per sequence.
    std::vector<std::string> CreateSequencesSQLStrings(
        const std::vector<TDDSequenceDef>& sequences) const;
    /// One line per domain.
    std::vector<std::string> CreateDomainsSQLStrings(
        const std::vector<TDDDomainDef>& domains) const;

protected:
    virtual std::string CreateSequenceSQL(const TDDSequenceDef& sequence) const;
    /// Raises EDataDict unless the name is a plain SQL identifier.
    static const std::string& CheckedName(const std::string& name);
};

/// Firebird: sequences are generators, read with gen_id.
class TDDFirebirdSQLEngine final : public TDDSQLEngine {
public:
    bool SupportsSequences() const override { return true; }
    bool SupportsDomains() const override { return true; }

protected:
    /// "CREATE GENERATOR name" (the step is given to gen_id when reading).
    std::string CreateSequenceSQL(const TDDSequenceDef& sequence) const override;
};

/// SQLite: the column types are written as for Firebird (SQLite keeps the
/// declared type and derives its storage class from it); there are no
/// sequences and no domains.
class TDDSQLiteSQLEngine final : public TDDSQLEngine {
public:
    bool SupportsSequences() const override { return false; }
    bool SupportsDomains() const override { return false; }
};

}  // namespace localdb

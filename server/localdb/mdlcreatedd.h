#pragma once

#include <string>
#include <vector>

#include "server/localdb/datadict.h"
#include "server/localdb/datadictsql.h"

namespace localdb {

/// The data dictionary of a local grade-book database.
class TQSDataDictionary : public TDataDictionary {};

/// The local relational database of a grade book, as a dictionary, and the
/// scripts that create it. The sequence GEN_OID is the one the sequence OID
/// generator reads; the table Next_OID serves the 64-bit integer generator.
/// Every table has a 64-bit key <prefix>_ID with the primary index
/// <prefix>_PRIMARY and a 64-bit <prefix>_REMOTEID holding the website's ID;
/// columns ending in _FK hold another row's key (no foreign-key constraints).
class TCreateDataDict {
public:
    /// Fills the dictionary: the sequence GEN_OID (step 1), then the tables
    /// SCORELON, GROEPEN, PERSOON, VAK, BRON, LID, TOETS, PUNT, PARAMETERS
    /// and SYMBOOL.
    TCreateDataDict();

    const TQSDataDictionary& DataDictionary() const { return dictionary_; }

    /// Appends the Firebird script to `lines`: the Next_OID table with its
    /// single row 1, the domains, the sequences and, each after a line
    /// "/* Create table <name> */", the tables with their indexes; "Commit;"
    /// after each section. Raises EDataDict when the dictionary cannot be
    /// written.
    void CreateScript(std::vector<std::string>& lines) const;
    /// The same script in the SQL of `engine`, without the sections the
    /// database does not know (SQLite: no domains, no sequences).
    void CreateScript(std::vector<std::string>& lines, const TDDSQLEngine& engine) const;

private:
    void AddTables();

    TQSDataDictionary dictionary_;
};

}  // namespace localdb

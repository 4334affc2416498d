/*
 * Checks the data dictionary that TCreateDataDict builds and the scripts it writes from it. The
 * Firebird and SQLite scripts are compared line by line with golden files in
 * SCORELON_TEST_DATA_DIR, and the Firebird one is also checked for its opening lines and for one
 * comment per table in kTableOrder. The SQLite script is run through TtiOPFSQLscript into an
 * in-memory database, where the tests check which tables exist, a column default, and that each
 * unique index and the natural keys of persons and marks refuse duplicates. The last test feeds
 * the writers hand-built definitions they must refuse, and checks how a default string is quoted.
 */
#include "server/localdb/mdlcreatedd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "opf/sqlite.h"
#include "server/localdb/sqlscript.h"

namespace localdb {
namespace {

// EXPECT rather than ASSERT: a missing file is reported and yields no lines, so the comparison
// after it fails on the line count instead of stopping here.
std::vector<std::string> ReadGolden(const std::string& name) {
    std::ifstream file(std::string(SCORELON_TEST_DATA_DIR) + "/" + name);
    EXPECT_TRUE(file.good()) << name;
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// Stops at the first differing line and names it counting from 1, so one shifted line gives one
// message instead of a cascade. The size check catches extra or missing trailing lines, and the
// ASSERT leaves only this helper.
void ExpectSameLines(const std::vector<std::string>& actual,
                     const std::vector<std::string>& expected) {
    for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i)
        ASSERT_EQ(actual[i], expected[i]) << "line " << i + 1;
    EXPECT_EQ(actual.size(), expected.size());
}

// The order in which the dictionary holds its tables. It is also the order of the "Create table"
// comments and, after Next_OID, of the tables in sqlite_master.
const std::vector<std::string> kTableOrder{"SCORELON",   "GROEPEN", "PERSOON", "VAK",
                                           "BRON",       "LID",     "TOETS",   "PUNT",
                                           "PARAMETERS", "SYMBOOL"};

TEST(CreateDataDictTest, FirebirdScriptOpensWithNextOidAndCommentsEveryTable) {
    // CreateScript appends, so the line already in the vector must survive at the front; it is
    // dropped before the rest is compared.
    std::vector<std::string> lines{"-- kept"};
    TCreateDataDict().CreateScript(lines);
    ASSERT_GT(lines.size(), 8u);
    EXPECT_EQ(lines[0], "-- kept");
    lines.erase(lines.begin());

    // The script opens by creating and seeding the Next_OID table, followed by two commits with
    // the blank lines shown.
    const std::vector<std::string> opening{
        "create table Next_OID ( OID Integer not null, Primary Key ( OID ));",
        "insert into Next_OID values ( 1 );",
        "Commit;",
        "",
        "",
        "Commit;",
        ""};
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7), opening);

    std::vector<std::string> comments;
    for (const std::string& line : lines)
        if (line.rfind("/* Create table ", 0) == 0) comments.push_back(line);
    std::vector<std::string> expected;
    for (const std::string& table : kTableOrder)
        expected.push_back("/* Create table " + table + " */");
    EXPECT_EQ(comments, expected);
    EXPECT_EQ(lines.back(), "Commit;");

    ExpectSameLines(lines, ReadGolden("createdd_firebird.sql"));
}

TEST(CreateDataDictTest, DictionaryHoldsTheSequenceTablesAndColumnTraits) {
    const TCreateDataDict create;
    const TQSDataDictionary& dd = create.DataDictionary();
    ASSERT_EQ(dd.Sequences.size(), 1u);
    EXPECT_EQ(dd.Sequences[0].SequenceName, "GEN_OID");
    EXPECT_EQ(dd.Sequences[0].Increment, 1);
    EXPECT_TRUE(dd.Domains.empty());
    ASSERT_EQ(dd.Tables.size(), kTableOrder.size());
    for (std::size_t i = 0; i < kTableOrder.size(); ++i)
        EXPECT_EQ(dd.Tables[i].TableName, kTableOrder[i]);

    // The lookup finds SCORELON from a lowercase name as well as from the exact one at the next
    // lines.
    const TDDFieldDef* qsID = dd.FindTable("scorelon")->FindField("QS_ID");
    EXPECT_FALSE(qsID->Visible);
    EXPECT_EQ(qsID->Alignment, TAlignment::taRightJustify);
    const TDDFieldDef* useCount = dd.FindTable("SCORELON")->FindField("QS_USECOUNT");
    // QS_USECOUNT gets its 0 as a database default, while LI_FLAGS gets it as a default
    // expression; the dictionary keeps the two apart.
    EXPECT_EQ(useCount->DBDefault, "0");
    EXPECT_EQ(useCount->DefaultExpression, "");
    EXPECT_EQ(useCount->DisplayLabel, "Aantal maal geopend");
    EXPECT_EQ(dd.FindTable("LID")->FindField("LI_FLAGS")->DefaultExpression, "0");
    const TDDTableDef* symbool = dd.FindTable("SYMBOOL");
    EXPECT_TRUE(symbool->FindField("SY_ID")->InKey);
    EXPECT_TRUE(symbool->FindField("SY_DATA")->ReadOnly);
    EXPECT_TRUE(symbool->FindField("SY_DATA")->Visible);
    const TDDFieldDef* maximum = dd.FindTable("TOETS")->FindField("TO_MAX");
    // TO_MAX has precision 5 and size 2. The last test shows that a size above the precision is
    // refused.
    EXPECT_EQ(maximum->Precision, 5);
    EXPECT_EQ(maximum->Size, 2);
}

/// The SQLite script run through the script runner into a fresh database.
class SQLiteScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own in-memory database, so rows inserted by one test never reach
        // another.
        database_.Connect(":memory:", "", "", "");
        // lines_ keeps the SQLite script for the golden comparison. The query is made only after
        // the script has created the tables.
        TCreateDataDict().CreateScript(lines_, TDDSQLiteSQLEngine());
        TtiOPFSQLscript script;
        script.SetDatabase(&database_);
        script.SetScript(lines_);
        script.Execute();
        query_ = database_.CreateQuery();
    }

    /// Inserts a row with every required column filled: `same` in the
    /// columns of the index, `other` in all others.
    void InsertRow(const TDDTableDef& table, const TDDIndexDef& index, const std::string& same,
                   std::int64_t other) {
        // Only required columns and the index's own columns are listed, so optional columns take
        // their defaults. With an index on A and a required B, same "7" and other 1 give insert
        // into T (A, B) values (:A, :B), with A bound to "7" and B to 1.
        std::vector<std::pair<std::string, bool>> columns;
        for (const TDDFieldDef& field : table.Fields) {
            const bool inIndex = std::find(index.Fields.begin(), index.Fields.end(),
                                           field.FieldName) != index.Fields.end();
            if (field.Required || inIndex) columns.emplace_back(field.FieldName, inIndex);
        }
        std::string names, params;
        for (const auto& [name, inIndex] : columns) {
            names += (names.empty() ? "" : ", ") + name;
            params += (params.empty() ? ":" : ", :") + name;
        }
        query_->SetSQLText("insert into " + table.TableName + " (" + names + ") values (" + params +
                           ")");
        for (const auto& [name, inIndex] : columns) {
            if (inIndex)
                query_->SetParamAsString(name, same);
            else
                query_->SetParamAsInteger(name, other);
        }
        query_->ExecSQL();
    }

    /// Expects the insert to fail on the index.
    void ExpectRefused(const TDDTableDef& table, const TDDIndexDef& index, const std::string& same,
                       std::int64_t other) {
        try {
            InsertRow(table, index, same, other);
            ADD_FAILURE() << "duplicate accepted";
        } catch (const opf::ESQLite& e) {
            // SQLite names the table and column in its message, so the failure must point at this
            // index's first column, not merely happen.
            const std::string column = table.TableName + "." + index.Fields.front();
            EXPECT_NE(std::string(e.what()).find("UNIQUE constraint failed: " + column),
                      std::string::npos)
                << e.what();
        }
    }

    opf::TtiDatabaseSQLite database_;
    std::unique_ptr<opf::Query> query_;
    std::vector<std::string> lines_;
};

TEST_F(SQLiteScriptTest, ScriptMatchesGoldenAndCreatesEveryTable) {
    ExpectSameLines(lines_, ReadGolden("createdd_sqlite.sql"));
    query_->SetSQLText("select name from sqlite_master where type = 'table' order by rowid");
    query_->Open();
    std::vector<std::string> tables;
    for (; !query_->Eof(); query_->Next()) tables.push_back(query_->FieldAsString("name"));
    std::vector<std::string> expected{"Next_OID"};
    expected.insert(expected.end(), kTableOrder.begin(), kTableOrder.end());
    EXPECT_EQ(tables, expected);

    // LI_FLAGS is left out, so the 0 read back shows that the created table carries its default.
    query_->SetSQLText(
        "insert into LID (LI_ID, LI_GROEP_FK, LI_PERSOON_FK, LI_INSTELLING_FK) "
        "values (1, 2, 3, 4)");
    query_->ExecSQL();
    query_->SetSQLText("select LI_FLAGS from LID");
    query_->Open();
    EXPECT_EQ(query_->FieldAsInteger("LI_FLAGS"), 0);
}

TEST_F(SQLiteScriptTest, EveryUniqueIndexRefusesDuplicates) {
    const TCreateDataDict create;
    int checked = 0;
    for (const TDDTableDef& table : create.DataDictionary().Tables) {
        for (const TDDIndexDef& index : table.Indexes) {
            if (index.Kind == TIndexKind::ikPlain) continue;
            // The other columns differ, so only this index can refuse the row.
            SCOPED_TRACE(index.IndexName);
            // The second row repeats the key with other values and must be refused. The third
            // takes key 8 and must be accepted, so the index refuses only equal keys.
            InsertRow(table, index, "7", 1);
            ExpectRefused(table, index, "7", 2);
            InsertRow(table, index, "8", 3);
            ++checked;
        }
    }
    // Pins how many primary and unique indexes the dictionary holds, so a lost or added index
    // shows up here.
    EXPECT_EQ(checked, 18);
}

TEST_F(SQLiteScriptTest, PersonsAndMarksAreUniqueByTheirNaturalKeys) {
    query_->SetSQLText(
        "insert into PERSOON (PE_ID, PE_VOORNAAM, PE_NAAM, PE_GEBOORTEDATUM) "
        "values (:id, 'An', 'Peeters', :geboren)");
    const auto person = [&](std::int64_t id, opf::DateTime born) {
        query_->SetParamAsInteger("id", id);
        query_->SetParamAsDateTime("geboren", born);
        query_->ExecSQL();
    };
    // Persons 1 and 2 differ only in birth date and are both accepted; person 3 repeats person 1's
    // names and date and is refused.
    person(1, opf::DateTime::EncodeDate(2010, 5, 4));
    person(2, opf::DateTime::EncodeDate(2011, 5, 4));
    try {
        person(3, opf::DateTime::EncodeDate(2010, 5, 4));
        ADD_FAILURE() << "a second An Peeters born on the same day was accepted";
    } catch (const opf::ESQLite& e) {
        EXPECT_NE(std::string(e.what()).find("UNIQUE constraint failed: PERSOON.PE_NAAM"),
                  std::string::npos)
            << e.what();
    }

    query_->SetSQLText(
        "insert into PUNT (PU_ID, PU_TOETS_FK, PU_LEERLING_FK, PU_NUMERIEK) "
        "values (:id, 10, :leerling, 7.5)");
    query_->SetParamAsInteger("id", 1);
    query_->SetParamAsInteger("leerling", 1);
    query_->ExecSQL();
    // Parameters stay bound between executions. id 2 with the same column and pupil is refused,
    // then the same id 2 with pupil 2 is accepted, which also shows the refused row was not
    // stored.
    query_->SetParamAsInteger("id", 2);
    EXPECT_THROW(query_->ExecSQL(), opf::ESQLite);
    query_->SetParamAsInteger("leerling", 2);
    EXPECT_EQ(query_->ExecSQL(), 1);
}

TEST(DataDictSQLTest, WritersRefuseWhatIsNoPlainSql) {
    const TDDFirebirdSQLEngine engine;
    const auto table = [](const std::string& tableName, const std::string& fieldName,
                          TFieldType type, int size, const std::string& indexField) {
        TDDTableDef t;
        t.TableName = tableName;
        t.AddField(fieldName, type, size);
        t.AddIndex("T_PRIMARY", TIndexKind::ikPrimary, {indexField});
        return t;
    };
    struct Case {
        const char* what;
        TDDTableDef table;
    };
    // Each definition has one flaw that the writer must refuse rather than write into SQL: a name
    // with punctuation, a space, a quote or a leading digit, an index on a field the table lacks,
    // a string of size 0, or an unknown type.
    const Case cases[] = {
        {"table name", table("T; DROP TABLE PUNT", "A", TFieldType::ftInteger, 0, "A")},
        {"field name", table("T", "A B", TFieldType::ftInteger, 0, "A B")},
        {"quoted name", table("T", "A\"", TFieldType::ftInteger, 0, "A\"")},
        {"digit first", table("T", "1A", TFieldType::ftInteger, 0, "1A")},
        {"index field", table("T", "A", TFieldType::ftInteger, 0, "B")},
        {"string size", table("T", "A", TFieldType::ftString, 0, "A")},
        {"type", table("T", "A", TFieldType::ftUnknown, 0, "A")},
    };
    for (const Case& c : cases)
        EXPECT_THROW(engine.CreateTableSQLStrings(c.table), EDataDict) << c.what;

    TDDFieldDef field;
    field.FieldName = "NAAM";
    field.FieldType = TFieldType::ftString;
    field.Size = 20;
    // A default is written as a string literal with each single quote doubled, so its text cannot
    // end the statement.
    field.DBDefault = "O'Brien'); DROP TABLE PUNT; --";
    EXPECT_EQ(engine.FieldDeclarationString(field),
              "NAAM VARCHAR(20) DEFAULT 'O''Brien''); DROP TABLE PUNT; --'");
    field.FieldType = TFieldType::ftBCD;
    field.Precision = 2;
    field.Size = 3;
    EXPECT_THROW(engine.FieldDeclarationString(field), EDataDict);

    // Firebird gets a generator, while the SQLite writer refuses sequences altogether.
    EXPECT_EQ(engine.CreateSequencesSQLStrings({{"GEN_OID", 0, 1}}),
              std::vector<std::string>{"CREATE GENERATOR GEN_OID;"});
    EXPECT_THROW(TDDSQLiteSQLEngine().CreateSequencesSQLStrings({{"GEN_OID", 0, 1}}), EDataDict);
}

}  // namespace
}  // namespace localdb

/*
 * Tests the SQLite persistence layer: its place in the global layer registry, creating, connecting
 * and dropping a file database, and the Query interface over an in-memory table. The fixture
 * connects to ":memory:", creates one query and a table T with a column of each kind. Its helpers
 * reuse that single query, setting new SQL text before each use, so each helper call replaces
 * whatever statement the query held. The tests cover parameter binding, typed field reads and
 * conversion errors, the one-statement rule, changed-row counts, transactions, and what a query
 * does once its connection or database goes away.
 */
#include "opf/sqlite.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "opf/nullobject.h"
#include "opf/sqlitequery.h"
#include "support/stateguard.h"
#include "support/tempfolder.h"

namespace opf {
namespace {

// Runs action and requires it to throw E with part somewhere in what(). When nothing is thrown,
// the failure names the expected text; an exception of another type is left to gtest, which fails
// the test.
template <class E>
void ExpectThrowWith(const std::function<void()>& action, const std::string& part) {
    try {
        action();
        ADD_FAILURE() << "nothing raised, expected: " << part;
    } catch (const E& e) {
        EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
    }
}

/// An in-memory database with one table of every kind of column.
class SQLiteQueryTest : public ::testing::Test {
protected:
    // Each test gets a fresh in-memory database, so no rows carry over between tests.
    void SetUp() override {
        database_.Connect(":memory:", "", "", "");
        query_ = database_.CreateQuery();
        Exec(
            "create table T (ID bigint not null primary key, NAAM varchar(30), "
            "PUNT decimal(5,2), ACTIEF integer, DATUM date, DATA blob)");
    }
    std::int64_t Exec(const std::string& sql) {
        query_->SetSQLText(sql);
        return query_->ExecSQL();
    }
    void Insert(std::int64_t id, const std::string& naam) {
        query_->SetSQLText("insert into T (ID, NAAM) values (:id, :naam)");
        // The names are bound in a different case from the SQL (":id" as "ID"), which relies on
        // case-insensitive parameter lookup.
        query_->SetParamAsInteger("ID", id);
        query_->SetParamAsString("Naam", naam);
        query_->ExecSQL();
    }
    std::int64_t Count() {
        query_->SetSQLText("select count(*) as N from T");
        query_->Open();
        // The alias N is read as "n", which again relies on case-insensitive field lookup.
        return query_->FieldAsInteger("n");
    }

    TtiDatabaseSQLite database_;
    std::unique_ptr<Query> query_;
};

TEST(SQLiteLayerTest, RegisteredBesideNullObjectWhichStaysDefault) {
    testsupport::StateGuard state;
    RegisterNullObjectLayer();
    GPersistenceLayers().SetDefaultLayerName("NullObject");
    // SQLite registered after NullObject is made default must leave the default as it is, and a
    // second registration under the same name throws.
    RegisterSQLiteLayer();
    EXPECT_EQ(GPersistenceLayers().DefaultLayerName(), "NullObject");
    EXPECT_THROW(RegisterSQLiteLayer(), Exception);

    PersistenceLayer& layer = GPersistenceLayers().Get("SQLite");
    const PersistenceLayerDefaults defaults = layer.Defaults();
    EXPECT_EQ(defaults.PersistenceLayerName, "SQLite");
    EXPECT_TRUE(defaults.IsFileBased && defaults.CanCreateDatabase && defaults.CanDropDatabase &&
                defaults.CanSupportSQL);
    EXPECT_FALSE(defaults.CanSupportMultiUser);

    // A database connected through the registry by name and leased back is the SQLite class. The
    // lease is scoped so that it is released before the disconnect.
    GPersistenceLayers().ConnectDatabase(":memory:", "", "", "", "SQLite");
    {
        DatabaseLease lease = GPersistenceLayers().LockDatabase(":memory:", "SQLite");
        EXPECT_NE(dynamic_cast<TtiDatabaseSQLite*>(lease.get()), nullptr);
        EXPECT_TRUE(lease->Test());
    }
    GPersistenceLayers().DisconnectDatabase(":memory:", "SQLite");
}

TEST(SQLiteDatabaseTest, FileDatabaseIsCreatedConnectedAndDropped) {
    const testsupport::TempFolder folder("scorelon_sqlite");
    const std::string path = folder.File("grades.db").string();
    TtiDatabaseSQLite database;

    EXPECT_FALSE(database.DatabaseExists(path, "", "", ""));
    // Connect does not create a missing file: it throws ESQLite naming the path and leaves the
    // database disconnected.
    ExpectThrowWith<ESQLite>([&] { database.Connect(path, "", "", ""); }, path);
    EXPECT_FALSE(database.Connected());
    EXPECT_FALSE(database.Test());

    database.CreateDatabase(path, "", "", "");
    EXPECT_TRUE(database.DatabaseExists(path, "", "", ""));
    // A second create of the same path is refused; a second drop further down is refused too.
    ExpectThrowWith<Exception>([&] { database.CreateDatabase(path, "", "", ""); },
                               "already exists");

    database.Connect(path, "", "", "");
    EXPECT_TRUE(database.Connected());
    EXPECT_TRUE(database.Test());
    database.Disconnect();
    EXPECT_FALSE(database.Connected());

    database.DropDatabase(path, "", "", "");
    EXPECT_FALSE(database.DatabaseExists(path, "", "", ""));
    ExpectThrowWith<Exception>([&] { database.DropDatabase(path, "", "", ""); }, "does not exist");

    // ":memory:" counts as existing but cannot be dropped, and an empty database name is refused.
    EXPECT_TRUE(database.DatabaseExists(":memory:", "", "", ""));
    EXPECT_THROW(database.DropDatabase(":memory:", "", "", ""), Exception);
    EXPECT_THROW(database.Connect("", "", "", ""), Exception);
}

TEST_F(SQLiteQueryTest, NamedAndPositionalParametersReachTheRows) {
    Insert(1, "Jan");
    // Mixes "?" and "?3" placeholders, bound by their positions given as text. The int64 maximum
    // checks that 64-bit values survive, and the apostrophe checks that text is bound as a value.
    query_->SetSQLText("insert into T (ID, NAAM, PUNT) values (?, ?, ?3)");
    query_->SetParamAsInteger("1", std::numeric_limits<std::int64_t>::max());
    query_->SetParamAsString("2", "Piet's");
    query_->SetParamAsFloat("3", 12.5);
    EXPECT_EQ(query_->ExecSQL(), 1);

    // A name used twice is bound at both places, whatever its case.
    query_->SetSQLText("select ID, NAAM from T where NAAM = :n or NAAM = @N order by ID");
    // One binding of "n" fills both :n and @N, so only the "Piet's" row matches and "Jan" is
    // skipped.
    query_->SetParamAsString("n", "Piet's");
    query_->Open();
    ASSERT_FALSE(query_->Eof());
    EXPECT_EQ(query_->FieldAsInteger("id"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(query_->FieldAsStringByIndex(1), "Piet's");
    query_->Next();
    EXPECT_TRUE(query_->Eof());

    query_->SetSQLText("select NAAM from T where ID = :id");
    // A name missing from the SQL is reported only when the query runs, and the message quotes the
    // name.
    query_->SetParamAsInteger("wrong", 1);
    ExpectThrowWith<Exception>([&] { query_->Open(); }, "\"wrong\" not found");
}

TEST_F(SQLiteQueryTest, FieldsByIndexAndNameWithTypedValues) {
    // Fills every column, DATA from the literal blob X'00FF'. Row 8, added by Insert, leaves the
    // other columns null.
    query_->SetSQLText("insert into T values (:id, :naam, :punt, :actief, :datum, X'00FF')");
    query_->SetParamAsInteger("id", 7);
    query_->SetParamAsString("naam", "An");
    query_->SetParamAsFloat("punt", 8.25);
    query_->SetParamAsBoolean("actief", true);
    query_->SetParamAsDateTime("datum", DateTime::EncodeDate(2010, 5, 4));
    query_->ExecSQL();
    Insert(8, "Bo");

    query_->SetSQLText("select * from T order by ID");
    query_->Open();
    EXPECT_TRUE(query_->Active());
    ASSERT_EQ(query_->FieldCount(), 6);
    EXPECT_EQ(query_->FieldName(1), "NAAM");
    EXPECT_EQ(query_->FieldIndex("datum"), 4);
    EXPECT_EQ(query_->FieldIndex("missing"), -1);
    // The size comes from the declared varchar(30); the bigint ID has no declared length, so it
    // reports 0.
    EXPECT_EQ(query_->FieldSize(1), 30);
    EXPECT_EQ(query_->FieldSize(0), 0);

    EXPECT_EQ(query_->FieldAsString("NAAM"), "An");
    EXPECT_DOUBLE_EQ(query_->FieldAsFloat("PUNT"), 8.25);
    EXPECT_TRUE(query_->FieldAsBoolean("ACTIEF"));
    EXPECT_EQ(query_->FieldAsDateTime("DATUM"), DateTime::EncodeDate(2010, 5, 4));
    // A date read as a string gives yyyy-mm-dd, and the blob reads back as its two raw bytes, the
    // NUL included.
    EXPECT_EQ(query_->FieldAsString("DATUM"), "2010-05-04");
    EXPECT_EQ(query_->FieldAsString("DATA"), std::string("\0\xFF", 2));
    EXPECT_FALSE(query_->FieldIsNull("PUNT"));

    query_->Next();
    ASSERT_FALSE(query_->Eof());
    // Null fields read as zero, false and an empty DateTime rather than throwing.
    EXPECT_TRUE(query_->FieldIsNullByIndex(2));
    EXPECT_EQ(query_->FieldAsIntegerByIndex(2), 0);
    EXPECT_EQ(query_->FieldAsFloatByIndex(2), 0.0);
    EXPECT_FALSE(query_->FieldAsBooleanByIndex(3));
    EXPECT_TRUE(query_->FieldAsDateTimeByIndex(4).IsEmpty());

    query_->Next();
    EXPECT_TRUE(query_->Eof());
    // After the last row, a known field reports no current row, while an unknown name is still
    // reported as not found.
    ExpectThrowWith<Exception>([&] { (void)query_->FieldAsString("NAAM"); }, "no current row");
    ExpectThrowWith<Exception>([&] { (void)query_->FieldAsString("nope"); }, "\"nope\" not found");
    query_->Close();
    EXPECT_FALSE(query_->Active());
}

TEST_F(SQLiteQueryTest, DatesRoundTripAndBadTextsDoNotConvert) {
    // A year end, a leap day with time, 250 milliseconds and an empty DateTime must each read back
    // equal.
    const DateTime dates[] = {DateTime::EncodeDate(1999, 12, 31),
                              DateTime::Encode(2024, 2, 29, 13, 45, 10),
                              DateTime::Encode(2024, 2, 29, 0, 0, 0, 250), DateTime()};
    query_->SetSQLText("insert into T (ID, DATUM) values (:id, :d)");
    for (int i = 0; i < 4; ++i) {
        query_->SetParamAsInteger("id", i);
        query_->SetParamAsDateTime("d", dates[i]);
        query_->ExecSQL();
    }
    query_->SetSQLText("select DATUM from T order by ID");
    query_->Open();
    for (const DateTime& expected : dates) {
        ASSERT_FALSE(query_->Eof());
        EXPECT_EQ(query_->FieldAsDateTimeByIndex(0), expected);
        query_->Next();
    }

    struct Case {
        const char* text;
        bool valid;
        DateTime expected;
    };
    // Texts are parsed strictly. "T" or a space may separate the parts, and seconds with a
    // fraction are allowed (".5" gives 500 ms). Month 13, a one-digit hour, another date order or
    // trailing text raise EConvertError.
    const Case cases[] = {
        {"2024-03-01T08:30", true, DateTime::Encode(2024, 3, 1, 8, 30)},
        {"2024-03-01 08:30:15.5", true, DateTime::Encode(2024, 3, 1, 8, 30, 15, 500)},
        {"2024-13-01", false, {}},
        {"2024-03-01 8:30", false, {}},
        {"01/03/2024", false, {}},
        {"2024-03-01x", false, {}},
    };
    for (const Case& c : cases) {
        query_->SetSQLText("select :t as D");
        query_->SetParamAsString("t", c.text);
        query_->Open();
        if (c.valid)
            EXPECT_EQ(query_->FieldAsDateTime("D"), c.expected) << c.text;
        else
            EXPECT_THROW((void)query_->FieldAsDateTime("D"), EConvertError) << c.text;
    }

    // Text that is not a number, and "ja" as a boolean, do not convert, while the real 12.75 reads
    // as the integer 12.
    query_->SetSQLText("select 'twelve' as T, 'ja' as B, 12.75 as F");
    query_->Open();
    EXPECT_THROW((void)query_->FieldAsInteger("T"), EConvertError);
    EXPECT_THROW((void)query_->FieldAsFloat("T"), EConvertError);
    EXPECT_THROW((void)query_->FieldAsBoolean("B"), EConvertError);
    EXPECT_EQ(query_->FieldAsInteger("F"), 12);
}

TEST_F(SQLiteQueryTest, FaultySqlRaisesAndExecAnswersChangedRows) {
    // Creating a table changes no rows, so ExecSQL answers 0.
    EXPECT_EQ(Exec("create table U (A integer)"), 0);
    // Several statements in one text are refused before any of them runs, so table T survives and
    // Count still works.
    ExpectThrowWith<Exception>([&] { Exec("insert into U values (1); drop table T"); },
                               "more than one statement");
    EXPECT_EQ(Count(), 0);
    // A text holding only a comment has no statement.
    ExpectThrowWith<Exception>([&] { Exec("  -- nothing\n"); }, "no statement");
    ExpectThrowWith<ESQLite>([&] { Exec("selec 1"); }, "syntax error");
    ExpectThrowWith<ESQLite>([&] { Exec("select * from NOPE"); }, "no such table");

    Insert(1, "a");
    Insert(2, "b");
    ExpectThrowWith<ESQLite>([&] { Insert(2, "c"); }, "UNIQUE constraint failed");
    // A trailing semicolon and comment are accepted; ExecSQL answers the changed rows, here both.
    EXPECT_EQ(Exec("update T set NAAM = 'x'; -- trailing comment"), 2);
    EXPECT_EQ(Exec("delete from T where ID = 1"), 1);
    EXPECT_EQ(Count(), 1);
}

TEST_F(SQLiteQueryTest, TransactionsCommitAndRollBack) {
    EXPECT_FALSE(database_.InTransaction());
    database_.StartTransaction();
    EXPECT_TRUE(database_.InTransaction());
    // Transactions do not nest: a second start throws, as does Commit with none open.
    EXPECT_THROW(database_.StartTransaction(), ESQLite);
    Insert(1, "weg");
    database_.Rollback();
    EXPECT_FALSE(database_.InTransaction());
    EXPECT_EQ(Count(), 0);

    database_.StartTransaction();
    Insert(2, "blijft");
    database_.Commit();
    EXPECT_FALSE(database_.InTransaction());
    EXPECT_EQ(Count(), 1);
    EXPECT_THROW(database_.Commit(), ESQLite);
}

TEST_F(SQLiteQueryTest, QueriesSurviveReconnectAndTheirDatabase) {
    Insert(1, "a");
    query_->SetSQLText("select count(*) from T");
    query_->Open();
    database_.Disconnect();
    // Disconnecting closes the open query, and opening it again needs a connection.
    EXPECT_FALSE(query_->Active());
    ExpectThrowWith<Exception>([&] { query_->Open(); }, "not connected");

    // A fresh in-memory database: the prepared statement must not be reused.
    database_.Connect(":memory:", "", "", "");
    ExpectThrowWith<ESQLite>([&] { query_->Open(); }, "no such table");

    auto other = std::make_unique<TtiDatabaseSQLite>();
    other->Connect(":memory:", "", "", "");
    std::unique_ptr<Query> orphan = other->CreateQuery();
    orphan->SetSQLText("select 1");
    orphan->Open();
    // Destroying the database leaves the query object alive but inactive, and opening it then
    // reports that its database is gone.
    other.reset();
    EXPECT_FALSE(orphan->Active());
    ExpectThrowWith<Exception>([&] { orphan->Open(); }, "no longer exists");
}

}  // namespace
}  // namespace opf

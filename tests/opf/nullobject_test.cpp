/*
 * Checks the null-object persistence layer in two ways. Built directly, it reports fixed defaults,
 * makes its own database and query types, and raises an EAssertion with an exact text for every
 * unsupported database or SQL call. Once registered with RegisterNullObjectLayer, it becomes the
 * default layer: connecting only sets a flag, and each transaction start writes one SQL-level log
 * line.
 */
#include "opf/nullobject.h"

#include <gtest/gtest.h>

#include <functional>

#include "opf/exceptions.h"
#include "opf/log.h"
#include "support/logcapture.h"
#include "support/stateguard.h"

namespace opf {
namespace {

// Only EAssertion is caught, so any other exception leaves the helper and fails the test. An
// action that returns normally is reported with ADD_FAILURE, so the test goes on.
void ExpectAssertion(const std::function<void()>& action, const std::string& text) {
    try {
        action();
        ADD_FAILURE() << "no assertion, expected: " << text;
    } catch (const EAssertion& e) {
        EXPECT_EQ(std::string(e.what()), text);
    }
}

TEST(NullObjectLayerTest, NameDefaultsAndClasses) {
    const TtiPersistenceLayerNullObject layer;
    EXPECT_EQ(layer.PersistenceLayerName(), "NullObject");

    const PersistenceLayerDefaults defaults = layer.Defaults();
    EXPECT_EQ(defaults.PersistenceLayerName, "NullObject");
    EXPECT_EQ(defaults.DatabaseName, "http://localhost:80/");
    EXPECT_EQ(defaults.UserName, "");
    EXPECT_EQ(defaults.Password, "");
    // The five capability flags are checked in one expression: if any of them is true, the test
    // fails.
    EXPECT_FALSE(defaults.IsFileBased || defaults.CanCreateDatabase || defaults.CanDropDatabase ||
                 defaults.CanSupportMultiUser || defaults.CanSupportSQL);

    std::unique_ptr<Database> database = layer.CreateTIDatabase();
    EXPECT_NE(dynamic_cast<TtiDatabaseNullObject*>(database.get()), nullptr);
    EXPECT_FALSE(database->Connected());
    EXPECT_FALSE(database->InTransaction());
    // The query comes back as a temporary owning pointer, so it is freed at the end of this
    // statement.
    EXPECT_NE(dynamic_cast<TtiQueryNullObject*>(layer.CreateTIQuery(*database).get()), nullptr);
}

TEST(NullObjectLayerTest, UnsupportedDatabaseOperationsAssert) {
    TtiDatabaseNullObject database;
    ExpectAssertion([&] { database.DatabaseExists("x", "", "", ""); },
                    "DatabaseExists not implemented in TtiDatabaseNullObject");
    ExpectAssertion([&] { database.CreateDatabase("x", "", "", ""); },
                    "CreateDatabase not implemented in TtiDatabaseNullObject");
    ExpectAssertion([&] { database.DropDatabase("x", "", "", ""); },
                    "DropDatabase not implemented in TtiDatabaseNullObject");
    // Test() raises a different message from the three operations above it.
    ExpectAssertion([&] { database.Test(); }, "Under construction");
}

TEST(NullObjectLayerTest, QueryRefusesSqlAndAnswersEmptyData) {
    TtiQueryNullObject query;
    ExpectAssertion([&] { query.SetSQLText("select 1"); },
                    "TtiQueryNullObject.SetSQL not implemented");
    // The getter's message names GetSQL, not SQLText, and it must match character for character.
    ExpectAssertion([&] { (void)query.SQLText(); }, "TtiQueryNullObject.GetSQL not implemented");

    // Open only sets the active flag. The query is at end of data at once and Next leaves it
    // there, so a loop over its rows runs zero times.
    EXPECT_FALSE(query.Active());
    query.Open();
    EXPECT_TRUE(query.Active());
    EXPECT_TRUE(query.Eof());
    query.Next();
    EXPECT_TRUE(query.Eof());
    query.Close();
    EXPECT_FALSE(query.Active());

    // The field reads return an empty, zero or false value instead of asserting, and FieldIndex
    // gives -1.
    EXPECT_EQ(query.ExecSQL(), 0);
    EXPECT_EQ(query.FieldCount(), 0);
    EXPECT_EQ(query.FieldIndex("ID"), -1);
    EXPECT_EQ(query.FieldName(0), "");
    EXPECT_EQ(query.FieldAsString("ID"), "");
    EXPECT_EQ(query.FieldAsIntegerByIndex(3), 0);
    EXPECT_EQ(query.FieldAsFloat("ID"), 0.0);
    EXPECT_FALSE(query.FieldAsBooleanByIndex(0));
    EXPECT_TRUE(query.FieldAsDateTime("ID").IsEmpty());
    EXPECT_FALSE(query.FieldIsNull("ID"));
    EXPECT_FALSE(query.FieldIsNullByIndex(0));
}

/// The registered layer as start-up leaves it, with a log that records lines.
class RegisteredNullObjectTest : public testsupport::IsolatedTest {
protected:
    // Each test registers the layer again in SetUp. A second call within one test throws, as the
    // next test checks.
    void SetUp() override { RegisterNullObjectLayer(); }

    testsupport::LogCapture log_{2};
};

TEST_F(RegisteredNullObjectTest, IsDefaultLayerAndRegistersOnce) {
    EXPECT_EQ(GPersistenceLayers().DefaultLayerName(), "NullObject");
    EXPECT_THROW(RegisterNullObjectLayer(), Exception);
}

TEST_F(RegisteredNullObjectTest, ConnectAndDisconnectOnlyFlipTheFlag) {
    // No layer name is given, so the connection is made on the default layer, which is the null
    // object here.
    GPersistenceLayers().ConnectDatabase("scorelon", "", "", "");
    {
        DatabaseLease database = GPersistenceLayers().LockDatabase("scorelon");
        EXPECT_TRUE(database->Connected());
        EXPECT_FALSE(database->InTransaction());
        // Disconnect and SetConnected only change the flag. The empty log at the end shows they
        // write nothing.
        database->Disconnect();
        EXPECT_FALSE(database->Connected());
        database->SetConnected(true);
        EXPECT_TRUE(database->Connected());
    }
    GPersistenceLayers().DisconnectDatabase("scorelon");
    EXPECT_FALSE(GPersistenceLayers().IsConnected("scorelon"));
    EXPECT_TRUE(log_.Events().empty());
}

TEST_F(RegisteredNullObjectTest, TransactionLogsOneStartLineAtSql) {
    GPersistenceLayers().ConnectDatabase("scorelon", "", "", "");
    DatabaseLease database = GPersistenceLayers().LockDatabase();
    database->StartTransaction();
    EXPECT_TRUE(database->InTransaction());
    database->Commit();
    EXPECT_FALSE(database->InTransaction());

    const std::vector<LogEvent> events = log_.Events();
    // Only the start is logged. Commit adds no line, so a start followed by a commit leaves
    // exactly one event.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].severity, lsSQL);
    EXPECT_EQ(events[0].text, "TtiDatabaseNullObject: [Start Trans]");

    database->StartTransaction();
    database->Rollback();
    EXPECT_FALSE(database->InTransaction());
    // The second start adds the second line. Rollback, like Commit, adds none.
    EXPECT_EQ(log_.Events().size(), 2u);
}

TEST_F(RegisteredNullObjectTest, SqlSentThroughTheDefaultConnectionFails) {
    GPersistenceLayers().ConnectDatabase("scorelon", "", "", "");
    DatabaseLease database = GPersistenceLayers().LockDatabase();
    // The leased database makes the null query, so it refuses SQL just as a directly built one
    // does.
    std::unique_ptr<Query> query = database->CreateQuery();
    ExpectAssertion([&] { query->SetSQLText("update x set y = 1"); },
                    "TtiQueryNullObject.SetSQL not implemented");
}

}  // namespace
}  // namespace opf

/*
 * Tests the block-based OID generator, its 64-bit OID type, and the visitor path that reads the
 * next Firebird generator value. CountingSource replaces the sequence so that blocks, per-database
 * keys and retries can be traced draw by draw; each drawn value V yields the OIDs V*100 to
 * V*100+99. A fake persistence layer, whose queries count up from a shared SequenceState, lets the
 * registered visitor group run end to end without a server. The no-op layer shows that its refusal
 * reaches the caller.
 */
#include "server/localdb/tioidsequence.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "opf/nullobject.h"
#include "opf/persistence.h"
#include "opf/sqlite.h"
#include "support/stateguard.h"
#include "support/stubdatabase.h"

namespace localdb {
namespace {

/// A sequence that counts its draws and answers the values it is given.
class CountingSource final : public TOIDSequenceSource {
public:
    explicit CountingSource(std::vector<std::int64_t> values) : values_(std::move(values)) {}
    // Records each call as "layer/alias" even when it then fails. A pending failNext throws once
    // and is cleared. Otherwise values are answered in order, and at() throws once the list runs
    // out.
    std::int64_t NextSequenceValue(const std::string& alias, const std::string& layer) override {
        calls.push_back(layer + "/" + alias);
        if (failNext) {
            failNext = false;
            throw opf::Exception("connection lost");
        }
        return values_.at(next_++);
    }

    std::vector<std::string> calls;
    bool failNext = false;

private:
    std::vector<std::int64_t> values_;
    std::size_t next_ = 0;
};

// The generator takes ownership of the source. The raw pointer handed back lets the test read
// calls and set failNext while the generator holds the source.
TtiOIDGeneratorSequence MakeGenerator(std::vector<std::int64_t> values, CountingSource*& source) {
    auto owned = std::make_unique<CountingSource>(std::move(values));
    source = owned.get();
    return TtiOIDGeneratorSequence(std::move(owned));
}

TEST(OIDSequenceTest, EverySequenceValueYieldsOneBlockOfHundred) {
    CountingSource* source = nullptr;
    TtiOIDGeneratorSequence generator = MakeGenerator({7, 8}, source);
    // A new generator holds no block, so the first NextOID must draw one.
    EXPECT_TRUE(generator.NeedRefresh("db", "L"));

    for (std::int64_t expected = 700; expected <= 799; ++expected)
        ASSERT_EQ(generator.NextOID("db", "L"), expected);
    EXPECT_EQ(source->calls.size(), 1u);
    EXPECT_TRUE(generator.NeedRefresh("db", "L"));
    // After the hundredth OID of a block, Low has wrapped to 0 and a refresh is due. Drawing 8
    // then gives 800 and leaves Low at 1.
    EXPECT_EQ(generator.Low("db", "L"), 0);

    EXPECT_EQ(generator.NextOID("db", "L"), 800);
    EXPECT_EQ(source->calls.size(), 2u);
    EXPECT_EQ(generator.Low("db", "L"), 1);
    EXPECT_FALSE(generator.NeedRefresh("db", "L"));
}

TEST(OIDSequenceTest, EachDatabaseDrawsItsOwnBlock) {
    CountingSource* source = nullptr;
    TtiOIDGeneratorSequence generator = MakeGenerator({7, 3, 9}, source);

    EXPECT_EQ(generator.NextOID("a.fdb", "L"), 700);
    EXPECT_EQ(generator.NextOID("b.fdb", "L"), 300);
    EXPECT_EQ(generator.NextOID("a.fdb", "L"), 701);
    EXPECT_EQ(generator.NextOID("a.fdb", "M"), 900);
    EXPECT_EQ(generator.NextOID("b.fdb", "L"), 301);
    // Blocks are kept per pair of database and layer, and the source receives the database as
    // alias. Three pairs mean three draws; a later call on a known pair uses its block.
    EXPECT_EQ(source->calls, (std::vector<std::string>{"L/a.fdb", "L/b.fdb", "M/a.fdb"}));
}

TEST(OIDSequenceTest, FailedOrOversizedDrawIsRetriedNextTime) {
    // A block from this value would end at tooLarge*100+99, past the int64 maximum. The test
    // expects this value and its negative both to end in opf::Exception.
    const std::int64_t tooLarge = std::numeric_limits<std::int64_t>::max() / 100;
    CountingSource* source = nullptr;
    TtiOIDGeneratorSequence generator = MakeGenerator({tooLarge, -tooLarge, 5}, source);

    // The three throws come from the lost connection, the oversized value and the negative one.
    // None leaves a block behind, so the fourth call draws again and 5 gives 500, after four calls
    // in all.
    source->failNext = true;
    EXPECT_THROW(generator.NextOID("db", "L"), opf::Exception);
    EXPECT_THROW(generator.NextOID("db", "L"), opf::Exception);
    EXPECT_THROW(generator.NextOID("db", "L"), opf::Exception);
    EXPECT_TRUE(generator.NeedRefresh("db", "L"));
    EXPECT_EQ(generator.NextOID("db", "L"), 500);
    EXPECT_EQ(source->calls.size(), 4u);
}

TEST(OIDSequenceTest, AssignsTheNextOidToOidsAndObjects) {
    CountingSource* source = nullptr;
    TtiOIDGeneratorSequence generator = MakeGenerator({30000000}, source);
    TOIDInt64 oid;
    generator.AssignNextOID(oid, "db", "L");
    // 30000000*100 is 3000000000, beyond 32 bits. The object then receives the next OID as text.
    EXPECT_EQ(oid.AsInt64(), 3000000000);
    TNextOIDData object;
    generator.AssignNextOID(object, "db", "L");
    EXPECT_EQ(object.OID(), "3000000001");
}

TEST(OIDInt64Test, TextVariantAndComparison) {
    TOIDInt64 oid;
    EXPECT_TRUE(oid.IsNull());
    // A null OID prints as "0".
    EXPECT_EQ(oid.AsString(), "0");
    oid.SetAsString("9000000000123");
    EXPECT_EQ(oid.AsInt64(), 9000000000123);
    EXPECT_EQ(oid.AsString(), "9000000000123");
    // SetAsString throws EConvertError for letters, a leading space, a decimal point or a value
    // past int64, and leaves the old value in place, as the check after the loop shows. The empty
    // string makes the OID null.
    for (const char* bad : {"12a", " 12", "1.5", "99999999999999999999"})
        EXPECT_THROW(oid.SetAsString(bad), opf::EConvertError) << bad;
    EXPECT_EQ(oid.AsInt64(), 9000000000123);
    oid.SetAsString("");
    EXPECT_TRUE(oid.IsNull());

    // A string variant is parsed like text, and AsVariant answers an int64.
    oid.SetAsVariant(opf::Value(std::string("-42")));
    EXPECT_EQ(std::get<std::int64_t>(oid.AsVariant()), -42);
    oid.SetAsVariant(opf::Value(std::int64_t{17}));
    EXPECT_EQ(oid.AsInt64(), 17);

    struct Case {
        std::int64_t a, b;
        int expected;
    };
    // Compare answers -1, 0 or 1 by numeric order, including for values past 32 bits.
    for (const Case& c : {Case{-5, 3, -1}, Case{3, 3, 0}, Case{4000000000, 3, 1}})
        EXPECT_EQ(TOIDInt64(c.a).Compare(TOIDInt64(c.b)), c.expected) << c.a << " " << c.b;
    TOIDInt64 copy;
    copy.Assign(TOIDInt64(5000000000));
    EXPECT_EQ(copy.AsInt64(), 5000000000);
}

TEST(OIDInt64Test, TravelsThroughQueryParametersAndFields) {
    opf::TtiDatabaseSQLite database;
    database.Connect(":memory:", "", "", "");
    const std::unique_ptr<opf::Query> query = database.CreateQuery();
    query->SetSQLText("select :oid as OID");
    // The parameter and the result field carry the full 64-bit value through SQLite.
    TOIDInt64(7000000000001).AssignToTIQuery("oid", *query);
    query->Open();
    TOIDInt64 read;
    read.AssignFromTIQuery("OID", *query);
    EXPECT_EQ(read.AsInt64(), 7000000000001);
}

/// A database whose queries answer NEXTID from a counter and record their SQL.
struct SequenceState {
    // Open increments before reading, so the first value a query gives is 42.
    std::int64_t next = 41;
    // The SQL most recently set on any query of the fake database, which the visitor test compares
    // with the generator statement.
    std::string lastSQL;
};

class SequenceQuery final : public opf::Query {
public:
    explicit SequenceQuery(SequenceState& state) : state_(state) {}
    std::string SQLText() const override { return state_.lastSQL; }
    void SetSQLText(const std::string& sql) override { state_.lastSQL = sql; }
    // Every Open draws a fresh value from the shared counter, as a call to the generator would.
    void Open() override { value_ = ++state_.next; }
    void Close() override {}
    std::int64_t ExecSQL() override { return 0; }
    bool Active() const override { return true; }
    void SetActive(bool) override {}
    bool Eof() const override { return false; }
    void Next() override {}
    int FieldCount() const override { return 1; }
    std::string FieldName(int) const override { return "NEXTID"; }
    int FieldIndex(const std::string&) const override { return 0; }
    int FieldSize(int) const override { return 0; }
    std::string FieldAsString(const std::string&) const override { return {}; }
    std::int64_t FieldAsInteger(const std::string& name) const override {
        // Only the NEXTID field answers the drawn value; any other name gives -1.
        return name == "NEXTID" ? value_ : -1;
    }
    double FieldAsFloat(const std::string&) const override { return 0; }
    bool FieldAsBoolean(const std::string&) const override { return false; }
    opf::DateTime FieldAsDateTime(const std::string&) const override { return {}; }
    bool FieldIsNull(const std::string&) const override { return false; }
    std::string FieldAsStringByIndex(int) const override { return {}; }
    std::int64_t FieldAsIntegerByIndex(int) const override { return value_; }
    double FieldAsFloatByIndex(int) const override { return 0; }
    bool FieldAsBooleanByIndex(int) const override { return false; }
    opf::DateTime FieldAsDateTimeByIndex(int) const override { return {}; }
    bool FieldIsNullByIndex(int) const override { return false; }
    void SetParamAsString(const std::string&, const std::string&) override {}
    void SetParamAsInteger(const std::string&, std::int64_t) override {}
    void SetParamAsFloat(const std::string&, double) override {}
    void SetParamAsBoolean(const std::string&, bool) override {}
    void SetParamNull(const std::string&) override {}

private:
    SequenceState& state_;
    std::int64_t value_ = 0;
};

class SequenceDatabase final : public testsupport::StubDatabase {
public:
    explicit SequenceDatabase(SequenceState& state) : state_(state) {}
    std::unique_ptr<opf::Query> CreateQuery() override {
        return std::make_unique<SequenceQuery>(state_);
    }

private:
    SequenceState& state_;
};

// The layer, its databases and their queries all hold the same SequenceState, so every query reads
// and advances one counter.
class SequenceLayer final : public opf::PersistenceLayer {
public:
    explicit SequenceLayer(SequenceState& state) : state_(state) {}
    // The name the layer is registered under, and the one given to ConnectDatabase and NextOID.
    std::string PersistenceLayerName() const override { return "FakeFirebird"; }
    std::unique_ptr<opf::Database> CreateTIDatabase() const override {
        return std::make_unique<SequenceDatabase>(state_);
    }
    void AssignPersistenceLayerDefaults(opf::PersistenceLayerDefaults&) const override {}

private:
    SequenceState& state_;
};

/// The visitor group registered as start-up does, over a fake Firebird layer
/// and the no-op layer.
class SequenceVisitorTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override {
        // Registering twice leaves one visitor under GetGEN_OID, as the first test checks.
        RegisterOIDSequenceVisitors();
        RegisterOIDSequenceVisitors();
        opf::RegisterNullObjectLayer();
        opf::GPersistenceLayers().Register(std::make_unique<SequenceLayer>(state_));
        opf::GPersistenceLayers().ConnectDatabase("grades.fdb", "", "", "", "FakeFirebird");
        opf::GPersistenceLayers().ConnectDatabase("scorelon", "", "", "", "NullObject");
    }
    SequenceState state_;
};

TEST_F(SequenceVisitorTest, GroupReadsGenOidThroughTheLayer) {
    EXPECT_EQ(opf::GVisitorManager().VisitorCount("GetGEN_OID"), 1u);
    TNextOIDData data;
    opf::GVisitorManager().Execute("GetGEN_OID", data, {"grades.fdb", "FakeFirebird"});
    // The visitor sets this SQL and reads NEXTID: 41 plus one gives 42.
    EXPECT_EQ(state_.lastSQL, "select gen_id(GEN_OID,1) as NEXTID from RDB$DATABASE");
    EXPECT_EQ(data.NextOID(), 42);

    TtiOIDGeneratorSequence generator;
    // A generator made without a source goes through the same visitor. The next value, 43, gives
    // 4300, and the hundred-and-first OID needs the next draw, 44, which gives 4400.
    EXPECT_EQ(generator.NextOID("grades.fdb", "FakeFirebird"), 4300);
    for (int i = 1; i < 100; ++i) generator.NextOID("grades.fdb", "FakeFirebird");
    EXPECT_EQ(generator.NextOID("grades.fdb", "FakeFirebird"), 4400);
}

TEST_F(SequenceVisitorTest, NullObjectLayerRefusesTheSequenceSql) {
    TtiOIDGeneratorSequence generator;
    try {
        generator.NextOID("scorelon", "NullObject");
        ADD_FAILURE() << "the no-op layer answered a sequence value";
    } catch (const opf::EAssertion& e) {
        // The no-op query refuses the SQL with an assertion, which reaches the caller unchanged
        // and leaves no block behind, so a refresh is still due.
        EXPECT_STREQ(e.what(), "TtiQueryNullObject.SetSQL not implemented");
    }
    EXPECT_TRUE(generator.NeedRefresh("scorelon", "NullObject"));
}

}  // namespace
}  // namespace localdb

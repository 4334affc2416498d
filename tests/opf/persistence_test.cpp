/*
 * Drives PersistenceLayers with two fake layers whose databases count creations, live instances
 * and connects in a FakeState the tests read. It covers layer lookup ignoring case, the default
 * layer, the default connection, and one connection pool per database name and layer. It also
 * covers leases that lend pooled databases and can outlive a disconnect or an unregister.
 * ExpectError checks the exact message of a thrown Exception.
 */
#include "opf/persistence.h"

#include <gtest/gtest.h>

#include <functional>

#include "opf/exceptions.h"
#include "support/stubdatabase.h"

namespace opf {
namespace {

/// What the fake databases of one layer have been through.
struct FakeState {
    int created = 0;
    // Counts databases still in existence; it reaches 0 once pools are closed and leases released.
    int alive = 0;
    int connects = 0;
    // When set, the next connect throws.
    bool failConnect = false;
};

/// Counts its life and its connects in the layer's state.
class FakeDatabase final : public testsupport::StubDatabase {
public:
    explicit FakeDatabase(FakeState& state) : state_(state) {
        ++state_.created;
        ++state_.alive;
    }
    ~FakeDatabase() override { --state_.alive; }

    // Only a connect that succeeds is counted. A refused connect throws before the base sets the
    // flag, so that database stays disconnected.
    void SetConnected(bool value) override {
        if (value) {
            if (state_.failConnect) throw Exception("server refused");
            ++state_.connects;
        }
        StubDatabase::SetConnected(value);
    }

private:
    FakeState& state_;
};

class FakeLayer final : public PersistenceLayer {
public:
    FakeLayer(std::string name, FakeState& state) : name_(std::move(name)), state_(state) {}
    std::string PersistenceLayerName() const override { return name_; }
    std::unique_ptr<Database> CreateTIDatabase() const override {
        return std::make_unique<FakeDatabase>(state_);
    }
    void AssignPersistenceLayerDefaults(PersistenceLayerDefaults& defaults) const override {
        defaults.PersistenceLayerName = name_;
    }

private:
    std::string name_;
    FakeState& state_;
};

class PersistenceLayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        layers_.Register(std::make_unique<FakeLayer>("Alpha", alpha_));
        layers_.Register(std::make_unique<FakeLayer>("Beta", beta_));
    }
    static void ExpectError(const std::function<void()>& action, const std::string& text) {
        try {
            action();
            ADD_FAILURE() << "no exception, expected: " << text;
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), text);
        }
    }

    // Declared before layers_, so the layers and their databases are destroyed first, while these
    // counters still exist.
    FakeState alpha_, beta_;
    PersistenceLayers layers_;
};

TEST_F(PersistenceLayersTest, DefaultLayerIsFirstRegisteredUntilSet) {
    EXPECT_EQ(layers_.Names(), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(layers_.DefaultLayerName(), "Alpha");
    // Layer names match ignoring case, but the stored name keeps its registered spelling.
    layers_.SetDefaultLayerName("BETA");
    EXPECT_EQ(layers_.DefaultLayerName(), "Beta");
    EXPECT_EQ(layers_.Get().PersistenceLayerName(), "Beta");
    ExpectError([&] { layers_.SetDefaultLayerName("Gamma"); },
                "Persistence layer \"Gamma\" is not registered");
    // A failed set leaves the default unchanged.
    EXPECT_EQ(layers_.DefaultLayerName(), "Beta");

    // Unregister reports whether a layer was removed. Removing the default falls back to the layer
    // that remains.
    EXPECT_TRUE(layers_.Unregister("beta"));
    EXPECT_FALSE(layers_.Unregister("beta"));
    EXPECT_EQ(layers_.DefaultLayerName(), "Alpha");

    // With no layers, the default name is empty and Get throws.
    PersistenceLayers empty;
    EXPECT_EQ(empty.DefaultLayerName(), "");
    ExpectError([&] { empty.Get(); }, "No persistence layer is registered");
}

TEST_F(PersistenceLayersTest, FindIgnoresCaseAndUnknownLayersRaise) {
    ASSERT_NE(layers_.Find("aLPHA"), nullptr);
    EXPECT_EQ(layers_.Find("aLPHA")->PersistenceLayerName(), "Alpha");
    EXPECT_EQ(layers_.Find("Gamma"), nullptr);
    EXPECT_EQ(layers_.Find(""), nullptr);

    const std::string unknown = "Persistence layer \"Gamma\" is not registered";
    ExpectError([&] { layers_.Get("Gamma"); }, unknown);
    ExpectError([&] { layers_.ConnectDatabase("db", "", "", "", "Gamma"); }, unknown);
    ExpectError([&] { layers_.IsConnected("db", "Gamma"); }, unknown);
    ExpectError([&] { layers_.LockDatabase("db", "Gamma"); }, unknown);
    // The duplicate check ignores case.
    ExpectError([&] { layers_.Register(std::make_unique<FakeLayer>("ALPHA", alpha_)); },
                "Persistence layer \"ALPHA\" is already registered");
}

TEST_F(PersistenceLayersTest, ConnectingCreatesOnePoolPerDatabaseAndLayer) {
    layers_.ConnectDatabase("school", "jan", "secret", "p=1");
    // Connecting a second time with the same name reuses the pool: one database created, one
    // connect.
    layers_.ConnectDatabase("school", "jan", "secret", "p=1");
    EXPECT_EQ(alpha_.created, 1);
    EXPECT_EQ(alpha_.connects, 1);
    EXPECT_TRUE(layers_.IsConnected("school"));
    // Database names, unlike layer names, are case-sensitive, and each layer keeps its own pools.
    EXPECT_FALSE(layers_.IsConnected("SCHOOL"));
    EXPECT_FALSE(layers_.IsConnected("school", "Beta"));

    {
        DatabaseLease lease = layers_.LockDatabase("school");
        EXPECT_TRUE(lease->Connected());
        EXPECT_EQ(lease->DatabaseName(), "school");
        EXPECT_EQ(lease->UserName(), "jan");
        EXPECT_EQ(lease->Password(), "secret");
        EXPECT_EQ(lease->Params(), "p=1");
    }

    layers_.DisconnectDatabase("school");
    // A second disconnect does nothing. The first one already destroyed the pool's database.
    layers_.DisconnectDatabase("school");
    EXPECT_FALSE(layers_.IsConnected("school"));
    EXPECT_EQ(alpha_.alive, 0);
    ExpectError([&] { layers_.LockDatabase("school"); }, "Database \"school\" is not connected");
}

TEST_F(PersistenceLayersTest, FailedConnectKeepsNoPool) {
    alpha_.failConnect = true;
    ExpectError([&] { layers_.ConnectDatabase("school", "", "", ""); }, "server refused");
    EXPECT_FALSE(layers_.IsConnected("school"));
    // The refused database is destroyed and no pool is kept, so the default connection name stays
    // empty.
    EXPECT_EQ(alpha_.alive, 0);
    EXPECT_EQ(layers_.DefaultDBConnectionName(), "");
}

TEST_F(PersistenceLayersTest, DefaultConnectionIsFirstConnectedUntilSet) {
    // With nothing connected, the default name is empty, and the message shows it.
    ExpectError([&] { layers_.LockDatabase(); }, "Database \"\" is not connected");
    layers_.ConnectDatabase("first", "", "", "");
    layers_.ConnectDatabase("second", "", "", "");
    EXPECT_EQ(layers_.DefaultDBConnectionName(), "first");
    EXPECT_EQ(layers_.LockDatabase()->DatabaseName(), "first");
    layers_.SetDefaultDBConnectionName("second");
    EXPECT_EQ(layers_.LockDatabase()->DatabaseName(), "second");
}

TEST_F(PersistenceLayersTest, PoolLendsIdleConnectionsAndGrowsWhenAllAreLent) {
    layers_.ConnectDatabase("school", "", "", "");
    std::shared_ptr<ConnectionPool> pool = layers_.Get().DBConnectionPools().Find("school");
    ASSERT_TRUE(pool);
    {
        // A lock takes an idle database or creates one when all are lent, so two locks held
        // together create a second.
        DatabaseLease a = pool->Lock();
        DatabaseLease b = pool->Lock();
        EXPECT_NE(a.get(), b.get());
        EXPECT_EQ(pool->Count(), 2u);
        EXPECT_EQ(pool->LockedCount(), 2u);

        // Moving a lease transfers it without a second lock; Release returns it early.
        DatabaseLease moved = std::move(a);
        EXPECT_FALSE(a);
        EXPECT_EQ(pool->LockedCount(), 2u);
        moved.Release();
        EXPECT_EQ(pool->LockedCount(), 1u);
    }
    EXPECT_EQ(pool->LockedCount(), 0u);
    // Both databases are idle now, so this lock reuses one and nothing new is created.
    DatabaseLease again = pool->Lock();
    EXPECT_EQ(pool->Count(), 2u);
    EXPECT_EQ(alpha_.created, 2);
}

TEST_F(PersistenceLayersTest, LeaseOutlivesDisconnectAndUnregister) {
    layers_.ConnectDatabase("school", "", "", "");
    DatabaseLease lease = layers_.LockDatabase("school");
    std::shared_ptr<ConnectionPool> pool = layers_.Get().DBConnectionPools().Find("school");
    layers_.ConnectDatabase("other", "", "", "");
    ASSERT_EQ(alpha_.alive, 2);

    // Disconnecting closes the pool. The lent database lives, still connected, until it is
    // released, and the closed pool refuses new locks.
    layers_.DisconnectDatabase("school");
    EXPECT_EQ(alpha_.alive, 2) << "the lent database stays until handed back";
    EXPECT_TRUE(lease->Connected());
    EXPECT_TRUE(pool->Closed());
    ExpectError([&] { pool->Lock(); }, "Database \"school\" is not connected");

    // Unregistering Alpha closes its remaining pool and frees the idle database of "other". The
    // lease keeps its database until Release.
    EXPECT_TRUE(layers_.Unregister("Alpha"));
    EXPECT_EQ(alpha_.alive, 1) << "unregistering closes the idle pool of \"other\"";
    lease.Release();
    EXPECT_EQ(alpha_.alive, 0);
}

TEST_F(PersistenceLayersTest, RemoveAllConnectionPoolsClearsOnlyThatLayer) {
    layers_.ConnectDatabase("a1", "", "", "");
    layers_.ConnectDatabase("a2", "", "", "");
    // The layer name "beta" matches Beta ignoring case.
    layers_.ConnectDatabase("b1", "", "", "", "beta");
    // With no layer named, only the default layer Alpha is cleared; Beta's pool stays until it is
    // named.
    layers_.RemoveAllConnectionPools();
    EXPECT_FALSE(layers_.IsConnected("a1"));
    EXPECT_FALSE(layers_.IsConnected("a2"));
    EXPECT_TRUE(layers_.IsConnected("b1", "Beta"));
    EXPECT_EQ(alpha_.alive, 0);
    layers_.RemoveAllConnectionPools("Beta");
    EXPECT_EQ(beta_.alive, 0);
}

}  // namespace
}  // namespace opf

/*
 * Checks the 64-bit OID generator and the process-wide default. Values start at 1 and rise by one,
 * shared between the number and text calls, and concurrent callers get no duplicates and no gaps.
 */
#include "opf/oid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "opf/exceptions.h"

namespace opf {
namespace {

TEST(OIDGeneratorInt64Test, CountsFromOneAsNumberAndText) {
    TtiOIDGeneratorInt64 generator;
    // Number and text draws share one counter: the text call takes 3, so the next number is 4.
    EXPECT_EQ(generator.NextOID(), 1);
    EXPECT_EQ(generator.NextOID(), 2);
    EXPECT_EQ(generator.NextOIDAsString(), "3");
    EXPECT_EQ(generator.NextOID(), 4);
}

TEST(OIDGeneratorInt64Test, ConcurrentCallersGetDistinctConsecutiveIds) {
    TtiOIDGeneratorInt64 generator;
    constexpr int kThreads = 4, kEach = 1000;
    std::vector<std::vector<std::int64_t>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) drawn[t].push_back(generator.NextOID());
        });
    for (auto& thread : threads) thread.join();

    std::vector<std::int64_t> all;
    for (const auto& ids : drawn) all.insert(all.end(), ids.begin(), ids.end());
    std::sort(all.begin(), all.end());
    // Once sorted, the 4000 draws must be exactly 1 to 4000.
    for (std::size_t i = 0; i < all.size(); ++i)
        ASSERT_EQ(all[i], static_cast<std::int64_t>(i) + 1);
}

TEST(DefaultOIDGeneratorTest, RaisesUntilSetAndReplacementStartsAfresh) {
    // With no default set, DefaultOIDGenerator throws. Each new generator counts from 1 again.
    SetDefaultOIDGenerator(nullptr);
    EXPECT_THROW(DefaultOIDGenerator(), Exception);

    SetDefaultOIDGenerator(std::make_unique<TtiOIDGeneratorInt64>());
    EXPECT_EQ(DefaultOIDGenerator().NextOID(), 1);
    EXPECT_EQ(DefaultOIDGenerator().NextOID(), 2);

    SetDefaultOIDGenerator(std::make_unique<TtiOIDGeneratorInt64>());
    EXPECT_EQ(DefaultOIDGenerator().NextOIDAsString(), "1");
    // Clearing the default leaves no generator set for later tests.
    SetDefaultOIDGenerator(nullptr);
}

}  // namespace
}  // namespace opf

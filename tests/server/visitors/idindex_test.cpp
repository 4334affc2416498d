// The index of objects by website ID against a plain map, through growth
// and IDs that land on the same slot.

#include "server/visitors/idindex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace {

TEST(IDIndexTest, AnswersAsAMapWouldThroughGrowthAndCollisions) {
    std::vector<int> objects(5000);
    std::mt19937_64 random(15122026);
    for (const std::size_t expected : {std::size_t{0}, std::size_t{3}, std::size_t{5000}}) {
        SCOPED_TRACE(expected);
        server::IDIndex<int> index;
        index.Reset(expected);
        std::map<std::int64_t, int*> reference;
        for (int i = 0; i < 20000; ++i) {
            // Runs of consecutive IDs, as a website hands them out, far apart
            // IDs and negative ones; many are met again.
            const std::int64_t id = i % 3 == 0   ? static_cast<std::int64_t>(random() % 4000)
                                    : i % 3 == 1 ? static_cast<std::int64_t>(random())
                                                 : -static_cast<std::int64_t>(random() % 100);
            int* object = &objects[random() % objects.size()];
            if (random() % 2) {
                index.Set(id, object);
                reference[id] = object;
            } else {
                index.AddIfAbsent(id, object);
                reference.emplace(id, object);
            }
            const std::int64_t probe = static_cast<std::int64_t>(random() % 4000);
            const auto found = reference.find(probe);
            ASSERT_EQ(index.Find(probe), found == reference.end() ? nullptr : found->second)
                << probe;
        }
        for (const auto& [id, object] : reference) ASSERT_EQ(index.Find(id), object) << id;
        index.Reset(1);
        EXPECT_EQ(index.Find(reference.begin()->first), nullptr);
    }
    EXPECT_EQ(server::IDIndex<int>().Find(1), nullptr);
}

}  // namespace

/*
 * Tests TIDList, a list of int32 IDs each paired with a data pointer, which can be kept sorted by
 * ID under a chosen duplicate policy or left in insertion order. Small helpers build lists and
 * read back their IDs or the text of an IDListError. Each test drives one group of members:
 * growth, sorting, lookup, positional edits, index and capacity checks, comma text, assignment and
 * moves. Several tests also check that a refused call leaves the list as it was.
 */
#include "model/util/idlist.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using model::IDListError;
using model::TIDList;

// Reads the IDs in index order through Count and IDs, so each comparison covers order and
// duplicates but not the data pointers.
std::vector<std::int32_t> IDsOf(const TIDList& list) {
    std::vector<std::int32_t> ids;
    for (int i = 0; i < list.Count(); ++i) ids.push_back(list.IDs(i));
    return ids;
}

TIDList Unsorted(std::initializer_list<std::int32_t> ids) {
    TIDList list;
    for (const std::int32_t id : ids) list.Add(id);
    return list;
}

// The duplicate policy and sorting are set before the first Add, so every ID goes through the
// sorted insert and its duplicate check.
TIDList Sorted(std::initializer_list<std::int32_t> ids,
               model::TDuplicates duplicates = model::dupIgnore) {
    TIDList list;
    list.SetDuplicates(duplicates);
    list.SetSorted(true);
    for (const std::int32_t id : ids) list.Add(id);
    return list;
}

// Returns the message of an IDListError thrown by the action, or a fixed text when nothing is
// thrown so the comparison fails readably; any other exception type passes through to the test.
template <typename Action>
std::string ErrorText(Action action) {
    try {
        action();
    } catch (const IDListError& e) {
        return e.what();
    }
    return "no IDListError";
}

/// The capacities a list passes through while pairs are added one at a time.
std::vector<int> CapacitySteps(int initialCapacity, int adds) {
    TIDList list(initialCapacity);
    std::vector<int> steps;
    for (int i = 0; i < adds; ++i) {
        list.Add(i);
        // A capacity is recorded only when it differs from the last one, so the vector holds each
        // distinct step once, starting with the capacity after the first Add.
        if (steps.empty() || steps.back() != list.Capacity()) steps.push_back(list.Capacity());
    }
    return steps;
}

TEST(TIDList, StartsEmptyUnsortedIgnoringDuplicates) {
    const TIDList list(10);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 10);
    EXPECT_FALSE(list.Sorted());
    EXPECT_EQ(list.Duplicates(), model::dupIgnore);
}

TEST(TIDList, CapacityGrowsByTheFixedRule) {
    // The expected steps fit a rule of +4 while the capacity is 8 or less, +16 up to 128, and a
    // quarter of the capacity above that: 124 grows to 140, 140 grows by 35 to 175 and 175 by 43
    // to 218. Starting at 128 the list first grows by 16 to 144, then by 36 to 180.
    EXPECT_EQ(CapacitySteps(0, 176),
              (std::vector<int>{4, 8, 12, 28, 44, 60, 76, 92, 108, 124, 140, 175, 218}));
    EXPECT_EQ(CapacitySteps(128, 145), (std::vector<int>{128, 144, 180}));
    // Sorted inserts and Insert grow the same way.
    TIDList sorted = Sorted({9, 8, 7, 6, 5});
    // Five sorted inserts step through 4 to 8; the nine Inserts below step through 4, 8 and 12.
    EXPECT_EQ(sorted.Capacity(), 8);
    TIDList inserted;
    for (int i = 0; i < 9; ++i) inserted.Insert(0, i);
    EXPECT_EQ(inserted.Capacity(), 12);
}

TEST(TIDList, UnsortedKeepsOrderUntilSorted) {
    int a = 0, b = 0, c = 0;
    TIDList list;
    list.Add(5, &a);
    list.Add(3, &b);
    EXPECT_EQ(list.Add(9, &c), 2);
    EXPECT_EQ(IDsOf(list), (std::vector<std::int32_t>{5, 3, 9}));

    // Turning sorting on reorders the existing pairs by ID, and each data pointer moves with its
    // ID.
    list.SetSorted(true);
    EXPECT_TRUE(list.Sorted());
    EXPECT_EQ(IDsOf(list), (std::vector<std::int32_t>{3, 5, 9}));
    EXPECT_EQ(list.Data(0), &b);
    EXPECT_EQ(list.Data(1), &a);
    EXPECT_EQ(list.Data(2), &c);

    // Add on a sorted list returns the position it inserted at: 4 lands between 3 and 5, at index
    // 1. Once sorting is off, Add appends again.
    EXPECT_EQ(list.Add(4), 1);
    list.SetSorted(false);
    list.Add(1);
    EXPECT_EQ(IDsOf(list), (std::vector<std::int32_t>{3, 4, 5, 9, 1}));
    // Sort orders the pairs once without setting the Sorted flag, so later Adds still append.
    list.Sort();
    EXPECT_FALSE(list.Sorted());
    EXPECT_EQ(IDsOf(list), (std::vector<std::int32_t>{1, 3, 4, 5, 9}));
}

TEST(TIDList, DuplicatesInSortedList) {
    int first = 0, second = 0;

    TIDList ignore = Sorted({3, 9});
    // Under dupIgnore the second Add of 5 returns the existing index and keeps the first pair's
    // data.
    EXPECT_EQ(ignore.Add(5, &first), 1);
    EXPECT_EQ(ignore.Add(5, &second), 1);
    EXPECT_EQ(IDsOf(ignore), (std::vector<std::int32_t>{3, 5, 9}));
    EXPECT_EQ(ignore.Data(1), &first);

    TIDList accept = Sorted({3, 9}, model::dupAccept);
    accept.Add(5, &first);
    EXPECT_EQ(accept.Add(5, &second), 1);
    EXPECT_EQ(IDsOf(accept), (std::vector<std::int32_t>{3, 5, 5, 9}));
    EXPECT_EQ(accept.Data(1), &second);  // inserted before the existing pair
    EXPECT_EQ(accept.IndexOf(5), 1);

    TIDList error = Sorted({3, 5, 9}, model::dupError);
    // dupError throws before anything is inserted, so the list keeps its three IDs.
    EXPECT_EQ(ErrorText([&] { error.Add(5); }), "Cannot add duplicate ID (5) to the list.");
    EXPECT_EQ(IDsOf(error), (std::vector<std::int32_t>{3, 5, 9}));

    // Unsorted lists accept duplicates whatever the setting.
    TIDList unsorted;
    unsorted.SetDuplicates(model::dupError);
    unsorted.Add(5);
    unsorted.Add(5);
    EXPECT_EQ(unsorted.Count(), 2);
}

TEST(TIDList, FindAnswersPresenceAndInsertionPosition) {
    const struct {
        std::int32_t id;
        bool found;
        int index;
    } cases[] = {{4, false, 1}, {10, false, 3}, {0, false, 0},
                 {3, true, 0},  {5, true, 1},   {9, true, 2}};
    // For the list 3, 5, 9 a found ID reports its own index and a missing one the index where it
    // would be inserted, such as 1 for 4 and 3 for 10.
    const TIDList list = Sorted({9, 3, 5});
    for (const auto& c : cases) {
        int index = -1;
        EXPECT_EQ(list.Find(c.id, index), c.found) << c.id;
        EXPECT_EQ(index, c.index) << c.id;
    }
    int index = -1;
    // An empty list reports not found with insertion index 0; in a run of equal IDs Find reports
    // the first of them.
    EXPECT_FALSE(TIDList().Find(1, index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(Sorted({5, 5, 5, 7}, model::dupAccept).Find(5, index));
    EXPECT_EQ(index, 0);
}

TEST(TIDList, IndexOfSearchesFromTheEndWhenUnsorted) {
    int a = 0, b = 0;
    TIDList list;
    list.Add(7, &a);
    list.Add(8, &b);
    list.Add(7, &b);
    // The list holds 7, 8, 7, so a search from the end finds the second 7 at index 2; IndexOfData
    // likewise finds &b at 2 rather than 1.
    EXPECT_EQ(list.IndexOf(7), 2);
    EXPECT_EQ(list.IndexOf(6), -1);
    EXPECT_EQ(list.IndexOfData(&b), 2);
    EXPECT_EQ(list.IndexOfData(&a), 0);
    EXPECT_EQ(list.IndexOfData(nullptr), -1);

    const TIDList sorted = Sorted({7, 8, 7, 6}, model::dupAccept);
    // The sorted list 6, 7, 7, 8 uses the ordered search and answers the first 7, at index 1.
    EXPECT_EQ(sorted.IndexOf(7), 1);
    EXPECT_EQ(sorted.IndexOf(10), -1);
}

TEST(TIDList, InsertDeleteRemoveExchange) {
    TIDList list = Unsorted({3, 5, 9});
    // Insert accepts an index equal to Count, which appends; larger indexes are refused.
    list.Insert(list.Count(), 11);
    list.Insert(0, 1);
    list.Insert(2, 4);
    EXPECT_EQ(IDsOf(list), (std::vector<std::int32_t>{1, 3, 4, 5, 9, 11}));

    list.Delete(list.Count() - 1);
    list.Delete(0);
    EXPECT_EQ(IDsOf(list), (std::vector<std::int32_t>{3, 4, 5, 9}));
    EXPECT_TRUE(list.Remove(4));
    EXPECT_FALSE(list.Remove(4));
    // After Remove the list holds 3, 5, 9, so swapping indexes 0 and 2 gives 9, 5, 3.
    list.Exchange(0, 2);
    EXPECT_EQ(IDsOf(list), (std::vector<std::int32_t>{9, 5, 3}));

    int data = 0;
    list.SetIDs(1, 6);
    list.SetData(1, &data);
    EXPECT_EQ(list.IDs(1), 6);
    EXPECT_EQ(list.Data(1), &data);

    const int capacity = list.Capacity();
    // Clear empties the list but keeps its storage, so Capacity is unchanged.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), capacity);
}

TEST(TIDList, BadIndexesRaiseBeforeChangingAnything) {
    TIDList list = Unsorted({3, 5, 9});
    int data = 0;
    // Each call names an index outside 0 to 2 for this three-pair list, except that Insert also
    // accepts 3, so only 4 fails for it; Exchange checks both of its indexes.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { list.IDs(3); }, "Invalid list index : 3"},
        {[&] { list.IDs(-1); }, "Invalid list index : -1"},
        {[&] { list.Data(3); }, "Invalid list index : 3"},
        {[&] { list.SetIDs(3, 1); }, "Invalid list index : 3"},
        {[&] { list.SetData(-2, &data); }, "Invalid list index : -2"},
        {[&] { list.Delete(3); }, "Invalid list index : 3"},
        {[&] { list.Insert(4, 1); }, "Invalid list index : 4"},
        {[&] { list.Insert(-1, 1); }, "Invalid list index : -1"},
        {[&] { list.Exchange(0, 7); }, "Invalid list index : 7"},
        {[&] { list.Exchange(7, 0); }, "Invalid list index : 7"},
        {[&] { list.CheckIndex(3); }, "Invalid list index : 3"},
    };
    for (const auto& [action, text] : cases) EXPECT_EQ(ErrorText(action), text);
    // After all the failed calls the IDs and the null data pointer are unchanged.
    EXPECT_EQ(IDsOf(list), (std::vector<std::int32_t>{3, 5, 9}));
    EXPECT_EQ(list.Data(0), nullptr);
}

TEST(TIDList, SortedListRefusesPositionalWrites) {
    TIDList list = Sorted({3, 5, 9});
    // Writes that set a position directly could break the order, so a sorted list refuses them;
    // SetData and Delete cannot reorder IDs and are still allowed.
    const std::function<void()> refused[] = {
        [&] { list.SetIDs(0, 1); },
        [&] { list.Insert(0, 1); },
        [&] { list.Exchange(0, 1); },
    };
    for (const auto& action : refused)
        EXPECT_EQ(ErrorText(action), "This operation is not allowed on a sorted list.");
    EXPECT_EQ(IDsOf(list), (std::vector<std::int32_t>{3, 5, 9}));

    int data = 0;
    list.SetData(1, &data);
    EXPECT_EQ(list.Data(1), &data);
    list.Delete(1);
    EXPECT_EQ(IDsOf(list), (std::vector<std::int32_t>{3, 9}));
}

TEST(TIDList, CapacityCannotDropBelowCount) {
    TIDList list = Unsorted({3, 5, 9});
    EXPECT_EQ(ErrorText([&] { list.SetCapacity(2); }),
              "Cannot set the capacity to a value (2) less than element count (3)");
    // A capacity equal to the count is accepted. After Clear the capacity can fall to 0, and the
    // next Add grows it to 4.
    list.SetCapacity(3);
    EXPECT_EQ(IDsOf(list), (std::vector<std::int32_t>{3, 5, 9}));
    list.Clear();
    list.SetCapacity(0);
    EXPECT_EQ(list.Capacity(), 0);
    list.Add(1);
    EXPECT_EQ(list.Capacity(), 4);

    // A negative capacity would corrupt the list; it is refused like a small one.
    EXPECT_EQ(ErrorText([&] {
                  TIDList empty;
                  empty.SetCapacity(-1);
              }),
              "Cannot set the capacity to a value (-1) less than element count (0)");
    // A negative capacity given to the constructor is refused with the same error type.
    EXPECT_THROW(TIDList(-5), IDListError);
}

TEST(TIDList, CommaTextRoundTrip) {
    TIDList list;
    // Blanks around each number are skipped; the text is written back with ", " between IDs, and
    // the capacity matches the three IDs read.
    list.SetCommaText("7, 8 , 9");
    EXPECT_EQ(IDsOf(list), (std::vector<std::int32_t>{7, 8, 9}));
    EXPECT_EQ(list.GetCommaText(), "7, 8, 9");
    EXPECT_EQ(list.Capacity(), 3);

    // The full int32 range is read, and a leading plus sign and a tab are allowed.
    list.SetCommaText("-2147483648,+12,\t2147483647");
    EXPECT_EQ(IDsOf(list), (std::vector<std::int32_t>{INT32_MIN, 12, INT32_MAX}));

    list.SetCommaText("");
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.GetCommaText(), "");

    TIDList sorted = Sorted({});
    // On a sorted list under dupIgnore the IDs are inserted in order and the second 7 is dropped.
    sorted.SetCommaText("9,7,8,7");
    EXPECT_EQ(sorted.GetCommaText(), "7, 8, 9");
}

TEST(TIDList, CommaTextParseErrorKeepsThePairsReadBefore) {
    const struct {
        const char* text;
        std::vector<std::int32_t> kept;
    } cases[] = {
        {"1, 2, x, 4", {1, 2}},
        {"1,,2", {1}},
        {"1, 2,", {1, 2}},
        {"5, 2147483648", {5}},
        {"3 4", {}},
        {"0x10", {}},
        {"+-1", {}},
    };
    // The list starts with 100, which SetCommaText removes before reading, so only pairs read
    // before the bad item remain. An empty item, a trailing comma, a value past INT32_MAX, a
    // missing comma, a hex prefix and a doubled sign each raise EConvertError.
    for (const auto& c : cases) {
        TIDList list = Unsorted({100});
        EXPECT_THROW(list.SetCommaText(c.text), opf::EConvertError) << c.text;
        EXPECT_EQ(IDsOf(list), c.kept) << c.text;
    }
    TIDList strict = Sorted({}, model::dupError);
    // A duplicate under dupError raises the list's own IDListError instead, and the first 4 stays.
    EXPECT_THROW(strict.SetCommaText("4, 4"), IDListError);
    EXPECT_EQ(IDsOf(strict), (std::vector<std::int32_t>{4}));
}

TEST(TIDList, AssignCopiesIDsWithoutData) {
    int data = 0;
    TIDList source;
    source.Add(9, &data);
    source.Add(3, &data);
    source.Add(9, &data);

    TIDList target = Unsorted({1, 2, 3, 4, 5});
    // Assign replaces the five IDs with the source's three, sets the capacity to 3 and leaves
    // every data pointer null.
    target.Assign(source);
    EXPECT_EQ(IDsOf(target), (std::vector<std::int32_t>{9, 3, 9}));
    EXPECT_EQ(target.Capacity(), 3);
    EXPECT_EQ(target.Data(0), nullptr);

    TIDList sortedTarget = Sorted({});
    // A sorted target inserts the copied IDs in order under its own dupIgnore policy, so the
    // second 9 is dropped.
    sortedTarget.Assign(source);
    EXPECT_EQ(IDsOf(sortedTarget), (std::vector<std::int32_t>{3, 9}));

    // Assigning a list to itself must not lose its IDs.
    source.Assign(source);
    EXPECT_EQ(IDsOf(source), (std::vector<std::int32_t>{9, 3, 9}));
    EXPECT_EQ(source.Data(0), nullptr);
}

TEST(TIDList, MovedFromListIsEmpty) {
    TIDList source = Sorted({3, 5});
    TIDList target(std::move(source));
    EXPECT_EQ(IDsOf(target), (std::vector<std::int32_t>{3, 5}));
    EXPECT_TRUE(target.Sorted());
    // The moved-from list is empty and still usable.
    EXPECT_EQ(source.Count(), 0);  // NOLINT(bugprone-use-after-move)
    source.Add(1);
    EXPECT_EQ(IDsOf(source), (std::vector<std::int32_t>{1}));

    TIDList other;
    other = std::move(target);
    EXPECT_EQ(IDsOf(other), (std::vector<std::int32_t>{3, 5}));
    // Move assignment leaves the source with no storage either.
    EXPECT_EQ(target.Capacity(), 0);  // NOLINT(bugprone-use-after-move)
}

}  // namespace

/*
 * Tests ObjectList through PupilList and the Book sample. An owning list sets each item's owner
 * and frees the items it removes. A view owns nothing and drops items that are freed elsewhere.
 * Each change sends a paired before-and-after notification, which an update bracket or a bulk load
 * folds together. NewPupil makes a heap pupil with an ID for a list to take over.
 */
#include <gtest/gtest.h>

#include "opf/exceptions.h"
#include "sample_objects.h"

using namespace opf;
using namespace opf_test;

namespace {
// Returns a raw pointer for a list's Add or Insert to take over.
Pupil* NewPupil(const std::string& oid) {
    auto* p = new Pupil;
    p->SetOID(oid);
    return p;
}
}  // namespace

TEST(ObjectList, OwningListOwnsFindsAndFreesItsItems) {
    Recorder freed;
    PupilList list;
    Object owner;
    list.SetItemOwner(&owner);
    Pupil* a = NewPupil("1");
    Pupil* b = NewPupil("2");
    list.Add(a);
    list.Add(b);
    // The observer is attached before Remove, so it sees the noFree sent when the list frees b.
    b->AttachObserver(freed);
    EXPECT_EQ(a->Owner(), &owner);
    EXPECT_EQ(list.Find("2"), b);
    EXPECT_EQ(list.Find("3"), nullptr);
    EXPECT_EQ(list.IndexOf(b), 1);

    // Remove returns the index the item had, here 1, and frees the item because the list owns it.
    EXPECT_EQ(list.Remove(b), 1);
    EXPECT_EQ(freed.Count(noFree), 1);
    EXPECT_EQ(list.Count(), 1);

    // Extract returns ownership to the caller and clears the item's owner without freeing it.
    auto extracted = list.Extract(a);
    ASSERT_EQ(extracted.get(), a);
    EXPECT_EQ(a->Owner(), nullptr);
    EXPECT_TRUE(list.Empty());
    EXPECT_THROW(list.Items(0), Exception);
}

TEST(ObjectList, OperationsSendPairedEventsWithTheirRange) {
    PupilList list;
    list.Add(NewPupil("1"));
    list.Add(NewPupil("2"));
    Recorder r;
    list.AttachObserver(r);
    list.Insert(1, NewPupil("x"));
    list.Delete(0);
    ASSERT_EQ(r.events.size(), 6u);
    // Insert and Delete each send a before event, an after event and noChanged. The first field
    // holds the index: 1 for the insert, 0 for the delete. After the delete, x sits at index 0.
    const NotifyOperation expected[] = {noAboutToAdd,    noAdded,   noChanged,
                                        noAboutToRemove, noRemoved, noChanged};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(r.events[i].operation, expected[i]) << i;
    EXPECT_EQ(r.events[0].first, 1);
    EXPECT_EQ(r.events[3].first, 0);
    EXPECT_EQ(list.Items(0)->OID(), "x");
}

TEST(ObjectList, ThreeAddsInsideOneBracketGiveOneChangeNotification) {
    PupilList list;
    Recorder r;
    list.AttachObserver(r);
    {
        // The bracket holds back noChanged until its scope ends, while each Add still sends its
        // own events: three noAdded, one noChanged.
        UpdateBracket bracket(list);
        list.Add(NewPupil("1"));
        list.Add(NewPupil("2"));
        list.Add(NewPupil("3"));
        EXPECT_EQ(r.Count(noChanged), 0);
    }
    EXPECT_EQ(r.Count(noChanged), 1);
    EXPECT_EQ(r.Count(noAdded), 3);
}

TEST(ObjectList, BulkLoadReplacesItemEventsWithOneResetPair) {
    PupilList list;
    Recorder r;
    list.AttachObserver(r);
    {
        // A bulk load replaces the per-item events: five adds produce only the reset pair and one
        // noChanged.
        BulkLoad load(list);
        for (int i = 0; i < 5; ++i) list.Add(NewPupil(std::to_string(i)));
    }
    ASSERT_EQ(r.events.size(), 3u);
    EXPECT_EQ(r.events[0].operation, noAboutToReset);
    EXPECT_EQ(r.events[1].operation, noReset);
    EXPECT_EQ(r.events[2].operation, noChanged);
}

TEST(ObjectList, ViewOwnsNothingAndDropsItemsFreedElsewhere) {
    Book book;
    Pupil* a = NewPupil("1");
    Pupil* b = NewPupil("2");
    book.Pupils().Add(a);
    book.Pupils().Add(b);
    book.Favourites().Add(a);
    book.Favourites().Add(b);
    // The Pupils list owns both items; the view only refers to them.
    EXPECT_EQ(a->Owner(), &book.Pupils());

    Recorder r;
    book.Favourites().AttachObserver(r);
    // Freeing a drops it from the view, which sends its own remove pair.
    book.Pupils().Remove(a);  // frees a
    ASSERT_EQ(book.Favourites().Count(), 1);
    EXPECT_EQ(book.Favourites().Items(0), b);
    EXPECT_EQ(r.Count(noAboutToRemove), 1);
    EXPECT_EQ(r.Count(noRemoved), 1);

    // Removing from a view frees nothing.
    book.Favourites().Remove(b);
    EXPECT_EQ(book.Pupils().Items(0), b);
    b->SetNaam("alive");
}

TEST(ObjectList, ViewThatDiesFirstLeavesNoObserverOnItems) {
    Pupil p;
    {
        // false makes a view, which observes each item it holds and stops when it is destroyed.
        PupilList view(false);
        view.Add(&p);
        EXPECT_EQ(p.ObserverCount(), 1u);
    }
    EXPECT_EQ(p.ObserverCount(), 0u);
}

TEST(ObjectList, SortIsStableAndSendsAReset) {
    PupilList list;
    const std::pair<const char*, int> rows[] = {{"a", 2}, {"b", 1}, {"c", 2}, {"d", 1}};
    for (auto [oid, n] : rows) {
        Pupil* p = NewPupil(oid);
        p->SetNummer(n);
        list.Add(p);
    }
    Recorder r;
    list.AttachObserver(r);
    // The sort orders by Nummer, and equal keys keep their insertion order. The rows with 1 (b, d)
    // therefore come before the rows with 2 (a, c), giving "bdac".
    list.Sort([](const Object& x, const Object& y) {
        return static_cast<const Pupil&>(x).Nummer() < static_cast<const Pupil&>(y).Nummer();
    });
    std::string order;
    for (Pupil* p : list) order += p->OID();
    EXPECT_EQ(order, "bdac");
    EXPECT_EQ(r.Count(noAboutToReset), 1);
    EXPECT_EQ(r.Count(noReset), 1);
}

TEST(ObjectList, ClearFreesOwnedItemsAndMarkForDeletionMarksAll) {
    PupilList list;
    list.Add(NewPupil("1"));
    list.Add(NewPupil("2"));
    // Every item is set to posDelete, which makes the list dirty.
    list.MarkListItemsForDeletion();
    for (Pupil* p : list) EXPECT_EQ(p->ObjectState(), posDelete);
    EXPECT_TRUE(list.Dirty());
    list.Clear();
    EXPECT_TRUE(list.Empty());
}

TEST(ObjectList, InsertOutOfRangeThrowsAndDoesNotLeak) {
    PupilList list;
    // Inserting at index 1 of an empty list is out of range, and a null item is refused. Neither
    // call leaves anything in the list.
    EXPECT_THROW(list.Insert(1, NewPupil("1")), Exception);
    EXPECT_THROW(list.Add(static_cast<Object*>(nullptr)), Exception);
    EXPECT_TRUE(list.Empty());
}

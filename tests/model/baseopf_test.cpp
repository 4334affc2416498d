/*
 * Tests the persistence base layer through a one-property object and its typed list. It covers how
 * visitor group names are built from a class name and a kind, what Read and Save do when no
 * visitors are registered, how registered visitors run and record their save kinds, and when the
 * before-save hook fires. It also checks the validation helpers' messages, lookup by an integer
 * property over a list, and the counting of changed objects. The Counting visitor keeps one static
 * run counter that all tests share, and the fixture's TearDown resets it before the isolated base
 * teardown runs.
 */
#include <gtest/gtest.h>

#include "model/baseopf.h"
#include "support/stateguard.h"

using namespace model;

namespace {

// Smallest persistent object the tests need: one integer property registered in its class info,
// whose setter marks the object dirty.
class TThing : public TBaseObject {
    OPF_CLASS(TThing)
public:
    int ID() const { return id_; }
    void SetID(int v) {
        // An equal value returns early and leaves the object state alone, so only a real change
        // makes the object dirty.
        if (v == id_) return;
        id_ = v;
        MarkDirty();
    }

private:
    int id_ = 0;
};

// The registered name TThing is what VisitorGroupName joins to a kind suffix, giving groups such
// as TThingSave; the function-local static builds the info once, on the first call.
const opf::ClassInfo& TThing::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TThing>("TThing", &TBaseObject::StaticClassInfo())
            .Prop("ID", &TThing::ID, &TThing::SetID)
            .Build();
    return info;
}

class TThingList : public opf::TypedList<TThing, TBaseObjectList> {
    OPF_CLASS(TThingList)
};

const opf::ClassInfo& TThingList::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TThingList>("TThingList", &TBaseObjectList::StaticClassInfo())
            .Build();
    return info;
}

struct Counting : opf::Visitor {
    // One counter is shared by every registered Counting instance, so a test reads the total
    // number of runs across all groups.
    static inline int runs = 0;
    void Execute(opf::Object&) override { ++runs; }
};

class BaseOpfTest : public testsupport::IsolatedTest {
protected:
    void TearDown() override {
        // Reset before the base teardown so no run count carries over into the next test.
        Counting::runs = 0;
        IsolatedTest::TearDown();
    }
};

}  // namespace

TEST_F(BaseOpfTest, GroupNamesAreClassNamePlusSuffix) {
    // The suffix follows the kind: vtSave adds Save, vtRead adds Read, vtReadThis adds ReadThis.
    EXPECT_EQ(VisitorGroupName("TGroep", vtSave), "TGroepSave");
    EXPECT_EQ(VisitorGroupName("TGroep", vtRead), "TGroepRead");
    EXPECT_EQ(VisitorGroupName("TGroep", vtReadThis), "TGroepReadThis");
    TThingList list;
    // Given an object, the prefix is its class name, so TThingList with vtReadPK gives
    // TThingListReadPK.
    EXPECT_EQ(VisitorGroupName(list, vtReadPK), "TThingListReadPK");
}

TEST_F(BaseOpfTest, ReadOrSaveOfAnUnregisteredGroupFailsAndLeavesTheObject) {
    TThing t;
    t.SetID(5);
    try {
        // No visitor is registered for TThingSave, so Save throws EUnknownVisitorGroup naming that
        // group.
        t.Save();
        FAIL() << "no exception";
    } catch (const opf::EUnknownVisitorGroup& e) {
        EXPECT_STREQ(e.what(),
                     "Attempt to execute visitors for an unknown visitor group \"TThingSave\"");
    }
    // The failed save leaves the state at posCreate; it does not clean the object.
    EXPECT_EQ(t.ObjectState(), opf::posCreate);
    TThingList list;
    EXPECT_THROW(list.Read(), opf::EUnknownVisitorGroup);
}

TEST_F(BaseOpfTest, RegisteredClassVisitorsRunAndSaveKindsAreRememberedOnce) {
    // Three registrations: a read for TThing, a save for TThing of kind Counting, and a save of
    // the same kind for another class.
    RegisterClassVisitor([] { return std::make_unique<Counting>(); }, "TThing", vtRead);
    RegisterClassVisitor([] { return std::make_unique<Counting>(); }, "TThing", vtSave, "Counting");
    RegisterClassVisitor([] { return std::make_unique<Counting>(); }, "TOther", vtSave, "Counting");
    TThing t;
    t.Read();
    // The two-argument Save still runs the TThingSave group, so one read plus one save gives runs
    // == 2.
    t.Save("scorelon", "NullObject");
    EXPECT_EQ(Counting::runs, 2);
    // Only Read and Save groups exist for TThing, so ReadThis has no group to run.
    EXPECT_THROW(t.ReadThis(), opf::EUnknownVisitorGroup);
    // Two registrations with the kind Counting leave a single entry in the list of save kinds.
    ASSERT_EQ(SaveVisitorKinds().size(), 1u);
    EXPECT_EQ(SaveVisitorKinds()[0], "Counting");
}

TEST_F(BaseOpfTest, ArgumentlessSaveCallsTheHookOnlyForDirtyObjects) {
    RegisterClassVisitor([] { return std::make_unique<Counting>(); }, "TThing", vtSave);
    int hooked = 0;
    SetBeforeSaveHook([&](opf::Object&) { ++hooked; });
    TThing t;
    t.SetObjectState(opf::posClean);
    // A clean object is not dirty, so the hook is skipped, but the save visitor still runs; runs
    // reaches 2 after both saves.
    t.Save();
    EXPECT_EQ(hooked, 0);
    // SetID marks the object dirty, so the next argumentless Save calls the hook exactly once.
    t.SetID(3);
    t.Save();
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(Counting::runs, 2);
}

// Each failing check appends one message with its property name and passing checks add nothing, so
// five failures give five messages in call order.
TEST(Validation, CheckHelpersAddTheDutchTexts) {
    opf::ErrorList e;
    // A length equal to the maximum passes: "abcde" is 5 characters against a limit of 5, while
    // "abcdef" fails.
    EXPECT_TRUE(TBaseObject::CheckMaxLength("Naam", "abcde", e, 5));
    EXPECT_FALSE(TBaseObject::CheckMaxLength("Naam", "abcdef", e, 5));
    EXPECT_FALSE(TBaseObject::CheckNotEmpty("Code", "", e));
    EXPECT_TRUE(TBaseObject::CheckNotEmpty("Code", "x", e));
    EXPECT_FALSE(TBaseObject::CheckAssigned("Groep", nullptr, e));
    EXPECT_FALSE(TBaseObject::CheckNotZero("Datum", 0.0, e));
    // Both bounds are inclusive: 0.5 and 10 pass within [0.5, 10], and 10.01 fails.
    EXPECT_TRUE(TBaseObject::CheckRange("Max", e, 0.5, 0.5, 10));
    EXPECT_TRUE(TBaseObject::CheckRange("Max", e, 10, 0.5, 10));
    EXPECT_FALSE(TBaseObject::CheckRange("Max", e, 10.01, 0.5, 10));
    const std::vector<std::string> expected = {
        "\"Naam\" mag maximal 5 karakters bevatten.", "Code mag niet leeg zijn",
        "Groep mag niet leeg zijn", "Datum mag niet leeg zijn", "Max moet tussen 0.5 en 10 liggen"};
    ASSERT_EQ(e.Count(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(e[i].message, expected[i]);
    EXPECT_EQ(e[0].property, "Naam");
}

// The IDs 7, 3, 9, 3 sit at positions 0 to 3, and 3 occurs twice to exercise the duplicate case.
TEST(IDSearch, FindsByIntegerPropertyAndFollowsTheDuplicateRule) {
    TThingList list;
    for (int id : {7, 3, 9, 3}) {
        auto* t = new TThing;
        t->SetID(id);
        // Each OID is the list count before the add, giving 0, 1, 2, 3.
        t->SetOID(std::to_string(list.Count()));
        list.Add(t);
    }
    // The property is registered as ID but searched as "id", and Find(9) still returns the object
    // at position 2.
    TIDSearch search(&list, "id");
    EXPECT_EQ(search.Find(9), list.Items(2));
    EXPECT_EQ(search.Find(4), nullptr);
    // The index sorts once, so with equal IDs either object may be found.
    opf::Object* three = search.Find(3);
    EXPECT_TRUE(three == list.Items(1) || three == list.Items(3));

    // The index is built once: later additions are not seen.
    auto* late = new TThing;
    late->SetID(11);
    list.Add(late);
    // The late object was added after the index was built, so Find(11) misses it.
    EXPECT_EQ(search.Find(11), nullptr);

    // A null list is accepted at construction and only reported when Find runs, as an EBaseObject.
    TIDSearch none(nullptr, "ID");
    try {
        none.Find(1);
        FAIL();
    } catch (const EBaseObject& e) {
        EXPECT_STREQ(e.what(), "No list to search in");
    }
}

TEST(VisIsChanged, CountsNewChangedAndDeletedObjects) {
    TThingList list;
    const opf::TPerObjectState states[] = {opf::posEmpty,  opf::posCreate,  opf::posUpdate,
                                           opf::posDelete, opf::posDeleted, opf::posClean};
    for (auto s : states) {
        auto* t = new TThing;
        t->SetObjectState(s);
        list.Add(t);
    }
    // The list itself is set clean before iterating; of the six states placed on the objects, the
    // visitor counts 4.
    list.SetObjectState(opf::posClean);
    TVisIsChanged v;
    list.Iterate(v);
    EXPECT_EQ(v.Count(), 4);
}

/*
 * Tests VisitorManager. Visitors are registered in groups, looked up by name regardless of case,
 * and run in registration order over an object tree. Visitors write into the global gTrace, which
 * the fixture points at its own trace for each test and resets to null afterwards. The tests cover
 * order and single visits per object, unknown groups, controller callbacks on success and failure,
 * running a group from inside a visit, objects added mid-walk, listing and removing groups, and
 * one walk against a walk per visitor.
 */
#include <gtest/gtest.h>

#include "opf/visitor.h"
#include "sample_objects.h"

using namespace opf;
using namespace opf_test;

namespace {

std::vector<std::string>* gTrace = nullptr;

class NameVisitor : public Visitor {
public:
    explicit NameVisitor(std::string tag) : tag_(std::move(tag)) {}
    // Only pupils are accepted, so the book and its list are walked but not logged.
    bool AcceptVisitor(Object& o) override { return dynamic_cast<Pupil*>(&o) != nullptr; }
    void Execute(Object& o) override { gTrace->push_back(tag_ + ":" + o.OID()); }

private:
    std::string tag_;
};

class FailingVisitor : public Visitor {
public:
    // Throws on whatever it runs on, to drive the failure path.
    void Execute(Object&) override { throw Exception("boom"); }
};

class RecordingController : public VisitorController {
public:
    void BeforeExecuteVisitorGroup(const VisitorContext& c) override {
        gTrace->push_back("begin:" + c.databaseName);
    }
    // Receives the group's visitors; the good path expects 1 because group Good holds one visitor.
    void AfterExecuteVisitorGroup(const std::vector<Visitor*>& v) override {
        gTrace->push_back("finished:" + std::to_string(v.size()));
    }
    void AfterExecuteError(const std::vector<Visitor*>&) noexcept override {
        gTrace->push_back("failed");
    }
};

class ControlledVisitor : public NameVisitor {
public:
    ControlledVisitor() : NameVisitor("c") {}
    // Supplying a controller makes the manager report the begin, finished and failed hooks around
    // the group.
    std::unique_ptr<VisitorController> CreateController() const override {
        return std::make_unique<RecordingController>();
    }
};

class VisitorManagerTest : public ::testing::Test {
protected:
    void SetUp() override { gTrace = &trace; }
    void TearDown() override { gTrace = nullptr; }

    Book MakeBook() { return Book(); }
    std::vector<std::string> trace;
    VisitorManager manager;
};

// Adds pupils with OIDs 1 to 3 to the owned list. Pupil 1 is also added to Favourites, which
// Book's ForEachOwned does not report, so the walk still meets it once.
void Fill(Book& book) {
    for (const char* oid : {"1", "2", "3"}) {
        auto* p = new Pupil;
        p->SetOID(oid);
        book.Pupils().Add(p);
    }
    // The view repeats pupils; the walk must not visit them again.
    book.Favourites().Add(book.Pupils().Items(0));
}

}  // namespace

TEST_F(VisitorManagerTest, RunsTheGroupsVisitorsInOrderOverEachObjectOnce) {
    Book book;
    Fill(book);
    // The two names differ only in case and share one group. Its visitors run one after the other,
    // each over the whole tree, so every "a" entry comes before the "b" entries.
    manager.RegisterVisitor("ReadPupils", [] { return std::make_unique<NameVisitor>("a"); });
    manager.RegisterVisitor("readpupils", [] { return std::make_unique<NameVisitor>("b"); });
    EXPECT_TRUE(manager.IsGroupRegistered("READPUPILS"));
    EXPECT_EQ(manager.VisitorCount("ReadPupils"), 2u);
    manager.Execute("ReadPupils", book);
    const std::vector<std::string> expected = {"a:1", "a:2", "a:3", "b:1", "b:2", "b:3"};
    EXPECT_EQ(trace, expected);
}

TEST_F(VisitorManagerTest, UnknownGroupFailsWithTheFrameworkText) {
    Pupil p;
    try {
        manager.Execute("TGroepSave", p);
        FAIL() << "no exception";
    } catch (const EUnknownVisitorGroup& e) {
        EXPECT_STREQ(e.what(),
                     "Attempt to execute visitors for an unknown visitor group \"TGroepSave\"");
    }
}

TEST_F(VisitorManagerTest, ControllerHearsGroupFinishedOrFailed) {
    Book book;
    Fill(book);
    manager.RegisterVisitor<ControlledVisitor>("Good");
    // The context's first field shows up as the database name in the begin entry.
    manager.Execute("Good", book, VisitorContext{"scorelon", ""});
    const std::vector<std::string> good = {"begin:scorelon", "c:1", "c:2", "c:3", "finished:1"};
    EXPECT_EQ(trace, good);

    trace.clear();
    manager.RegisterVisitor<ControlledVisitor>("Bad");
    manager.RegisterVisitor<FailingVisitor>("Bad");
    // When FailingVisitor throws, the controller's error hook runs and the exception still reaches
    // the caller.
    EXPECT_THROW(manager.Execute("Bad", book), Exception);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), "failed");
}

TEST_F(VisitorManagerTest, AVisitorMayRunAnotherGroup) {
    // Accepts only the book and runs group Inner on it from inside Execute, which re-enters the
    // manager.
    struct Outer : Visitor {
        VisitorManager* m = nullptr;
        bool AcceptVisitor(Object& o) override { return dynamic_cast<Book*>(&o) != nullptr; }
        void Execute(Object& o) override {
            gTrace->push_back("outer");
            m->Execute("Inner", o);
        }
    };
    // The factory captures the fixture so that each new Outer points at this manager.
    manager.RegisterVisitor("Outer", [this] {
        auto v = std::make_unique<Outer>();
        v->m = &manager;
        return v;
    });
    manager.RegisterVisitor("Inner", [] { return std::make_unique<NameVisitor>("in"); });
    Book book;
    Fill(book);
    manager.Execute("Outer", book);
    const std::vector<std::string> expected = {"outer", "in:1", "in:2", "in:3"};
    EXPECT_EQ(trace, expected);
}

TEST_F(VisitorManagerTest, ObjectsAddedDuringAVisitAreWalkedToo) {
    // Adds a pupil to the list it visits. The book starts empty, so "seen:new" shows that the next
    // visitor walks the added pupil.
    struct Loader : Visitor {
        bool AcceptVisitor(Object& o) override { return dynamic_cast<PupilList*>(&o) != nullptr; }
        void Execute(Object& o) override {
            auto* p = new Pupil;
            p->SetOID("new");
            static_cast<PupilList&>(o).Add(p);
        }
    };
    manager.RegisterVisitor<Loader>("Load");
    manager.RegisterVisitor("Load", [] { return std::make_unique<NameVisitor>("seen"); });
    Book book;
    manager.Execute("Load", book);
    const std::vector<std::string> expected = {"seen:new"};
    EXPECT_EQ(trace, expected);
}

// "b" joins group "B", so two names are listed in first-registration order, and removing by either
// case removes the group.
TEST_F(VisitorManagerTest, GroupsAreListedInRegistrationOrderAndCanBeRemoved) {
    manager.RegisterVisitor<FailingVisitor>("B");
    manager.RegisterVisitor<FailingVisitor>("A");
    manager.RegisterVisitor<FailingVisitor>("b");
    const std::vector<std::string> names = {"B", "A"};
    EXPECT_EQ(manager.GroupNames(), names);
    manager.UnregisterGroup("b");
    EXPECT_FALSE(manager.IsGroupRegistered("B"));
    EXPECT_EQ(manager.GroupNames().size(), 1u);
}

namespace {

// Sends pupils in one state and leaves them in the next, as a save does.
class StateVisitor : public Visitor {
public:
    // Accepts only pupils in state from_ and leaves them in to_; KeepsTreeShape answers the flag
    // given here.
    StateVisitor(std::string tag, TPerObjectState from, TPerObjectState to, bool keepsShape)
        : tag_(std::move(tag)), from_(from), to_(to), keepsShape_(keepsShape) {}
    bool AcceptVisitor(Object& o) override {
        return dynamic_cast<Pupil*>(&o) != nullptr && o.ObjectState() == from_;
    }
    void Execute(Object& o) override {
        gTrace->push_back(tag_ + ":" + o.OID());
        o.SetObjectState(to_);
    }
    bool KeepsTreeShape() const override { return keepsShape_; }

private:
    std::string tag_;
    TPerObjectState from_;
    TPerObjectState to_;
    bool keepsShape_;
};

}  // namespace

TEST_F(VisitorManagerTest, OneWalkForShapeKeepingVisitorsGivesTheSameVisits) {
    // A later visitor sees what an earlier one left, whether the group walks
    // the tree once or once per visitor; a group with any visitor that may
    // change the tree walks once per visitor.
    for (const bool keepsShape : {true, false}) {
        SCOPED_TRACE(keepsShape ? "one walk" : "a walk per visitor");
        trace.clear();
        Book book;
        Fill(book);
        // Pupils 1 and 3 start in create and 2 in update. Create moves 1 and 3 to update, so
        // update then visits all three.
        book.Pupils().Items(0)->SetObjectState(posCreate);
        book.Pupils().Items(1)->SetObjectState(posUpdate);
        book.Pupils().Items(2)->SetObjectState(posCreate);
        // Drops the groups from the previous pass so that Save holds just these two visitors.
        manager.Clear();
        manager.RegisterVisitor("Save", [] {
            return std::make_unique<StateVisitor>("create", posCreate, posUpdate, true);
        });
        manager.RegisterVisitor("Save", [keepsShape] {
            return std::make_unique<StateVisitor>("update", posUpdate, posClean, keepsShape);
        });
        manager.Execute("Save", book);
        const std::vector<std::string> expected = {"create:1", "create:3", "update:1", "update:2",
                                                   "update:3"};
        EXPECT_EQ(trace, expected);
    }
}

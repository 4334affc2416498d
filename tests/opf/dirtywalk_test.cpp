#include "opf/dirtywalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "opf/objectlist.h"
#include "opf/visitor.h"
#include "sample_objects.h"

using namespace opf;
using opf_test::Book;
using opf_test::Pupil;

namespace {

bool InDirtyLog(const Object* object) {
    const std::vector<Object*> dirty = DirtyObjects();
    return std::count(dirty.begin(), dirty.end(), object) == 1;
}

// A value kept inside its owner's record.
class Part : public Object {
public:
    bool SavedWithOwner() const override { return true; }
};

// A tree shaped like a grade book: a list whose items name the list as
// their owner, a list whose items name the node (as a group's columns do),
// and a node of its own below.
class Node : public Object {
public:
    Node() : plain_(true), adopted_(true) {
        plain_.SetOwner(this);
        adopted_.SetOwner(this);
        adopted_.SetItemOwner(this);
    }
    ObjectList& Plain() { return plain_; }
    ObjectList& Adopted() { return adopted_; }
    Node& AddChild() {
        child_ = std::make_unique<Node>();
        child_->SetOwner(this);
        return *child_;
    }
    void ForEachOwned(const std::function<void(Object&)>& fn) override {
        fn(plain_);
        if (child_) fn(*child_);
        fn(adopted_);
    }

private:
    ObjectList plain_;
    ObjectList adopted_;
    std::unique_ptr<Node> child_;
};

class WalkRecorder : public Visitor {
public:
    explicit WalkRecorder(std::vector<Object*>& seen) : seen_(seen) {}
    void Execute(Object& o) override {
        if (o.SelfDirty()) seen_.push_back(&o);
    }

private:
    std::vector<Object*>& seen_;
};

std::vector<Object*> DirtyByWalk(Object& root) {
    std::vector<Object*> seen;
    WalkRecorder recorder(seen);
    root.Iterate(recorder);
    return seen;
}

const auto kWantsAll = [](Object&) { return true; };

}  // namespace

TEST(DirtyLogTest, HoldsExactlyTheLiveObjectsThatAreNewChangedOrToBeDeleted) {
    struct Step {
        const char* what;
        void (*apply)(Object&);
        bool logged;
    };
    const Step steps[] = {
        {"new", [](Object& o) { o.SetObjectState(posCreate); }, true},
        {"changed again", [](Object& o) { o.MarkDirty(); }, true},
        {"saved", [](Object& o) { o.SetObjectState(posClean); }, false},
        {"edited", [](Object& o) { o.MarkDirty(); }, true},
        {"read back", [](Object& o) { o.SetObjectState(posClean); }, false},
        {"to be deleted", [](Object& o) { o.MarkForDeletion(); }, true},
        {"deleted", [](Object& o) { o.SetObjectState(posDeleted); }, false},
        {"primary key only", [](Object& o) { o.SetObjectState(posPK); }, false},
        {"updated", [](Object& o) { o.SetObjectState(posUpdate); }, true},
    };
    Pupil pupil;
    EXPECT_FALSE(InDirtyLog(&pupil));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.apply(pupil);
        EXPECT_EQ(InDirtyLog(&pupil), step.logged);
    }
    const std::size_t before = DirtyObjectCount();
    {
        Pupil freed;
        freed.MarkDirty();
        EXPECT_EQ(DirtyObjectCount(), before + 1);
    }
    EXPECT_EQ(DirtyObjectCount(), before);

    Part part;
    part.MarkDirty();
    EXPECT_FALSE(InDirtyLog(&part)) << "a value saved with its record is not logged";
}

TEST(DirtyLogTest, StaysExactWhileManyObjectsComeAndGo) {
    const std::size_t before = DirtyObjectCount();
    std::vector<std::unique_ptr<Pupil>> pupils;
    for (int i = 0; i < 3000; ++i) {
        pupils.push_back(std::make_unique<Pupil>());
        pupils.back()->MarkDirty();
    }
    // Most become clean or are freed, from both ends and the middle.
    for (int i = 0; i < 3000; ++i) {
        if (i % 10 == 3) continue;
        if (i % 2) {
            pupils[static_cast<std::size_t>(i)]->SetObjectState(posClean);
        } else {
            pupils[static_cast<std::size_t>(i)].reset();
        }
    }
    EXPECT_EQ(DirtyObjectCount(), before + 300);
    for (int i = 3; i < 3000; i += 10)
        EXPECT_TRUE(InDirtyLog(pupils[static_cast<std::size_t>(i)].get()));
    pupils.clear();
    EXPECT_EQ(DirtyObjectCount(), before);
}

TEST(DirtyWalkTest, FindsTheDirtyObjectsAWalkMeetsInItsOrder) {
    Node root;
    Node& child = root.AddChild();
    std::vector<Object*> objects{&root, &child};
    for (Node* node : {&root, &child}) {
        // Enough items that a list is indexed rather than searched.
        for (int i = 0; i < 40; ++i) {
            for (ObjectList* list : {&node->Plain(), &node->Adopted()}) {
                auto* pupil = new Pupil;
                list->Add(pupil);
                objects.push_back(pupil);
            }
        }
        objects.push_back(&node->Plain());
        objects.push_back(&node->Adopted());
    }
    // Every fourth object dirty, from several starting points: the root, a
    // list, list items, objects at every depth.
    for (std::size_t start = 0; start < 4; ++start) {
        SCOPED_TRACE(start);
        for (std::size_t i = 0; i < objects.size(); ++i)
            objects[i]->SetObjectState(i % 4 == start ? posUpdate : posClean);
        std::vector<Object*> found;
        ASSERT_TRUE(FindDirtyInWalkOrder(root, kWantsAll, found));
        EXPECT_EQ(found, DirtyByWalk(root));
        // From a node further down, the dirty objects above it are no one's.
        ASSERT_TRUE(FindDirtyInWalkOrder(
            child, [](Object&) { return false; }, found));
        EXPECT_EQ(found, DirtyByWalk(child));
    }
}

TEST(DirtyWalkTest, GivesUpWhenAWantedObjectCannotBePlaced) {
    // The book does not name itself the owner of its list: the pupils' owner
    // chain never reaches it.
    Book book;
    auto* pupil = new Pupil;
    book.Pupils().Add(pupil);
    pupil->MarkDirty();
    std::vector<Object*> found;
    EXPECT_FALSE(FindDirtyInWalkOrder(book, kWantsAll, found));
    // An object that nothing wants is left out instead.
    EXPECT_TRUE(FindDirtyInWalkOrder(
        book, [](Object&) { return false; }, found));
    EXPECT_TRUE(found.empty());
    // So is a dirty object of another tree.
    Node other;
    auto* stranger = new Pupil;
    other.Plain().Add(stranger);
    stranger->MarkDirty();
    pupil->SetObjectState(posClean);
    EXPECT_TRUE(FindDirtyInWalkOrder(
        book, [&](Object& o) { return &o != stranger; }, found));
    EXPECT_TRUE(found.empty());
}

namespace {

std::vector<std::string>* gSaves = nullptr;

// Sends objects of one state, as a save's visitors do.
class SaveVisitor : public Visitor {
public:
    SaveVisitor(TPerObjectState from, TPerObjectState to, bool onlyDirty)
        : from_(from), to_(to), onlyDirty_(onlyDirty) {}
    bool AcceptVisitor(Object& o) override {
        return dynamic_cast<Pupil*>(&o) != nullptr && o.ObjectState() == from_;
    }
    void Execute(Object& o) override {
        gSaves->push_back(std::string(ObjectStateName(from_)) + ":" + o.OID());
        o.SetObjectState(to_);
    }
    bool KeepsTreeShape() const override { return true; }
    bool VisitsOnlyDirty() const override { return onlyDirty_; }

private:
    TPerObjectState from_;
    TPerObjectState to_;
    bool onlyDirty_;
};

// Saves the same tree, prepared the same way, with visitors that say they
// visit only dirty objects and with visitors that do not.
template <class Tree>
void ExpectSameSaves(void (*prepare)(Tree&)) {
    std::vector<std::string> saves[2];
    for (const bool onlyDirty : {false, true}) {
        std::vector<std::string>& trace = saves[onlyDirty ? 1 : 0];
        gSaves = &trace;
        VisitorManager manager;
        // Named steps, not a structured binding: Clang 14 captures none.
        for (const auto& step : {std::pair{posDelete, posDeleted}, std::pair{posUpdate, posClean},
                                 std::pair{posCreate, posClean}}) {
            manager.RegisterVisitor("Save", [from = step.first, to = step.second, onlyDirty] {
                return std::make_unique<SaveVisitor>(from, to, onlyDirty);
            });
        }
        Tree tree;
        prepare(tree);
        manager.Execute("Save", tree);
        // Nothing is left to save.
        const std::size_t before = trace.size();
        manager.Execute("Save", tree);
        EXPECT_EQ(trace.size(), before);
        gSaves = nullptr;
    }
    EXPECT_FALSE(saves[0].empty());
    EXPECT_EQ(saves[1], saves[0]);
}

}  // namespace

TEST(DirtyWalkTest, AGroupOfDirtyOnlyVisitorsSavesWhatAWalkWouldSave) {
    ExpectSameSaves<Node>([](Node& root) {
        Node& child = root.AddChild();
        int oid = 0;
        for (Node* node : {&child, &root}) {
            for (ObjectList* list : {&node->Adopted(), &node->Plain()}) {
                for (const TPerObjectState state : {posCreate, posClean, posUpdate, posDelete}) {
                    auto* pupil = new Pupil;
                    pupil->SetOID(std::to_string(++oid));
                    list->Add(pupil);
                    pupil->SetObjectState(state);
                }
            }
        }
    });
    // A tree whose owner chains are not kept is walked.
    ExpectSameSaves<Book>([](Book& book) {
        for (const char* oid : {"1", "2", "3"}) {
            auto* pupil = new Pupil;
            pupil->SetOID(oid);
            book.Pupils().Add(pupil);
            pupil->MarkDirty();
        }
        book.Pupils().Items(1)->MarkForDeletion();
    });
}

namespace {

// A program may end with a grade book still held by a static, freed after
// the statics made later (the log among them): its dirty objects must still
// be able to leave the log. The sanitizer build sees a write to freed memory.
TEST(DirtyLogDeathTest, ADirtyObjectFreedAsTheProgramEndsLeavesTheLog) {
    // A fresh process, so that the log is made after the holder.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static std::unique_ptr<Pupil> held;
            held = std::make_unique<Pupil>();
            held->MarkDirty();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace

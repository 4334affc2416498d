/*
 * Tests the grade book model under a fixed clock and the 64-bit OID generator. The areas covered
 * are ID parsing, score formatting, the defaults and dirty-marking of TScorelon, the process-wide
 * current grade book kept by SetScorelon, and the use-count stamp written before a save. They also
 * cover the deletion record of remote objects and which visitor group each read or save runs in
 * remote and local mode. A GroupRecorder collects the names of the groups run while it lives, so
 * dispatch is checked by name without a database behind it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/codetabel.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/remoteobject.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "opf/datetime.h"
#include "opf/oid.h"
#include "support/grouprecorder.h"
#include "support/notificationcounter.h"
#include "support/stateguard.h"

using namespace model;
using opf::DateTime;

namespace {

class ScorelonTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override {
        // The generator is installed before InitModel runs, so every OID handed out in SetUp or in
        // the test body comes from it.
        opf::SetDefaultOIDGenerator(std::make_unique<opf::TtiOIDGeneratorInt64>());
        InitModel();
    }

    opf::FixedClock clock{DateTime::Encode(2026, 12, 13, 10, 30)};
    // Members are built in declaration order, so clock exists before scopedClock takes it and is
    // destroyed after it. Tests that call clock.Set move this same clock.
    opf::ScopedClock scopedClock{clock};
};

// Only text made entirely of digits, with an optional leading minus, that fits in int64 yields a
// number. Empty text, letters, a trailing letter, a leading space and one past the int64 maximum
// all yield -1.
TEST_F(ScorelonTest, GetIDReadsTheOIDAsA64BitNumber) {
    // Website IDs are 64-bit: an ID of 2^31 or more is an ID like any other.
    const struct {
        const char* oid;
        std::int64_t id;
    } cases[] = {
        {"12", 12},
        {"", -1},
        {"abc", -1},
        {"4294967296", 4294967296LL},
        {"-7", -7},
        {"2147483647", 2147483647},
        {"2147483648", 2147483648LL},
        {"9223372036854775807", 9223372036854775807LL},
        {"9223372036854775808", -1},
        {"12a", -1},
        {" 12", -1},
    };
    for (const auto& c : cases) {
        // A fresh object per case, so no OID from the previous case remains.
        TBaseWithIDObject o;
        o.SetOID(c.oid);
        EXPECT_EQ(o.GetID(), c.id) << '"' << c.oid << '"';
    }
}

// Rounds half away from zero at the second decimal: 0.005 gives 0.01 and -2.345 gives -2.35.
// Anything that rounds to zero prints as 0 with no sign, and trailing zeros are dropped, so 7
// stays 7 and 12.5 keeps one decimal.
TEST_F(ScorelonTest, PuntToStrShowsAtMostTwoDecimals) {
    const struct {
        const char* value;
        const char* text;
    } cases[] = {
        {"12.5", "12.5"},  {"7", "7"},          {"0.004", "0"},  {"0.005", "0.01"},
        {"7.256", "7.26"}, {"-2.345", "-2.35"}, {"-0.004", "0"}, {"1234.5678", "1234.57"},
        {"0", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PuntToStr(opf::Fixed::Parse(c.value)), c.text) << c.value;
    }
    // Here the cell text comes out lower-cased with the spaces and the digit removed.
    EXPECT_EQ(FormatCellText("Van der Berghe 2"), "vanderberghe");
}

// A new book starts at version 0, use count 1, unmodified and in posEmpty, with a configuration it
// owns already in posPK. Four lists own their items. Bronnen does not, so it only points at
// sources owned elsewhere, such as the group and subject source lists filled in a later test.
TEST_F(ScorelonTest, NewGradeBookDefaults) {
    TScorelon book;
    EXPECT_EQ(book.Versie(), 0);
    EXPECT_EQ(book.UseCount(), 1);
    EXPECT_FALSE(book.Modified());
    ASSERT_NE(book.Configuratie(), nullptr);
    EXPECT_EQ(book.Configuratie()->ObjectState(), opf::posPK);
    EXPECT_EQ(book.Configuratie()->Owner(), &book);
    EXPECT_TRUE(book.Groepen().Empty() && book.Leden().Empty() && book.Leerlingen().Empty() &&
                book.Punten().Empty() && book.Bronnen().Empty());
    EXPECT_TRUE(book.Groepen().OwnsObjects() && book.Leden().OwnsObjects() &&
                book.Leerlingen().OwnsObjects() && book.Punten().OwnsObjects());
    EXPECT_FALSE(book.Bronnen().OwnsObjects());
    // AddNew(false) still makes the book the owner, and adding an item leaves the book's own state
    // at posEmpty.
    EXPECT_EQ(book.Groepen().AddNew(false)->Owner(), &book);
    EXPECT_EQ(book.ObjectState(), opf::posEmpty);
}

TEST_F(ScorelonTest, SettersAndPlainFields) {
    TScorelon book;
    book.SetObjectState(opf::posClean);
    book.SetName("Wiskunde");
    book.SetSchooljaar(2024);
    book.SetUseCount(1);
    // Name, school year, and a use count and version equal to what they already hold leave the
    // clean book clean.
    book.SetVersie(0);
    EXPECT_EQ(book.ObjectState(), opf::posClean) << "plain fields and equal values mark nothing";
    // Versie really changing is what moves the clean book to posUpdate.
    book.SetVersie(3);
    EXPECT_EQ(book.ObjectState(), opf::posUpdate);

    book.SetObjectState(opf::posClean);
    // The first SetModified sets the flag and marks the clean book for update.
    book.SetModified();
    EXPECT_TRUE(book.Modified());
    EXPECT_EQ(book.ObjectState(), opf::posUpdate);
    book.SetObjectState(opf::posClean);
    // The flag is already set, so this call sees no change and the state reset to clean stays
    // clean.
    book.SetModified();
    EXPECT_EQ(book.ObjectState(), opf::posClean);

    // The variant's alternative follows the property type: text as std::string, integers as
    // std::int64_t.
    EXPECT_EQ(std::get<std::string>(book.GetPropValue("Name")), "Wiskunde");
    EXPECT_EQ(std::get<std::int64_t>(book.GetPropValue("Schooljaar")), 2024);
    // The configuration cannot be replaced through the generic property interface.
    EXPECT_THROW(book.SetPropValue("Configuratie", opf::Value(static_cast<opf::Object*>(nullptr))),
                 opf::Exception);

    // The counter listens only for noFree, so a count of 1 means the old configuration announced
    // its release once when it was replaced.
    testsupport::NotificationCounter watch(opf::noFree);
    book.Configuratie()->AttachObserver(watch);
    book.SetObjectState(opf::posClean);
    auto replacement = std::make_unique<TConfiguratie>();
    TConfiguratie* r = replacement.get();
    // The book takes ownership of the replacement, becomes its owner and is marked for update.
    book.SetConfiguratie(std::move(replacement));
    EXPECT_EQ(watch.count, 1);
    EXPECT_EQ(book.Configuratie(), r);
    EXPECT_EQ(r->Owner(), &book);
    EXPECT_EQ(book.ObjectState(), opf::posUpdate);
}

// ScorelonBeforeSave writes a stamp derived from the clock into the current grade book's use count
// and marks that book for update. The two cases pin the stamp for two clock readings.
TEST_F(ScorelonTest, UseCountStampFollowsTheClock) {
    const struct {
        DateTime now;
        std::int32_t stamp;
    } cases[] = {
        {DateTime::Encode(2000, 1, 1), 1017835200},
        {DateTime::Encode(2026, 12, 13, 10, 30, 59), 1032273270},
    };
    for (const auto& c : cases) {
        clock.Set(c.now);
        // A new current book per case, so the previous case's stamp does not carry over.
        SetScorelon(std::make_unique<TScorelon>());
        GetScorelon()->SetObjectState(opf::posClean);
        TBron bron;
        // The hook receives a source object but writes only to the current grade book.
        ScorelonBeforeSave(bron);
        EXPECT_EQ(GetScorelon()->UseCount(), c.stamp);
        EXPECT_EQ(GetScorelon()->ObjectState(), opf::posUpdate);
    }
}

// Saving a dirty object runs its own group and then stamps the current grade book. With no current
// book only the group runs, and a clean object triggers no hook at all.
TEST_F(ScorelonTest, SavingADirtyObjectStampsTheCurrentGradeBookOnly) {
    testsupport::GroupRecorder recorder;
    TBron bron;
    bron.SetCode("X");
    bron.Save();  // no grade book: only the source is saved
    EXPECT_EQ(recorder.runs, std::vector<std::string>{"TBronSave"});

    SetScorelon(std::make_unique<TScorelon>());
    TScorelon* book = GetScorelon();
    book->SetObjectState(opf::posClean);
    TBron clean;
    clean.SetObjectState(opf::posClean);
    clean.Save();
    EXPECT_EQ(book->UseCount(), 1) << "a clean object calls no hook";
    EXPECT_EQ(book->ObjectState(), opf::posClean);

    // bron is still dirty from before, since the recorded group does no real saving, so this save
    // reaches the hook.
    bron.Save();
    // This matches the second stamp of the previous test, although the fixture clock lacks that
    // case's seconds, so seconds do not reach the stamp.
    EXPECT_EQ(book->UseCount(), 1032273270);
    EXPECT_EQ(book->ObjectState(), opf::posUpdate);
}

// SetScorelon owns the current grade book. Passing the pointer it already holds keeps that book
// with no free notice. A different book frees the old one, and nullptr frees and clears it.
TEST_F(ScorelonTest, CurrentGradeBookIsReplacedAndFreed) {
    SetScorelon(nullptr);
    EXPECT_EQ(GetScorelon(), nullptr);

    testsupport::NotificationCounter watch(opf::noFree);
    auto first = std::make_unique<TScorelon>();
    TScorelon* f = first.get();
    f->AttachObserver(watch);
    SetScorelon(std::move(first));
    EXPECT_EQ(GetScorelon(), f);
    // A second unique_ptr holding the same book is taken in without a free notice.
    SetScorelon(std::unique_ptr<TScorelon>(f));
    EXPECT_EQ(watch.count, 0) << "the same grade book is kept";
    EXPECT_EQ(GetScorelon(), f);

    SetScorelon(std::make_unique<TScorelon>());
    EXPECT_EQ(watch.count, 1);
    EXPECT_NE(GetScorelon(), nullptr);
    SetScorelon(nullptr);
    EXPECT_EQ(GetScorelon(), nullptr);
}

// Fills a book with a group, a subject, sources listed by group, subject and the book's non-owning
// Bronnen, a test, and three pupils with one score each. The book is then released through
// SetScorelon(nullptr).
TEST_F(ScorelonTest, FreeingAFilledGradeBookLeavesNothingBehind) {
    auto book = std::make_unique<TScorelon>();
    TGroep* groep = book->Groepen().AddNew(true);
    TVak* vak = groep->Vakken().AddNew(true);
    vak->SetGroep(groep);
    book->Bronnen().Add(groep->Bronnen().FindOrAddByBronID(10));
    book->Bronnen().Add(vak->Bronnen().FindOrAddByBronID(11));
    // Created with new and added to the group's Toetsen list, then linked to group and subject
    // before any score refers to it.
    auto* toets = new TIngaveToets;
    groep->Toetsen().Add(toets);
    toets->SetGroep(groep);
    toets->SetVak(vak);
    toets->SetValueType(vtNumerical);
    // Made current before the loop, since the pupils and scores are reached through GetScorelon.
    SetScorelon(std::move(book));
    for (int i = 0; i < 3; ++i) {
        TLeerling* pupil = GetScorelon()->Leerlingen().AddNew(true);
        // Each membership made here is counted both in the book's Leden and in the group's Leden,
        // as the checks below show.
        pupil->AddToGroep(groep, DateTime());
        TBasePunt* punt = GetScorelon()->Punten().CreatePunt(toets, true);
        punt->SetLeerling(pupil);
        groep->Punten().Add(punt);
    }
    EXPECT_EQ(GetScorelon()->Leden().Count(), 3);
    EXPECT_EQ(groep->Punten().Count(), 3);
    EXPECT_EQ(groep->Leden().Count(), 3);
    EXPECT_EQ(GetScorelon()->Bronnen().Count(), 2);
    SetScorelon(nullptr);  // the sanitizer build reports any dangling use
}

// The book's Dirty looks into its owning lists, so one changed membership makes the whole book
// dirty. The group's Dirty does not follow its member list.
TEST_F(ScorelonTest, DirtyLooksIntoOwnedMembersButNotIntoViews) {
    TScorelon book;
    book.SetObjectState(opf::posClean);
    TGroep* groep = book.Groepen().AddNew(false);
    groep->SetObjectState(opf::posClean);
    TLid* lid = book.Leden().AddNew(false);
    lid->SetGroep(groep);
    lid->SetObjectState(opf::posClean);
    EXPECT_FALSE(book.Dirty());
    lid->SetKlas("1A");
    EXPECT_TRUE(book.Dirty());
    EXPECT_FALSE(groep->Dirty()) << "a group's members are a view";
}

// Entering posDeleted records "class:remote ID" in the global DeletedRemoteIDs set only for an
// object with a remote ID, and the set makes a second deletion add nothing. NeedsSending follows
// the Changed flag, which posUpdate sets.
TEST_F(ScorelonTest, RemoteObjectsRecordTheirDeletionOnce) {
    TRemoteObject withoutId;
    withoutId.SetObjectState(opf::posDeleted);
    EXPECT_TRUE(DeletedRemoteIDs().empty());

    TRemoteObject remote;
    remote.SetRemoteID(7);
    EXPECT_FALSE(remote.NeedsSending());
    remote.SetObjectState(opf::posUpdate);
    EXPECT_TRUE(remote.Changed());
    EXPECT_TRUE(remote.NeedsSending());
    remote.SetObjectState(opf::posDeleted);
    remote.SetObjectState(opf::posDeleted);
    EXPECT_EQ(DeletedRemoteIDs(), std::set<std::string>{"TRemoteObject:7"});

    // Duplicate remote IDs are allowed. IndexOfRemoteID gives the last match (index 2 for IDs 3,
    // 5, 3), and an absent ID finds nullptr. CountToSend counts only items whose Changed flag is
    // set, which new items lack.
    TRemoteObjectList list;
    for (std::int64_t id : {3, 5, 3}) {
        auto* o = new TRemoteObject;
        o->SetRemoteID(id);
        list.Add(o);
    }
    EXPECT_EQ(list.IndexOfRemoteID(3), 2);
    EXPECT_EQ(list.FindByRemoteID(5), list.Items(1));
    EXPECT_EQ(list.FindByRemoteID(9), nullptr);
    EXPECT_EQ(list.CountToSend(), 0);
    list.Items(0)->SetChanged(true);
    EXPECT_EQ(list.CountToSend(), 1);
}

// Read and save dispatch -------------------------------------------------------

struct DispatchCase {
    const char* name;
    // A fresh object is built inside each run, so no case sees another case's object.
    std::function<void()> run;  // creates the object and runs the operation
    // The case's label in the trace of a failure.
    const char* remoteGroup;    // nullptr: nothing runs in remote mode
    // Every case names a local group.
    const char* localGroup;
};

// A clean object runs nothing on Save, so the factory marks the new object dirty first.
template <class T>
std::function<void()> SaveOf() {
    return [] {
        T object;
        object.MarkDirty();
        object.Save();
    };
}
// Reads run on an empty list; only the dispatched group name is checked.
template <class T>
std::function<void()> ReadOf() {
    return [] {
        T list;
        list.Read();
    };
}

// Each case runs once per mode with its own recorder and expects exactly one group: the website
// group in remote mode, the class-and-method group locally. Persons and pupils save nothing
// remotely, and grade book sources are not read remotely. The reference count uses one group in
// both modes, and both list saves run the single-object group remotely.
TEST_F(ScorelonTest, ReadsAndSavesRunTheWebsiteGroupsInRemoteModeAndClassGroupsLocally) {
    const DispatchCase cases[] = {
        {"grade book save", SaveOf<TScorelon>(), "SaveScorelon", "TScorelonSave"},
        {"grade book read",
         [] {
             TScorelon b;
             b.ReadThis();
         },
         "LoadScorelon", "TScorelonReadThis"},
        {"person save", SaveOf<TPersoon>(), nullptr, "TPersoonSave"},
        {"pupil save", SaveOf<TLeerling>(), nullptr, "TLeerlingSave"},
        {"pupil list read", ReadOf<TLeerlingList>(), "ReadLeerlingList", "TLeerlingListRead"},
        {"grade book pupils read", ReadOf<TGlobalLeerlingList>(), "ReadLeerlingList",
         "TGlobalLeerlingListRead"},
        {"membership save", SaveOf<TLid>(), "SaveLid", "TLidSave"},
        {"membership list read", ReadOf<TLidList>(), "ReadLidList", "TLidListRead"},
        {"group save", SaveOf<TGroep>(), "SaveGroep", "TGroepSave"},
        {"group list read", ReadOf<TGroepList>(), "ReadGroepList", "TGroepListRead"},
        {"subject save", SaveOf<TVak>(), "SaveVak", "TVakSave"},
        {"subject list read", ReadOf<TVakList>(), "ReadVakList", "TVakListRead"},
        {"subject list save",
         [] {
             TVakList l;
             l.Save();
         },
         "SaveVak", "TVakListSave"},
        {"source save", SaveOf<TBron>(), "SaveBron", "TBronSave"},
        {"source list read", ReadOf<TBronList>(), "ReadBronList", "TBronListRead"},
        {"source list save",
         [] {
             TBronList l;
             l.Save();
         },
         "SaveBron", "TBronListSave"},
        {"grade book sources read", ReadOf<TGlobalBronList>(), nullptr, "TGlobalBronListRead"},
        {"reference count read",
         [] {
             TReferenceCount r;
             r.ReadThis();
         },
         "TReferenceCountReadThis", "TReferenceCountReadThis"},
    };
    for (bool remote : {true, false}) {
        // Remote mode is process-wide and stays set for every case of the inner loop.
        SetRemoteMode(remote);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (remote ? " (remote)" : " (local)"));
            testsupport::GroupRecorder recorder;
            c.run();
            const char* expected = remote ? c.remoteGroup : c.localGroup;
            if (expected) {
                EXPECT_EQ(recorder.runs, std::vector<std::string>{expected});
            } else {
                EXPECT_TRUE(recorder.runs.empty());
            }
        }
    }
}

// With no visitor for the remote membership group, the save throws EUnknownVisitorGroup to the
// caller. MarkDirty has put the new membership in posCreate, and it stays there to be saved again.
TEST_F(ScorelonTest, AFailingGroupReachesTheCaller) {
    SetRemoteMode(true);
    TLid lid;
    lid.MarkDirty();
    EXPECT_THROW(lid.Save(), opf::EUnknownVisitorGroup);
    EXPECT_EQ(lid.ObjectState(), opf::posCreate);
}

}  // namespace

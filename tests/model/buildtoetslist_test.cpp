// The column list for display and print: filters by trimester, kind and
// assessment type, ordering by date and code, and its change notifications.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/buildtoetslist.h"
#include "support/notificationcounter.h"
#include "support/sheet_fixture.h"

namespace {

using namespace model;
using opf::DateTime;

// SetUp attaches a notification counter to build, so every test can count the change notifications
// it raises.
class BuildToetsListTest : public testsupport::SheetFixture {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        build.AttachObserver(counter);
    }

    TIngaveToets* Dated(const std::string& code, DateTime datum) {
        TIngaveToets* toets = AddIngave(code);
        toets->SetDatum(datum);
        return toets;
    }
    /// The codes `build` lists from the subject's columns, in order.
    std::string Codes() {
        // A non-owning source that lives only inside this call; build's pointer to it is cleared
        // again before it goes out of scope.
        TBaseToetsList source(false);
        source.AddToetsenVanVak(groep, wi);
        build.SetToetsen(&source);
        TPrintToetsList target;
        build.BuildList(target);
        build.SetToetsen(nullptr);
        std::string codes;
        // Codes are joined with commas and no leading comma, e.g. "B1,I1,I2,I3".
        for (TBaseToets* toets : target) codes += (codes.empty() ? "" : ",") + toets->Code();
        return codes;
    }

    TBuildToetsList build;
    testsupport::NotificationCounter counter;
};

TEST_F(BuildToetsListTest, TrimesterFollowsEasterOfEveryYear) {
    struct Case {
        int year, month, day;
        TToetsFilterTrimester trimester;
    };
    // The cases read as follows: trimester 1 runs from 1 September to 31 December, trimester 2
    // from 1 January through Easter Sunday, and trimester 3 from the day after Easter to 31
    // August. Early and late Easters (2008, 2038) and century years (2000, 2100) are included.
    const Case cases[] = {
        {2012, 4, 8, tftTrimester2},  // Easter Sunday
        {2012, 4, 9, tftTrimester3},  {2012, 9, 1, tftTrimester1},  {2012, 12, 31, tftTrimester1},
        {2013, 1, 1, tftTrimester2},  {2000, 4, 23, tftTrimester2}, {2000, 4, 24, tftTrimester3},
        {2008, 3, 24, tftTrimester3}, {1999, 4, 4, tftTrimester2},  {1999, 6, 15, tftTrimester3},
        {2031, 4, 13, tftTrimester2}, {2031, 4, 14, tftTrimester3}, {2031, 6, 15, tftTrimester3},
        {2035, 3, 25, tftTrimester2}, {2035, 3, 26, tftTrimester3}, {2038, 4, 25, tftTrimester2},
        {2038, 4, 26, tftTrimester3}, {2100, 3, 28, tftTrimester2}, {2100, 3, 29, tftTrimester3},
        {2100, 8, 31, tftTrimester3},
    };
    TIngaveToets* toets = AddIngave("T");
    for (const Case& c : cases) {
        toets->SetDatum(DateTime::EncodeDate(c.year, c.month, c.day));
        // Each date is tried against each single-trimester filter, so exactly one of the three
        // must accept it.
        for (TToetsFilterTrimester t : {tftTrimester1, tftTrimester2, tftTrimester3}) {
            build.SetTrimesters({t});
            EXPECT_EQ(build.Accept(*toets), t == c.trimester)
                << c.year << "-" << c.month << "-" << c.day << " in " << static_cast<int>(t);
        }
    }
    // The afternoon of Easter Sunday is still the second trimester.
    toets->SetDatum(DateTime::Encode(2031, 4, 13, 15, 0));
    build.SetTrimesters({tftTrimester2});
    EXPECT_TRUE(build.Accept(*toets));
}

TEST_F(BuildToetsListTest, UndatedColumnsPassEveryTrimesterFilter) {
    TIngaveToets* undated = AddIngave("U");
    TIngaveToets* dated = Dated("D", DateTime::EncodeDate(2020, 10, 1));
    // An empty trimester set rejects a dated column but still lets an undated one through.
    build.SetTrimesters({});
    EXPECT_TRUE(build.Accept(*undated));
    EXPECT_FALSE(build.Accept(*dated));
    // A value of 0.3 has day part 0, which still counts as undated.
    undated->SetDatum(DateTime(0.3));  // still day 0
    EXPECT_TRUE(build.Accept(*undated));
    build.SetTrimesters({tftTrimester1});
    // 1 October 2020 falls in trimester 1, so that filter accepts it.
    EXPECT_TRUE(build.Accept(*dated));
}

TEST_F(BuildToetsListTest, FiltersOnKindAndAssessmentType) {
    TTypeBeoordeling* taak = book->Configuratie()->TypeBeoordelingen().AddNew(false);
    taak->SetCode("TAAK");
    taak->SetOID("77");
    // OIDs are set because the type filter compares entries by OID.
    type->SetOID("5");
    AddIngave("I1");
    AddIngave("I2")->SetTypeBeoordeling(taak);
    AddIngave("I3")->SetTypeBeoordeling(nullptr);
    AddBereken("B1", "I1");
    AddIngave("F1", 20, fr);  // another subject: not in the source

    // No column is dated, so the order comes from the codes alone: B1 first, then I1, I2, I3; F1
    // belongs to another subject and never enters the source.
    EXPECT_EQ(Codes(), "B1,I1,I2,I3");
    build.SetPuntBronnen({pbBerekend});
    EXPECT_EQ(Codes(), "B1");
    build.SetPuntBronnen({pbIngegeven});
    EXPECT_EQ(Codes(), "I1,I2,I3");
    // An empty set of sources lets every kind through again.
    build.SetPuntBronnen({});

    // With only the fixture type in the filter, I2, whose type is TAAK, drops out.
    build.TypeBeoordelingen().Add(type);
    EXPECT_EQ(Codes(), "B1,I1,I3");  // a column without a type passes
    // Compared by OID: another object standing for the same entry counts.
    auto sameAsTaak = std::make_unique<TTypeBeoordeling>();
    sameAsTaak->SetOID("77");
    build.TypeBeoordelingen().Add(sameAsTaak.get());
    EXPECT_EQ(Codes(), "B1,I1,I2,I3");
    sameAsTaak.reset();  // the filter list is a view: the entry just leaves it
    EXPECT_EQ(build.TypeBeoordelingen().Count(), 1);
    EXPECT_EQ(Codes(), "B1,I1,I3");
}

TEST_F(BuildToetsListTest, OrdersByDateThenCodeIgnoringCase) {
    Dated("b2", DateTime::EncodeDate(2012, 10, 1));
    Dated("C", DateTime::EncodeDate(2012, 9, 15));
    Dated("A1", DateTime::Encode(2012, 10, 1, 9, 0));
    Dated("Z", DateTime::EncodeDate(2013, 1, 2));
    AddIngave("a0");
    // a0 is undated and comes first, then C on 15 September. A1 at 9:00 precedes b2 at midnight on
    // 1 October: the dates compare by day, and the codes then compare ignoring case.
    EXPECT_EQ(Codes(), "a0,C,A1,b2,Z");
    build.SetTrimesters({tftTrimester2});
    // Trimester 2 keeps the undated a0 and Z from 2 January 2013.
    EXPECT_EQ(Codes(), "a0,Z");
}

TEST_F(BuildToetsListTest, BuildListReplacesTheTargetWithoutOwningColumns) {
    AddIngave("T1");
    AddIngave("T2");
    auto source = std::make_unique<TBaseToetsList>(false);
    source->AddToetsenVanVak(groep, wi);
    build.SetToetsen(source.get());
    {
        TPrintToetsList target;
        EXPECT_FALSE(target.OwnsObjects());
        build.BuildList(target);
        // Building twice leaves 2 entries, not 4, because each build replaces the target's
        // contents.
        build.BuildList(target);
        EXPECT_EQ(target.Count(), 2);
    }
    EXPECT_EQ(groep->Toetsen().Count(), 2);  // the columns survive the target

    source.reset();  // the source goes: no dangling reference, an empty result
    EXPECT_EQ(build.Toetsen(), nullptr);
    TPrintToetsList target;
    target.Add(groep->Toetsen().Items(0));
    // With no source, BuildList still empties a target that already held an entry.
    build.BuildList(target);
    EXPECT_EQ(target.Count(), 0);
}

TEST_F(BuildToetsListTest, OneNotificationPerSettingChange) {
    TBaseToetsList source(false);
    // Both calls match the current settings, so neither sends a notification.
    build.SetTrimesters({tftTrimester1, tftTrimester2, tftTrimester3});  // unchanged
    build.SetPuntBronnen({});
    EXPECT_EQ(counter.count, 0);

    build.SetPuntBronnen({pbIngegeven});
    // Repeating an identical setting notifies only once, and the same holds for SetToetsen.
    build.SetPuntBronnen({pbIngegeven});
    EXPECT_EQ(counter.count, 1);
    build.SetToetsen(&source);
    build.SetToetsen(&source);
    EXPECT_EQ(counter.count, 2);

    // Between BeginUpdate and EndUpdate the three changes are held back and produce a single
    // notification at EndUpdate.
    build.BeginUpdate();
    build.SetTrimesters({tftTrimester3});
    build.SetPuntBronnen({pbBerekend});
    build.SetToetsen(nullptr);
    EXPECT_EQ(build.UpdateCount(), 1);
    EXPECT_EQ(counter.count, 2);
    build.EndUpdate();
    EXPECT_EQ(counter.count, 3);
    // An unmatched EndUpdate neither notifies nor drives the update count below zero.
    build.EndUpdate();  // without BeginUpdate: nothing
    EXPECT_EQ(counter.count, 3);
    EXPECT_EQ(build.UpdateCount(), 0);

    opf::Object* owner = type->Owner();
    // Adding to the filter view notifies once but leaves the entry's owner unchanged.
    build.TypeBeoordelingen().Add(type);
    EXPECT_EQ(counter.count, 4);
    EXPECT_EQ(type->Owner(), owner);
    // Clearing the view notifies again, while the configuration's own list keeps its entry.
    build.TypeBeoordelingen().Clear();
    EXPECT_EQ(counter.count, 5);
    EXPECT_EQ(book->Configuratie()->TypeBeoordelingen().Count(), 1);
}

}  // namespace

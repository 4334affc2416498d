/*
 * Exercises the object model through the sample Pupil and Book types. It covers the states
 * MarkDirty moves between, and dirtiness that looks through owned lists but not views. It also
 * covers reading an ID as a 64-bit number, observers with nested update brackets and detaching
 * during a notification, the property table with by-name access and conversion, property copying
 * and validation. Recorder collects notifications so tests can count them by operation.
 */
#include <gtest/gtest.h>

#include "opf/exceptions.h"
#include "sample_objects.h"

using namespace opf;
using namespace opf_test;

TEST(ObjectState, MarkDirtyMovesStatesAsTheRulesSay) {
    struct Case {
        TPerObjectState before;
        TPerObjectState after;
    };
    // Each row is one MarkDirty step from a set state. posEmpty becomes posCreate. posCreate,
    // posUpdate and posDelete keep their state. posPK, posDeleted, posClean and posLoading all
    // become posUpdate.
    const Case cases[] = {
        {posEmpty, posCreate},  {posPK, posUpdate},      {posCreate, posCreate},
        {posUpdate, posUpdate}, {posDelete, posDelete},  {posDeleted, posUpdate},
        {posClean, posUpdate},  {posLoading, posUpdate},
    };
    for (const auto& c : cases) {
        Pupil p;
        p.SetObjectState(c.before);
        p.MarkDirty();
        EXPECT_EQ(p.ObjectState(), c.after) << ObjectStateName(c.before);
    }
}

TEST(ObjectState, NewObjectChangedTwiceStaysCreate) {
    Pupil p;
    p.SetNaam("An");
    p.SetNaam("Bert");
    // Per the table above, MarkDirty keeps posCreate, so a second change does not turn a new
    // object into an update.
    EXPECT_EQ(p.ObjectState(), posCreate);
    EXPECT_STREQ(p.ObjectStateAsString(), "posCreate");
}

TEST(ObjectState, DirtyLooksIntoOwnedObjectsButNotIntoViews) {
    Book book;
    auto* p = new Pupil;
    book.Pupils().Add(p);
    book.Favourites().Add(p);
    p->SetObjectState(posClean);
    book.SetObjectState(posClean);
    book.Pupils().SetObjectState(posClean);
    // The pupil, the book and its owned list are all set clean first, so Dirty starts false and
    // the change below is the only cause.
    EXPECT_FALSE(book.Dirty());

    p->SetNaam("Changed");
    EXPECT_TRUE(book.Dirty());
    // Dirty sees the change through the owned Pupils list, while SelfDirty looks only at the
    // book's own state.
    EXPECT_FALSE(book.SelfDirty());
    // The view holds the same changed pupil but owns nothing.
    EXPECT_FALSE(book.Favourites().Dirty());
}

TEST(ObjectState, OidAsInt64ReadsOnlyDecimalIntegers) {
    // Only a whole decimal text within int64 range reads as a number. Empty text, stray characters
    // before or after, and out-of-range values all give -1. For example, 9223372036854775808 is
    // INT64_MAX plus one and gives -1.
    const std::pair<const char*, std::int64_t> cases[] = {
        {"", -1},
        {"12", 12},
        {"-7", -7},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", -1},
        {"12a", -1},
        {" 12", -1},
        {"abc", -1},
    };
    for (const auto& [oid, expected] : cases) {
        Pupil p;
        p.SetOID(oid);
        EXPECT_EQ(p.OIDAsInt64(), expected) << oid;
    }
}

TEST(Observers, ChangesInsideNestedBracketsNotifyOnceAtTheOutermostEnd) {
    Pupil p;
    Recorder r;
    p.AttachObserver(r);
    // Brackets nest by count. Changes are held until the outermost EndUpdate and then reported as
    // one noChanged, however many setters ran.
    p.BeginUpdate();
    p.BeginUpdate();
    p.SetNaam("A");
    p.SetNummer(3);
    p.EndUpdate();
    EXPECT_TRUE(r.events.empty());
    p.EndUpdate();
    EXPECT_EQ(r.Count(noChanged), 1);

    // A bracket without a change sends nothing.
    p.BeginUpdate();
    p.EndUpdate();
    EXPECT_EQ(r.Count(noChanged), 1);
}

TEST(Observers, SetterWithTheSameValueDoesNotNotify) {
    Pupil p;
    Recorder r;
    // The name is already "A" before the observer is attached, so the second call compares equal
    // and sends nothing.
    p.SetNaam("A");
    p.AttachObserver(r);
    p.SetNaam("A");
    EXPECT_TRUE(r.events.empty());
}

TEST(Observers, NeitherSideKeepsADanglingPointer) {
    Recorder outlives;
    {
        Pupil p;
        p.AttachObserver(outlives);
        p.AttachObserver(outlives);  // attached once only
        EXPECT_EQ(p.ObserverCount(), 1u);
    }
    // Destroying the subject sends one noFree and drops the pupil from the observer's subject
    // list, so neither side keeps a pointer to it.
    ASSERT_EQ(outlives.Count(noFree), 1);
    EXPECT_TRUE(outlives.Subjects().empty());

    Pupil p;
    {
        Recorder shortLived;
        p.AttachObserver(shortLived);
    }
    // Destroying the observer detaches it, so the next change notifies nobody and touches no freed
    // memory.
    EXPECT_EQ(p.ObserverCount(), 0u);
    p.SetNaam("still fine");
}

TEST(Observers, AnObserverMayDetachItselfWhileBeingNotified) {
    // Each observer detaches itself inside ObjectNotify. The subject's loop must tolerate this, so
    // each observer hears the first change once and the second change not at all.
    struct OneShot : Observer {
        Object* subject = nullptr;
        int calls = 0;
        void ObjectNotify(const Notification&) override {
            ++calls;
            subject->DetachObserver(*this);
        }
    };
    Pupil p;
    OneShot a, b;
    a.subject = b.subject = &p;
    p.AttachObserver(a);
    p.AttachObserver(b);
    p.SetNaam("x");
    p.SetNaam("y");
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
}

TEST(Properties, TableListsParentAndOwnPropertiesAndFindsThemIgnoringCase) {
    const ClassInfo& info = Pupil::StaticClassInfo();
    EXPECT_EQ(info.Name(), "TPupil");
    EXPECT_TRUE(info.InheritsFrom(Object::StaticClassInfo()));
    // There are eight entries with Naam first. FindProperty compares names ignoring case and
    // returns nullptr when no name matches.
    ASSERT_EQ(info.Properties().size(), 8u);
    EXPECT_EQ(info.Properties()[0]->name, "Naam");
    EXPECT_EQ(info.FindProperty("nAAM"), info.Properties()[0]);
    EXPECT_EQ(info.FindProperty("Nothing"), nullptr);

    const std::pair<const char*, PropKind> kinds[] = {
        {"Naam", PropKind::String},      {"Nummer", PropKind::Integer}, {"Max", PropKind::Fixed},
        {"Geboren", PropKind::DateTime}, {"Actief", PropKind::Boolean}, {"Kleur", PropKind::Enum},
        {"Buddy", PropKind::Object},     {"Caption", PropKind::String},
    };
    for (const auto& [name, kind] : kinds) {
        EXPECT_EQ(info.FindProperty(name)->kind, kind) << name;
    }
    EXPECT_TRUE(info.FindProperty("Caption")->readOnly);
    EXPECT_EQ(info.FindProperty("Kleur")->enumNames.size(), 3u);
    // Create makes a new instance through the class info; here only a non-null result is checked.
    EXPECT_NE(info.Create(), nullptr);
}

TEST(Properties, GetAndSetByNameConvertValues) {
    Pupil p, buddy;
    // Names match ignoring case, and text is converted to the property's kind. For example, "7.25"
    // becomes a Fixed with raw value 72500, which means four decimal places are stored.
    p.SetPropValue("naam", std::string("Els"));
    p.SetPropValue("Nummer", std::string("12"));
    p.SetPropValue("Max", std::string("7.25"));
    p.SetPropValue("Actief", true);
    // An enum is set by its ordinal: 2 is the third name, Colour::Blue.
    p.SetPropValue("Kleur", std::int64_t{2});
    p.SetPropValue("Buddy", &buddy);
    EXPECT_EQ(p.Naam(), "Els");
    EXPECT_EQ(p.Nummer(), 12);
    EXPECT_EQ(p.Max(), Fixed::FromRaw(72500));
    EXPECT_TRUE(p.Actief());
    EXPECT_EQ(p.Kleur(), Colour::Blue);
    EXPECT_EQ(p.Buddy(), &buddy);
    // Caption is derived from the name and number: "Els" with 12 gives "Els (12)".
    EXPECT_EQ(std::get<std::string>(p.GetPropValue("Caption")), "Els (12)");
    EXPECT_EQ(ValueToText(p.GetPropValue("Max")), "7.25");
}

TEST(Properties, BadNamesValuesAndReadOnlyPropertiesThrow) {
    Pupil p;
    // An unknown name or a write to the read-only Caption throws Exception. Unconvertible text
    // throws EConvertError and leaves the value as it was, so Nummer is still 0.
    EXPECT_THROW(p.GetPropValue("Nope"), Exception);
    EXPECT_THROW(p.SetPropValue("Caption", std::string("x")), Exception);
    EXPECT_THROW(p.SetPropValue("Nummer", std::string("12x")), EConvertError);
    EXPECT_THROW(p.SetPropValue("Max", std::string("abc")), EConvertError);
    EXPECT_EQ(p.Nummer(), 0);
}

TEST(Properties, AssignCopiesEverySettableProperty) {
    Pupil a, b;
    a.SetNaam("Jan");
    a.SetNummer(4);
    a.SetMax(Fixed(20));
    a.SetKleur(Colour::Green);
    // Copies each settable property of a into b; Caption, being read-only, cannot be set.
    b.AssignProperties(a);
    EXPECT_EQ(b.Naam(), "Jan");
    EXPECT_EQ(b.Nummer(), 4);
    EXPECT_EQ(b.Max(), Fixed(20));
    EXPECT_EQ(b.Kleur(), Colour::Green);
}

TEST(Validation, IsValidClearsTheListAndCollectsTexts) {
    Pupil p;
    ErrorList errors;
    // A stale entry is added first. IsValid clears the list before collecting, so only the
    // empty-name error remains.
    errors.Add("Old", "old text");
    EXPECT_FALSE(p.IsValid(errors));
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_EQ(errors[0].property, "Naam");
    EXPECT_EQ(errors.AsText(), "Naam mag niet leeg zijn");
    p.SetNaam("X");
    // Once the pupil is valid, the earlier error is cleared and the list is empty.
    EXPECT_TRUE(p.IsValid(errors));
    EXPECT_TRUE(errors.Empty());
}

TEST(Observers, OrderIsKeptWhenTheFirstObserverLeaves) {
    struct Tagged : Observer {
        std::string* log = nullptr;
        char tag = '?';
        void ObjectNotify(const Notification&) override { *log += tag; }
    };
    std::string log;
    Tagged a, b, c, d;
    // Every observer appends its tag to one shared string, so the string records the order of
    // notifications.
    for (auto [o, t] : {std::pair{&a, 'a'}, {&b, 'b'}, {&c, 'c'}, {&d, 'd'}}) {
        o->log = &log;
        o->tag = t;
    }
    Pupil p;
    p.AttachObserver(a);
    p.AttachObserver(b);
    p.AttachObserver(c);
    // Detaching the first keeps the rest in order, and a later attach goes to the end: b, c, d.
    // Removing c from the middle then leaves b followed by d.
    p.DetachObserver(a);
    p.AttachObserver(d);
    p.SetNaam("x");
    EXPECT_EQ(log, "bcd");
    EXPECT_EQ(p.ObserverCount(), 3u);
    p.DetachObserver(c);
    p.SetNaam("y");
    EXPECT_EQ(log, "bcdbd");
}

TEST(Observers, OneObserverKeptInPlaceSurvivesMoreObserversAndBrackets) {
    // Objects keep a single observer in place and move to a held list for a
    // second one or an update bracket; every way there and back keeps the
    // observers and their notifications.
    Pupil p;
    Recorder first, second;
    p.AttachObserver(first);
    p.BeginUpdate();
    p.SetNaam("A");
    p.EndUpdate();
    EXPECT_EQ(first.Count(noChanged), 1);
    EXPECT_FALSE(p.InUpdate());

    // Attaching a second observer moves the pupil to its held list. After detaching first, only
    // second hears the next change.
    p.AttachObserver(second);
    p.DetachObserver(first);
    EXPECT_FALSE(p.HasObserver(first));
    EXPECT_TRUE(p.HasObserver(second));
    p.SetNaam("B");
    EXPECT_EQ(first.Count(noChanged), 1);
    EXPECT_EQ(second.Count(noChanged), 1);

    // Detached inside a bracket: the held change goes to nobody.
    p.BeginUpdate();
    p.SetNaam("C");
    // The only observer leaves before EndUpdate, so the held change goes to nobody and second's
    // count stays 1.
    p.DetachObserver(second);
    p.EndUpdate();
    EXPECT_EQ(second.Count(noChanged), 1);
    EXPECT_EQ(p.ObserverCount(), 0u);

    // Attached inside a bracket: told once at its end.
    p.BeginUpdate();
    p.AttachObserver(first);
    p.SetNaam("D");
    EXPECT_TRUE(p.InUpdate());
    p.EndUpdate();
    // An observer attached inside a bracket receives the held change at EndUpdate, then later
    // changes one at a time.
    EXPECT_EQ(first.Count(noChanged), 2);
    p.SetNaam("E");
    EXPECT_EQ(first.Count(noChanged), 3);
    EXPECT_EQ(p.ObserverCount(), 1u);
}

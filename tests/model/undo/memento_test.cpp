/*
 * Tests that each undo memento class captures and restores exactly a chosen set of properties of
 * grade-book objects. Cases builds a table per test, and each row holds a factory that makes the
 * object in the fixture's sheet, property values to write, properties the memento must leave
 * alone, a Snap function that takes the memento and hands back its restore, and an optional edit
 * of non-property state with a reader for it. The two table tests read properties as text through
 * GetPropValue, edit them through SetPropValue, restore, and then check values, dirty state and
 * observer notifications. The remaining tests each pin one behaviour: memento class per column or
 * mark, value copies, setter rules, formulas, report periods and freed assessment types.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "model/undo/memento.h"
#include "support/notificationcounter.h"
#include "support/sheet_fixture.h"
#include "support/values.h"

using namespace model;
using testsupport::SheetFixture;

namespace {

using testsupport::F;
// D encodes a calendar date, and I, S and O wrap integers, C strings and object pointers as
// opf::Value so the table rows below stay short.
opf::DateTime D(int year, int month, int day) {
    return opf::DateTime::EncodeDate(year, month, day);
}
opf::Value I(std::int64_t value) { return opf::Value(value); }
// The text is turned into a std::string first so the Value is built from a string rather than from
// a bare character pointer.
opf::Value S(const char* text) { return opf::Value(std::string(text)); }
opf::Value O(opf::Object* object) { return opf::Value(object); }

/// A grade sheet with a second group, a second assessment type and two
/// pupils; the members the table's functions need are public.
class MementoTest : public SheetFixture {
public:
    // The base SetUp runs first because book, groep and type come from it; the second group and
    // the EXAMEN type give the edits a different target than the fixture's own.
    void SetUp() override {
        SheetFixture::SetUp();
        otherGroep = book->Groepen().AddNew(false);
        otherType = book->Configuratie()->TypeBeoordelingen().AddNew(false);
        otherType->SetCode("EXAMEN");
        an = AddLeerling("Peeters");
        bert = AddLeerling("Claes");
    }

    // Keeps objects that are not put in the book alive until the fixture ends, and returns the raw
    // pointer the tests work with.
    template <class T>
    T* Keep(std::unique_ptr<T> object) {
        T* raw = object.get();
        owned.push_back(std::move(object));
        return raw;
    }

    using SheetFixture::AddBereken;
    using SheetFixture::AddIngave;
    using SheetFixture::AddPunt;
    using SheetFixture::AddToets;
    using SheetFixture::book;
    using SheetFixture::fr;
    using SheetFixture::groep;
    using SheetFixture::type;
    using SheetFixture::wi;

    // Target for Groep edits that a memento must not undo.
    TGroep* otherGroep = nullptr;
    // New TypeBeoordeling for column edits; differs from the fixture's type.
    TTypeBeoordeling* otherType = nullptr;
    // an is the pupil the cases build on; bert is only a different Leerling value for edits that
    // must survive a restore.
    TLeerling* an = nullptr;
    TLeerling* bert = nullptr;
    // Owner of the objects handed to Keep.
    std::vector<std::unique_ptr<opf::Object>> owned;
};

// A property name with the value SetPropValue writes to it.
struct Prop {
    const char* name;
    opf::Value value;
};

/// Takes a memento of the object and answers the restore of it.
using Snapshot = std::function<std::function<void()>(opf::Object&)>;

// The restore captures the object by reference, so the object must outlive it. The memento goes
// into a shared_ptr because std::function needs a copyable callable, and a lambda holding a
// unique_ptr is not copyable.
template <class T>
Snapshot Snap() {
    return [](opf::Object& object) -> std::function<void()> {
        auto& typed = dynamic_cast<T&>(object);
        std::shared_ptr memento = typed.CreateMemento();
        return [&typed, memento] { typed.RestoreMemento(*memento); };
    };
}

/// One memento class: an object to edit, the fields the memento holds (each
/// edited to a different value), fields it must leave alone, and the parts
/// that are no property (a mark's value, a column's report period).
struct RoundTrip {
    // Shown by SCOPED_TRACE so a failure names its row.
    const char* name;
    // Builds the object to test; the book or the fixture owns it.
    std::function<opf::Object*(MementoTest&)> make;
    // Each value must differ from what make sets, or the test fails with "edit had no effect".
    std::vector<Prop> held;
    // Written after the held fields and expected to keep the written value through the restore.
    std::vector<Prop> notHeld;
    Snapshot snapshot;
    // Changes state that has no property; other renders that state as text so it can be compared
    // before and after.
    std::function<void(opf::Object&, MementoTest&)> editOther = nullptr;
    std::function<std::string(const opf::Object&)> other = nullptr;
    // False only for the RapportPeriode row: its restore is expected to leave the object clean and
    // send no notification.
    bool marksDirty = true;
};

// Object pointers are shown as their address, so references compare by identity, not by content;
// everything else goes through ValueToText.
std::string Text(const opf::Value& value) {
    if (const auto* object = std::get_if<opf::Object*>(&value)) {
        return "object@" + std::to_string(reinterpret_cast<std::uintptr_t>(*object));
    }
    return opf::ValueToText(value);
}

// One "name=text" entry per property in list order, so two reads compare position by position.
std::vector<std::string> Read(const opf::Object& object, const std::vector<Prop>& props) {
    std::vector<std::string> result;
    for (const Prop& p : props)
        result.push_back(std::string(p.name) + "=" + Text(object.GetPropValue(p.name)));
    return result;
}

// Properties are written in list order.
void Apply(opf::Object& object, const std::vector<Prop>& props) {
    for (const Prop& p : props) object.SetPropValue(p.name, p.value);
}

// The mark's value class and text, or "none" when the mark has no value object yet.
std::string ValueText(const opf::Object& object) {
    const TPuntValue* value = static_cast<const TBasePunt&>(object).Value();
    return value ? value->ClassName() + ":" + value->GetAsString() : "none";
}

// For example "P1/Periode 1/31/owned"; "stray" means the period's Owner is not this column.
std::string PeriodeText(const opf::Object& object) {
    const TRapportPeriode* p = static_cast<const TBerekenToets&>(object).RapportPeriode();
    if (!p) return "none";
    return p->Code() + "/" + p->Omschrijving() + "/" + std::to_string(p->PE_ID()) +
           (p->Owner() == &object ? "/owned" : "/stray");
}

// Works for any TConfiguratie list getter whose entries are TCodeKleur, and starts each entry at
// A/5/Alfa so the codeKleur edits to B/7/Beta differ.
template <class List>
std::function<opf::Object*(MementoTest&)> CodeEntry(List& (TConfiguratie::*list)() const) {
    return [list](MementoTest& f) -> opf::Object* {
        TCodeKleur* entry = (f.book->Configuratie()->*list)().AddNew(false);
        entry->SetCode("A");
        entry->SetKleur(5);
        entry->SetOmschrijving("Alfa");
        return entry;
    };
}

// These values all differ from the persoon edits in Cases.
void InitPersoon(TPersoon& p) {
    p.SetNaam("Peeters");
    p.SetVoornaam("An");
    p.SetGeboortedatum(D(2010, 3, 4));
    p.SetStamboekNummer("1234");
}

// Sets the dates and creator to values the toets edits change, and returns the same column for
// chaining.
template <class T>
T* InitToets(T* toets) {
    toets->SetDatum(D(2023, 10, 2));
    toets->SetPublicatieDatum(D(2023, 10, 9));
    toets->SetAangemaaktDoor(3);
    return toets;
}

// a is taken by value, so the caller's list is untouched; b follows a.
std::vector<Prop> Join(std::vector<Prop> a, const std::vector<Prop>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A free-standing person that is in no list, so the fixture keeps it.
opf::Object* MakePersoon(MementoTest& t) {
    TPersoon* p = t.Keep(std::make_unique<TPersoon>());
    InitPersoon(*p);
    return p;
}

// Reuses the fixture pupil; LL_ID 11 is edited to 12 by the Leerling row.
opf::Object* MakeLeerling(MementoTest& t) {
    InitPersoon(*t.an);
    t.an->SetLL_ID(11);
    return t.an;
}

// Group, pupil and class are set here but listed as not held in the Lid row.
opf::Object* MakeLid(MementoTest& t) {
    TLid* lid = t.book->Leden().AddNew(false);
    lid->SetGroep(t.groep);
    lid->SetLeerling(t.an);
    lid->SetLB_ID(5);
    lid->SetTonen(true);
    lid->SetVan(D(2023, 9, 1));
    lid->SetKlas("1A");
    return lid;
}

// Edits the fixture's subject so IV_ID 40 and Naam differ from the Vak row's 41 and Algebra.
opf::Object* MakeVak(MementoTest& t) {
    t.wi->SetIV_ID(40);
    t.wi->SetNaam("Wiskunde");
    return t.wi;
}

opf::Object* MakeGroep(MementoTest& t) {
    t.groep->SetOmschrijving("1A");
    return t.groep;
}

// A mark of 7 on a fresh column T1.
opf::Object* MakeIngavePunt(MementoTest& t) { return t.AddPunt(t.an, t.AddIngave("T1"), "7"); }

// T1 gets a mark of 5 so R has an input; the computed mark is then taken as entered by hand with
// 12, so the held TochIngegeven edit to false and EditValue's 15 both change something.
opf::Object* MakeBerekenPunt(MementoTest& t) {
    t.AddPunt(t.an, t.AddIngave("T1"), "5");
    TBasePunt* punt = t.groep->Punten().FindOrCreatePunt(t.an, t.AddBereken("R", "T1"));
    static_cast<TBerekenPunt*>(punt)->SetTochIngegeven(true);
    punt->GetValue()->SetAsString("12");
    return punt;
}

// 15 differs from both starting values, 7 and 12.
void EditValue(opf::Object& punt, MementoTest&) {
    static_cast<TBasePunt&>(punt).GetValue()->SetAsString("15");
}

opf::Object* MakeBaseToets(MementoTest& t) { return InitToets(t.AddToets<TBaseToets>("B1")); }
opf::Object* MakeIngaveToets(MementoTest& t) { return InitToets(t.AddIngave("I1")); }

// Fills a report period's code, description and id.
void SetPeriode(TRapportPeriode& p, const char* code, const char* omschrijving, int id) {
    p.SetCode(code);
    p.SetOmschrijving(omschrijving);
    p.SetPE_ID(id);
}

// X1 and X2 exist so the Formule edit to X1+X2 names real columns. Releasing the period hands it
// to the column, which PeriodeText then reports as owned.
opf::Object* MakeBerekenToets(MementoTest& t) {
    t.AddIngave("X1");
    t.AddIngave("X2");
    TBerekenToets* r = InitToets(t.AddBereken("RX", "X1"));
    auto periode = std::make_unique<TRapportPeriode>();
    SetPeriode(*periode, "P1", "Periode 1", 31);
    r->SetRapportPeriode(periode.release());
    return r;
}

// Changes the column's own period object in place, so the restore has to bring back its contents,
// not only a pointer.
void EditPeriode(opf::Object& toets, MementoTest&) {
    SetPeriode(*static_cast<TBerekenToets&>(toets).RapportPeriode(), "P2", "Periode 2", 32);
}

// A free-standing period kept by the fixture.
opf::Object* MakeRapportPeriode(MementoTest& t) {
    TRapportPeriode* p = t.Keep(std::make_unique<TRapportPeriode>());
    SetPeriode(*p, "P1", "Periode 1", 31);
    return p;
}

// The table is built per test, since the edits name objects of the fixture.
// clang-format off
std::vector<RoundTrip> Cases(MementoTest& f) {
    // Each value differs from CodeEntry's A/5/Alfa.
    const std::vector<Prop> codeKleur = {
        {"Code", S("B")}, {"Kleur", I(7)}, {"Omschrijving", S("Beta")}};
    const std::vector<Prop> persoon = {
        {"Geboortedatum", opf::Value(D(2011, 5, 6))}, {"Geslacht", I(1)}, {"Naam", S("Janssens")},
        {"Voornaam", S("Bram")}, {"StamboekNummer", S("4321")}};
    // Edits for every held column field; TypeBeoordeling moves to otherType and Maximum to 40.
    const std::vector<Prop> toets = {
        {"DoorgestuurdFlags", I(5)}, {"Code", S("NIEUW")}, {"Genormeerd", opf::Value(true)},
        {"Omschrijving", S("Andere")}, {"Datum", opf::Value(D(2024, 2, 1))},
        {"Maximum", opf::Value(F("40"))}, {"TypeBeoordeling", O(f.otherType)},
        {"PublicatieDatum", opf::Value(D(2024, 3, 1))}, {"AangemaaktDoor", I(77)}};
    // Column fields that must keep their edited value after a restore.
    const std::vector<Prop> toetsNotHeld = {
        {"Vak", O(f.fr)}, {"SynchronisatieOp", opf::Value(D(2024, 4, 1))},
        {"SynchronisatieNodig", opf::Value(true)}};
    // Mark fields every mark memento holds.
    const std::vector<Prop> punt = {{"AfwezigheidsCode", S("Z")}, {"Commentaar", S("ziek")}};
    // The BaseToets row creates column L1 while the table is built, only to have a LinkedToets
    // value to write.
    return {
        {"Kleur", CodeEntry(&TConfiguratie::Colors), codeKleur, {}, Snap<TCodeKleur>()},
        {"TypeBeoordeling", CodeEntry(&TConfiguratie::TypeBeoordelingen), codeKleur, {},
         Snap<TCodeKleur>()},
        {"AfwezigCode", CodeEntry(&TConfiguratie::AfwezigCodes), codeKleur, {}, Snap<TCodeKleur>()},
        {"Persoon", MakePersoon, persoon, {}, Snap<TPersoon>()},
        {"Leerling", MakeLeerling, Join(persoon, {{"LL_ID", I(12)}}), {}, Snap<TLeerling>()},
        {"Lid", MakeLid,
         {{"LB_ID", I(6)}, {"Tonen", opf::Value(false)}, {"Tot", opf::Value(D(2024, 1, 31))},
          {"Van", opf::Value(D(2023, 9, 4))}, {"Verbergen", opf::Value(true)}},
         {{"Groep", O(f.otherGroep)}, {"Leerling", O(f.bert)}, {"Klas", S("1B")},
          {"KlasNummer", I(3)}, {"KL_ID", I(9)}, {"InstellingID", I(4)}},
         Snap<TLid>()},
        {"Vak", MakeVak,
         {{"Code", S("WIS")}, {"IV_ID", I(41)}, {"Naam", S("Algebra")},
          {"PubliekeOmschrijving", S("Wiskunde A")}},
         {{"Groep", O(f.otherGroep)}}, Snap<TVak>()},
        {"Groep", MakeGroep, {{"Omschrijving", S("1B")}}, {}, Snap<TGroep>()},
        {"IngavePunt", MakeIngavePunt, punt, {{"Leerling", O(f.bert)}}, Snap<TBasePunt>(),
         EditValue, ValueText},
        {"BerekenPunt", MakeBerekenPunt, Join(punt, {{"TochIngegeven", opf::Value(false)}}), {},
         Snap<TBasePunt>(), EditValue, ValueText},
        {"BaseToets", MakeBaseToets, toets,
         Join(toetsNotHeld, {{"LinkedToets", O(f.AddIngave("L1"))}}), Snap<TBaseToets>()},
        {"IngaveToets", MakeIngaveToets,
         Join(toets, {{"Gewenst", opf::Value(F("8"))}, {"ValueType", I(2)},
                      {"Competenties", S("rekenen")}}),
         toetsNotHeld, Snap<TBaseToets>()},
        {"BerekenToets", MakeBerekenToets, Join({{"Formule", S("X1+X2")}}, toets), toetsNotHeld,
         Snap<TBaseToets>(), EditPeriode, PeriodeText},
        {"RapportPeriode", MakeRapportPeriode,
         {{"Code", S("P2")}, {"Omschrijving", S("Periode 2")}, {"PE_ID", I(32)}}, {},
         Snap<TRapportPeriode>(), nullptr, nullptr, false},
    };
}
// clang-format on

}  // namespace

// Every memento class: change every held field, restore, and find the old
// values back, the fields it does not hold left as edited, one dirty mark
// and one notification.
TEST_F(MementoTest, RestoreBringsBackExactlyTheHeldFields) {
    // Cases is rebuilt here because its rows hold pointers to this fixture's objects.
    for (const RoundTrip& c : Cases(*this)) {
        SCOPED_TRACE(c.name);
        opf::Object& object = *c.make(*this);
        const std::vector<std::string> before = Read(object, c.held);
        const std::string otherBefore = c.other ? c.other(object) : "";
        // The memento is taken before any edit, so the restore returns to the state make left.
        const std::function<void()> restore = c.snapshot(object);

        if (c.editOther) c.editOther(object, *this);
        Apply(object, c.held);
        Apply(object, c.notHeld);
        const std::vector<std::string> edited = Read(object, c.held);
        // Makes sure each held edit really changed the field, so an equal read after the restore
        // proves the restore did it.
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_NE(edited[i], before[i]) << "edit had no effect";
        if (c.other) {
            EXPECT_NE(c.other(object), otherBefore) << "edit had no effect";
        }
        const std::vector<std::string> notHeldEdited = Read(object, c.notHeld);

        // The object is marked clean and the counter attached only after the edits, so the state
        // and count checked below come from the restore alone.
        object.SetObjectState(opf::posClean);
        testsupport::NotificationCounter counter;
        object.AttachObserver(counter);
        restore();

        EXPECT_EQ(Read(object, c.held), before);
        if (c.other) {
            EXPECT_EQ(c.other(object), otherBefore);
        }
        EXPECT_EQ(Read(object, c.notHeld), notHeldEdited);
        // One restore after edits should give posUpdate and one notification, unless the row says
        // it marks nothing.
        EXPECT_EQ(object.ObjectState(), c.marksDirty ? opf::posUpdate : opf::posClean);
        EXPECT_EQ(counter.count, c.marksDirty ? 1 : 0);
    }
}

// The object is marked clean before the memento is taken; restoring the same values must not dirty
// it or notify.
TEST_F(MementoTest, RestoringAnUntouchedObjectMarksNothing) {
    for (const RoundTrip& c : Cases(*this)) {
        SCOPED_TRACE(c.name);
        opf::Object& object = *c.make(*this);
        const std::vector<std::string> before = Read(object, c.held);
        object.SetObjectState(opf::posClean);
        const std::function<void()> restore = c.snapshot(object);
        testsupport::NotificationCounter counter;
        object.AttachObserver(counter);
        restore();
        EXPECT_EQ(Read(object, c.held), before);
        EXPECT_EQ(object.ObjectState(), opf::posClean);
        EXPECT_EQ(counter.count, 0);
    }
}

// typeid on the dereferenced pointer gives the memento's dynamic class, so the check sees which
// subclass CreateMemento made and not the pointer's static type.
TEST_F(MementoTest, MarksAndColumnsMakeTheMementoOfTheirClass) {
    TIngaveToets* t1 = AddIngave("T1");
    TBerekenToets* r = AddBereken("R", "T1");
    TBaseToets* b = AddToets<TBaseToets>("B1");
    // The class of the memento each one makes.
    const auto kindOf = [](const auto& memento) -> const std::type_info& {
        const auto* made = memento.get();
        return typeid(*made);
    };
    EXPECT_EQ(kindOf(b->CreateMemento()), typeid(TBaseToetsMemento));
    EXPECT_EQ(kindOf(t1->CreateMemento()), typeid(TIngaveToetsMemento));
    EXPECT_EQ(kindOf(r->CreateMemento()), typeid(TBerekenToetsMemento));
    EXPECT_EQ(kindOf(AddPunt(an, t1, "7")->CreateMemento()), typeid(TBasePuntMemento));
    // The mark found for the calculated column R gets the computed-mark memento.
    EXPECT_EQ(kindOf(groep->Punten().FindOrCreatePunt(an, r)->CreateMemento()),
              typeid(TBerekenPuntMemento));
}

// A mark made with "" has no value object, so the memento holds none; GetValue then makes one, and
// the restore must drop it so the mark is empty again.
TEST_F(MementoTest, CancellingOnAMarkWithoutValueFreesTheValueMadeMeanwhile) {
    TBasePunt* punt = AddPunt(an, AddIngave("T1"), "");
    std::unique_ptr<TBasePuntMemento> memento = punt->CreateMemento();
    EXPECT_EQ(memento->Value, nullptr);
    punt->GetValue()->SetAsString("5");
    punt->RestoreMemento(*memento);
    EXPECT_EQ(punt->Value(), nullptr);
    EXPECT_TRUE(punt->IsEmpty());
}

// With maximum 20 the wanted score is 10, and raising the maximum to 40 moves it to 20; the
// restore writes both back directly instead of going through SetMaximum.
TEST_F(MementoTest, RestoringAColumnSkipsTheSetterRules) {
    TIngaveToets* t1 = AddIngave("T1", 20);
    ASSERT_EQ(t1->Gewenst(), F("10"));
    std::unique_ptr<TBaseToetsMemento> memento = t1->CreateMemento();

    t1->SetMaximum(F("40"));
    EXPECT_EQ(t1->Gewenst(), F("20"));
    // Once a calculated column uses the new code, the code setter refuses to
    // change it back; the restore does not ask.
    t1->SetCode("T9");
    AddBereken("R", "T9");
    EXPECT_THROW(t1->SetCode("T1"), EScorelon);

    t1->RestoreMemento(*memento);
    EXPECT_EQ(t1->Maximum(), F("20"));
    EXPECT_EQ(t1->Gewenst(), F("10"));
    EXPECT_EQ(t1->Code(), "T1");
}

// T1 and T2 each have maximum 20, so R=T1 gives 5 out of 20 and R=T1+T2 gives 5+7=12 out of 40.
TEST_F(MementoTest, CancellingAFormulaChangeComputesWithTheOldFormula) {
    AddPunt(an, AddIngave("T1", 20), "5");
    AddPunt(an, AddIngave("T2", 20), "7");
    TBerekenToets* r = AddBereken("R", "T1");
    TBasePunt* punt = groep->Punten().FindOrCreatePunt(an, r);
    ASSERT_EQ(punt->GetValue()->GetAsFloat(), F("5"));
    std::unique_ptr<TBaseToetsMemento> memento = r->CreateMemento();

    r->SetFormule("T1+T2");
    ASSERT_EQ(punt->GetValue()->GetAsFloat(), F("12"));
    ASSERT_EQ(r->Maximum(), F("40"));

    // The dropped counters are read just before the restore, so each must rise by exactly one from
    // it.
    testsupport::FakeFormule& side = *engine.last;
    const int droppedPunt = side.droppedPunt;
    const int droppedMaximum = side.droppedMaximum;
    r->RestoreMemento(*memento);
    EXPECT_EQ(r->Formule(), "T1");
    EXPECT_EQ(r->Maximum(), F("20"));
    EXPECT_EQ(punt->GetValue()->GetAsFloat(), F("5"));
    // Expressions made from the edited text are not used again.
    EXPECT_EQ(side.droppedPunt, droppedPunt + 1);
    EXPECT_EQ(side.droppedMaximum, droppedMaximum + 1);
}

// Without a period, the one added after the memento is removed again by the restore.
TEST_F(MementoTest, CancellingBringsTheReportPeriodBackOrFreesIt) {
    AddIngave("T1");
    TBerekenToets* zonder = AddBereken("R1", "T1");
    std::unique_ptr<TBaseToetsMemento> memento = zonder->CreateMemento();
    zonder->SetRapportPeriode(new TRapportPeriode);
    zonder->RestoreMemento(*memento);
    EXPECT_FALSE(zonder->HasRapportPeriode());

    // With a period, clearing it and restoring brings back an owned copy equal to P1/Periode 1/31.
    TBerekenToets* met = AddBereken("R2", "T1");
    auto periode = std::make_unique<TRapportPeriode>();
    periode->SetCode("P1");
    periode->SetOmschrijving("Periode 1");
    periode->SetPE_ID(31);
    met->SetRapportPeriode(periode.release());
    memento = met->CreateMemento();
    met->ClearRapportPeriode();
    met->RestoreMemento(*memento);
    EXPECT_EQ(PeriodeText(*met), "P1/Periode 1/31/owned");
    // The memento kept its own copy.
    auto& copy = *static_cast<TBerekenToetsMemento&>(*memento).RapportPeriode;
    EXPECT_NE(&copy, met->RapportPeriode());
}

// A computed mark that was never stored starts as posEmpty.
TEST_F(MementoTest, CancellingOnAComputedMarkLeavesItUnsaved) {
    AddPunt(an, AddIngave("T1"), "5");
    auto* punt =
        static_cast<TBerekenPunt*>(groep->Punten().FindOrCreatePunt(an, AddBereken("R", "T1")));
    ASSERT_EQ(punt->ObjectState(), opf::posEmpty);

    // Shown only: the value is computed while the dialog is open.
    std::unique_ptr<TBasePuntMemento> memento = punt->CreateMemento();
    ASSERT_EQ(punt->GetValue()->GetAsFloat(), F("5"));
    punt->RestoreMemento(*memento);
    EXPECT_EQ(punt->ObjectState(), opf::posEmpty);

    // Entered by hand, then cancelled: computed again.
    memento = punt->CreateMemento();
    // Entered by hand as 9 and then cancelled: the flag goes back to false and the mark shows the
    // computed 5 again.
    punt->SetTochIngegeven(true);
    punt->GetValue()->SetAsString("9");
    punt->RestoreMemento(*memento);
    EXPECT_FALSE(punt->TochIngegeven());
    EXPECT_EQ(punt->GetValue()->GetAsFloat(), F("5"));
}

// The first restore brings back the fixture's type, and removing that type afterwards clears it
// both in the column and in the memento.
TEST_F(MementoTest, RestoredAssessmentTypesAreWatchedAndFreedOnesNotBroughtBack) {
    TIngaveToets* t1 = AddIngave("T1");
    std::unique_ptr<TBaseToetsMemento> memento = t1->CreateMemento();
    t1->SetTypeBeoordeling(otherType);
    t1->RestoreMemento(*memento);
    ASSERT_EQ(t1->TypeBeoordeling(), type);
    // Freeing the type clears the column's and the memento's reference.
    book->Configuratie()->TypeBeoordelingen().Remove(type);
    EXPECT_EQ(t1->TypeBeoordeling(), nullptr);
    EXPECT_EQ(memento->TypeBeoordeling(), nullptr);

    // The memento holds otherType, which is removed while the column points at a third type; the
    // restore then sets no type at all.
    t1->SetTypeBeoordeling(otherType);
    memento = t1->CreateMemento();
    TTypeBeoordeling* third = book->Configuratie()->TypeBeoordelingen().AddNew(false);
    t1->SetTypeBeoordeling(third);
    book->Configuratie()->TypeBeoordelingen().Remove(otherType);
    t1->RestoreMemento(*memento);
    EXPECT_EQ(t1->TypeBeoordeling(), nullptr);
}

// For each value type, the memento holds a copy of the same class and content, and restoring after
// a change brings that content back.
TEST_F(MementoTest, ValueCopiesKeepTheirKindAndContent) {
    struct Case {
        TValueType type;
        const char* valueClass;
        std::function<void(TPuntValue&)> set;
        std::function<void(TPuntValue&)> change;
        std::function<std::string(const TPuntValue&)> read;
    } cases[] = {
        {vtNumerical, "TFloatPuntValue", [](TPuntValue& v) { v.SetAsFloat(F("7.125")); },
         [](TPuntValue& v) { v.SetAsFloat(F("8")); },
         [](const TPuntValue& v) { return v.GetAsFloat().ToString(); }},
        {vtCharacter, "TStringPuntValue", [](TPuntValue& v) { v.SetAsString("AB"); },
         [](TPuntValue& v) { v.SetAsString("C"); },
         [](const TPuntValue& v) { return v.GetAsString(); }},
        {vtSymbol, "TSymbolPuntValue", [](TPuntValue& v) { v.SetAsSymbol(3); },
         [](TPuntValue& v) { v.SetAsSymbol(4); },
         [](const TPuntValue& v) { return std::to_string(v.GetAsSymbol()); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valueClass);
        // Each round uses a new column code K1, K2, K3 so codes never repeat.
        TIngaveToets* toets = AddIngave("K" + std::to_string(++n));
        toets->SetValueType(c.type);
        TBasePunt* punt = AddPunt(an, toets, "");
        c.set(*punt->GetValue());
        const std::string before = c.read(*punt->Value());

        std::unique_ptr<TBasePuntMemento> memento = punt->CreateMemento();
        ASSERT_NE(memento->Value, nullptr);
        EXPECT_EQ(memento->Value->ClassName(), c.valueClass);
        EXPECT_EQ(c.read(*memento->Value), before);
        // The copy is a separate object, so changing the mark's value below cannot change it.
        EXPECT_NE(memento->Value.get(), punt->Value());

        c.change(*punt->GetValue());
        punt->RestoreMemento(*memento);
        EXPECT_EQ(punt->Value()->ClassName(), c.valueClass);
        EXPECT_EQ(c.read(*punt->Value()), before);
    }
}

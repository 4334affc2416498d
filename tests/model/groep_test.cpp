/*
 * Tests the group, subject and source model classes: their validation messages and length limits,
 * which child lists own their items, lookups by code and ID, and whether new objects are created
 * or empty depending on remote mode. They also check what survives when a group is freed, how
 * dirtiness rises through owned lists, and property-table copying. The `GradeBookTest` fixture
 * supplies `book` and `SetRemoteMode`, and each test builds its own objects on top of them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/groep.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/toets.h"
#include "opf/oid.h"
#include "support/gradebook.h"
#include "support/validation.h"

using namespace model;

namespace {

using Errors = testsupport::ValidationErrors;
using testsupport::CollectErrors;

using GroepTest = testsupport::GradeBookTest;

// A default source fails four checks. Once an ID, type, subtype and description are set, only the
// length limits remain. Code is allowed 20 characters and Omschrijving 100, so 21 and 101
// characters fail while exactly 20 and 100 pass. An explicit BronID of 0 raises no BronID error.
TEST_F(GroepTest, SourceValidation) {
    TBron fresh;
    EXPECT_EQ(CollectErrors(fresh), (Errors{{"BronID", "Geen bron ID"},
                                            {"BronType", "Onbekend brontype"},
                                            {"BronSubType", "Onbekend bronsubtype"},
                                            {"Omschrijving", "Omschrijving mag niet leeg zijn"}}));
    TBron bron;
    bron.SetBronID(0);
    bron.SetBronType(btRapport);
    bron.SetBronSubType(bstPeriode);
    bron.SetCode(std::string(21, 'c'));
    bron.SetOmschrijving(std::string(101, 'o'));
    EXPECT_EQ(CollectErrors(bron),
              (Errors{{"Code", "\"Code\" mag maximal 20 karakters bevatten."},
                      {"Omschrijving", "\"Omschrijving\" mag maximal 100 karakters bevatten."}}));
    bron.SetCode(std::string(20, 'c'));
    bron.SetOmschrijving(std::string(100, 'o'));
    EXPECT_TRUE(bron.IsValid());
}

// A subject allows Code up to 10 characters, Naam up to 50 and PubliekeOmschrijving up to 50. An
// empty PubliekeOmschrijving is accepted, while empty Code or Naam is rejected. A group only
// checks that Omschrijving is non-empty and at most 100 characters.
TEST_F(GroepTest, SubjectAndGroupValidation) {
    TVak vak;
    vak.SetPubliekeOmschrijving(std::string(51, 'p'));
    EXPECT_EQ(CollectErrors(vak),
              (Errors{{"Code", "Code mag niet leeg zijn"},
                      {"Naam", "Naam mag niet leeg zijn"},
                      {"PubliekeOmschrijving",
                       "\"PubliekeOmschrijving\" mag maximal 50 karakters bevatten."}}));
    vak.SetCode(std::string(11, 'c'));
    vak.SetNaam(std::string(51, 'n'));
    vak.SetPubliekeOmschrijving("");
    EXPECT_EQ(CollectErrors(vak),
              (Errors{{"Code", "\"Code\" mag maximal 10 karakters bevatten."},
                      {"Naam", "\"Naam\" mag maximal 50 karakters bevatten."}}));

    TGroep groep;
    EXPECT_EQ(CollectErrors(groep), (Errors{{"Omschrijving", "Omschrijving mag niet leeg zijn"}}));
    groep.SetOmschrijving(std::string(101, 'o'));
    EXPECT_EQ(CollectErrors(groep),
              (Errors{{"Omschrijving", "\"Omschrijving\" mag maximal 100 karakters bevatten."}}));
}

// Leden and Punten are views that do not own their items, while Bronnen, Vakken and Toetsen own
// theirs. A group's source list accepts class-type subtypes and a subject's accepts only
// bstIngerichtVak. AddNew sets the new item's Owner to the object that holds the list.
TEST_F(GroepTest, NewGroupAndSubjectLists) {
    TGroep groep;
    EXPECT_FALSE(groep.Leden().OwnsObjects());
    EXPECT_FALSE(groep.Punten().OwnsObjects());
    EXPECT_TRUE(groep.Bronnen().OwnsObjects() && groep.Vakken().OwnsObjects() &&
                groep.Toetsen().OwnsObjects());
    EXPECT_EQ(groep.Bronnen().SubTypes(), (TBronSubTypes{bstKlas, bstKlasgroep, bstLesEenheid}));
    EXPECT_EQ(groep.Vakken().AddNew(false)->Owner(), &groep);
    EXPECT_EQ(groep.Bronnen().AddNew(false)->Owner(), &groep);

    TVak vak;
    // A fresh subject has IV_ID -1.
    EXPECT_EQ(vak.IV_ID(), -1);
    EXPECT_EQ(vak.Bronnen().SubTypes(), TBronSubTypes{bstIngerichtVak});
    EXPECT_FALSE(vak.Bronnen().SubTypes().Contains(bstKlas));
    EXPECT_EQ(vak.Bronnen().AddNew(false)->Owner(), &vak);
}

// Code lookup ignores case, and when two subjects share a code the one added later wins. After
// "WI" and then "wi" are added, a search for "Wi" returns the second.
TEST_F(GroepTest, FindByCodeIgnoresCaseAndPrefersTheLaterSubject) {
    TVakList list;
    TVak* wi = list.AddNew(false);
    wi->SetCode("WI");
    EXPECT_EQ(list.FindByCode("wi"), wi);
    TVak* later = list.AddNew(false);
    later->SetCode("wi");
    EXPECT_EQ(list.FindByCode("Wi"), later);
    EXPECT_EQ(list.FindByCode("NE"), nullptr);
}

// Unlike FindOrAddByID below, this lookup behaves the same in both modes. The new source always
// starts in posCreate, and its OID is the decimal text of the ID. A second call with 31 returns
// the same object instead of adding another.
TEST_F(GroepTest, FindOrAddByBronIDAddsOnceAndFollowsTheMode) {
    for (bool remote : {false, true}) {
        SCOPED_TRACE(remote ? "remote" : "local");
        SetRemoteMode(remote);
        TBronList list;
        TBron* bron = list.FindOrAddByBronID(31);
        EXPECT_EQ(list.FindOrAddByBronID(31), bron);
        EXPECT_EQ(list.Count(), 1);
        EXPECT_EQ(bron->BronID(), 31);
        EXPECT_EQ(bron->OID(), "31");
        EXPECT_EQ(bron->ObjectState(), opf::posCreate);
        EXPECT_EQ(list.IndexOfBronID(31), 0);
        EXPECT_EQ(list.IndexOfBronID(32), -1);
        EXPECT_EQ(list.FindByBronID(32), nullptr);
    }
}

// In remote mode the added object is left in posEmpty, and in local mode it is in posCreate. In
// both modes the OID comes from the ID, and a repeated ID is not added twice.
TEST_F(GroepTest, FindOrAddByIDAddsNewObjectsOnlyInLocalMode) {
    for (bool remote : {false, true}) {
        SCOPED_TRACE(remote ? "remote" : "local");
        SetRemoteMode(remote);
        TGroepList groepen;
        TVakList vakken;
        TGroep* groep = groepen.FindOrAddByID(8);
        TVak* vak = vakken.FindOrAddByID(9);
        const auto expected = remote ? opf::posEmpty : opf::posCreate;
        EXPECT_EQ(groep->ObjectState(), expected);
        EXPECT_EQ(vak->ObjectState(), expected);
        EXPECT_EQ(groep->OID(), "8");
        EXPECT_EQ(vak->OID(), "9");
        EXPECT_EQ(groepen.FindOrAddByID(8), groep);
        EXPECT_EQ(groepen.Count(), 1);
    }
}

// Builds a group with a subject, sources at both levels, a column, a membership and a grade, then
// removes the group from the book.
TEST_F(GroepTest, FreeingAGroupLeavesMembershipsAndMarksAliveWithoutDanglingReferences) {
    TGroep* groep = book->Groepen().AddNew(true);
    TVak* vak = groep->Vakken().AddNew(true);
    vak->SetGroep(groep);
    TBron* bron = groep->Bronnen().FindOrAddByBronID(5);
    book->Bronnen().Add(bron);
    book->Bronnen().Add(vak->Bronnen().FindOrAddByBronID(6));
    auto* toets = new TIngaveToets;
    groep->Toetsen().Add(toets);
    toets->SetGroep(groep);
    toets->SetVak(vak);
    toets->SetValueType(vtNumerical);

    TLeerling* pupil = book->Leerlingen().AddNew(true);
    pupil->AddToGroep(groep, opf::DateTime());
    // Index 0 is the membership that AddToGroep just created, because this test adds no other.
    TLid* lid = book->Leden().Items(0);
    TBasePunt* punt = book->Punten().CreatePunt(toets, true);
    punt->SetLeerling(pupil);
    groep->Punten().Add(punt);

    book->Groepen().Remove(groep);
    // The membership and the grade survive, with their links to the group and column cleared. The
    // sources owned by the group and its subject are destroyed and drop out of the book's source
    // list.
    EXPECT_EQ(book->Leden().Count(), 1);
    EXPECT_EQ(lid->Groep(), nullptr);
    EXPECT_EQ(lid->Leerling(), pupil);
    EXPECT_EQ(book->Punten().Count(), 1);
    EXPECT_EQ(punt->Toets(), nullptr);
    EXPECT_TRUE(book->Bronnen().Empty()) << "the sources died with their group and subject";
    lid->SetGroep(nullptr);  // must not touch the freed group
    // A membership whose group is gone can still be found by a null group.
    EXPECT_EQ(book->Leden().FindByGroep(nullptr), lid);
}

// Both groups hold a column with OID "10". FindToetsByID returns the first match over the groups,
// which is a's column, while FindToetsInGroep needs both the column ID and the group ID to match.
TEST_F(GroepTest, ColumnSearchesOverGroups) {
    TGroep* a = book->Groepen().FindOrAddByID(1);
    TGroep* b = book->Groepen().FindOrAddByID(2);
    auto addColumn = [](TGroep* g, const char* oid) {
        auto* t = new TIngaveToets;
        t->SetOID(oid);
        g->Toetsen().Add(t);
        return t;
    };
    TBaseToets* a10 = addColumn(a, "10");
    TBaseToets* b10 = addColumn(b, "10");
    TBaseToets* b11 = addColumn(b, "11");
    EXPECT_EQ(book->Groepen().FindToetsByID(10), a10);
    EXPECT_EQ(book->Groepen().FindToetsByID(11), b11);
    EXPECT_EQ(book->Groepen().FindToetsByID(12), nullptr);
    EXPECT_EQ(book->Groepen().FindToetsInGroep(10, 2), b10);
    EXPECT_EQ(book->Groepen().FindToetsInGroep(11, 1), nullptr);
    EXPECT_EQ(book->Groepen().FindToetsInGroep(10, 3), nullptr);
}

// Adding a membership through the pupil leaves the group clean, and so does a clean subject. A new
// source two levels down, in the subject's Bronnen, marks the group dirty.
TEST_F(GroepTest, OwnedListsMakeTheGroupDirtyButItsViewsDoNot) {
    TGroep* groep = book->Groepen().AddNew(false);
    groep->SetObjectState(opf::posClean);
    TLeerling* pupil = book->Leerlingen().AddNew(false);
    pupil->AddToGroep(groep, opf::DateTime());
    EXPECT_FALSE(groep->Dirty());
    TVak* vak = groep->Vakken().AddNew(false);
    vak->SetObjectState(opf::posClean);
    EXPECT_FALSE(groep->Dirty());
    vak->Bronnen().AddNew(true);
    EXPECT_TRUE(groep->Dirty());
}

// AssignProperties copies each field through the property table. The subject's Groep is copied as
// the same pointer, and Bronnen is exposed as a non-null object property.
TEST_F(GroepTest, EveryEditableFieldIsReachableThroughThePropertyTable) {
    TBron bron;
    bron.SetBronID(4);
    bron.SetBronType(btLesverdeling);
    bron.SetBronSubType(bstVakOnderdeel);
    bron.SetCode("C");
    bron.SetInstellingID(12);
    bron.SetOmschrijving("O");
    TBron bronCopy;
    bronCopy.AssignProperties(bron);
    EXPECT_EQ(bronCopy.BronID(), 4);
    EXPECT_EQ(bronCopy.BronType(), btLesverdeling);
    EXPECT_EQ(bronCopy.BronSubType(), bstVakOnderdeel);
    EXPECT_EQ(bronCopy.Code(), "C");
    EXPECT_EQ(bronCopy.InstellingID(), 12);
    EXPECT_EQ(bronCopy.Omschrijving(), "O");
    // The enum value comes back as its numeric text through the property table.
    EXPECT_EQ(opf::ValueToText(bron.GetPropValue("BronType")), "3");

    TGroep groep;
    TVak vak;
    vak.SetCode("WI");
    vak.SetGroep(&groep);
    vak.SetIV_ID(3);
    vak.SetNaam("Wiskunde");
    vak.SetPubliekeOmschrijving("Wiskunde 1");
    TVak vakCopy;
    vakCopy.AssignProperties(vak);
    EXPECT_EQ(vakCopy.Code(), "WI");
    EXPECT_EQ(vakCopy.Groep(), &groep);
    EXPECT_EQ(vakCopy.IV_ID(), 3);
    EXPECT_EQ(vakCopy.Naam(), "Wiskunde");
    EXPECT_EQ(vakCopy.PubliekeOmschrijving(), "Wiskunde 1");
    EXPECT_NE(vakCopy.GetPropValue("Bronnen"), opf::Value(static_cast<opf::Object*>(nullptr)));

    groep.SetOmschrijving("3A");
    TGroep groepCopy;
    groepCopy.AssignProperties(groep);
    EXPECT_EQ(groepCopy.Omschrijving(), "3A");
}

}  // namespace

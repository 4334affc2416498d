/*
 * Tests for pupils, persons and memberships: validation rules with their texts and property names,
 * how a membership (TLid) keeps its group's and its pupil's member lists in step when it is moved
 * or freed, searches in the grade book's lists, dirty-marking by setters, and copying through the
 * property table. LeerlingTest builds on GradeBookTest's `book`, adds helpers that create pupils
 * and groups in it, and pins the clock to one moment so that date rules give the same result on
 * every run. Each test builds its own objects and checks states and lists directly after each
 * step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/groep.h"
#include "model/leerling.h"
#include "opf/datetime.h"
#include "opf/oid.h"
#include "support/gradebook.h"
#include "support/validation.h"

using namespace model;
using opf::DateTime;

namespace {

using Errors = testsupport::ValidationErrors;
using testsupport::CollectErrors;

// Fixture whose clock members keep Today() at one fixed moment for as long as a test runs.
class LeerlingTest : public testsupport::GradeBookTest {
protected:
    // AddNew(false) adds the pupil plainly (posEmpty, no OID, as SharedListOperations shows);
    // LL_ID is the key that FindByLL_ID searches on.
    TLeerling* AddPupil(std::int32_t llId) {
        TLeerling* l = book->Leerlingen().AddNew(false);
        l->SetLL_ID(llId);
        return l;
    }
    // Groups are also added plainly, so any state change a test sees comes from the setters it
    // calls.
    TGroep* AddGroup() { return book->Groepen().AddNew(false); }

    // The clock is declared before the scope because members are built in declaration order, and
    // the scope is built from the clock; with the order swapped it would be built from an object
    // not yet constructed.
    opf::FixedClock clock{DateTime::Encode(2024, 3, 15, 10, 30)};
    opf::ScopedClock scopedClock{clock};
};

// One row of the person table: the inputs, and the (property, text) pairs that validation must
// report.
struct PersoonCase {
    const char* name;
    std::string naam;
    std::string voornaam;
    double geboortedatum;  // days after today's date, or a day count when absoluteDate
    bool absoluteDate;
    std::string stamboek;
    // Holds the errors in the order they are reported; an empty list means the person is valid.
    Errors expected;
};

TEST_F(LeerlingTest, PersonValidationReportsEachRuleWithItsTextAndPropertyName) {
    // 31 characters is one over the 30 allowed for Voornaam.
    const std::string v31(31, 'v');
    // An empty first name is reported under "VoorNaam", not "Voornaam". "9999999999" breaks two
    // rules at once: it does not fit 32 bits, so it counts as not numeric, and its 10 characters
    // exceed 7, so both errors appear in that order. The long-name row uses a 7-digit register
    // number to show that exactly 7 passes.
    const PersoonCase cases[] = {
        {"valid", "Peeters", "An", 0, false, "", {}},
        {"empty name, long first name",
         "",
         v31,
         0,
         false,
         "",
         {{"Naam", "Naam mag niet leeg zijn"},
          {"Voornaam", "\"Voornaam\" mag maximal 30 karakters bevatten."}}},
        {"empty first name uses its own spelling",
         "Peeters",
         "",
         0,
         false,
         "",
         {{"VoorNaam", "VoorNaam mag niet leeg zijn"}}},
        {"born tomorrow",
         "P",
         "A",
         1,
         false,
         "",
         {{"GeboorteDatum", "Geboortedatum ligt in de toekomst"}}},
        {"born before day 0",
         "P",
         "A",
         -1,
         true,
         "",
         {{"GeboorteDatum", "Geboortedatum ligt te ver in het verleden"}}},
        {"register number not numeric",
         "P",
         "A",
         0,
         false,
         "12a",
         {{"StamboekNummer", "Stamboeknummer kan alleen numeriek zijn"}}},
        {"register number too long",
         "P",
         "A",
         0,
         false,
         "12345678",
         {{"StamboekNummer", "\"StamboekNummer\" mag maximal 7 karakters bevatten."}}},
        {"register number beyond 32 bits",
         "P",
         "A",
         0,
         false,
         "9999999999",
         {{"StamboekNummer", "Stamboeknummer kan alleen numeriek zijn"},
          {"StamboekNummer", "\"StamboekNummer\" mag maximal 7 karakters bevatten."}}},
        {"name too long",
         std::string(51, 'n'),
         "A",
         0,
         false,
         "1234567",
         {{"Naam", "\"Naam\" mag maximal 50 karakters bevatten."}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPersoon p;
        p.SetNaam(c.naam);
        p.SetVoornaam(c.voornaam);
        p.SetStamboekNummer(c.stamboek);
        // With absoluteDate the value is a raw day count, so -1 lies before day 0. Otherwise it is
        // an offset from the pinned Today(), so 1 means tomorrow.
        p.SetGeboortedatum(c.absoluteDate ? DateTime(c.geboortedatum)
                                          : opf::Today().AddDays(c.geboortedatum));
        // The comparison covers the whole list, so both the order of the errors and their count
        // are checked.
        EXPECT_EQ(CollectErrors(p), c.expected);
    }
}

TEST_F(LeerlingTest, MembershipValidation) {
    // A bare membership has neither a pupil nor a group, and its 11-character class is one over
    // the limit of 10, so three errors come back in the order Leerling, Groep, Klas.
    TLid lid;
    lid.SetKlas(std::string(11, 'k'));
    EXPECT_EQ(CollectErrors(lid),
              (Errors{{"Leerling", "Leerling mag niet leeg zijn"},
                      {"Groep", "Groep mag niet leeg zijn"},
                      {"Klas", "\"Klas\" mag maximal 10 karakters bevatten."}}));
}

TEST_F(LeerlingTest, MovingAMembershipKeepsBothGroupViewsInStep) {
    TGroep* a = AddGroup();
    TGroep* b = AddGroup();
    TLeerling* pupil = AddPupil(1);
    TLid* lid = book->Leden().AddNew(false);
    lid->SetGroep(a);
    lid->SetLeerling(pupil);
    // From the plain posEmpty state of AddNew(false), the first changes give posCreate; from
    // posClean, a change gives posUpdate.
    EXPECT_EQ(lid->ObjectState(), opf::posCreate);
    EXPECT_EQ(a->Leden().Count(), 1);
    EXPECT_EQ(pupil->Leden().IndexOf(lid), 0);

    // Made clean so that each following step shows whether a setter marks the membership dirty.
    lid->SetObjectState(opf::posClean);
    lid->SetGroep(a);
    EXPECT_EQ(lid->ObjectState(), opf::posClean) << "the same group changes nothing";

    // Moving to b takes the membership out of a's list and appends it to b's, so the two group
    // views never both hold it.
    lid->SetGroep(b);
    EXPECT_EQ(lid->ObjectState(), opf::posUpdate);
    EXPECT_EQ(a->Leden().Count(), 0);
    ASSERT_EQ(b->Leden().Count(), 1);
    EXPECT_EQ(b->Leden().Items(0), lid);
    EXPECT_EQ(lid->Groep(), b);

    TLeerling* other = AddPupil(2);
    // Changing the pupil moves the membership between the pupils' lists in the same way that
    // SetGroep moves it between groups.
    lid->SetLeerling(other);
    EXPECT_TRUE(pupil->Leden().Empty());
    EXPECT_EQ(other->Leden().Count(), 1);

    // A null group leaves the membership in no group's list, and its Groep() reads back as null.
    lid->SetGroep(nullptr);
    EXPECT_TRUE(b->Leden().Empty());
    EXPECT_EQ(lid->Groep(), nullptr);
}

TEST_F(LeerlingTest, FreedMembershipLeavesPupilAndGroup) {
    TGroep* groep = AddGroup();
    TLeerling* pupil = AddPupil(1);
    // AddNew(true) gives a created membership; the point here is what Remove does to the lists
    // that point at it.
    TLid* lid = book->Leden().AddNew(true);
    lid->SetGroep(groep);
    lid->SetLeerling(pupil);
    // Removing the membership frees it; both its group's and its pupil's lists drop it, so neither
    // is left holding a pointer to a freed object.
    book->Leden().Remove(lid);
    EXPECT_TRUE(groep->Leden().Empty());
    EXPECT_TRUE(pupil->Leden().Empty());
}

TEST_F(LeerlingTest, FreedPupilLeavesItsMembershipsAliveWithoutPupil) {
    TGroep* groep = AddGroup();
    TLeerling* pupil = AddPupil(1);
    // DateTime() is day 0, which AddToGroep treats as no start date.
    pupil->AddToGroep(groep, DateTime());
    TLid* lid = book->Leden().Items(0);
    lid->SetObjectState(opf::posClean);
    // Freeing the pupil clears only the pupil side of its memberships; each membership stays in
    // its group's list and keeps its object state.
    book->Leerlingen().Remove(pupil);
    EXPECT_EQ(lid->Leerling(), nullptr);
    EXPECT_EQ(lid->Groep(), groep);
    EXPECT_EQ(groep->Leden().Count(), 1);
    EXPECT_EQ(lid->ObjectState(), opf::posClean) << "freeing the pupil marks nothing";
    // FindByLL_ID on memberships goes through each membership's pupil, so a membership without a
    // pupil is never found.
    EXPECT_EQ(book->Leden().FindByLL_ID(1), nullptr);
}

TEST_F(LeerlingTest, AddToGroepCreatesOneMembershipAndAlwaysSetsAGivenStartDate) {
    TGroep* groep = AddGroup();
    TLeerling* pupil = AddPupil(7);
    const DateTime first = DateTime::EncodeDate(2023, 9, 1);
    const DateTime later = DateTime::EncodeDate(2024, 1, 8);

    // True means a new membership was made; it gets an OID and posCreate, unlike the plain
    // AddNew(false) memberships above.
    ASSERT_TRUE(pupil->AddToGroep(groep, first));
    ASSERT_EQ(book->Leden().Count(), 1);
    TLid* lid = book->Leden().Items(0);
    EXPECT_FALSE(lid->OID().empty());
    EXPECT_EQ(lid->ObjectState(), opf::posCreate);
    EXPECT_EQ(lid->Groep(), groep);
    EXPECT_EQ(lid->Leerling(), pupil);
    EXPECT_EQ(groep->Leden().Items(0), lid);
    EXPECT_EQ(pupil->Leden().Items(0), lid);
    EXPECT_EQ(lid->Van(), first);

    // A second call for the same group makes nothing and returns false, yet it still replaces Van
    // with the given date.
    EXPECT_FALSE(pupil->AddToGroep(groep, later));
    EXPECT_EQ(book->Leden().Count(), 1);
    EXPECT_EQ(lid->Van(), later);

    // DateTime(0.4) rounds to day 0, which is not taken as a start date, so Van keeps its value.
    EXPECT_FALSE(pupil->AddToGroep(groep, DateTime(0.4))) << "rounds to day 0: not a date";
    EXPECT_EQ(lid->Van(), later);
}

TEST_F(LeerlingTest, AddToGroepWithoutAnOpenGradeBookRaisesInsteadOfCrashing) {
    TGroep groep;
    TLeerling pupil;
    // With no open grade book, AddToGroep throws EScorelon before it adds anything to the pupil's
    // list.
    SetScorelon(nullptr);
    EXPECT_THROW(pupil.AddToGroep(&groep, DateTime()), EScorelon);
    EXPECT_TRUE(pupil.Leden().Empty());
}

TEST_F(LeerlingTest, SearchesGoFromTheLastItemAndSkipMembershipsWithoutPupil) {
    TGroep* groep = AddGroup();
    TLeerling* first = AddPupil(5);
    // Two pupils share LL_ID 5; searching from the last item finds the second one.
    TLeerling* second = AddPupil(5);
    EXPECT_EQ(book->Leerlingen().FindByLL_ID(5), second);
    // 2^32 + 5 has the same low 32 bits as 5. The nullptr result shows the ID is compared in full,
    // not truncated.
    EXPECT_EQ(book->Leerlingen().FindByLL_ID((std::int64_t{1} << 32) + 5), nullptr);

    first->AddToGroep(groep, DateTime());
    // The orphan is appended after first's membership and has no pupil. FindByLL_ID skips it, but
    // FindByGroep, searching from the end, meets it first.
    TLid* orphan = book->Leden().AddNew(false);
    orphan->SetGroep(groep);
    EXPECT_EQ(book->Leden().FindByLL_ID(5), book->Leden().Items(0));
    EXPECT_EQ(book->Leden().FindByGroep(groep), orphan);
    EXPECT_EQ(book->Leden().FindByLeerling(first), book->Leden().Items(0));
    // second has no membership, so FindByLeerling finds nothing for it.
    EXPECT_EQ(book->Leden().FindByLeerling(second), nullptr);
}

TEST_F(LeerlingTest, SharedListOperations) {
    TGlobalLeerlingList& list = book->Leerlingen();
    // AddNew(true) gives the item posCreate, an OID and the book as its owner; AddNew(false) gives
    // none of these.
    TLeerling* fresh = list.AddNew(true);
    EXPECT_EQ(fresh->ObjectState(), opf::posCreate);
    EXPECT_FALSE(fresh->OID().empty());
    EXPECT_EQ(fresh->Owner(), book);
    TLeerling* plain = list.AddNew(false);
    EXPECT_EQ(plain->ObjectState(), opf::posEmpty);
    EXPECT_TRUE(plain->OID().empty());

    // FindOrAddByID writes the ID into the OID as text and adds plainly; a repeat call returns the
    // same object, so the count is 3 (fresh, plain, added).
    TLeerling* added = list.FindOrAddByID(42);
    EXPECT_EQ(added->OID(), "42");
    EXPECT_EQ(added->ObjectState(), opf::posEmpty) << "pupils are added plainly";
    EXPECT_EQ(list.FindOrAddByID(42), added);
    EXPECT_EQ(list.FindByID(42), added);
    EXPECT_EQ(list.Count(), 3);

    auto replacement = std::make_unique<TLeerling>();
    TLeerling* r = replacement.get();
    // SetItems takes the released pointer into slot 0 in place of the old item, and the count
    // stays 3.
    list.SetItems(0, replacement.release());
    EXPECT_EQ(list.GetItems(0), r);
    EXPECT_EQ(list.Count(), 3);

    TPersoonList persons;
    TPersoon* p = persons.AddPersoon();
    EXPECT_EQ(persons.Items(0), p);
    EXPECT_EQ(p->ObjectState(), opf::posEmpty);
}

// SetNaam(""), SetLL_ID(-1) and SetGeslacht(man) leave the pupil clean, so these equal a new
// pupil's values. Only the switch to vrouw is a change.
TEST_F(LeerlingTest, SettersMarkDirtyOnlyOnAChange) {
    TLeerling pupil;
    pupil.SetObjectState(opf::posClean);
    pupil.SetNaam("");
    pupil.SetLL_ID(-1);
    pupil.SetGeslacht(man);
    EXPECT_EQ(pupil.ObjectState(), opf::posClean);
    pupil.SetGeslacht(vrouw);
    EXPECT_EQ(pupil.ObjectState(), opf::posUpdate);

    TLid lid;
    lid.SetObjectState(opf::posClean);
    // In the same way, LB_ID -1 and day 0 are a new membership's values, and a real Tot is the
    // first change.
    lid.SetLB_ID(-1);
    lid.SetVan(DateTime());
    EXPECT_EQ(lid.ObjectState(), opf::posClean);
    lid.SetTot(DateTime(45000.5));
    EXPECT_EQ(lid.ObjectState(), opf::posUpdate);
}

TEST_F(LeerlingTest, EveryEditableFieldIsReachableThroughThePropertyTable) {
    TLeerling source;
    source.SetNaam("Peeters");
    source.SetVoornaam("An");
    source.SetStamboekNummer("123");
    source.SetGeboortedatum(DateTime::EncodeDate(2010, 5, 4));
    source.SetGeslacht(vrouw);
    source.SetLL_ID(99);
    TLeerling copy;
    // AssignProperties copies every editable field listed in the property table, so a field left
    // out of the table would fail one of the checks below.
    copy.AssignProperties(source);
    EXPECT_EQ(copy.Naam(), "Peeters");
    EXPECT_EQ(copy.Voornaam(), "An");
    EXPECT_EQ(copy.StamboekNummer(), "123");
    EXPECT_EQ(copy.Geboortedatum(), source.Geboortedatum());
    EXPECT_EQ(copy.Geslacht(), vrouw);
    EXPECT_EQ(copy.LL_ID(), 99);

    TGroep groep;
    TLid lidSource;
    // SetGroep already adds lidSource to the group's list, which gives the count of 2 after the
    // copy joins.
    lidSource.SetGroep(&groep);
    lidSource.SetInstellingID(3);
    lidSource.SetKlas("3A");
    lidSource.SetKlasNummer(12);
    lidSource.SetKL_ID(4);
    lidSource.SetLB_ID(5);
    lidSource.SetTonen(true);
    lidSource.SetTot(DateTime(45100));
    lidSource.SetVan(DateTime(45000));
    lidSource.SetVerbergen(true);
    TLid lidCopy;
    lidCopy.AssignProperties(lidSource);
    EXPECT_EQ(lidCopy.Groep(), &groep);
    EXPECT_EQ(groep.Leden().Count(), 2) << "the copy joined the group through its setter";
    EXPECT_EQ(lidCopy.Klas(), "3A");
    EXPECT_EQ(lidCopy.KlasNummer(), 12);
    EXPECT_EQ(lidCopy.InstellingID(), 3);
    EXPECT_EQ(lidCopy.KL_ID(), 4);
    EXPECT_EQ(lidCopy.LB_ID(), 5);
    EXPECT_TRUE(lidCopy.Tonen());
    EXPECT_TRUE(lidCopy.Verbergen());
    EXPECT_EQ(lidCopy.Tot(), DateTime(45100));
    EXPECT_EQ(lidCopy.Van(), DateTime(45000));
}

}  // namespace

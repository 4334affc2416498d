/*
 * Tests TUpdateGroepVakken, which plans one subject-creation step for each subject code the
 * administration gives for a group but the group lacks. Also tests ImportGroepVakken, which plans,
 * runs and saves in one call. The fixture makes group 5A in SetUp and sets it on the plan. Admin
 * adds administration records, all with institution ID 4, and Build hands them to the plan before
 * building.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/groep.h"
#include "model/vak.h"
#include "server/synchro/synchrogroepvakken.h"
#include "synchro_fixture.h"

using namespace server;
using namespace synchro_test;

namespace {

class UpdateGroepVakkenTest : public SynchroFixture {
protected:
    void SetUp() override {
        SynchroFixture::SetUp();
        groep = AddGroep("5A");
        // Must be set before Build; a plan without a group plans nothing, as
        // NothingWithoutSourcesOrGroup shows.
        plan.SetGroep(groep);
    }
    void Admin(std::int32_t id, const std::string& code, const std::string& omschrijving) {
        TGroepVak* vak = admin.AddNew();
        vak->SetID(id);
        vak->SetCode(code);
        vak->SetOmschrijving(omschrijving);
        vak->SetInstellingID(4);
    }
    model::TVak* AddVak(const std::string& code) {
        // Gives the group a subject with only a code, so tests can control which codes count as
        // present.
        model::TVak* vak = groep->Vakken().AddNew(false);
        vak->SetCode(code);
        return vak;
    }
    TAddVakAction* Step(int index) const {
        return dynamic_cast<TAddVakAction*>(plan.Actions().Items(index));
    }
    void Build() {
        plan.AddGroepVakken(admin);
        plan.Build();
    }

    model::TGroep* groep = nullptr;
    TGroepVakList admin;
    TUpdateGroepVakken plan;
};

// Local "ned" covers "NED", so codes are compared without regard to case. VakSourceCount counts
// all four records, but the WIS step keeps only records 1 and 3, dropping the repeated record 1.
// The subject takes its name from the first source, IV_ID -1 and creation state. Each kept record
// becomes a TBron of type btLesverdeling and subtype bstIngerichtVak, carrying the record's
// description and institution ID.
TEST_F(UpdateGroepVakkenTest, OneStepPerMissingCodeWithItsDistinctSources) {
    AddVak("ned");
    Admin(1, "WIS", "Wiskunde");
    Admin(2, "NED", "Nederlands");
    Admin(3, "WIS", "Wiskunde B");
    Admin(1, "WIS", "Wiskunde");
    Build();
    EXPECT_EQ(plan.VakSourceCount(), 4);
    ASSERT_EQ(plan.Actions().Count(), 1);
    ASSERT_EQ(Step(0)->Sources().size(), 2u);
    EXPECT_EQ(Step(0)->Sources()[1]->ID, 3);

    EXPECT_EQ(plan.Execute(), 1);
    ASSERT_EQ(groep->Vakken().Count(), 2);
    model::TVak* vak = groep->Vakken().Items(1);
    EXPECT_EQ(Step(0)->Vak(), vak);
    EXPECT_EQ(vak->Code(), "WIS");
    EXPECT_EQ(vak->Naam(), "Wiskunde");
    EXPECT_EQ(vak->IV_ID(), -1);
    EXPECT_EQ(vak->Groep(), groep);
    EXPECT_EQ(vak->ObjectState(), opf::posCreate);
    ASSERT_EQ(vak->Bronnen().Count(), 2);
    const model::TBron* bron = vak->Bronnen().Items(1);
    EXPECT_EQ(bron->BronID(), 3);
    EXPECT_EQ(bron->Omschrijving(), "Wiskunde B");
    EXPECT_EQ(bron->InstellingID(), 4);
    EXPECT_EQ(bron->BronType(), model::btLesverdeling);
    EXPECT_EQ(bron->BronSubType(), model::bstIngerichtVak);

    // A new plan over the same records now finds WIS present and plans nothing.
    TUpdateGroepVakken again;
    again.SetGroep(groep);
    again.AddGroepVakken(admin);
    again.Build();
    EXPECT_EQ(again.Actions().Count(), 0);
}

// Steps are sorted by name. Equal names get their code appended in brackets and are ordered by
// code, so WIS2, though given first, comes after WIS1. "wiskunde" differs in case, keeps its bare
// name and sorts last. The name is read from the first source's Omschrijving, which the plan
// rewrites.
TEST_F(UpdateGroepVakkenTest, EqualNamesGetTheirCodes) {
    Admin(1, "WIS2", "Wiskunde");
    Admin(2, "WIS1", "Wiskunde");
    Admin(3, "FRA", "Frans");
    Admin(4, "WIS3", "Wiskunde");
    Admin(5, "wis", "wiskunde");
    Build();
    std::vector<std::string> names;
    for (int i = 0; i < plan.Actions().Count(); ++i)
        names.push_back(Step(i)->Sources().front()->Omschrijving);
    EXPECT_EQ(names, (std::vector<std::string>{"Frans", "Wiskunde (WIS1)", "Wiskunde (WIS2)",
                                               "Wiskunde (WIS3)", "wiskunde"}));
}

// No records plans nothing, and records without a group plan nothing either.
TEST_F(UpdateGroepVakkenTest, NothingWithoutSourcesOrGroup) {
    Build();
    EXPECT_EQ(plan.Actions().Count(), 0);
    Admin(1, "WIS", "Wiskunde");
    TUpdateGroepVakken noGroup;
    noGroup.AddGroepVakken(admin);
    noGroup.Build();
    EXPECT_EQ(noGroup.Actions().Count(), 0);

    // A bare step with no sources fails quietly: it returns false, with no error text and no
    // description.
    TAddVakAction empty(groep);
    EXPECT_FALSE(empty.Execute());
    EXPECT_EQ(empty.ExecuteError(), "");
    EXPECT_EQ(empty.Description(), "");
}

TEST_F(UpdateGroepVakkenTest, ImportCreatesTheMissingSubjectsAndSaves) {
    AddVak("NED");
    // Even with nothing to import, the subject and source lists are each saved once.
    EXPECT_EQ(ImportGroepVakken(*groep, admin).ServerVakken, 0);
    EXPECT_EQ(groups.Count("TVakListSave"), 1);
    EXPECT_EQ(groups.Count("TBronListSave"), 1);

    Admin(1, "WIS", "Wiskunde");
    Admin(2, "NED", "Nederlands");
    Admin(3, "FRA", "Frans");
    // Three server subjects with NED already present give two new ones and a second save.
    TVakImport result = ImportGroepVakken(*groep, admin);
    EXPECT_EQ(result.ServerVakken, 3);
    EXPECT_EQ(result.NieuweVakken, 2);
    EXPECT_EQ(groep->Vakken().Count(), 3);
    EXPECT_EQ(groups.Count("TVakListSave"), 2);
    // Each new subject's sources are in the grade book's own source list at once.
    int bronnen = 0;
    for (const model::TVak* vak : groep->Vakken()) {
        for (const model::TBron* bron : vak->Bronnen()) {
            EXPECT_TRUE(book->Bronnen().Contains(bron)) << vak->Code();
            ++bronnen;
        }
    }
    EXPECT_EQ(bronnen, 2);

    // Repeating the import adds nothing.
    result = ImportGroepVakken(*groep, admin);
    EXPECT_EQ(result.NieuweVakken, 0);
    EXPECT_EQ(groep->Vakken().Count(), 3);
}

}  // namespace

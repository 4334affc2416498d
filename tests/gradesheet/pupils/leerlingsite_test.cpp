// The groups and pupils window on the fake school website: a group made by
// hand, a pupil typed into it through the card, the pupil taken out again
// and the group deleted, each reaching the website in the right order and
// with the right references.

#include <algorithm>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/pupils/editleerlingpresenter.h"
#include "gradesheet/pupils/leerlingpresenter.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/util/statusstack.h"
#include "model/vak.h"
#include "support/rest_fixture.h"

namespace pupilstest {
namespace {

using gradesheet::LeerlingAction;
using server::Json;

class LeerlingSiteTest : public testsupport::RESTTest {
protected:
    void SetUp() override {
        RESTTest::SetUp();
        StartUpRESTRoad();
        model::InitStatusStack();
        dialogs.editLeerling = [this](model::TLid& lid) {
            gradesheet::EditLeerlingPresenter kaart;
            kaart.SetLid(&lid);
            lid.Leerling()->SetNaam("Janssens");
            lid.Leerling()->SetVoornaam("Eva");
            lid.SetKlasNummer(4);
            return kaart.Accept(prompts);
        };
        dialogs.leerlingUitGroep = [](model::TLeerling&, model::TGroep&) {
            return std::optional<gradesheet::UitGroepKeuze>(gradesheet::UitGroepKeuze{});
        };
        // A teacher without a stored website login adds groups and pupils by hand.
        presenter = std::make_unique<gradesheet::LeerlingPresenter>(handmatig, prompts, dialogs);
        presenter->FormShow();
    }

    void TearDown() override {
        presenter.reset();
        RESTTest::TearDown();
    }

    model::TEnvironment handmatig;
    gradesheet::ScriptedPrompts prompts;
    gradesheet::LeerlingDialogs dialogs;
    std::unique_ptr<gradesheet::LeerlingPresenter> presenter;
};

TEST_F(LeerlingSiteTest, APupilTypedInIsSentBeforeItsMembershipWhichCarriesItsID) {
    prompts.AnswerInput("Bijles wiskunde");
    presenter->Execute(LeerlingAction::GRInsert);
    model::TGroep* groep = presenter->Groep();
    ASSERT_NE(groep, nullptr);
    ASSERT_GT(groep->GetID(), 0);
    ASSERT_TRUE(site->FindRecord("scorelongroep", groep->GetID()));

    site->ClearRequests();
    presenter->Execute(LeerlingAction::LLInsert);
    ASSERT_TRUE(prompts.Messages().empty()) << prompts.Messages()[0];
    const std::vector<std::string> calls = RESTCalls();
    const auto persoon = std::find(calls.begin(), calls.end(), "POST scorelonpersoon");
    const auto lid = std::find(calls.begin(), calls.end(), "POST ScorelonLid");
    ASSERT_NE(persoon, calls.end());
    ASSERT_NE(lid, calls.end());
    EXPECT_LT(persoon, lid);

    ASSERT_EQ(presenter->Rows().Count(), 1);
    model::TLid* member = presenter->Rows().Items(0)->Lid();
    const std::int64_t pupilId = member->Leerling()->GetID();
    ASSERT_GT(pupilId, 0);
    const auto stored = site->FindRecord("ScorelonLid", member->GetID());
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["PersoonID"], pupilId);
    EXPECT_EQ((*stored)["GroepID"], groep->GetID());
    EXPECT_EQ((*stored)["KlasNummer"], 4);
    const auto pupil = site->FindRecord("scorelonpersoon", pupilId);
    ASSERT_TRUE(pupil);
    EXPECT_EQ((*pupil)["Naam"], "Janssens");

    // Out of the group again, and then the group itself.
    const std::int64_t lidId = member->GetID();
    presenter->SelectRow(presenter->Rows().Items(0));
    EXPECT_TRUE(presenter->RemoveFromGroep());
    EXPECT_FALSE(site->FindRecord("ScorelonLid", lidId));
    ASSERT_TRUE(presenter->Enabled(LeerlingAction::GRDelete));
    const std::int64_t groepId = groep->GetID();
    presenter->Execute(LeerlingAction::GRDelete);
    EXPECT_FALSE(site->FindRecord("scorelongroep", groepId));
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_EQ(presenter->Groep(), nullptr);
}

TEST_F(LeerlingSiteTest, AGroupWithSubjectsOnTheWebsiteIsNeverDeleted) {
    const auto addGroep = [&](const char* naam) {
        return site->AddRecord("scorelongroep",
                               Json{{"ScorelonID", scorelonId}, {"Omschrijving", naam}});
    };
    const auto addVak = [&](std::int64_t groepId, const char* code) {
        return site->AddRecord("scorelonvak",
                               Json{{"GroepID", groepId}, {"Naam", code}, {"Code", code}});
    };
    const std::int64_t gelezen = addGroep("5A Wiskunde");
    const std::int64_t ongelezen = addGroep("5B Frans");
    const std::int64_t leeg = addGroep("6C Leeg");
    const std::int64_t wis = addVak(gelezen, "WIS");
    const std::int64_t fr = addVak(ongelezen, "FR");
    // As opening the grade book does: groups without their subjects.
    Scorelon().Groepen().Read();
    const auto groepMet = [&](std::int64_t id) { return Scorelon().Groepen().FindByID(id); };
    ASSERT_NE(groepMet(ongelezen), nullptr);
    // One group's subjects were read by the grade sheet, the others not.
    groepMet(gelezen)->Vakken().Read();
    ASSERT_EQ(groepMet(gelezen)->Vakken().Count(), 1);
    presenter = std::make_unique<gradesheet::LeerlingPresenter>(handmatig, prompts, dialogs);
    presenter->FormShow();

    for (const std::int64_t id : {gelezen, ongelezen}) {
        SCOPED_TRACE(groepMet(id)->Omschrijving());
        presenter->SelectGroep(groepMet(id));
        ASSERT_EQ(presenter->Groep(), groepMet(id));
        EXPECT_EQ(presenter->Groep()->Vakken().Count(), 1) << "the subjects are known when shown";
        EXPECT_FALSE(presenter->Enabled(LeerlingAction::GRDelete));
        presenter->Execute(LeerlingAction::GRDelete);
        EXPECT_TRUE(site->FindRecord("scorelongroep", id));
    }
    EXPECT_TRUE(site->FindRecord("scorelonvak", wis));
    EXPECT_TRUE(site->FindRecord("scorelonvak", fr));

    // Subjects that cannot be read: the group is not shown, nothing is offered.
    model::TGroep* empty = groepMet(leeg);
    fakesite::Failure broken;
    broken.method = "GET";
    broken.pathContains = "/REST/scorelonvak";
    site->Inject(broken);
    EXPECT_THROW(presenter->SelectGroep(empty), std::exception);
    EXPECT_EQ(presenter->Groep(), nullptr);
    EXPECT_FALSE(presenter->Enabled(LeerlingAction::GRDelete));

    // A group the website holds no subject of is offered and deleted.
    presenter->SelectGroep(empty);
    ASSERT_EQ(presenter->Groep(), empty);
    ASSERT_TRUE(presenter->Enabled(LeerlingAction::GRDelete));
    presenter->Execute(LeerlingAction::GRDelete);
    EXPECT_FALSE(site->FindRecord("scorelongroep", leeg));
    EXPECT_TRUE(site->FindRecord("scorelongroep", gelezen));
    EXPECT_TRUE(site->FindRecord("scorelongroep", ongelezen));
    EXPECT_TRUE(prompts.Messages().empty());
}

}  // namespace
}  // namespace pupilstest

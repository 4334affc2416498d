// The groups and pupils window on the fake school website: a group made by
// hand, a pupil typed into it through the card, the pupil taken out again
// and the group deleted, each reaching the website in the right order and
// with the right references.

#include <algorithm>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/pupils/editleerlingform.h"
#include "gradesheet/pupils/leerlingform.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/util/statusstack.h"
#include "support/rest_fixture.h"

namespace pupilstest {
namespace {

using gradesheet::LeerlingAction;

class LeerlingSiteTest : public testsupport::RESTTest {
protected:
    void SetUp() override {
        RESTTest::SetUp();
        StartUpRESTRoad();
        model::InitStatusStack();
        dialogs.editLeerling = [this](model::TLid& lid) {
            gradesheet::EditLeerlingForm kaart;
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
        form = std::make_unique<gradesheet::LeerlingForm>(handmatig, prompts, dialogs);
        form->FormShow();
    }

    void TearDown() override {
        form.reset();
        RESTTest::TearDown();
    }

    model::TEnvironment handmatig;
    gradesheet::ScriptedPrompts prompts;
    gradesheet::LeerlingDialogs dialogs;
    std::unique_ptr<gradesheet::LeerlingForm> form;
};

TEST_F(LeerlingSiteTest, APupilTypedInIsSentBeforeItsMembershipWhichCarriesItsID) {
    prompts.AnswerInput("Bijles wiskunde");
    form->Execute(LeerlingAction::GRInsert);
    model::TGroep* groep = form->Groep();
    ASSERT_NE(groep, nullptr);
    ASSERT_GT(groep->GetID(), 0);
    ASSERT_TRUE(site->FindRecord("scorelongroep", groep->GetID()));

    site->ClearRequests();
    form->Execute(LeerlingAction::LLInsert);
    ASSERT_TRUE(prompts.Messages().empty()) << prompts.Messages()[0];
    const std::vector<std::string> calls = RESTCalls();
    const auto persoon = std::find(calls.begin(), calls.end(), "POST scorelonpersoon");
    const auto lid = std::find(calls.begin(), calls.end(), "POST ScorelonLid");
    ASSERT_NE(persoon, calls.end());
    ASSERT_NE(lid, calls.end());
    EXPECT_LT(persoon, lid);

    ASSERT_EQ(form->Rows().Count(), 1);
    model::TLid* member = form->Rows().Items(0)->Lid();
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
    form->SelectRow(form->Rows().Items(0));
    EXPECT_TRUE(form->RemoveFromGroep());
    EXPECT_FALSE(site->FindRecord("ScorelonLid", lidId));
    ASSERT_TRUE(form->Enabled(LeerlingAction::GRDelete));
    const std::int64_t groepId = groep->GetID();
    form->Execute(LeerlingAction::GRDelete);
    EXPECT_FALSE(site->FindRecord("scorelongroep", groepId));
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_EQ(form->Groep(), nullptr);
}

}  // namespace
}  // namespace pupilstest

// The synchronisation presenter while the other computer makes the group
// the plan here makes (its name and its sources). A group made here takes
// the other computer's record and the teacher is told so, also beside a
// failure of the same run; a group whose save failed is saved before the
// book is read again, so the pupils' plan lists each group once.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fakesite/failure.h"
#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/synchro/synchronizepresenter.h"
#include "model/groep.h"
#include "model/scorelon.h"
#include "server/synchro/synchrobrontypes.h"
#include "server/synchro/synchrogroepen.h"
#include "synchrowindow_fixture.h"

namespace {

using server::Json;

class OtherComputerGroep : public synchrotest::SynchroWindowEndToEnd {
protected:
    /// The other computer makes the group the plan's group step makes: its
    /// name and its sources. Answers the group's ID.
    std::int64_t OtherComputerMakes(const server::TAddGroepAction& step) {
        const std::int64_t groep = site->AddRecord(
            "scorelongroep", Json{{"Omschrijving", step.GroepNaam()}, {"ScorelonID", scorelonId}});
        const std::vector<const char*> subTypes = {"bstOnbekend", "bstKlas", "bstKlasgroep",
                                                   "bstLesEenheid"};
        for (server::TBronAction* bronStep : step.Bronnen()) {
            const server::TBronData& bron =
                *static_cast<server::TAddBronAction*>(bronStep)->BronData();
            const auto subType =
                static_cast<std::size_t>(server::BronDataTypeToBronSubType(bron.BronDataType()));
            EXPECT_LT(subType, subTypes.size());
            site->AddRecord("scorelonbron", Json{{"ScorelonID", scorelonId},
                                                 {"BronType", "btLesverdeling"},
                                                 {"SubType", subTypes.at(subType)},
                                                 {"ExterneID", bron.ID()},
                                                 {"Code", bron.Code()},
                                                 {"Omschrijving", bron.Omschrijving()},
                                                 {"Source", std::to_string(groep)}});
        }
        return groep;
    }

    /// How many groups of the book carry the name; `id` gets the last one's ID.
    int Named(const std::string& naam, std::int64_t& id) {
        int count = 0;
        for (model::TGroep* groep : Scorelon().Groepen()) {
            if (groep->Omschrijving() != naam) continue;
            ++count;
            id = groep->OIDAsInt64();
        }
        return count;
    }

    static std::string MadeElsewhere(const std::string& naam) {
        return "De groep \"" + naam +
               "\" werd intussen op een andere computer gemaakt en wordt niet een tweede keer "
               "gemaakt.";
    }
};

/// A group step that always fails, to see how a failed group run is told.
class FailingGroepStep : public server::TSynchronizeAction {
public:
    std::string GetDescription() const override { return "Groep toevoegen: Kapot"; }
    bool Execute() override {
        SetExecuteError("Exception Geen groep");
        return false;
    }
};

/// With a group step that fails (true) or a save refused after the group
/// was taken (false).
class TakenBesideAFailure : public OtherComputerGroep,
                            public ::testing::WithParamInterface<bool> {};

// The other computer makes the first proposed group (its name and sources)
// while the plan is shown. The run here takes that record; another group
// step fails, or the save of another group is refused. The teacher reads
// the failure and that the group is the other computer's.
TEST_P(TakenBesideAFailure, BothAreTold) {
    const bool failingStep = GetParam();
    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->PrepareGroepen());
    auto* first = dynamic_cast<server::TAddGroepAction*>(presenter->GroepPlan().Actions().Items(0));
    ASSERT_NE(first, nullptr);
    const std::string naam = first->GroepNaam();
    const std::int64_t elders = OtherComputerMakes(*first);
    std::string failure = "Er traden 1 fouten op bij het aanmaken van de groepen.\n";
    if (failingStep) {
        presenter->GroepPlan().Actions().Add(new FailingGroepStep());
        presenter->GroepTree().Rebuild();
    } else {
        fakesite::Failure refused;
        refused.method = "POST";
        refused.pathContains = "/REST/scorelongroep";
        site->Inject(refused);
        failure.clear();
    }
    prompts.AnswerAsk(gradesheet::Button::No);

    EXPECT_FALSE(presenter->Synchronize());

    EXPECT_EQ(prompts.History().back().text,
              MadeElsewhere(naam) + "\n" + failure + "Wenst u toch leerlingen te synchroniseren ?");
    if (!failingStep) {
        ASSERT_EQ(prompts.Messages().size(), 1u);
        EXPECT_TRUE(
            prompts.Messages()[0].starts_with("Kan de wijzigingen niet bewaren op de website."))
            << prompts.Messages()[0];
    }
    std::int64_t held = 0;
    EXPECT_EQ(Named(naam, held), 1);
    EXPECT_EQ(held, elders) << "the other computer's record";
}

INSTANTIATE_TEST_SUITE_P(Failures, TakenBesideAFailure, ::testing::Bool());

/// With the save of another group refused at the pupils (true) or not (false).
class GroepWaits : public OtherComputerGroep, public ::testing::WithParamInterface<bool> {};

// The groups' save fails (the website cut off) while the other computer
// makes the first group. "Naar leerlingen" saves the groups first: the one
// made here takes the other computer's record (told), and the pupils are
// planned with each group once. When that save fails too, both are told and
// nothing is planned.
TEST_P(GroepWaits, ItIsSavedBeforeThePupilsArePlanned) {
    const bool refused = GetParam();
    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->PrepareGroepen());
    auto* first = dynamic_cast<server::TAddGroepAction*>(presenter->GroepPlan().Actions().Items(0));
    ASSERT_NE(first, nullptr);
    const std::string naam = first->GroepNaam();
    const int groepen = presenter->GroepPlan().Actions().Count();
    site->Stop();
    prompts.AnswerAsk(gradesheet::Button::No);
    ASSERT_FALSE(presenter->Synchronize());
    ASSERT_EQ(prompts.History().back().text, "Wenst u toch leerlingen te synchroniseren ?");
    site->Start();
    const std::int64_t elders = OtherComputerMakes(*first);
    if (refused) {
        fakesite::Failure failure;
        failure.method = "POST";
        failure.pathContains = "/REST/scorelongroep";
        site->Inject(failure);
    }
    const std::size_t shown = prompts.History().size();

    EXPECT_FALSE(presenter->Synchronize());

    std::vector<std::string> texts = prompts.Texts();
    texts.erase(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(shown));
    std::int64_t held = 0;
    EXPECT_EQ(Named(naam, held), 1) << "one object for the record";
    EXPECT_EQ(held, elders);
    if (refused) {
        EXPECT_EQ(texts, (std::vector<std::string>{
                             "Kan de nieuwe groepen van het scorelonje niet op de website "
                             "bewaren: er wordt niets aangepast.\nInternal error",
                             MadeElsewhere(naam)}));
        EXPECT_EQ(presenter->LeerlingPlan(), nullptr) << "nothing planned";
        EXPECT_FALSE(presenter->ButtonEnabled());
        return;
    }
    EXPECT_EQ(texts, std::vector<std::string>{MadeElsewhere(naam)});
    ASSERT_NE(presenter->LeerlingPlan(), nullptr);
    EXPECT_EQ(presenter->LeerlingTree().rowCount(), groepen) << "each group once";
    EXPECT_EQ(StoredFor("scorelongroep"), static_cast<std::size_t>(groepen));
    ASSERT_TRUE(presenter->Synchronize());
    EXPECT_EQ(prompts.Messages().back(),
              "De leerlingen werden met succes in de groepen geplaatst.");
    EXPECT_EQ(StoredFor("ScorelonLid"), static_cast<std::size_t>(kMemberships));
}

INSTANTIATE_TEST_SUITE_P(Saves, GroepWaits, ::testing::Bool());

}  // namespace

// The synchronisation presenter against the fake website with the sample
// school: an empty grade book gets its groups, sources, pupils and
// memberships; a second run proposes nothing; failures part-way are told
// and lose nothing; the runs and saves write under the busy window.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/synchro/synchronizepresenter.h"
#include "model/bron.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/scorelon.h"
#include "model/util/statusstack.h"
#include "server/synchro/synchroleerlingacties.h"
#include "support/busyrecorder.h"
#include "support/rest_fixture.h"
#include "synchrowindow_fixture.h"

namespace {

using gradesheet::SynchronizePresenter;
using server::Json;
using synchrotest::SynchroWindowEndToEnd;

/// A pupil step that always fails, to see how a failed run is told.
class FailingStep : public server::TLeerlingAction {
public:
    // This text is what the pupil tree shows for the step.
    std::string GetDescription() const override { return "Leerling toevoegen"; }
    // Sets an error text and returns false, so the run counts one failure and the tree shows the
    // description followed by " Fout : " and this text.
    bool Execute() override {
        SetExecuteError("Exception Geen leerling");
        return false;
    }
};

// Starting from an empty grade book, the first stage makes the groups and their sources and saves
// them. The second places every pupil in the groups and saves each membership clean.
TEST_F(SynchroWindowEndToEnd, AnEmptyGradeBookGetsGroupsSourcesPupilsAndMemberships) {
    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->PrepareGroepen());
    // Five groups proposed from the sample school.
    EXPECT_EQ(presenter->GroepTree().rowCount(), 5);
    EXPECT_GT(presenter->BronList().rowCount(), 0);
    EXPECT_EQ(presenter->ButtonCaption(), "Synchroniseren");

    // Queued for the question asked after the group run.
    prompts.AnswerAsk(gradesheet::Button::Yes);
    EXPECT_FALSE(presenter->Synchronize()) << "the window stays for the pupils";
    EXPECT_EQ(prompts.History().back().text,
              "De groepen werden met succes aangemaakt.\nWenst u de leerlingen te "
              "synchroniseren ?");
    // Counted in the store, so this shows that the save happened before the window moved on.
    EXPECT_EQ(StoredFor("scorelongroep"), 5u) << "the groups are saved after their run";
    // Six sources for five groups, since group 5B/5A has two classes, as the removal test below
    // shows.
    EXPECT_EQ(StoredFor("scorelonbron"), 6u);
    ASSERT_EQ(presenter->CurrentPage(), SynchronizePresenter::Page::Leerlingen);
    ASSERT_NE(presenter->LeerlingPlan(), nullptr);
    EXPECT_EQ(presenter->LeerlingTree().rowCount(), 5);
    // The source tree of the pupil page has as many rows as the source list of the group page.
    EXPECT_EQ(presenter->BronTree().rowCount(), presenter->BronList().rowCount())
        << "the pupil page reuses the sources of the group page";
    EXPECT_TRUE(presenter->ButtonEnabled());

    EXPECT_TRUE(presenter->Synchronize()) << "a run without failures closes the window";
    EXPECT_EQ(prompts.Messages().back(),
              "De leerlingen werden met succes in de groepen geplaatst.");
    EXPECT_EQ(Scorelon().Groepen().Count(), 5);
    EXPECT_EQ(Scorelon().Leerlingen().Count(), 39);
    EXPECT_EQ(Scorelon().Leden().Count(), kMemberships);
    EXPECT_EQ(StoredFor("ScorelonLid"), static_cast<std::size_t>(kMemberships));
    for (model::TLid* lid : Scorelon().Leden()) EXPECT_EQ(lid->ObjectState(), opf::posClean);
    // Every queued answer was used.
    EXPECT_EQ(prompts.Pending(), 0u);
}

TEST_F(SynchroWindowEndToEnd, ASecondRunProposesNothing) {
    RunBothStages();
    // A fatal failure inside RunBothStages only leaves the helper, so the test stops here
    // explicitly.
    ASSERT_FALSE(HasFatalFailure());
    site->ClearRequests();
    const std::size_t shown = prompts.History().size();

    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->PrepareGroepen());
    EXPECT_EQ(presenter->GroepTree().rowCount(), 0);
    EXPECT_EQ(presenter->ButtonCaption(), "Naar leerlingen");
    EXPECT_FALSE(presenter->Synchronize());
    EXPECT_EQ(presenter->CurrentPage(), SynchronizePresenter::Page::Leerlingen);
    // Exactly one message: the book is in line, and no question is asked.
    ASSERT_EQ(prompts.History().size(), shown + 1);
    EXPECT_EQ(prompts.History().back().text,
              "De leerlinggegevens in het scorelonje zijn correct,\ner is geen bijkomende "
              "synchronizatie nodig.");
    EXPECT_FALSE(presenter->ButtonEnabled()) << "nothing to run";
    // Every call is a GET, so the second run wrote nothing.
    for (const std::string& call : RESTCalls())
        EXPECT_TRUE(call.starts_with("GET ")) << call << ": the second run changes nothing";
    EXPECT_EQ(Scorelon().Leden().Count(), kMemberships);
}

/// The administration knows no school of the user.
void NoSchoolRecord(fakesite::FakeSite& site) { site.SetRecords("SchoolData", {}); }

/// The administration lists the user's sources for another school year only.
void NoSourceThisYear(fakesite::FakeSite& site) {
    // Every candidate part is moved to a school year other than the one the window asks for, so
    // the window sees no source for its year.
    std::vector<Json> kandidaten = site.Records("LesGroepKandidaatDeel");
    for (Json& k : kandidaten) k["Schooljaar"] = 2023;
    site.SetRecords("LesGroepKandidaatDeel", kandidaten);
}

/// The administration no longer lists class 5B, the second source of group 5B/5A, nor
/// proposes it.
void Without5B(fakesite::FakeSite& site) {
    // The class is removed from both the candidate parts and the proposals, so the administration
    // neither lists nor proposes it.
    std::vector<Json> kandidaten = site.Records("LesGroepKandidaatDeel");
    std::erase_if(kandidaten, [](const Json& k) { return k["THEID"] == 12; });
    site.SetRecords("LesGroepKandidaatDeel", kandidaten);
    std::vector<Json> voorstellen = site.Records("LesGroepKandidaat");
    std::erase_if(voorstellen, [](const Json& v) { return v["LVG_KLAS_FK"] == 12; });
    site.SetRecords("LesGroepKandidaat", voorstellen);
}

// Expected on both pages when the administration offers nothing, in place of the in-line message.
const char* const kNothingOffered =
    "De administratie biedt geen groepen aan voor gebruiker \"docent\" in schooljaar 2024: de "
    "groepen van het scorelonje blijven zoals ze zijn.";
const char* const kInLine =
    "De leerlinggegevens in het scorelonje zijn correct,\ner is geen bijkomende synchronizatie "
    "nodig.";

// Parameterised by a function that changes the fake site's administration data after both stages
// have run.
class OfferingNothing : public SynchroWindowEndToEnd,
                        public ::testing::WithParamInterface<void (*)(fakesite::FakeSite&)> {};

TEST_P(OfferingNothing, IsToldOnBothPagesAndRemovesNoSource) {
    RunBothStages();
    ASSERT_FALSE(HasFatalFailure());
    // The administration is changed only after the book has been synchronised, so the book's
    // groups and sources already exist.
    GetParam()(*site);
    site->ClearRequests();
    const std::size_t shown = prompts.History().size();

    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->PrepareGroepen());
    EXPECT_EQ(presenter->GroepTree().rowCount(), 0);
    ASSERT_EQ(prompts.History().size(), shown + 1) << "the empty groups page says why";
    EXPECT_EQ(prompts.History().back().text, kNothingOffered);
    EXPECT_EQ(presenter->ButtonCaption(), "Naar leerlingen");

    EXPECT_FALSE(presenter->Synchronize());
    ASSERT_EQ(presenter->CurrentPage(), SynchronizePresenter::Page::Leerlingen);
    ASSERT_EQ(prompts.History().size(), shown + 2);
    // On the pupil page the same notice appears again. With nothing offered, the page does not
    // claim that the book is in line.
    EXPECT_EQ(prompts.History().back().text, kNothingOffered) << "not that the book is in line";
    // An empty pupil tree means that no source was planned for removal even though nothing is
    // offered.
    EXPECT_EQ(presenter->LeerlingTree().rowCount(), 0) << "no source removed";
    EXPECT_FALSE(presenter->ButtonEnabled());

    // Opened on the pupil page, the same.
    auto leerlingen = NewPresenter();
    ASSERT_TRUE(leerlingen->PrepareLeerlingen());
    EXPECT_EQ(leerlingen->LeerlingTree().rowCount(), 0);
    EXPECT_EQ(prompts.History().back().text, kNothingOffered);
    EXPECT_EQ(prompts.History().size(), shown + 3);

    for (const std::string& call : RESTCalls())
        EXPECT_TRUE(call.starts_with("GET ")) << call << ": nothing changes";
    // All six sources stay, and every group keeps at least one.
    EXPECT_EQ(StoredFor("scorelonbron"), 6u);
    for (model::TGroep* groep : Scorelon().Groepen())
        EXPECT_FALSE(groep->Bronnen().Empty()) << groep->Omschrijving();
}

INSTANTIATE_TEST_SUITE_P(Administrations, OfferingNothing,
                         ::testing::Values(NoSchoolRecord, NoSourceThisYear));

TEST_F(SynchroWindowEndToEnd, ARemovalDoneIsNotOfferedAgain) {
    RunBothStages();
    ASSERT_FALSE(HasFatalFailure());
    Without5B(*site);

    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->PrepareLeerlingen());
    ASSERT_TRUE(presenter->ButtonEnabled());
    // The first row is the update of the group, and its first child is the removal of the source
    // that is no longer listed.
    const QModelIndex groep = presenter->LeerlingTree().index(0, 0);
    EXPECT_EQ(presenter->LeerlingTree().data(groep, Qt::DisplayRole).toString(),
              "Groep 5B/5A aanpassen");
    const QModelIndex removal = presenter->LeerlingTree().index(0, 0, groep);
    EXPECT_EQ(presenter->LeerlingTree().data(removal, Qt::DisplayRole).toString(),
              "Bron \"5 Economie-Moderne talen B\" (5B) verwijderen");
    EXPECT_TRUE(presenter->Synchronize());
    EXPECT_EQ(prompts.Messages().back(),
              "De leerlingen werden met succes in de groepen geplaatst.");
    // Six sources become five after the removal.
    EXPECT_EQ(StoredFor("scorelonbron"), 5u);
    // The tree keeps the step after the run, since it is not rebuilt.
    EXPECT_EQ(presenter->LeerlingTree().data(removal, Qt::DisplayRole).toString(),
              "Bron \"5 Economie-Moderne talen B\" (5B) verwijderen")
        << "the tree still shows the step done";

    site->ClearRequests();
    const std::size_t shown = prompts.History().size();
    auto next = NewPresenter();
    ASSERT_TRUE(next->PrepareLeerlingen());
    // The next window plans no removal again, and neither page proposes anything.
    EXPECT_EQ(next->LeerlingTree().rowCount(), 0);
    ASSERT_EQ(prompts.History().size(), shown + 1);
    EXPECT_EQ(prompts.History().back().text, kInLine);
    ASSERT_TRUE(next->PrepareGroepen());
    // With its second source gone, the group matches what the administration now offers, so no
    // group step is proposed.
    EXPECT_EQ(next->GroepTree().rowCount(), 0) << "group 5B/5A holds 5A alone now";
    for (const std::string& call : RESTCalls())
        EXPECT_TRUE(call.starts_with("GET ")) << call << ": nothing is done twice";
}

TEST_F(SynchroWindowEndToEnd, AFailingAdministrationIsToldAndTheGroupsStay) {
    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->PrepareGroepen());
    fakesite::Failure failure;
    // No method is set, so requests of any method whose path contains "/REST/Leerling" fail.
    failure.pathContains = "/REST/Leerling";
    site->Inject(failure, 1);
    prompts.AnswerAsk(gradesheet::Button::Yes);
    // The group run and its save succeed; then the pupil fetch fails and the window stays open.
    EXPECT_FALSE(presenter->Synchronize());
    EXPECT_EQ(prompts.Messages().back(),
              "Kan de leerlingen van de administratie niet ophalen.\nInternal error")
        << "the website's own words";
    EXPECT_FALSE(presenter->ButtonEnabled()) << "no half-fetched pupil plan can be run";
    // The groups were saved before the failure, so they stay on the website.
    EXPECT_EQ(StoredFor("scorelongroep"), 5u);

    // The next opening of the window does not make the groups again.
    site->ClearFailures();
    auto next = NewPresenter();
    ASSERT_TRUE(next->PrepareGroepen());
    EXPECT_EQ(next->GroepTree().rowCount(), 0);
    EXPECT_EQ(StoredFor("scorelongroep"), 5u);
}

TEST_F(SynchroWindowEndToEnd, FailedPupilStepsAreToldAndTheWindowStays) {
    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->PrepareGroepen());
    prompts.AnswerAsk(gradesheet::Button::Yes);
    ASSERT_FALSE(presenter->Synchronize());
    ASSERT_NE(presenter->LeerlingPlan(), nullptr);
    auto* groep =
        dynamic_cast<server::TUpdateGroepAction*>(presenter->LeerlingPlan()->Actions().Items(0));
    ASSERT_NE(groep, nullptr);
    auto* failing = new FailingStep();
    groep->LeerlingActies().Add(failing);
    // The tree is rebuilt so that it shows the added step and IndexOf can find it.
    presenter->LeerlingTree().Rebuild();

    EXPECT_FALSE(presenter->Synchronize()) << "never a silent close after failures";
    // One failing step gives a count of 1.
    EXPECT_EQ(prompts.Messages().back(),
              "Er traden 1 fouten op bij het aanpassen van de leerlinggroepen.");
    EXPECT_FALSE(presenter->ButtonEnabled()) << "the plan does not run twice";
    const QModelIndex node = presenter->LeerlingTree().IndexOf(failing);
    EXPECT_EQ(presenter->LeerlingTree().data(node, Qt::DisplayRole).toString(),
              "Leerling toevoegen Fout : Exception Geen leerling");
    // The failure of the added step did not stop the other steps from being saved.
    EXPECT_EQ(StoredFor("ScorelonLid"), static_cast<std::size_t>(kMemberships))
        << "the steps that did run are saved";
}

}  // namespace

namespace {

// Measures the website writes as the work and counts prompts as forbidden under the busy window.
class SynchroBusyWindow : public SynchroWindowEndToEnd {
protected:
    SynchroBusyWindow() {
        // Set in the constructor, so the counting is in place before any test body runs.
        busy.Forbid([this] { return prompts.History().size(); });
    }

    // The work counted is Writes(), so WorkInside equal to Writes() means that no write happened
    // outside a busy window.
    testsupport::BusyRecorder busy{[this] { return Writes(); }};
};

TEST_F(SynchroBusyWindow, BothRunsAndTheirSavesWriteUnderItAndEveryMessageComesAfter) {
    auto presenter = NewPresenter(busy.AsHook());
    ASSERT_TRUE(presenter->PrepareGroepen());
    prompts.AnswerAsk(gradesheet::Button::Yes);
    ASSERT_FALSE(presenter->Synchronize());
    ASSERT_TRUE(presenter->Synchronize());

    // The logins wait for the website under it too.
    EXPECT_EQ(
        busy.Messages(),
        (std::vector<std::string>{"Aanmelden op de website", "Ophalen klassen en groepen",
                                  "Aanmaken van de groepen", "Bewaren van het scorelonje",
                                  "Aanmelden op de website", "Ophalen groepen en leerlingen",
                                  "Leerlingen in de groepen plaatsen", "Bewaren van het scorelonje",
                                  "Aanmelden op de website", "Synchroniseren leerling IDs"}));
    // At least one write per membership, so the check below covers the whole pupil run.
    EXPECT_GE(Writes(), static_cast<std::size_t>(kMemberships));
    EXPECT_EQ(busy.WorkInside(), Writes()) << "no write while the teacher can click";
    EXPECT_EQ(busy.ForbiddenInside(), 0u) << "no message or question under the busy window";
    // Only two prompts in all: the question after the groups and the outcome message.
    EXPECT_EQ(prompts.History().size(), 2u) << "the question after the groups, the outcome";
}

TEST_F(SynchroBusyWindow, ARefusedSaveIsToldAfterTheBusyWindow) {
    auto presenter = NewPresenter(busy.AsHook());
    ASSERT_TRUE(presenter->PrepareGroepen());
    fakesite::Failure refused;
    refused.method = "POST";
    // Only POSTs to the group resource are refused, so the save of the new groups fails.
    refused.pathContains = "/REST/scorelongroep";
    site->Inject(refused);
    // No is queued for a question, but the refused save already keeps the window on the group
    // page.
    prompts.AnswerAsk(gradesheet::Button::No);

    EXPECT_FALSE(presenter->Synchronize());

    // The run stops after the save: no second login and no pupil fetch follow.
    EXPECT_EQ(busy.Messages(),
              (std::vector<std::string>{"Aanmelden op de website", "Ophalen klassen en groepen",
                                        "Aanmaken van de groepen", "Bewaren van het scorelonje"}));
    EXPECT_GE(Writes(), 1u);
    EXPECT_EQ(busy.WorkInside(), Writes());
    EXPECT_EQ(busy.ForbiddenInside(), 0u);
    ASSERT_FALSE(prompts.Messages().empty());
    // The refusal is told as the first message, after the busy window has closed.
    EXPECT_TRUE(prompts.Messages()[0].starts_with("Kan de wijzigingen niet bewaren op de website."))
        << prompts.Messages()[0];
}

}  // namespace

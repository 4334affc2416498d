// The synchronisation's windows while the website stops answering: the
// teacher is told after one wait. After a request the website did not answer
// in time nothing more is sent that would wait as long again: no next
// report column, no login for the pupil IDs after the save, no second save.

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "fakesite/failure.h"
#include "fakesite/fakesite.h"
#include "fakesite/types.h"
#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/synchro/synchroimages.h"
#include "gradesheet/synchro/synchronizepresenter.h"
#include "gradesheet/synchro/synchronizetoetsenpresenter.h"
#include "gradesheet/synchro/updateactionmediator.h"
#include "model/scorelonstore.h"
#include "rapporttoetsen_fixture.h"
#include "synchrowindow_fixture.h"

namespace {

using rapporttoetsen::CodesOf;
using rapporttoetsen::RapportToetsenTest;

const std::string kNoAnswer = "De website gaf binnen 1 seconden geen volledig antwoord.";

/// The requests of every kind the site got, from the first that matches the
/// failure's verb and path on, as "VERB path".
std::vector<std::string> RequestsFrom(const fakesite::FakeSite& site,
                                      const fakesite::Failure& first) {
    std::vector<std::string> seen;
    for (const fakesite::RecordedRequest& request : site.Requests()) {
        const bool matches = request.method == first.method &&
                             request.path.find(first.pathContains) != std::string::npos;
        if (seen.empty() && !matches) continue;
        seen.push_back(request.method + " " + request.path);
    }
    return seen;
}

/// The website freezes at the first request of the verb whose path holds
/// `path`, and answers nothing from then on.
fakesite::Failure FreezesAt(const std::string& method, const std::string& path) {
    fakesite::Failure frozen;
    frozen.kind = fakesite::Failure::Kind::Freeze;
    frozen.method = method;
    frozen.pathContains = path;
    frozen.freezesSite = true;
    return frozen;
}

// "Rapportkolommen" with three columns to make: the website stores the first
// and then stops answering at its period. The teacher is told after that one
// wait which columns were not made and why; the next opening makes them.
TEST_F(RapportToetsenTest, AWebsiteThatStopsAnsweringIsToldAfterOneWait) {
    SetRequestTimeout(1);
    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->Prepare(groep, vak));
    const fakesite::Failure frozen = FreezesAt("POST", "/REST/scorelonbron");
    site->Inject(frozen);
    site->ClearRequests();

    EXPECT_FALSE(presenter->Create());
    const std::vector<std::string> after = RequestsFrom(*site, frozen);
    EXPECT_EQ(after.size(), 1u) << "no second request: " << ::testing::PrintToString(after);
    ASSERT_EQ(Shown().size(), 2u) << ::testing::PrintToString(Shown());
    EXPECT_EQ(Shown()[0],
              "Er waren 3 fouten bij het toevoegen van de kolommen.\n" + kNoAnswer +
                  " Daarom werd het volgende niet uitgevoerd:\nRapport punt toevoegen voor "
                  "periode P2: Tweede trimester\nRapport punt toevoegen voor periode P3: Derde "
                  "trimester\nKies later opnieuw \"Rapportkolommen\" om het alsnog te doen.");
    // P1's period source may be on the website: its deletion was not tried,
    // and the teacher is not told that it failed.
    EXPECT_EQ(Shown()[1],
              "Van de volgende kolom(men) is niet zeker of hun rapportperiode op de website "
              "bewaard is; ze werden niet verwijderd:\nP1\nKies later opnieuw "
              "\"Rapportkolommen\" om hun rapportperiode toe te voegen.");
    // Each line of the tree says how its step went.
    gradesheet::TUpdateActionMediator& tree = presenter->Tree();
    const QModelIndex top = tree.index(0, 0);
    ASSERT_EQ(tree.rowCount(top), 3);
    const int failed = static_cast<int>(gradesheet::TSyncImage::RunFailed);
    for (int row : {1, 2}) {
        const QModelIndex line = tree.index(row, 0, top);
        EXPECT_NE(line.data().toString().toStdString().find(
                      " Fout : Niet uitgevoerd: de website antwoordde niet op tijd."),
                  std::string::npos)
            << row;
        EXPECT_EQ(line.data(gradesheet::StateImageRole).toInt(), failed) << row;
    }
    EXPECT_EQ(StoredColumns(), 1u);
    EXPECT_EQ(CodesOf(*groep, *vak), std::vector<std::string>{"P1"});

    // Once the website answers again, the next opening makes the rest.
    site->ClearFailures();
    Forget();
    auto again = NewPresenter();
    ASSERT_TRUE(again->Prepare(groep, vak));
    EXPECT_TRUE(again->Create());
    EXPECT_EQ(Shown(), std::vector<std::string>{"De kolommen werden met succes toegevoegd."});
    EXPECT_EQ(CodesOf(*groep, *vak), (std::vector<std::string>{"P1", "P2", "P3"}));
}

class SynchroWaitTest : public synchrotest::SynchroWindowEndToEnd {};

// The pupils are placed and the book's save gets no answer in time: the
// teacher is told after that one wait; the pupil IDs are not synchronised,
// as their login would wait as long again. What waits is saved at the next
// save.
TEST_F(SynchroWaitTest, APupilSaveTheWebsiteDidNotAnswerIsFollowedByNoLogin) {
    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->PrepareGroepen());
    prompts.AnswerAsk(gradesheet::Button::Yes);
    ASSERT_FALSE(presenter->Synchronize());
    ASSERT_TRUE(presenter->ButtonEnabled());
    SetRequestTimeout(1);
    const fakesite::Failure frozen = FreezesAt("POST", "/REST/");
    site->Inject(frozen);
    site->ClearRequests();
    const std::size_t before = prompts.History().size();

    EXPECT_FALSE(presenter->Synchronize());
    const std::vector<std::string> after = RequestsFrom(*site, frozen);
    EXPECT_EQ(after.size(), 1u) << "no second request: " << ::testing::PrintToString(after);
    ASSERT_EQ(prompts.History().size(), before + 1);
    EXPECT_EQ(prompts.History().back().text,
              "Kan de wijzigingen niet bewaren op de website.\n" + kNoAnswer);

    // The next save sends what waits.
    site->ClearFailures();
    model::SaveAllScorelonData();
    EXPECT_EQ(StoredFor("ScorelonLid"), static_cast<std::size_t>(kMemberships));
}

// The groups were made but their save failed; on the way to the pupils the
// website does not answer their save in time. The teacher is told after that
// one wait: the button does not save the book a second time.
TEST_F(SynchroWaitTest, NaarLeerlingenSavesNothingMoreAfterASaveTheWebsiteDidNotAnswer) {
    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->PrepareGroepen());
    fakesite::Failure refused;
    refused.method = "POST";
    refused.pathContains = "/REST/scorelongroep";
    site->Inject(refused);
    prompts.AnswerAsk(gradesheet::Button::No);
    ASSERT_FALSE(presenter->Synchronize());
    ASSERT_EQ(presenter->ButtonCaption(), "Naar leerlingen");
    SetRequestTimeout(1);
    const fakesite::Failure frozen = FreezesAt("POST", "/REST/scorelongroep");
    site->Inject(frozen);
    site->ClearRequests();
    const std::size_t before = prompts.History().size();

    EXPECT_FALSE(presenter->Synchronize());
    const std::vector<std::string> after = RequestsFrom(*site, frozen);
    EXPECT_EQ(after.size(), 1u) << "no second request: " << ::testing::PrintToString(after);
    ASSERT_EQ(prompts.History().size(), before + 1);
    EXPECT_EQ(prompts.History().back().text,
              "Kan de nieuwe groepen van het scorelonje niet op de website bewaren: er wordt "
              "niets aangepast.\n" +
                  kNoAnswer);
}

}  // namespace

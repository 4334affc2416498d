// A group renamed in the groups and pupils window (computer A) that the
// other computer (B, played by the test on the website's records) deleted:
// before the rename, or after a rename the website refused, so that it waits
// for a later save. A's saves never send it again: the first write or read
// that finds it gone tells the teacher once, and the group is let go with
// what depends on it; no later save, synchronisation or exit tells it again.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fakesite/failure.h"
#include "gradesheet/base/guard.h"
#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/pupils/leerlingpresenter.h"
#include "gradesheet/synchro/synchronizepresenter.h"
#include "model/freshread.h"
#include "model/gonenotes.h"
#include "model/groep.h"
#include "model/scorelonstore.h"
#include "model/util/statusstack.h"
#include "support/rest_fixture.h"

namespace pupilstest {
namespace {

using gradesheet::LeerlingAction;
using server::Json;

constexpr const char* kWhat = "Deze handeling kon niet uitgevoerd worden.";

class GroepElsewhereTest : public testsupport::RESTTest {
protected:
    void SetUp() override {
        RESTTest::SetUp();
        StartUpRESTRoad();
        model::InitStatusStack();
        groepId = site->AddRecord("scorelongroep",
                                  Json{{"ScorelonID", scorelonId}, {"Omschrijving", "Bijles"}});
        Scorelon().Groepen().Read();
        presenter = std::make_unique<gradesheet::LeerlingPresenter>(handmatig, prompts, dialogs);
        presenter->FormShow();
        presenter->SelectGroep(Scorelon().Groepen().FindByID(groepId));
        ASSERT_NE(presenter->Groep(), nullptr);
        site->ClearRequests();
    }

    void TearDown() override {
        presenter.reset();
        RESTTest::TearDown();
    }

    /// Runs a step as the windows run each of theirs: through the error
    /// boundary, which tells what the saves found gone.
    void AsTheWindowDoes(const std::function<void()>& step) {
        gradesheet::Guard(prompts, kWhat, step);
    }

    /// The teacher renames the group shown.
    void Rename() {
        prompts.AnswerInput("Bijles B");
        AsTheWindowDoes([this] { presenter->Execute(LeerlingAction::GREdit); });
    }

    void OtherComputerDeletesTheGroup() {
        std::vector<Json> groepen;
        for (const Json& groep : site->Records("scorelongroep"))
            if (groep.value("ID", std::int64_t{0}) != groepId) groepen.push_back(groep);
        site->SetRecords("scorelongroep", groepen);
    }

    int GroupPuts() const {
        int puts = 0;
        for (const std::string& call : RESTCalls())
            if (call.rfind("PUT scorelongroep", 0) == 0) ++puts;
        return puts;
    }

    bool Held() { return Scorelon().Groepen().FindByID(groepId) != nullptr; }

    /// The later roads of the program that write or read the group: a save
    /// of the whole book, a synchronisation's read of the groups, the save
    /// at exit.
    void EveryLaterRoad() {
        AsTheWindowDoes([] { model::SaveAllScorelonData(); });
        AsTheWindowDoes([this] { model::ReadScorelonAfresh(Scorelon(), true); });
        model::SaveAllScorelonData();
        gradesheet::TellGoneRecords(prompts);
    }

    const std::string told =
        "Deze gegevens werden elders verwijderd en staan niet meer op de website:\n- groep "
        "\"Bijles B\"";
    std::int64_t groepId = 0;
    model::TEnvironment handmatig;
    gradesheet::ScriptedPrompts prompts;
    gradesheet::LeerlingDialogs dialogs;
    std::unique_ptr<gradesheet::LeerlingPresenter> presenter;
};

// B deleted the group before A renamed it: the rename is not sent, the
// teacher is told once, and the group leaves the window.
TEST_F(GroepElsewhereTest, ARenameOfAGroupDeletedElsewhereIsToldOnce) {
    OtherComputerDeletesTheGroup();
    Rename();

    EXPECT_EQ(GroupPuts(), 0);
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{told});
    EXPECT_FALSE(Held());
    EXPECT_EQ(presenter->Groep(), nullptr);

    EveryLaterRoad();
    EXPECT_EQ(GroupPuts(), 0);
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{told}) << "never again";
    EXPECT_FALSE(site->FindRecord("scorelongroep", groepId));
}

/// The road of A's that first meets the group B deleted.
enum class FirstRoad { Save, Synchronisation, Exit };

void PrintTo(FirstRoad road, std::ostream* os) {
    *os << (road == FirstRoad::Save ? "Save" : road == FirstRoad::Exit ? "Exit" : "Synchro");
}

class WaitingRenameTest : public GroepElsewhereTest,
                          public ::testing::WithParamInterface<FirstRoad> {
protected:
    void Take(FirstRoad road) {
        switch (road) {
            case FirstRoad::Save: AsTheWindowDoes([] { model::SaveAllScorelonData(); }); break;
            case FirstRoad::Synchronisation: {
                gradesheet::SynchronizePresenter synchro(
                    *model::GetEnvironment(), prompts,
                    [](model::TEnvironment&, const std::string&) { return false; });
                AsTheWindowDoes([&] { synchro.PrepareGroepen(); });
                break;
            }
            case FirstRoad::Exit:
                model::SaveAllScorelonData();
                gradesheet::TellGoneRecords(prompts);
                break;
        }
    }
};

// The website refused A's rename, which waits; then B deleted the group. The
// first of A's later roads finds it gone and tells it; the others say
// nothing, and none sends it.
TEST_P(WaitingRenameTest, AWaitingRenameOfAGroupDeletedElsewhereIsToldOnceWhereverFound) {
    fakesite::Failure failure;
    failure.method = "PUT";
    failure.pathContains = "/REST/scorelongroep";
    site->Inject(failure);
    Rename();
    ASSERT_EQ(prompts.Messages().size(), 1u);
    ASSERT_EQ(
        prompts.Messages()[0].rfind("De nieuwe naam van de groep kon niet bewaard worden.", 0), 0u)
        << prompts.Messages()[0];
    ASSERT_TRUE(Held());
    OtherComputerDeletesTheGroup();
    site->ClearRequests();

    Take(GetParam());
    const std::vector<std::string> shown = prompts.Messages();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[1], told);
    EXPECT_FALSE(Held());
    EXPECT_EQ(presenter->Groep(), nullptr);

    EveryLaterRoad();
    EXPECT_EQ(GroupPuts(), 0);
    EXPECT_EQ(prompts.Messages().size(), shown.size()) << "never again";
    EXPECT_FALSE(model::AnyGone());
}

INSTANTIATE_TEST_SUITE_P(Roads, WaitingRenameTest,
                         ::testing::Values(FirstRoad::Save, FirstRoad::Synchronisation,
                                           FirstRoad::Exit));

}  // namespace
}  // namespace pupilstest

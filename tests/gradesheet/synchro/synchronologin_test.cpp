// The synchronisation window with the website gone: the login's question,
// the login window's reason and the box that ends it are Dutch and say what
// does not happen and why.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/synchro/synchronizepresenter.h"
#include "model/settings/config.h"
#include "support/rest_fixture.h"

namespace {

using gradesheet::SynchronizePresenter;

// Builds presenters whose login window only records its reason and is cancelled, with the website
// stopped in the test.
class SynchroLoginTest : public testsupport::RESTTest {
protected:
    std::unique_ptr<SynchronizePresenter> NewPresenter() {
        return std::make_unique<SynchronizePresenter>(
            *model::GetEnvironment(), prompts,
            [this](model::TEnvironment&, const std::string& reason) {
                reasons.push_back(reason);
                // Returning false acts as a cancelled login window.
                return false;
            });
    }

    gradesheet::ScriptedPrompts prompts;
    std::vector<std::string> reasons;
};

// With the website stopped, each answer to the first question leads to the same two messages; only
// trying again opens the login window.
TEST_F(SynchroLoginTest, WithTheWebsiteGoneTheTeacherReadsInDutchThatNothingIsFetched) {
    site->Stop();
    const std::string noConnection =
        "Er is geen verbinding met de website: de gegevens van de administratie worden niet "
        "opgehaald.";
    struct Case {
        const char* name;
        int answer;  ///< "&Opnieuw proberen" (0) or "&Niet aanmelden" (1)
        std::vector<std::string> reasons;
    };
    const std::vector<Case> cases = {
        {"not logged in", 1, {}},
        {"tried again, the login window cancelled", 0, {"Verbinding met de website testen."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Prompts and reasons start empty in each case, so the history holds only this case's
        // messages.
        prompts = gradesheet::ScriptedPrompts();
        reasons.clear();
        // The answer given to the choose question that follows the failed login.
        prompts.AnswerChoose(c.answer);
        auto presenter = NewPresenter();
        EXPECT_FALSE(presenter->PrepareGroepen());
        EXPECT_EQ(reasons, c.reasons);
        std::vector<std::string> shown;
        for (const auto& entry : prompts.History()) shown.push_back(entry.text);
        // Exactly two messages: why the login failed, then that nothing is fetched.
        ASSERT_EQ(shown.size(), 2u) << ::testing::PrintToString(shown);
        EXPECT_EQ(shown[0],
                  "Kan niet aanmelden op de website:\nKan de website niet contacteren.\nEr kon "
                  "geen verbinding gemaakt worden met de website.");
        EXPECT_EQ(shown[1], noConnection);
    }
}

}  // namespace

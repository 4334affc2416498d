/*
 * Tests WebsiteLoginPresenter, the login dialog's logic without widgets. Load copies the settings
 * into plain fields, and IsComplete decides whether OK may be pressed. Accept writes the fields
 * back or tells why it cannot, and FirstFocus picks the first empty field. The login-kind box is
 * checked with parameterized cases over the offered, stored and default kinds. The other tests
 * build a TEnvironment or set the presenter's fields directly.
 */
#include "gradesheet/login/websiteloginpresenter.h"

#include <gtest/gtest.h>

#include <cctype>

#include "gradesheet/base/scriptedprompts.h"
#include "model/settings/config.h"

namespace {

using gradesheet::WebsiteLoginPresenter;
using model::TLoginTypes;

// offered, sync and preferred are the allowed, stored and default kinds. visible, captions and
// selected are the box state to expect, with selected -1 when no entry is chosen.
struct KindCase {
    const char* what;
    TLoginTypes offered;
    model::TLoginType sync;
    model::TLoginType preferred;
    bool visible;
    std::vector<std::string> captions;
    int selected;
};

// gtest parameter names may hold only letters, digits and underscores, so every other character
// becomes '_'. For example, "only ULVO" becomes "only_ULVO".
std::string CaseName(const ::testing::TestParamInfo<KindCase>& caseInfo) {
    std::string name = caseInfo.param.what;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
}

class LoginKindTest : public ::testing::TestWithParam<KindCase> {};

// The presenter loads from a fresh environment in which only these three settings are set.
TEST_P(LoginKindTest, BoxShowsTheOfferedKindsWithTheStoredOneSelected) {
    const KindCase& c = GetParam();
    model::TEnvironment env;
    env.SetLoginTypes(c.offered);
    env.SetSyncLoginType(c.sync);
    env.SetDefaultLoginType(c.preferred);
    WebsiteLoginPresenter presenter;
    presenter.Load(env);
    EXPECT_EQ(presenter.loginKindVisible, c.visible);
    std::vector<std::string> captions;
    for (const auto& kind : presenter.loginKinds) captions.push_back(kind.caption);
    EXPECT_EQ(captions, c.captions);
    EXPECT_EQ(presenter.selectedKind, c.selected);
}

// The box stays hidden with no kind or with only ltUser offered, yet it shows for the other kind
// alone. A stored kind that is offered wins over the default. A stored kind that is not offered,
// with no default, selects nothing (-1).
INSTANTIATE_TEST_SUITE_P(
    Kinds, LoginKindTest,
    ::testing::Values(
        KindCase{"none offered", {}, model::ltNone, model::ltNone, false, {}, -1},
        KindCase{"only ULVO", {model::ltUser}, model::ltUser, model::ltUser, false, {}, -1},
        KindCase{"default when nothing stored",
                 {model::ltUser, model::ltOffice365},
                 model::ltNone,
                 model::ltOffice365,
                 true,
                 {"ULVO gebruikersnaam", "Office365 gebruikersnaam"},
                 1},
        KindCase{"stored kind wins",
                 {model::ltUser, model::ltOffice365},
                 model::ltUser,
                 model::ltOffice365,
                 true,
                 {"ULVO gebruikersnaam", "Office365 gebruikersnaam"},
                 0},
        KindCase{"stored kind not offered and no default",
                 {model::ltOffice365},
                 model::ltUser,
                 model::ltNone,
                 true,
                 {"Office365 gebruikersnaam"},
                 -1}),
    CaseName);

// A website, user and password are needed, plus a chosen kind when the box is visible. Working
// locally is complete even with every field empty.
TEST(WebsiteLoginPresenterTest, CompletenessNeedsEveryFieldUnlessWorkingLocally) {
    struct Case {
        const char* website;
        const char* user;
        const char* password;
        bool kindVisible;
        int kind;
        bool offline;
        bool complete;
    };
    const Case cases[] = {
        {"https://school.be/", "jan", "geheim", false, -1, false, true},
        {"", "jan", "geheim", false, -1, false, false},
        {"https://school.be/", "", "geheim", false, -1, false, false},
        {"https://school.be/", "jan", "", false, -1, false, false},
        {"https://school.be/", "jan", "geheim", true, -1, false, false},
        {"https://school.be/", "jan", "geheim", true, 0, false, true},
        {"", "", "", true, -1, true, true},
    };
    for (const Case& c : cases) {
        WebsiteLoginPresenter presenter;
        presenter.website = c.website;
        presenter.user = c.user;
        presenter.password = c.password;
        presenter.loginKindVisible = c.kindVisible;
        // A visible box gets one entry, so kind 0 is a valid index and -1 is no choice.
        if (c.kindVisible) presenter.loginKinds = {{model::ltUser, "ULVO gebruikersnaam"}};
        presenter.selectedKind = c.kind;
        presenter.offline = c.offline;
        EXPECT_EQ(presenter.IsComplete(), c.complete)
            << c.website << "/" << c.user << "/" << c.password << " kind " << c.kind;
    }
}

// Two kinds are offered, so index 1 picks the second. Accept writes site, user, password, kind and
// save flag, makes the settings remote, and shows no prompt.
TEST(WebsiteLoginPresenterTest, OkWritesEveryValueBack) {
    model::TEnvironment env;
    env.SetLoginTypes({model::ltUser, model::ltOffice365});
    WebsiteLoginPresenter presenter;
    presenter.Load(env);
    presenter.website = "https://school.be/";
    presenter.user = "jan";
    presenter.password = "geheim";
    presenter.selectedKind = 1;
    presenter.savePassword = false;
    gradesheet::ScriptedPrompts prompts;

    ASSERT_TRUE(presenter.Accept(env, prompts));
    EXPECT_EQ(env.SyncWebSite(), "https://school.be/");
    EXPECT_EQ(env.SyncUser(), "jan");
    EXPECT_EQ(env.SyncPassword(), "geheim");
    EXPECT_EQ(env.SyncLoginType(), model::ltOffice365);
    EXPECT_FALSE(env.SaveSyncPassword());
    EXPECT_TRUE(env.IsRemote());
    EXPECT_TRUE(prompts.History().empty());
}

// With the box hidden, Accept stores ltUser even though another kind was stored.
TEST(WebsiteLoginPresenterTest, OkWithHiddenKindBoxStoresTheUlvoLogin) {
    model::TEnvironment env;
    env.SetLoginTypes({model::ltUser});
    env.SetSyncLoginType(model::ltOffice365);
    env.SetSyncWebSite("https://school.be/");
    env.SetSyncUser("jan");
    env.SetSyncPassword("geheim");
    WebsiteLoginPresenter presenter;
    presenter.Load(env);
    gradesheet::ScriptedPrompts prompts;
    ASSERT_TRUE(presenter.Accept(env, prompts));
    EXPECT_EQ(env.SyncLoginType(), model::ltUser);
}

// The password is empty, so Accept refuses with one message. The environment keeps its website and
// its empty user.
TEST(WebsiteLoginPresenterTest, IncompleteOkSaysSoAndChangesNothing) {
    model::TEnvironment env;
    env.SetSyncWebSite("https://school.be/");
    WebsiteLoginPresenter presenter;
    presenter.Load(env);
    presenter.website = "https://elders.be/";
    presenter.user = "jan";
    gradesheet::ScriptedPrompts prompts;

    EXPECT_FALSE(presenter.Accept(env, prompts));
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Alle velden moeten ingevuld zijn."});
    EXPECT_EQ(env.SyncWebSite(), "https://school.be/");
    EXPECT_EQ(env.SyncUser(), "");
}

// NoUserSave hides the save-password box, and local persistence shows as offline. With no reason
// set, the default line is used.
TEST(WebsiteLoginPresenterTest, LoadShowsTheStoredLoginAndTheModes) {
    model::TEnvironment env;
    env.SetSyncWebSite("https://school.be/");
    env.SetSyncUser("jan");
    env.SetSyncPassword("geheim");
    env.SetNoUserSave(true);
    env.SetSaveSyncPassword(false);
    env.SetPersistence(model::pmLocal);
    WebsiteLoginPresenter presenter;
    presenter.Load(env);
    EXPECT_EQ(presenter.website, "https://school.be/");
    EXPECT_EQ(presenter.user, "jan");
    EXPECT_EQ(presenter.password, "geheim");
    EXPECT_FALSE(presenter.savePasswordVisible);
    EXPECT_FALSE(presenter.savePassword);
    EXPECT_TRUE(presenter.offline);
    EXPECT_EQ(presenter.reason, "De scorelon moet verbinding hebben met de website.");
}

// Focus goes to website, then user, then password. Once all three are filled it stays on the
// password.
TEST(WebsiteLoginPresenterTest, FocusGoesToTheFirstEmptyField) {
    WebsiteLoginPresenter presenter;
    EXPECT_EQ(presenter.FirstFocus(), WebsiteLoginPresenter::Focus::Website);
    presenter.website = "https://school.be/";
    EXPECT_EQ(presenter.FirstFocus(), WebsiteLoginPresenter::Focus::User);
    presenter.user = "jan";
    EXPECT_EQ(presenter.FirstFocus(), WebsiteLoginPresenter::Focus::Password);
    presenter.password = "geheim";
    EXPECT_EQ(presenter.FirstFocus(), WebsiteLoginPresenter::Focus::Password);
}

}  // namespace

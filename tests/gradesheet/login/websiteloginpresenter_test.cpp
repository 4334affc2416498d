#include "gradesheet/login/websiteloginpresenter.h"

#include <gtest/gtest.h>

#include <cctype>

#include "gradesheet/base/scriptedprompts.h"
#include "model/settings/config.h"

namespace {

using gradesheet::WebsiteLoginPresenter;
using model::TLoginTypes;

struct KindCase {
    const char* what;
    TLoginTypes offered;
    model::TLoginType sync;
    model::TLoginType preferred;
    bool visible;
    std::vector<std::string> captions;
    int selected;
};

std::string CaseName(const ::testing::TestParamInfo<KindCase>& caseInfo) {
    std::string name = caseInfo.param.what;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
}

class LoginKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(LoginKindTest, BoxShowsTheOfferedKindsWithTheStoredOneSelected) {
    const KindCase& c = GetParam();
    model::TEnvironment env;
    env.SetLoginTypes(c.offered);
    env.SetSyncLoginType(c.sync);
    env.SetDefaultLoginType(c.preferred);
    WebsiteLoginPresenter form;
    form.Load(env);
    EXPECT_EQ(form.loginKindVisible, c.visible);
    std::vector<std::string> captions;
    for (const auto& kind : form.loginKinds) captions.push_back(kind.caption);
    EXPECT_EQ(captions, c.captions);
    EXPECT_EQ(form.selectedKind, c.selected);
}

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
        WebsiteLoginPresenter form;
        form.website = c.website;
        form.user = c.user;
        form.password = c.password;
        form.loginKindVisible = c.kindVisible;
        if (c.kindVisible) form.loginKinds = {{model::ltUser, "ULVO gebruikersnaam"}};
        form.selectedKind = c.kind;
        form.offline = c.offline;
        EXPECT_EQ(form.IsComplete(), c.complete)
            << c.website << "/" << c.user << "/" << c.password << " kind " << c.kind;
    }
}

TEST(WebsiteLoginPresenterTest, OkWritesEveryValueBack) {
    model::TEnvironment env;
    env.SetLoginTypes({model::ltUser, model::ltOffice365});
    WebsiteLoginPresenter form;
    form.Load(env);
    form.website = "https://school.be/";
    form.user = "jan";
    form.password = "geheim";
    form.selectedKind = 1;
    form.savePassword = false;
    gradesheet::ScriptedPrompts prompts;

    ASSERT_TRUE(form.Accept(env, prompts));
    EXPECT_EQ(env.SyncWebSite(), "https://school.be/");
    EXPECT_EQ(env.SyncUser(), "jan");
    EXPECT_EQ(env.SyncPassword(), "geheim");
    EXPECT_EQ(env.SyncLoginType(), model::ltOffice365);
    EXPECT_FALSE(env.SaveSyncPassword());
    EXPECT_TRUE(env.IsRemote());
    EXPECT_TRUE(prompts.History().empty());
}

TEST(WebsiteLoginPresenterTest, OkWithHiddenKindBoxStoresTheUlvoLogin) {
    model::TEnvironment env;
    env.SetLoginTypes({model::ltUser});
    env.SetSyncLoginType(model::ltOffice365);
    env.SetSyncWebSite("https://school.be/");
    env.SetSyncUser("jan");
    env.SetSyncPassword("geheim");
    WebsiteLoginPresenter form;
    form.Load(env);
    gradesheet::ScriptedPrompts prompts;
    ASSERT_TRUE(form.Accept(env, prompts));
    EXPECT_EQ(env.SyncLoginType(), model::ltUser);
}

TEST(WebsiteLoginPresenterTest, IncompleteOkSaysSoAndChangesNothing) {
    model::TEnvironment env;
    env.SetSyncWebSite("https://school.be/");
    WebsiteLoginPresenter form;
    form.Load(env);
    form.website = "https://elders.be/";
    form.user = "jan";
    gradesheet::ScriptedPrompts prompts;

    EXPECT_FALSE(form.Accept(env, prompts));
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Alle velden moeten ingevuld zijn."});
    EXPECT_EQ(env.SyncWebSite(), "https://school.be/");
    EXPECT_EQ(env.SyncUser(), "");
}

TEST(WebsiteLoginPresenterTest, LoadShowsTheStoredLoginAndTheModes) {
    model::TEnvironment env;
    env.SetSyncWebSite("https://school.be/");
    env.SetSyncUser("jan");
    env.SetSyncPassword("geheim");
    env.SetNoUserSave(true);
    env.SetSaveSyncPassword(false);
    env.SetPersistence(model::pmLocal);
    WebsiteLoginPresenter form;
    form.Load(env);
    EXPECT_EQ(form.website, "https://school.be/");
    EXPECT_EQ(form.user, "jan");
    EXPECT_EQ(form.password, "geheim");
    EXPECT_FALSE(form.savePasswordVisible);
    EXPECT_FALSE(form.savePassword);
    EXPECT_TRUE(form.offline);
    EXPECT_EQ(form.reason, "De scorelon moet verbinding hebben met de website.");
}

TEST(WebsiteLoginPresenterTest, FocusGoesToTheFirstEmptyField) {
    WebsiteLoginPresenter form;
    EXPECT_EQ(form.FirstFocus(), WebsiteLoginPresenter::Focus::Website);
    form.website = "https://school.be/";
    EXPECT_EQ(form.FirstFocus(), WebsiteLoginPresenter::Focus::User);
    form.user = "jan";
    EXPECT_EQ(form.FirstFocus(), WebsiteLoginPresenter::Focus::Password);
    form.password = "geheim";
    EXPECT_EQ(form.FirstFocus(), WebsiteLoginPresenter::Focus::Password);
}

}  // namespace

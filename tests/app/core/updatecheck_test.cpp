/*
 * Tests CheckForUpdate, which compares the program's version with one fetched through a callback,
 * asks through the prompts whether to open the website, and hands the address to an opener
 * callback. Check connects both callbacks to the fixture: asked counts fetches and opened records
 * addresses, so a test can see whether the website was asked or the browser reached. Versions are
 * compared after being expanded to four parts; an invalid version, a failing fetch or an address
 * that is not a web address gives uaError.
 */
#include "app/core/updatecheck.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "gradesheet/base/scriptedprompts.h"
#include "support/logcapture.h"
#include "support/stateguard.h"

namespace {

using gradesheet::ScriptedPrompts;

class UpdateCheckTest : public testsupport::IsolatedTest {
protected:
    // remote is captured by value, so the fetch callback returns the string given to this call.
    app::TUpdateAction Check(const std::string& own, const std::string& remote,
                             const std::string& url = "https://school.example/") {
        return app::CheckForUpdate(
            own,
            [this, remote] {
                ++asked;
                return remote;
            },
            url, prompts, [this](const std::string& address) { opened.push_back(address); });
    }

    ScriptedPrompts prompts;
    testsupport::LogCapture log;
    int asked = 0;
    std::vector<std::string> opened;
};

TEST_F(UpdateCheckTest, ANewerVersionIsOfferedAndOpenedOnYes) {
    // Answer 0 picks the first button, the one to download the update, so the address is opened.
    prompts.AnswerChoose(0);
    EXPECT_EQ(Check("3.2.0.9", "3.2.1"), app::uaUpdate);
    ASSERT_EQ(prompts.History().size(), 1u);
    const ScriptedPrompts::Shown& shown = prompts.History()[0];
    EXPECT_EQ(shown.caption, "Update beschikbaar");
    EXPECT_EQ(shown.text,
              "Er is een update (versie 3.2.1) van het programma beschikbaar.\n"
              "Het programma waar u nu mee werkt heeft versie 3.2.0.9.\n"
              "Wenst U de website te openen om de update te downloaden ?");
    EXPECT_EQ(shown.buttonCaptions, (std::vector<std::string>{"Ja, ik wil de update downloaden.",
                                                              "Nee, ik wil voortwerken."}));
    EXPECT_EQ(opened, std::vector<std::string>{"https://school.example/"});
    EXPECT_TRUE(log.Contains(opf::lsDebug,
                             "Checking remote version \"3.2.1\" (expanded: \"3.2.1.0\") to program "
                             "version \"3.2.0.9\" (expanded: \"3.2.0.9\")"));
}

TEST_F(UpdateCheckTest, DecliningOrClosingTheQuestionOpensNothing) {
    // 1 picks the second button, to keep working; -1 stands for the question being closed. Both
    // open nothing.
    for (int answer : {1, -1}) {
        prompts.AnswerChoose(answer);
        EXPECT_EQ(Check("1.0", "1.1"), app::uaNoUpdate) << answer;
    }
    EXPECT_TRUE(opened.empty());
}

TEST_F(UpdateCheckTest, NoQuestionUnlessTheWebsiteIsNewerAndBothVersionsAreValid) {
    // Each part must be plain unsigned digits no greater than 65535. A padded equal version or an
    // older one is no update; anything invalid on either side is an error. No question is shown in
    // any of these cases.
    const struct {
        const char* own;
        const char* remote;
        app::TUpdateAction expected;
    } cases[] = {
        {"3.2.1.0", "3.2.1", app::uaNoUpdate},  // equal once expanded
        {"3.2.1", "3.2.0.9", app::uaNoUpdate},  // older
        {"3.2.1", "", app::uaError},            // the website has none
        {"3.2.1", "3.2.x", app::uaError},       // not digits
        {"3.2.1", "3.70000", app::uaError},     // part above 65535
        {"3.2.1", "-4.0", app::uaError},        // a sign
        {"bad", "4.0", app::uaError},           // own version invalid
    };
    for (const auto& c : cases)
        EXPECT_EQ(Check(c.own, c.remote), c.expected) << c.own << " / " << c.remote;
    EXPECT_TRUE(prompts.History().empty());
    EXPECT_TRUE(opened.empty());
}

TEST_F(UpdateCheckTest, WithoutAnOwnVersionTheWebsiteIsNotAsked) {
    // An empty own version is an error before the website is asked, yet the attempt is still
    // logged.
    EXPECT_EQ(Check("", "9.9"), app::uaError);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(log.Contains(opf::lsDebug, "Checking remote version \"\""));
}

TEST_F(UpdateCheckTest, AFailingWebsiteCallIsNoVersion) {
    // A fetch that throws counts as no version: CheckForUpdate returns uaError, and the opener,
    // which would fail the test, is never called.
    const auto failing = [this]() -> std::string {
        ++asked;
        throw std::runtime_error("Method not found");
    };
    EXPECT_EQ(app::CheckForUpdate("1.0", failing, "https://school.example/", prompts,
                                  [](const std::string&) { FAIL(); }),
              app::uaError);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(prompts.History().empty());
}

TEST_F(UpdateCheckTest, OnlyWebAddressesAreHandedToTheBrowser) {
    // Only http and https addresses with a host pass, in either letter case; other schemes,
    // leading text, an empty string and a missing host are rejected.
    const struct {
        const char* url;
        bool web;
    } cases[] = {
        {"https://school.example/", true},
        {"http://127.0.0.1:8080/x", true},
        {"HTTPS://School.Example", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-a https://x/", false},
        {"", false},
        {"https:///nohost", false},
    };
    for (const auto& c : cases) EXPECT_EQ(app::IsWebAddress(c.url), c.web) << c.url;

    // Even with the yes answer, a non-web address gives uaError and nothing is opened.
    prompts.AnswerChoose(0);
    EXPECT_EQ(Check("1.0", "2.0", "file:///etc/passwd"), app::uaError);
    EXPECT_TRUE(opened.empty());
}

}  // namespace

// A report-mark send that the website refuses because it forgot the session
// (a restart while the upload window was open): the retry logs in again
// before it sends, what the teacher typed stays, and the website work runs
// under the busy hook while the questions never do.

#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fakesite/failure.h"
#include "gradesheet/base/busyhook.h"
#include "opf/log.h"
#include "support/logcapture.h"
#include "uploadsite_fixture.h"

namespace uploadtest::retry {
namespace {

using gradesheet::UploadPuntenPresenter;
using Page = UploadPuntenPresenter::Page;

const char* const kSend = "Punten doorsturen naar het rapport";
const char* const kLogin = "Aanmelden op de website";

/// One step run under the busy hook: its message, the report-mark calls the
/// website stored and the sessions it handed out around it, and whether the
/// teacher was asked anything meanwhile.
struct BusyStep {
    std::string message;
    std::size_t callsBefore = 0;
    std::size_t callsAfter = 0;
    bool newSession = false;
    bool asked = false;
};

class UploadRetryTest : public UploadSiteTest {
protected:
    void SetUp() override {
        UploadSiteTest::SetUp();
        if (HasFatalFailure()) return;
        password = model::GetEnvironment()->SyncPassword();
        SetPunt(*t1, "Aerts", "8.3");
        SetPunt(*t1, "Baert", "15");
        SetPunt(*t1, "Claes", "10");
        site->ClearRequests();
        Forget();
    }

    /// A presenter whose login dialog types the next of `passwords` (none
    /// left: cancelled) and whose busy hook records each step.
    std::unique_ptr<UploadPuntenPresenter> RecordingPresenter() {
        return std::make_unique<UploadPuntenPresenter>(
            *model::GetEnvironment(), prompts,
            [this](model::TEnvironment& settings, const std::string& reason) {
                ++loginDialogs;
                reasons.push_back(reason);
                if (passwords.empty()) return false;
                settings.SetSyncPassword(passwords.front());
                passwords.pop_front();
                return true;
            },
            gradesheet::CommFactory{},
            [this](const std::string& message, const std::function<void()>& step) {
                BusyStep seen{message, site->RapportPuntenCalls().size()};
                const std::string session = site->LastSessionId();
                const std::size_t shown = prompts.History().size();
                const auto record = [&] {
                    seen.callsAfter = site->RapportPuntenCalls().size();
                    seen.newSession = site->LastSessionId() != session;
                    seen.asked = prompts.History().size() != shown;
                    busy.push_back(seen);
                };
                try {
                    step();
                } catch (...) {
                    record();
                    throw;
                }
                record();
            });
    }

    /// Prepared on the marks page with WIS chosen; Baert's value and Claes's
    /// comment typed by the teacher.
    void PrepareAndType(UploadPuntenPresenter& presenter) {
        ASSERT_TRUE(presenter.Prepare(p1));
        // The login and the fetch each wait for the website under the busy window.
        std::vector<std::string> messages;
        for (const BusyStep& step : busy) messages.push_back(step.message);
        EXPECT_EQ(messages, (std::vector<std::string>{kLogin, "Ophalen rapportvakonderdelen"}));
        presenter.ToggleVakOnderdeel(*presenter.Klassen()->Items(0)->Items(0));
        ASSERT_TRUE(presenter.RequestPage(Page::Punten));
        EXPECT_EQ(Row(presenter, "Aerts")->Waarde(), model::PuntToStr(opf::Fixed::Parse("41.5")));
        Row(presenter, "Baert")->SetWaarde("55");
        Row(presenter, "Claes")->SetCommentaar("Netjes gewerkt");
        busy.clear();
        Forget();
    }

    /// What the teacher typed is still in the window.
    void ExpectTypedKept(UploadPuntenPresenter& presenter) {
        EXPECT_EQ(Row(presenter, "Baert")->Waarde(), "55");
        EXPECT_EQ(Row(presenter, "Claes")->Commentaar(), "Netjes gewerkt");
        EXPECT_EQ(Row(presenter, "Claes")->Waarde(), "50");
    }

    /// The one call the website stored carries the computed and the typed
    /// marks, the percentages as the window shows them.
    void ExpectSentOnce() {
        ASSERT_EQ(site->RapportPuntenCalls().size(), 1u);
        const Json call = site->RapportPuntenCalls()[0];
        EXPECT_EQ(Sent(call, 8001)["Punt"].get<double>(), 41.5);
        EXPECT_EQ(Sent(call, 8002)["Punt"].get<double>(), 55);
        EXPECT_EQ(Sent(call, 8003)["Punt"].get<double>(), 50);
        EXPECT_EQ(Sent(call, 8003)["Commentaar"], "Netjes gewerkt");
        int wire = 0;
        for (const fakesite::RecordedRequest& request : site->Requests())
            if (request.body.find("SetRapportPunten") != std::string::npos &&
                request.body.find("\"LoopbaanID\":8001,\"Punt\":41.5,") != std::string::npos)
                ++wire;
        EXPECT_GE(wire, 1) << "41.5 on the wire, without binary noise";
        EXPECT_TRUE(p1->Doorgestuurd());
        const auto stored = site->FindRecord("scorelontoets", p1->GetID());
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ((*stored)["Flags"].get<int>() & 1, 1);
    }

    static bool IsFailureQuestion(const std::string& text) {
        return text.starts_with("Het doorsturen van de punten is mislukt.\n");
    }

    std::string password;
    std::deque<std::string> passwords;
    std::vector<std::string> reasons;
    std::vector<BusyStep> busy;
};

TEST_F(UploadRetryTest, TheRetryAfterAForgottenSessionLogsInAgainAndSends) {
    auto presenter = RecordingPresenter();
    ASSERT_NO_FATAL_FAILURE(PrepareAndType(*presenter));

    // The website restarts while the window is open.
    site->ExpireSessions();
    prompts.AnswerChoose(0).AnswerChoose(0);
    ASSERT_TRUE(presenter->Send());
    const std::vector<std::string> shown = Shown();
    ASSERT_EQ(shown.size(), 3u) << ::testing::PrintToString(shown);
    EXPECT_EQ(shown[0], kConfirm);
    EXPECT_EQ(shown[1],
              "Het doorsturen van de punten is mislukt.\nDe volgende foutboodschap werd "
              "ontvangen:\nNot logged in\nWat wilt u doen ?")
        << "the website's own words, without the web client's";
    EXPECT_EQ(shown[2], kDone);
    EXPECT_EQ(loginDialogs, 0) << "the settings keep the password: no dialog";
    ExpectSentOnce();
    ExpectTypedKept(*presenter);

    // The sources' save, the refused send, the login, the send, the flag's
    // save: each under the busy window, no question asked inside one.
    std::vector<std::string> messages;
    for (const BusyStep& step : busy) {
        messages.push_back(step.message);
        EXPECT_FALSE(step.asked) << step.message;
    }
    EXPECT_EQ(messages, (std::vector<std::string>{kSend, kSend, kLogin, kSend,
                                                  "Kolom als doorgestuurd bewaren"}));
    ASSERT_EQ(busy.size(), 5u);
    EXPECT_EQ(busy[1].callsAfter, 0u) << "refused: the old session is gone";
    EXPECT_TRUE(busy[2].newSession) << "the login happens inside the hook";
    EXPECT_EQ(busy[3].callsBefore, 0u);
    EXPECT_EQ(busy[3].callsAfter, 1u) << "the send happens inside the hook";
}

TEST_F(UploadRetryTest, ARetryWithoutAKeptPasswordAsksForItAndGivingUpKeepsWhatWasTyped) {
    auto presenter = RecordingPresenter();
    ASSERT_NO_FATAL_FAILURE(PrepareAndType(*presenter));
    // No password kept: the retry's login asks for it.
    model::GetEnvironment()->SetSyncPassword("");
    site->ExpireSessions();

    // The login dialog cancelled: nothing sent, the window keeps it all.
    prompts.AnswerChoose(0).AnswerChoose(0);
    EXPECT_FALSE(presenter->Send());
    EXPECT_FALSE(presenter->Sent());
    EXPECT_EQ(loginDialogs, 1);
    EXPECT_EQ(reasons, std::vector<std::string>{"Punten overbrengen naar rapport"});
    EXPECT_TRUE(site->RapportPuntenCalls().empty());
    EXPECT_FALSE(p1->Doorgestuurd());
    ExpectTypedKept(*presenter);
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_TRUE(IsFailureQuestion(Shown()[1]));

    // A wrong password first: the login's own question, then the dialog
    // again with the right one; the marks go out once.
    Forget();
    passwords = {"fout", password};
    prompts.AnswerChoose(0).AnswerChoose(0).AnswerChoose(0);
    ASSERT_TRUE(presenter->Send());
    EXPECT_EQ(loginDialogs, 3);
    const std::vector<std::string> shown = Shown();
    ASSERT_EQ(shown.size(), 4u) << ::testing::PrintToString(shown);
    EXPECT_EQ(shown[0], kConfirm);
    EXPECT_TRUE(IsFailureQuestion(shown[1])) << shown[1];
    EXPECT_EQ(shown[2], "Kan niet aanmelden op de website:\nAanmeldgegevens zijn niet correct.");
    EXPECT_EQ(shown[3], kDone);
    ExpectSentOnce();
    ExpectTypedKept(*presenter);
    for (const BusyStep& step : busy) EXPECT_FALSE(step.asked) << step.message;
}

// The website answers the send's fresh read or the report call with an error
// and no words of its own: the teacher reads one Dutch sentence with the
// error's code, never the web client's text, the gateway's page or the
// address; the log keeps them. Nothing is sent, and a later send goes out
// once.
TEST_F(UploadRetryTest, AnErrorWithoutTheWebsitesWordsIsToldInOneDutchSentence) {
    auto presenter = RecordingPresenter();
    ASSERT_NO_FATAL_FAILURE(PrepareAndType(*presenter));
    const auto at = [](fakesite::Failure failure, const char* method, const char* path) {
        failure.method = method;
        failure.pathContains = path;
        return failure;
    };
    fakesite::Failure wordless;
    wordless.kind = fakesite::Failure::Kind::RawBody;
    wordless.status = 500;
    struct Case {
        const char* name;
        fakesite::Failure failure;
        int code;
        std::string logged;  ///< in the log's error lines
    };
    const std::vector<Case> cases = {
        {"the fresh read behind a gateway's page",
         at(fakesite::GatewayPage(), "GET", "/REST/ScorelonPunt"), 502,
         "Request failed with code 502, message: Bad Gateway, content:\n <html>"},
        {"the fresh read refused without a word", at(wordless, "GET", "/REST/ScorelonPunt"), 500,
         "Request failed with code 500"},
        {"the report call behind a gateway's page",
         at(fakesite::GatewayPage(), "POST", "/RPC/ROUTER"), 502,
         "/RPC/ROUTER/ answered 502 Bad Gateway: <html>"},
        {"the report call refused without a word", at(wordless, "POST", "/RPC/ROUTER"), 500,
         "/RPC/ROUTER/\" failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Forget();
        testsupport::LogCapture log;
        site->Inject(c.failure);
        prompts.AnswerChoose(0).AnswerChoose(1);
        EXPECT_FALSE(presenter->Send());
        const std::vector<std::string> shown = Shown();
        ASSERT_EQ(shown.size(), 2u) << ::testing::PrintToString(shown);
        EXPECT_EQ(shown[1],
                  "Het doorsturen van de punten is mislukt.\nDe volgende foutboodschap werd "
                  "ontvangen:\nDe website antwoordde met een fout (code " +
                      std::to_string(c.code) + ").\nWat wilt u doen ?");
        for (const char* foreign : {"Request", "failed", "<", "http", "RPC", "Bad Gateway"})
            EXPECT_EQ(shown[1].find(foreign), std::string::npos) << foreign;
        EXPECT_TRUE(log.Contains(opf::lsError, c.logged)) << log.Text();
        EXPECT_TRUE(site->RapportPuntenCalls().empty());
        ExpectTypedKept(*presenter);
    }
    site->ClearFailures();
    Forget();
    prompts.AnswerChoose(0);
    ASSERT_TRUE(presenter->Send());
    ExpectSentOnce();
}

}  // namespace
}  // namespace uploadtest::retry

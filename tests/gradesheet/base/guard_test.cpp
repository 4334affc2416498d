// The windows' error boundary, and the busy window over the window that
// started the work.

#include "gradesheet/base/guard.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QWidget>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/base/statusform.h"
#include "model/gonenotes.h"
#include "model/groep.h"
#include "model/madeelsewhere.h"
#include "model/scorelon.h"
#include "server/web/serverexceptions.h"
#include "support/logcapture.h"
#include "support/stateguard.h"

namespace gradesheet {
namespace {

class GuardTest : public testsupport::IsolatedTest {};

// A failing step makes Guard return false and show exactly one message, while a step that succeeds
// runs once and shows nothing.
TEST_F(GuardTest, AFailureIsToldInDutchWithTheModelsTextAndNothingEscapes) {
    ScriptedPrompts prompts;
    struct Case {
        const char* what;
        std::function<void()> step;
        // The whole text expected in the prompt: the given sentence, plus a newline and the
        // model's own text only when a model rule failed.
        std::string told;
    };
    const std::vector<Case> cases = {
        {"a rule of the model", [] { model::RaiseScorelonError("Code is verplicht"); },
         "De kolom kon niet bewaard worden.\nCode is verplicht"},
        // The website's raw reply is for the log only.
        {"the website", [] { throw std::runtime_error("Request failed with code 500 {}"); },
         "De kolom kon niet bewaard worden."},
        {"anything else", [] { throw 42; }, "De kolom kon niet bewaard worden."},
    };
    // The same prompts object collects messages across all cases, so each case checks back(), the
    // message this case just added.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Guard(prompts, "De kolom kon niet bewaard worden.", c.step));
        // Stops the loop before back() is read on an empty list.
        ASSERT_FALSE(prompts.Messages().empty());
        EXPECT_EQ(prompts.Messages().back(), c.told);
    }
    int ran = 0;
    EXPECT_TRUE(Guard(prompts, "Niet gelukt.", [&] { ++ran; }));
    EXPECT_EQ(ran, 1);
    // Three failures gave three messages, so the successful Guard just above added none.
    EXPECT_EQ(prompts.Messages().size(), cases.size());
}

// EUlvoWebClient carries two texts: the technical one for the log and the website's own words, and
// only the latter follow the sentence in the prompt.
TEST_F(GuardTest, AWebsiteRefusalIsToldInTheWebsitesOwnWordsAndNoReplyInDutch) {
    // The web client's exceptions as its REST, JSON-RPC and reply checks
    // raise them, and as it raises a request without reply; the log keeps the
    // client's whole text.
    const std::string own = "Sessie verlopen: meld opnieuw aan";
    const std::string what = "De kolom kon niet bewaard worden.";
    struct Case {
        const char* road;
        std::function<void()> step;
        std::string told;
    };
    const std::vector<Case> cases = {
        {"a REST refusal",
         [&] {
             // The status line and raw JSON body go in the first argument; the user only ever sees
             // own.
             throw server::EUlvoWebClient(
                 "Request failed with code 401, message: Unauthorized, content:\n "
                 "{\"success\": false, \"message\": \"" +
                     own + "\"}",
                 own);
         },
         what + "\n" + own},
        {"a JSON-RPC refusal",
         [&] { throw server::EUlvoWebClient("Server responded with error: " + own, own); },
         what + "\n" + own},
        {"a refusal a visitor named its group in",
         [&] {
             server::EUlvoWebClient e("REST Call failed with code 500 (expected: 200):\n" + own,
                                      own);
             // PrefixMessage alters the client's technical text only; the told message is still
             // the sentence plus own.
             e.PrefixMessage("SaveToets: ");
             throw e;
         },
         what + "\n" + own},
        // An error reply without words of its own: why in one Dutch sentence.
        {"a refusal without words of its own",
         [] {
             // With empty own words, Guard falls back to a Dutch sentence built from the status
             // code, here 502.
             throw server::EUlvoWebClient(
                 "Request failed with code 502, message: Bad Gateway, content:\n <html>", {}, 502);
         },
         what + "\nDe website antwoordde met een fout (code 502)."},

        {"no reply",
         [] {
             // Of the no-reply exception, only its last argument reaches the user; the URL,
             // transport kind and socket error stay out.
             throw server::EUlvoWebNoReply(
                 "PUT https://school.example/bin/server.fcgi/REST/ScorelonPunt/5 got no complete "
                 "reply (no connection): Failed to connect to school.example port 443: "
                 "Connection refused",
                 server::TransportFailure::NoConnection,
                 "Er kon geen verbinding gemaakt worden met de website.");
         },
         what + "\nEr kon geen verbinding gemaakt worden met de website."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        // A fresh prompts and log per case, so exactly one message and only this case's log lines
        // are checked.
        ScriptedPrompts prompts;
        testsupport::LogCapture log;
        EXPECT_FALSE(Guard(prompts, what, c.step));
        ASSERT_EQ(prompts.Messages().size(), 1u);
        const std::string told = prompts.Messages()[0];
        EXPECT_EQ(told, c.told);
        // None of these fragments of the client's technical text may leak into what the user is
        // told.
        for (const char* client : {"EUlvoWebClient", "Request failed", "Server responded", "REST",
                                   "Failed to connect", "reply"})
            EXPECT_EQ(told.find(client), std::string::npos) << client;
        // The step is run again outside Guard only to obtain the same what() text, which the log
        // must hold at error level.
        try {
            c.step();
        } catch (const std::exception& e) {
            EXPECT_TRUE(log.Contains(opf::lsError, e.what())) << log.Text();
        }
    }
}

// While a ProcessingScope is open, the busy form is a separate top-level window parented to the
// active window; when the scope closes, the form is gone and the opener is active again.
TEST_F(GuardTest, TheBusyWindowStaysOverItsOpenerAndGivesItTheKeyboardBack) {
    QWidget opener;
    opener.setObjectName("Opener");
    opener.show();
    opener.activateWindow();
    // The opener must be the application's active window before the scope starts, because the busy
    // form takes that window as its parent.
    QApplication::setActiveWindow(&opener);
    QApplication::processEvents();
    {
        ProcessingScope busy("Bewaren");
        TStatusForm* form = ShowProcessingForm("anders");
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->parentWidget(), &opener);
        EXPECT_TRUE(form->isWindow());
    }
    // Leaving the block ended the scope, and that alone hides the form.
    EXPECT_FALSE(ProcessingFormShown());
    QApplication::processEvents();
    // Events are processed first, so the reactivation of the opener has taken effect before it is
    // checked.
    EXPECT_EQ(QApplication::activeWindow(), &opener);
}

// A create a step's save did not make, because another computer made the
// same record meanwhile, is told once after the step, also after a failure;
// not while a column dialog holds the notes.
TEST_F(GuardTest, WhatAnotherComputerMadeMeanwhileIsToldOnceAfterTheStep) {
    ScriptedPrompts prompts;
    model::TGroep groep;
    const std::string text = "De groep \"5Z\" werd intussen op een andere computer gemaakt.";
    // Two identical notes in a step that then throws: the failure sentence comes first, then the
    // note's text once, not twice.
    EXPECT_FALSE(Guard(prompts, "Niet bewaard.", [&] {
        model::NoteMadeElsewhere(text, groep, nullptr);
        model::NoteMadeElsewhere(text, groep, nullptr);
        throw std::runtime_error("later");
    }));
    EXPECT_EQ(prompts.Messages(), (std::vector<std::string>{"Niet bewaard.", text}));
    // The note was already told, so a later successful Guard adds nothing.
    EXPECT_TRUE(Guard(prompts, "Niet bewaard.", [] {}));
    EXPECT_EQ(prompts.Messages().size(), 2u) << "told once";

    {
        // While this holder lives, Guard leaves new notes untold.
        model::TGoneNotesHeld held;
        EXPECT_TRUE(Guard(prompts, "Niet bewaard.",
                          [&] { model::NoteMadeElsewhere(text, groep, nullptr); }));
        EXPECT_EQ(prompts.Messages().size(), 2u) << "not while a dialog holds the notes";
    }
    // Once the holder is gone, TellGoneRecords tells the held note, bringing the total to three
    // messages.
    TellGoneRecords(prompts);
    EXPECT_EQ(prompts.Messages().back(), text);
    EXPECT_EQ(prompts.Messages().size(), 3u);
}

}  // namespace
}  // namespace gradesheet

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
#include "model/scorelon.h"
#include "support/stateguard.h"

namespace gradesheet {
namespace {

class GuardTest : public testsupport::IsolatedTest {};

TEST_F(GuardTest, AFailureIsToldInDutchWithTheModelsTextAndNothingEscapes) {
    ScriptedPrompts prompts;
    struct Case {
        const char* what;
        std::function<void()> step;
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Guard(prompts, "De kolom kon niet bewaard worden.", c.step));
        ASSERT_FALSE(prompts.Messages().empty());
        EXPECT_EQ(prompts.Messages().back(), c.told);
    }
    int ran = 0;
    EXPECT_TRUE(Guard(prompts, "Niet gelukt.", [&] { ++ran; }));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(prompts.Messages().size(), cases.size());
}

TEST_F(GuardTest, TheBusyWindowStaysOverItsOpenerAndGivesItTheKeyboardBack) {
    QWidget opener;
    opener.setObjectName("Opener");
    opener.show();
    opener.activateWindow();
    QApplication::setActiveWindow(&opener);
    QApplication::processEvents();
    {
        ProcessingScope busy("Bewaren");
        TStatusForm* form = ShowProcessingForm("anders");
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->parentWidget(), &opener);
        EXPECT_TRUE(form->isWindow());
    }
    EXPECT_FALSE(ProcessingFormShown());
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &opener);
}

}  // namespace
}  // namespace gradesheet

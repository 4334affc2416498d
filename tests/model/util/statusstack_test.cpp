/*
 * Tests the status text functions, which show a current text through a settable hook and, while a
 * list exists between InitStatusStack and DoneStatusStack, save earlier texts on a stack for
 * PopStatus to bring back. Each test records what the hook receives and checks pushes, pops, plain
 * and formatted sets, hook replacement, the busy hook and StatusScope.
 */
#include "model/util/statusstack.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/stateguard.h"

namespace {

using namespace model;

/// Starts every test from the state before start-up: no saved list, no hooks,
/// empty current text (the guard puts that back afterwards). Records the
/// texts the hook receives.
class StatusStackTest : public testsupport::IsolatedTest {
protected:
    // Init followed by Done leaves no saved list and no status hook; the busy hook is cleared
    // separately.
    void SetUp() override {
        InitStatusStack();
        DoneStatusStack();
        SetOnBusy(nullptr);
    }

    void Hook() {
        // The lambda captures this, so it only records into the current fixture.
        SetOnStatus([this](const std::string& text) { shown.push_back(text); });
    }

    std::vector<std::string> shown;
};

TEST_F(StatusStackTest, PushAndPopRestoreThePreviousTexts) {
    InitStatusStack();
    Hook();
    PushStatus("A");
    PushStatus("B");
    // A pop with no saved text shows the empty text, so the third pop repeats "".
    PopStatus();
    PopStatus();
    PopStatus();
    EXPECT_EQ(shown, (std::vector<std::string>{"A", "B", "A", "", ""}));
}

TEST_F(StatusStackTest, SetStatusReplacesTheCurrentTextWithoutSaving) {
    InitStatusStack();
    Hook();
    SetStatus("one");
    PushStatus("two");
    // SetStatus changes the current text only, so the pop returns to "one", the text saved by the
    // push.
    SetStatus("three");
    PopStatus();
    EXPECT_EQ(shown, (std::vector<std::string>{"one", "two", "three", "one"}));
}

TEST_F(StatusStackTest, PushWithoutPopLeavesAnExtraSavedText) {
    InitStatusStack();
    Hook();
    PushStatus("Loading data...");
    PushStatus("Scorelonje openen");
    PopStatus();
    PopStatus();
    EXPECT_EQ(shown, (std::vector<std::string>{"Loading data...", "Scorelonje openen",
                                               "Loading data...", ""}));
}

TEST_F(StatusStackTest, TextsShownWithoutHookAreNotRemembered) {
    InitStatusStack();
    Hook();
    SetStatus("before");
    SetOnStatus(nullptr);
    PushStatus("unseen");  // saves "before"; "unseen" is not recorded
    Hook();
    PushStatus("seen");  // saves "before" again
    PopStatus();
    PopStatus();
    // "unseen" never became the current text, so both pushes saved "before" and both pops show it.
    EXPECT_EQ(shown, (std::vector<std::string>{"before", "seen", "before", "before"}));
}

TEST_F(StatusStackTest, PushBeforeInitAndAfterDoneSavesNothing) {
    PushStatus("early");  // no list, no hook: nothing at all
    Hook();
    PushStatus("A");
    PushStatus("B");
    // Without a list the pushes save nothing, so the pop shows "" rather than "A".
    PopStatus();
    EXPECT_EQ(shown, (std::vector<std::string>{"A", "B", ""}));

    InitStatusStack();
    DoneStatusStack();
    // DoneStatusStack also removes the status hook.
    EXPECT_FALSE(GetOnStatus());
    shown.clear();
    Hook();
    PushStatus("C");
    PopStatus();
    EXPECT_EQ(shown, (std::vector<std::string>{"C", ""}));
}

TEST_F(StatusStackTest, InitDropsSavedTextsAndTheCurrentText) {
    InitStatusStack();
    Hook();
    PushStatus("A");
    PushStatus("B");
    // A second Init drops the saved A and B and empties the current text, so the push of C saves
    // "" and both pops show "".
    InitStatusStack();
    PushStatus("C");
    PopStatus();
    PopStatus();
    EXPECT_EQ(shown, (std::vector<std::string>{"A", "B", "C", "", ""}));
}

TEST_F(StatusStackTest, SetStatusFmtFormatsAndSavesNothing) {
    InitStatusStack();
    Hook();
    PushStatus("base");
    // The format takes printf-style arguments, and the 1001-character result below arrives whole;
    // only the push saved a text, so one pop returns to "".
    SetStatusFmt("%s: verwerking %d/%d", "Groepen", 2, 5);
    const std::string longText(1000, 'x');
    SetStatusFmt("%s!", longText.c_str());
    PopStatus();
    EXPECT_EQ(shown,
              (std::vector<std::string>{"base", "Groepen: verwerking 2/5", longText + "!", ""}));
}

TEST_F(StatusStackTest, HookExceptionsReachTheCaller) {
    InitStatusStack();
    SetOnStatus([](const std::string& text) {
        if (text == "bad") throw std::runtime_error("display failed");
    });
    EXPECT_THROW(SetStatus("bad"), std::runtime_error);
    // The current text still becomes "bad" when the hook throws on the push, so pushing "good"
    // saves "bad" and the pop throws again while showing it.
    EXPECT_THROW(PushStatus("bad"), std::runtime_error);
    PushStatus("good");
    EXPECT_THROW(PopStatus(), std::runtime_error);  // pops back to "bad"
}

TEST_F(StatusStackTest, WindowTakesOverTheHookAndPutsItBack) {
    InitStatusStack();
    Hook();
    std::vector<std::string> windowShown;
    // GetOnStatus returns the stored hook so it can be put back once the window's own hook is
    // done.
    const TStatusEvent previous = GetOnStatus();
    SetOnStatus([&](const std::string& text) { windowShown.push_back(text); });
    PushStatus("busy");
    PopStatus();
    SetOnStatus(previous);
    SetStatus("back");
    EXPECT_EQ(windowShown, (std::vector<std::string>{"busy", ""}));
    EXPECT_EQ(shown, (std::vector<std::string>{"back"}));
}

TEST_F(StatusStackTest, HookMayReplaceItselfWhileRunning) {
    InitStatusStack();
    Hook();
    const TStatusEvent previous = GetOnStatus();
    std::string captured = "kept alive by the lambda";
    SetOnStatus([previous, captured, this](const std::string& text) {
        SetOnStatus(previous);  // destroys this lambda's stored copy
        shown.push_back(captured + ": " + text);
    });
    // The hook runs to its end after replacing itself, with its captures intact, and the next text
    // goes to the restored hook.
    SetStatus("closing");
    SetStatus("after");
    EXPECT_EQ(shown, (std::vector<std::string>{"kept alive by the lambda: closing", "after"}));
}

TEST_F(StatusStackTest, SetBusyCallsOnBusyWhenSet) {
    SetBusy(true);  // no hook: nothing happens
    std::vector<bool> calls;
    SetOnBusy([&](bool busy) { calls.push_back(busy); });
    SetBusy(true);
    SetBusy(false);
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

TEST_F(StatusStackTest, StatusScopePopsAlsoOnException) {
    InitStatusStack();
    Hook();
    SetStatus("idle");
    try {
        StatusScope outer("outer");
        StatusScope inner("inner");
        throw std::runtime_error("step failed");
    } catch (const std::runtime_error&) {
    }
    // The destructors pop in reverse order during unwinding, showing "outer" and then "idle".
    EXPECT_EQ(shown, (std::vector<std::string>{"idle", "outer", "inner", "outer", "idle"}));
}

TEST_F(StatusStackTest, StatusScopeKeepsTheOriginalExceptionWhenThePopFails) {
    InitStatusStack();
    SetOnStatus([](const std::string& text) {
        if (text.empty()) throw std::logic_error("display failed");
    });
    // When the pop in the destructor throws while another exception is unwinding, the original
    // exception reaches the caller; with no exception in flight, the pop's own exception does.
    EXPECT_THROW(
        {
            StatusScope scope("work");
            throw std::runtime_error("step failed");
        },
        std::runtime_error);
    EXPECT_THROW({ StatusScope scope("work"); }, std::logic_error);
}

}  // namespace

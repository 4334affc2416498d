/*
 * Tests the two prompt implementations: ScriptedPrompts, which replays answers queued in advance
 * and records every prompt it is asked to show, and QtPrompts, which opens real Qt dialogs. The
 * scripted tests check that the queue is consumed in call order and that History keeps each call's
 * arguments. They also check that an answer of the wrong kind, an answer that was not offered or
 * an empty queue throws std::logic_error without consuming the script or recording the call. Each
 * Qt test calls OnNextDialog before the modal call, so a zero-delay timer can press keys or click
 * buttons in the dialog once it stands. PromptsOver is checked as a scoped parent that puts the
 * earlier parent back.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "gradesheet/base/qtprompts.h"
#include "gradesheet/base/scriptedprompts.h"

namespace gradesheet {
namespace {

using Kind = ScriptedPrompts::Kind;

TEST(ScriptedPrompts, AnswersInOrderAndRecordsEverythingShown) {
    ScriptedPrompts prompts;
    // One queue holds all three answers, in the order the calls below take them; each call takes
    // the head only when the head is of its own kind.
    prompts.AnswerAsk(Button::Yes).AnswerInput("nieuw").AnswerChoose(1);

    prompts.Message(MessageKind::Information, "eerst");
    EXPECT_EQ(
        prompts.Ask(MessageKind::Confirmation, "zeker?", {Button::Yes, Button::No}, Button::No),
        Button::Yes);
    // The fourth argument asks for hidden input; it is kept in History as `secret`.
    EXPECT_EQ(prompts.Input("Naam", "Nieuwe naam:", "oud", true), "nieuw");
    EXPECT_EQ(prompts.Choose(MessageKind::Warning, "Kies", "welke?", {"&Een", "&Twee"}, 0), 1);
    prompts.Message(MessageKind::Error, "laatst");

    // Texts keeps the shown sentence of every call in order: for Input that is the label ("Nieuwe
    // naam:") rather than the caption, and for Choose it is the question. Messages keeps only the
    // Message calls.
    EXPECT_EQ(prompts.Texts(),
              (std::vector<std::string>{"eerst", "zeker?", "Nieuwe naam:", "welke?", "laatst"}));
    EXPECT_EQ(prompts.Messages(), (std::vector<std::string>{"eerst", "laatst"}));
    // There is one entry per call, indexed in call order, so entry 2 is the Input call and entry 3
    // the Choose call.
    ASSERT_EQ(prompts.History().size(), 5u);
    const auto& input = prompts.History()[2];
    EXPECT_EQ(input.what, Kind::Input);
    EXPECT_EQ(input.caption, "Naam");
    EXPECT_EQ(input.initial, "oud");
    EXPECT_TRUE(input.secret);
    EXPECT_EQ(prompts.History()[1].buttons, (std::vector<Button>{Button::Yes, Button::No}));
    EXPECT_EQ(prompts.History()[1].defaultButton, Button::No);
    EXPECT_EQ(prompts.History()[3].defaultIndex, 0);
    EXPECT_EQ(prompts.History()[4].kind, MessageKind::Error);
    // Zero pending proves that all three scripted answers were used.
    EXPECT_EQ(prompts.Pending(), 0u);
}

TEST(ScriptedPrompts, CancelledInputAndEscapedChoiceAreAnswersToo) {
    ScriptedPrompts prompts;
    // nullopt scripts a cancelled input and -1 an escaped choice; both count as answers and are
    // not refused.
    prompts.AnswerInput(std::nullopt).AnswerChoose(-1);
    EXPECT_EQ(prompts.Input("c", "l", ""), std::nullopt);
    EXPECT_EQ(prompts.Choose(MessageKind::Warning, "c", "t", {"&A", "&B"}, 0), -1);
}

// Each case must throw. pendingAfter shows that an answer which does not fit stays queued, and the
// empty History shows that a refused call leaves no record.
TEST(ScriptedPrompts, RefusesWhatWasNotScriptedAndKeepsTheScript) {
    struct Case {
        const char* name;
        std::function<void(ScriptedPrompts&)> script;
        std::function<void(ScriptedPrompts&)> ask;
        std::size_t pendingAfter;
    };
    const Case cases[] = {
        {"nothing scripted", [](ScriptedPrompts&) {},
         [](ScriptedPrompts& p) { p.Ask(MessageKind::Warning, "?", {Button::Ok}, Button::Ok); }, 0},
        {"input asked, ask scripted", [](ScriptedPrompts& p) { p.AnswerAsk(Button::Ok); },
         [](ScriptedPrompts& p) { p.Input("c", "l", ""); }, 1},
        {"ask asked, choose scripted", [](ScriptedPrompts& p) { p.AnswerChoose(0); },
         [](ScriptedPrompts& p) { p.Ask(MessageKind::Warning, "?", {Button::Ok}, Button::Ok); }, 1},
        {"button not offered", [](ScriptedPrompts& p) { p.AnswerAsk(Button::Yes); },
         [](ScriptedPrompts& p) {
             // Yes was scripted, but only Ok and Cancel are offered.
             p.Ask(MessageKind::Warning, "?", {Button::Ok, Button::Cancel}, Button::Ok);
         },
         1},
        {"index out of range", [](ScriptedPrompts& p) { p.AnswerChoose(2); },
         [](ScriptedPrompts& p) {
             // Index 2 lies past the two options, which have indexes 0 and 1.
             p.Choose(MessageKind::Warning, "c", "?", {"&A", "&B"}, 0);
         },
         1},
    };
    for (const auto& c : cases) {
        // Each case gets fresh prompts, so a script left over from one case cannot reach the next.
        ScriptedPrompts prompts;
        c.script(prompts);
        EXPECT_THROW(c.ask(prompts), std::logic_error) << c.name;
        EXPECT_EQ(prompts.Pending(), c.pendingAfter) << c.name;
        EXPECT_TRUE(prompts.History().empty()) << c.name;
    }
}

// Escape yields Cancel when it is offered, otherwise No, otherwise the last button in the list;
// for example, Abort/Retry/Ignore gives Ignore.
TEST(QtPrompts, EscapeAnswerPrefersCancelThenNoThenTheLastButton) {
    EXPECT_EQ(EscapeAnswer({Button::Yes, Button::No, Button::Cancel}), Button::Cancel);
    EXPECT_EQ(EscapeAnswer({Button::Yes, Button::No}), Button::No);
    EXPECT_EQ(EscapeAnswer({Button::Abort, Button::Retry, Button::Ignore}), Button::Ignore);
}

// Every caption must hold an '&' followed by a character. The second loop then checks that the
// five buttons that can share one question use different keys, ignoring case.
TEST(QtPrompts, EveryCaptionIsDutchWithADistinctMnemonic) {
    const Button all[] = {Button::Ok,      Button::Cancel,   Button::Yes,    Button::No,
                          Button::Abort,   Button::Retry,    Button::Ignore, Button::All,
                          Button::NoToAll, Button::YesToAll, Button::Close};
    std::set<QChar> mnemonicsOfQuestion;
    for (Button b : all) {
        const QString caption = ButtonCaption(b);
        const int amp = caption.indexOf('&');
        ASSERT_GE(amp, 0) << caption.toStdString();
        // The '&' may not be the last character, so caption[amp + 1] below stays in range.
        ASSERT_LT(amp + 1, caption.size());
    }
    // The buttons that stand together in one question need different keys.
    for (Button b : {Button::Yes, Button::No, Button::Cancel, Button::YesToAll, Button::NoToAll}) {
        const QString caption = ButtonCaption(b);
        // insert returns false in `second` when a lower-cased key is already taken, for example
        // two captions that both mark 'j'.
        EXPECT_TRUE(mnemonicsOfQuestion.insert(caption[caption.indexOf('&') + 1].toLower()).second)
            << caption.toStdString();
    }
    EXPECT_EQ(ButtonCaption(Button::Yes), "&Ja");
    EXPECT_EQ(ButtonCaption(Button::Cancel), "&Annuleren");
    EXPECT_EQ(KindCaption(MessageKind::Error), "Fout");
}

/// Runs `act` on the dialog that the next modal call opens.
void OnNextDialog(std::function<void(QWidget*)> act) {
    // A zero-delay timer fires only once the modal call's own event loop runs, so this must be
    // scheduled before the call it targets. A failing ASSERT here only returns from the lambda.
    QTimer::singleShot(0, [act] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

void Press(QWidget* w, int key) {
    // This sends a press without a release, delivered at once through sendEvent rather than
    // queued.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

TEST(QtPrompts, EscapeAndEnterInARealQuestion) {
    QtPrompts prompts;
    // With no Cancel offered, Escape gives No.
    OnNextDialog([](QWidget* d) { Press(d, Qt::Key_Escape); });
    EXPECT_EQ(
        prompts.Ask(MessageKind::Confirmation, "Opslaan?", {Button::Yes, Button::No}, Button::Yes),
        Button::No);

    OnNextDialog([](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), "Bevestiging");
        // Clicking the default button returns the `defaultButton` argument, No, even though Cancel
        // is offered; the title comes from the Confirmation kind.
        static_cast<QMessageBox*>(d)->defaultButton()->click();
    });
    EXPECT_EQ(prompts.Ask(MessageKind::Confirmation, "Opslaan?",
                          {Button::Yes, Button::No, Button::Cancel}, Button::No),
              Button::No);
}

TEST(QtPrompts, OwnButtonsEscapeGivesMinusOne) {
    QtPrompts prompts;
    // With captions of its own, Choose returns -1 when the dialog is escaped.
    OnNextDialog([](QWidget* d) { Press(d, Qt::Key_Escape); });
    EXPECT_EQ(prompts.Choose(MessageKind::Warning, "Kolom", "Wat nu?",
                             {"&Behouden", "&Herberekenen", "&Verwijderen"}, 0),
              -1);

    OnNextDialog([](QWidget* d) {
        // The button is found by its full caption, '&' included; clicking it returns its index, 1.
        for (auto* b : d->findChildren<QPushButton*>()) {
            if (b->text() == "&Herberekenen") b->click();
        }
    });
    EXPECT_EQ(prompts.Choose(MessageKind::Warning, "Kolom", "Wat nu?",
                             {"&Behouden", "&Herberekenen", "&Verwijderen"}, 0),
              1);
}

TEST(QtPrompts, InputGivesTheTextOrNothing) {
    QtPrompts prompts;
    OnNextDialog([](QWidget* d) {
        auto* dialog = static_cast<QInputDialog*>(d);
        // A secret input is shown in password echo mode.
        EXPECT_EQ(dialog->textEchoMode(), QLineEdit::Password);
        dialog->setTextValue("geheim");
        dialog->accept();
    });
    EXPECT_EQ(prompts.Input("Wachtwoord", "Wachtwoord:", "", true), "geheim");

    // Rejecting the dialog gives nullopt even though an initial text was given.
    OnNextDialog([](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    EXPECT_EQ(prompts.Input("Naam", "Naam:", "oud"), std::nullopt);
}

TEST(QtPrompts, AWindowsMessagesStayOverItWhileNoWindowIsInUse) {
    // The checks below rely on no window being active.
    ASSERT_EQ(QApplication::activeWindow(), nullptr) << "a window is in use already";
    QWidget sheet;
    QWidget other;
    // `other` is the parent given at construction, which each PromptsOver scope must restore on
    // leaving.
    QtPrompts prompts(&other);
    {
        const PromptsOver over(prompts, &sheet);
        EXPECT_EQ(prompts.Parent(), &sheet);
        {
            // A PromptsOver with nullptr leaves the current parent in place, and leaving its scope
            // keeps `sheet`.
            const PromptsOver none(prompts, nullptr);
            EXPECT_EQ(prompts.Parent(), &sheet);
        }
        EXPECT_EQ(prompts.Parent(), &sheet);
    }
    EXPECT_EQ(prompts.Parent(), &other);
    // Scripted prompts have no windows: nothing to change.
    ScriptedPrompts scripted;
    // PromptsOver also takes ScriptedPrompts; messages are still recorded as usual.
    const PromptsOver over(scripted, &sheet);
    scripted.Message(MessageKind::Error, "Fout");
    EXPECT_EQ(scripted.Messages(), std::vector<std::string>{"Fout"});
}

}  // namespace
}  // namespace gradesheet

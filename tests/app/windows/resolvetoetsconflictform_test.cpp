// The test-conflict window binds its rules: the controls show the conflict
// shown, edits reach the conflict, and the modal run answers OK or Cancel.

#include "app/windows/resolvetoetsconflictform.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "qtapp.h"
#include "toetsconflict_fixture.h"

namespace {

using ResolveToetsConflictFormTest = apptest::ResolveToetsConflictPresenterTest;

/// Types the text into the edit key by key, as the teacher would.
void Type(QLineEdit& edit, const QString& text) {
    // Sends one key-press event per character, with key code 0 and the character as text, so the
    // edit's own input rules apply; in the first test below, its length limit drops what comes
    // after ten characters.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(&edit, &press);
    }
}

TEST_F(ResolveToetsConflictFormTest, WindowShowsAndEditsTheConflictShown) {
    apptest::App();
    AddConflicts(2);
    app::TResolveToetsConflictForm window(prompts);
    window.SetConflicten(conflicts);
    window.show();

    EXPECT_EQ(window.CountLabel()->text(), "Conflict 1 van 2");
    EXPECT_EQ(window.CodeLabel()->text(), "T1");
    EXPECT_EQ(window.LocalLabel()->text(), "Toets 1");
    EXPECT_EQ(window.RemoteLabel()->text(), "Website 1");
    EXPECT_FALSE(window.OkButton()->isVisible());
    EXPECT_TRUE(window.CancelButton()->isVisible());
    EXPECT_FALSE(window.PreviousButton()->isEnabled());
    EXPECT_TRUE(window.NextButton()->isEnabled());

    // Next with an empty new code is refused: the window stays on conflict 1 and one message is
    // shown.
    window.NextButton()->click();
    EXPECT_EQ(window.CountLabel()->text(), "Conflict 1 van 2") << "an empty new code blocks";
    EXPECT_EQ(prompts.Messages().size(), 1u);

    Type(*window.NewCodeEdit(), "T1-oud-en-meer");
    // "T1-oud-en-meer" has 14 characters; only the first 10, "T1-oud-en-", reach the conflict.
    EXPECT_EQ(conflicts.GetItems(0)->NewCode(), "T1-oud-en-") << "an eleventh character is refused";
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Enter before the last conflict must not accept the window.
    QApplication::sendEvent(window.NewCodeEdit(), &enter);
    EXPECT_TRUE(window.isVisible()) << "Enter does not close the window before the last conflict";
    window.NextButton()->click();
    EXPECT_EQ(window.CountLabel()->text(), "Conflict 2 van 2");
    EXPECT_EQ(window.CodeLabel()->text(), "T2");
    EXPECT_EQ(window.NewCodeEdit()->text(), "");
    EXPECT_TRUE(window.OkButton()->isVisible());

    // Ticking not-synchronise writes into conflict 2 and disables its new-code edit.
    window.NotSyncBox()->click();
    EXPECT_TRUE(conflicts.GetItems(1)->DoNotSynchronize());
    EXPECT_FALSE(window.NewCodeEdit()->isEnabled());
    // Going back shows conflict 1 again as it was left: its typed code, an enabled edit and an
    // unticked box.
    window.PreviousButton()->click();
    EXPECT_EQ(window.NewCodeEdit()->text(), "T1-oud-en-");
    EXPECT_TRUE(window.NewCodeEdit()->isEnabled());
    EXPECT_FALSE(window.NotSyncBox()->isChecked());
}

TEST_F(ResolveToetsConflictFormTest, ModalRunAnswersOkOnlyForAValidLastConflict) {
    apptest::App();
    AddConflict();
    // Each step runs once the window is shown; the last one closes it.
    const auto run = [&](std::function<void(app::TResolveToetsConflictForm&)> steps) {
        // A zero-delay timer runs the steps once the modal loop of ExecuteResolveToetsConflicts is
        // running and the form is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* window =
                qobject_cast<app::TResolveToetsConflictForm*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            steps(*window);
        });
        return app::ExecuteResolveToetsConflicts(conflicts, prompts);
    };

    EXPECT_FALSE(run([](app::TResolveToetsConflictForm& w) { w.CancelButton()->click(); }))
        << "Cancel closes without validation";
    EXPECT_TRUE(prompts.Messages().empty());

    EXPECT_TRUE(run([](app::TResolveToetsConflictForm& w) {
        // OK is refused while the new code is empty, which gives the one message counted
        // afterwards.
        w.OkButton()->click();  // refused: no new code yet
        EXPECT_TRUE(w.isVisible());
        Type(*w.NewCodeEdit(), "T1b");
        w.OkButton()->click();
    }));
    EXPECT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(conflicts.GetItems(0)->NewCode(), "T1b");

    EXPECT_FALSE(run([](app::TResolveToetsConflictForm& w) {
        w.NotSyncBox()->click();
        w.CancelButton()->click();
    }));
    // Cancel returns false but leaves the tick written into the conflict.
    EXPECT_TRUE(conflicts.GetItems(0)->DoNotSynchronize()) << "Cancel does not undo the edits";
}

}  // namespace

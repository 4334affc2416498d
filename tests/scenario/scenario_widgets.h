#pragma once

// Driving the program's windows as a teacher does, offscreen: finding an
// open window, clicking an action, answering the next modal dialog, and
// reading and clicking the grade sheet's grid.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QTableView;

namespace gradesheet {
class TBerekendeToetsForm;
class TIngavePuntenForm;
class TPuntenForm;
class TSynchronizeForm;
}  // namespace gradesheet

namespace scenario {

/// Runs `step` inside an event loop, as the program runs every click: a
/// window closed there is freed only once the step is over (Settle).
void InEventLoop(const std::function<void()>& step);

/// Lets the posted events run in an event loop, then frees the windows
/// closed meanwhile.
void Settle();

/// The visible windows of class W (top-level, or windows with a parent).
template <class W>
std::vector<W*> OpenWindows() {
    std::vector<W*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<W*>(widget); window && window->isVisible())
            found.push_back(window);
    return found;
}

/// The one visible window of class W; nullptr when none is open (a failure
/// when several are).
template <class W>
W* OpenWindow() {
    const std::vector<W*> found = OpenWindows<W>();
    EXPECT_LE(found.size(), 1u) << "several windows of the class are open";
    return found.empty() ? nullptr : found.front();
}

/// How many program windows are visible (popups and tool tips not counted).
int VisibleWindowCount();

/// Closes every window still open, as the end of the process would.
void CloseEveryWindow();

/// Triggers the action as a click on its button does, inside an event loop
/// (a disabled action does nothing, as the button does), then Settle.
void Trigger(QAction* action);

/// Answers the next modal dialog of class D: once it is the active modal
/// window (within `timeoutMs`), `answer` runs on it; a dialog `answer` left
/// open is cancelled and fails the test. Call it before the click that opens
/// the dialog. A dialog that does not come during the next Trigger fails the
/// test.
/// The answers waiting for their dialog (Trigger fails and drops those
/// whose dialog did not open during its step).
std::vector<QPointer<QTimer>>& PendingAnswers();

template <class D>
void AnswerModal(std::function<void(D&)> answer, int timeoutMs = 10000) {
    auto* timer = new QTimer(qApp);
    PendingAnswers().emplace_back(timer);
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, waited, answer, timeoutMs] {
        *waited += timer->interval();
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (*waited < timeoutMs) return;
            ADD_FAILURE() << "the expected dialog did not open";
            timer->deleteLater();
            timer->stop();
            return;
        }
        timer->stop();
        timer->deleteLater();
        answer(*dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog was left open; it is cancelled";
            dialog->reject();
        }
    });
    timer->start(10);
}

// The grade sheet -------------------------------------------------------------

/// The text the grid shows in the cell (row 0 is the header, column 0 to 2
/// class, number and pupil); empty outside the grid.
std::string CellText(const gradesheet::TPuntenForm& window, int col, int row);
/// The grid column of the test column whose header starts with `code`; -1
/// when none is shown.
int ColumnOf(const gradesheet::TPuntenForm& window, const std::string& code);
/// The grid row of the pupil (the name column's text); -1 when not shown.
int RowOf(const gradesheet::TPuntenForm& window, const std::string& pupil);
/// Clicks the group's line in the window's list of groups as a teacher does,
/// whatever comes of it; fails when it is missing.
void ClickGroep(gradesheet::TPuntenForm& window, const std::string& groep);
/// ClickGroep, and fails unless the group became the list's current one.
void SelectGroep(gradesheet::TPuntenForm& window, const std::string& groep);
/// Clicks the cell with the mouse (scrolls nothing: it must be visible).
void ClickCell(gradesheet::TPuntenForm& window, int col, int row);

// The mark-entry dialog -------------------------------------------------------

/// Types `text` into the grid as a teacher does, then Return: the first key
/// opens the current cell's editor, the others go to that editor. Returns
/// once the entry was taken or refused (and the refusal told).
void TypeInGrid(QTableView& grid, const std::string& text);
/// Types a mark for the first row of the mark-entry dialog, one that differs
/// from the one it holds, and confirms.
void TypeOtherMark(gradesheet::TIngavePuntenForm& dialog);
/// Types `mark` for the pupil in the mark-entry dialog and confirms.
void TypeMark(gradesheet::TIngavePuntenForm& dialog, std::int64_t pupilID, const std::string& mark);

// The calculated-column dialog ------------------------------------------------

/// The formula becomes the one column `code` of the candidates, and OK.
void FormulaOf(gradesheet::TBerekendeToetsForm& dialog, const std::string& code);
/// "Rapportkolommen" makes the subject's report columns ("Aanmaken",
/// "Sluiten") and P1 takes the one column `code`; answers P1's grid column
/// (-1, and the test fails, when it was not made).
int MakeP1Over(gradesheet::TPuntenForm& sheet, const std::string& code);

// The synchronisation window ---------------------------------------------------

/// What a synchronisation window the step left open means.
enum class LeftOpen { Fails, IsCancelled };

/// Runs `act` on the synchronisation window once it is the active modal
/// window and its page is prepared (its main button enabled). It polls: a
/// look that comes while the window still reads lets the reading go on. A
/// window that does not get ready in 20 s fails the test; one `act` left
/// open is cancelled, and with LeftOpen::Fails that fails the test too.
void WhenSynchronizePrepared(std::function<void(gradesheet::TSynchronizeForm&)> act,
                             LeftOpen leftOpen = LeftOpen::Fails);

}  // namespace scenario

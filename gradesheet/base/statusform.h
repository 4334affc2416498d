#pragma once

// The busy window shown around long work. While it is shown it is the status
// display (the status texts appear in it), it keeps the user's input out of
// every window (keys and clicks made meanwhile are dropped, never delivered
// once it goes), and ProcessingFormShown() tells the action-update handlers
// to keep actions disabled.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>

#include "gradesheet/base/busyhook.h"
#include "model/util/statusstack.h"
#include "opf/visitor.h"

class QEvent;
class QLabel;

namespace gradesheet {

/// The busy window. Created by ShowProcessingForm, freed by
/// HideProcessingForm; at most one exists.
class TStatusForm : public QWidget {
    Q_OBJECT
public:
    /// Takes over the status hook (OnStatus); the previous hook is kept and
    /// put back when the window is destroyed. `opener` (may be nullptr) is
    /// the window the work was started from: the busy window stays on top of
    /// it and gives it the keyboard back when it goes.
    explicit TStatusForm(const QString& message, QWidget* opener = nullptr);
    ~TStatusForm() override;

    /// The message the window was opened with.
    QString Message() const;
    /// The last status text shown below the message: empty until one
    /// arrives, and empty again when the status is the message itself.
    QString StatusText() const;

    /// Installed on the application while the window is shown: drops every
    /// key press and release, mouse click, wheel turn and touch as long as
    /// no other modal window stands over this one.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowStatus(const std::string& text);

    QPointer<QWidget> opener_;
    QLabel* messageLabel_;
    QLabel* statusLabel_;
    model::TStatusEvent previousHook_;
};

/// Shows the busy window with message over the active window (the opener)
/// and returns once it is on the screen and painted, so that the blocking
/// work after it cannot leave it blank; a window manager that has not
/// exposed it after 400 ms is not waited for longer. When one is shown
/// already it is returned as it is (the message is not changed).
TStatusForm* ShowProcessingForm(const std::string& message);
/// Frees the busy window when one is shown; the cursor and the status hook
/// come back as they were. Input that waits in the queue then (typed or
/// clicked while the window stood) is dropped first: the window the teacher
/// sees next acts only on what is typed or clicked after it shows.
void HideProcessingForm();
/// True while the busy window exists.
bool ProcessingFormShown();
/// Paints the busy window at once, with its texts as they are, when one is
/// shown; processes no event, so nothing else runs. The web transport calls
/// it while a long request waits for the website.
void RepaintProcessingForm();

/// The program's busy hook for the presenters: the step runs inside a
/// ProcessingScope with the message.
BusyHook ProcessingFormHook();

/// Shows the busy window for the lifetime of a scope; hides it at the end
/// only when this scope opened it. The scope is one save too
/// (opf::VisitorBatch): its writes read each list of the website once.
class ProcessingScope {
public:
    explicit ProcessingScope(const std::string& message);
    ~ProcessingScope();
    ProcessingScope(const ProcessingScope&) = delete;
    ProcessingScope& operator=(const ProcessingScope&) = delete;

private:
    bool opened_;
    opf::VisitorBatch batch_;
};

}  // namespace gradesheet

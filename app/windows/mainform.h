#pragma once

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>

#include "app/windows/mainpresenter.h"

class QAction;
class QLabel;
class QStatusBar;
class QToolButton;

namespace model {
class TEnvironment;
}

namespace app {

class LogWindow;

/// The program's main window: the open grade book, the welcome text, the
/// buttons of the actions, the work mode and the status bar. Binds a
/// MainPresenter and shows it; every rule lives there.
///
/// main() creates it after the start-up with DefaultMainServices and shows
/// it; the first show opens the log window (LogToGUI) and runs
/// MainPresenter::FormShow once the window is on screen. It closes only when no
/// other window of the program is open; the log window closes with it. When
/// the services can end the run (MainServices::endRun), a close the window
/// allows ends the event loop and the window stays shown while the program
/// saves the grade book at exit, until the program calls CloseAtEnd.
/// The window takes over the status hook while it lives.
class TMainForm : public QWidget {
    Q_OBJECT
public:
    /// settings is not owned; services.prompts must outlive the window.
    TMainForm(model::TEnvironment& settings, MainServices services, QWidget* parent = nullptr);
    ~TMainForm() override;

    MainPresenter& Presenter() { return *presenter_; }
    QAction* Action(MainAction action) const { return actions_.at(action); }
    QLabel* ScorelonLabel() const { return scorelonLabel_; }
    QLabel* UserLabel() const { return userLabel_; }
    QStatusBar* StatusBar() const { return statusBar_; }
    /// The log window, opened with the main window when LogToGUI is on.
    LogWindow* Log() const;

    /// Re-reads the texts and the actions' states from the form.
    void Refresh();
    /// Closes the window at the end of the run, whatever it would ask.
    void CloseAtEnd();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    QToolButton* AddButton(MainAction action, const QString& caption, const QString& icon);

    std::unique_ptr<MainPresenter> presenter_;
    std::map<MainAction, QAction*> actions_;
    std::map<MainAction, QToolButton*> buttons_;
    QLabel* scorelonLabel_ = nullptr;
    QLabel* userLabel_ = nullptr;
    QLabel* workMode_ = nullptr;
    QLabel* version_ = nullptr;
    QLabel* status_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    bool shownOnce_ = false;
    bool closingAtEnd_ = false;
    bool logToGUI_ = false;
    QPointer<LogWindow> log_;
};

/// The services of the running program: Qt prompts and dialogs, the shared
/// website object, the current-definition operations of the start-up core.
/// prompts is not owned.
MainServices DefaultMainServices(gradesheet::Prompts& prompts);

}  // namespace app

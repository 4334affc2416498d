#pragma once

#include <QDialog>

#include "app/windows/resolvetoetsconflictpresenter.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace gradesheet {
class Prompts;
}
namespace server {
class TToetsConflictList;
}

namespace app {

/// The window "Conflicterende toetsen gevonden": one test-column conflict at
/// a time, with Vorige/Volgende and OK on the last. Binds a ResolveToetsConflictPresenter
/// and shows it; every rule lives there.
class TResolveToetsConflictForm : public QDialog {
    Q_OBJECT
public:
    /// prompts is not owned and must outlive the window.
    explicit TResolveToetsConflictForm(gradesheet::Prompts& prompts, QWidget* parent = nullptr);

    /// Shows the first conflict of the list (not owned; must outlive the
    /// window).
    void SetConflicten(server::TToetsConflictList& conflicts);

    ResolveToetsConflictPresenter& Presenter() { return presenter_; }
    QLabel* CountLabel() const { return count_; }
    QLabel* CodeLabel() const { return code_; }
    QLabel* LocalLabel() const { return local_; }
    QLabel* RemoteLabel() const { return remote_; }
    QCheckBox* NotSyncBox() const { return notSync_; }
    QLineEdit* NewCodeEdit() const { return newCode_; }
    QPushButton* PreviousButton() const { return previous_; }
    QPushButton* NextButton() const { return next_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

    /// Closes with OK only when the form allows it.
    void accept() override;

private:
    void BuildControls();
    void ShowConflict();

    ResolveToetsConflictPresenter presenter_;
    QLabel* count_ = nullptr;
    QLabel* code_ = nullptr;
    QLabel* local_ = nullptr;
    QLabel* remote_ = nullptr;
    QCheckBox* notSync_ = nullptr;
    QLineEdit* newCode_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool updating_ = false;
};

/// Shows the window modally for the list; answers whether the teacher closed
/// it with OK (every conflict is then valid). Edits stay in the conflicts
/// whatever the answer.
bool ExecuteResolveToetsConflicts(server::TToetsConflictList& conflicts,
                                  gradesheet::Prompts& prompts, QWidget* parent = nullptr);

}  // namespace app

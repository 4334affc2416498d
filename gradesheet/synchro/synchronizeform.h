#pragma once

// The synchronisation window: the group page (the administration's sources
// and the groups to create, with drag and drop) and the pupil page (the
// sources with their pupils and the steps on the local groups). It only
// shows and asks; the rules live in SynchronizePresenter.

#include <QDialog>
#include <memory>

#include "gradesheet/synchro/synchronizepresenter.h"
#include "model/util/statusstack.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeView;

namespace gradesheet {

class TBronTableView;
class TDropTreeView;
class TSyncIconProxy;

class TSynchronizeForm : public QDialog {
    Q_OBJECT
public:
    /// Shows the presenter's models (not owned; it outlives the window) and
    /// takes over the status hook until the window is destroyed.
    explicit TSynchronizeForm(SynchronizePresenter& presenter, QWidget* parent = nullptr);
    ~TSynchronizeForm() override;

    SynchronizePresenter& Presenter() { return presenter_; }
    QTabWidget& Pages() { return *pages_; }
    TDropTreeView& GroepTree() { return *groepTree_; }
    QTreeView& LeerlingTree() { return *leerlingTree_; }
    QPushButton& SynchronizeButton() { return *synchronize_; }
    /// Brings the pages and buttons in line with the presenter.
    void UpdateFromPresenter();

private:
    QWidget* MakeGroepPage();
    QWidget* MakeLeerlingPage();
    void SynchronizeClicked();
    void RenameClicked();
    void ShowStatus(const std::string& text);

    SynchronizePresenter& presenter_;
    model::TStatusEvent previousHook_;
    QTabWidget* pages_ = nullptr;
    TBronTableView* bronnen_ = nullptr;
    TDropTreeView* groepTree_ = nullptr;
    QToolButton* rename_ = nullptr;
    QToolButton* addGroep_ = nullptr;
    QTreeView* bronLeerlingen_ = nullptr;
    QTreeView* leerlingTree_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* synchronize_ = nullptr;
    QPushButton* close_ = nullptr;
    TSyncIconProxy* groepIcons_ = nullptr;
    TSyncIconProxy* bronIcons_ = nullptr;
    TSyncIconProxy* leerlingIcons_ = nullptr;
};

/// Opens the synchronisation window for the current grade book, modal over
/// the window in use (WindowInUse(opener)): on the pupil page when the grade
/// book has groups already, else on the group page. Logs in with the process
/// settings (the login dialog when needed). Every road opens it through here;
/// none puts a busy window around it, as its own website work shows busy
/// windows over it.
void ExecuteSynchronize(QWidget* opener, Prompts& prompts, bool hasGroups);

}  // namespace gradesheet

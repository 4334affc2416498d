#pragma once

// The groups and pupils window ("Beheer groepen en leerlingen"): the groups
// on the left, the pupils of the current group on the right, each with its
// buttons, and the hint and the close button at the bottom. It binds and
// shows; every rule lives in LeerlingPresenter.

#include <QWidget>
#include <map>
#include <memory>

#include "gradesheet/pupils/leerlingpresenter.h"

class QAction;
class QLabel;
class QPushButton;
class QTreeView;

namespace gradesheet {

class GroepDropView;
class LeerlingDragModel;
class Prompts;
class TObjectListModel;

class TLeerlingForm : public QWidget {
    Q_OBJECT
public:
    /// A top-level window over the current grade book; prompts must outlive it.
    TLeerlingForm(Prompts& prompts, LeerlingDialogs dialogs, QWidget* parent = nullptr);
    ~TLeerlingForm() override;

    LeerlingPresenter& Presenter() { return *presenter_; }
    GroepDropView* GroepList() const { return groepen_; }
    QTreeView* LeerlingList() const { return leerlingen_; }
    QLabel* LeerlingenLabel() const { return leerlingenLabel_; }
    QPushButton* CloseButton() const { return close_; }
    QAction* Action(LeerlingAction action) const { return actions_.at(action); }
    /// Shows what the form holds now.
    void Refresh();
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// Escape closes the window.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildActions();
    QWidget* BuildGroepPanel();
    QWidget* BuildLeerlingPanel();
    QWidget* BuildBottomPanel();
    void Trigger(LeerlingAction action);
    /// Runs a step of the teacher's through the windows' one error boundary,
    /// then shows the window's state.
    template <class F>
    void Run(F&& step);

    Prompts& prompts_;
    std::unique_ptr<LeerlingPresenter> presenter_;
    std::map<LeerlingAction, QAction*> actions_;
    TObjectListModel* groepModel_ = nullptr;
    TObjectListModel* rowModel_ = nullptr;
    LeerlingDragModel* dragModel_ = nullptr;
    GroepDropView* groepen_ = nullptr;
    QTreeView* leerlingen_ = nullptr;
    QLabel* leerlingenLabel_ = nullptr;
    QPushButton* close_ = nullptr;
    bool refreshing_ = false;
    bool shown_ = false;
};

}  // namespace gradesheet

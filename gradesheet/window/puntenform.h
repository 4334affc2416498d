#pragma once

// The grade-sheet window ("Ingave beoordelingen en resultaten"): the groups
// on the left, a tab per subject with the subject buttons, the filter bar,
// the grid of pupils by columns, the action buttons on the right and a
// status bar. It binds and shows; every rule lives in PuntenPresenter.

#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "gradesheet/sheet/puntengridmediator.h"
#include "gradesheet/window/puntenpresenter.h"

class QAction;
class QLabel;
class QSplitter;
class QTabBar;
class QToolButton;
class QTreeWidget;

namespace gradesheet {

class Prompts;
class PuntenGridView;

class TPuntenForm : public QWidget {
    Q_OBJECT
public:
    /// A top-level window over the current grade book; prompts must outlive it.
    TPuntenForm(Prompts& prompts, SheetDialogs dialogs, QWidget* parent = nullptr);
    ~TPuntenForm() override;

    PuntenPresenter& Presenter() { return *presenter_; }
    PuntenGridView* Grid() const { return grid_; }
    QTabBar* VakTabs() const { return tabs_; }
    QTreeWidget* GroepList() const { return groepen_; }
    QAction* Action(SheetAction action) const { return actions_.at(action); }
    /// Reads what the first group lacks before the window is first shown.
    /// When it cannot be read the teacher is told why and false is answered:
    /// the window is then not to be shown (it would show no group). Once it
    /// answered true it reads nothing more.
    bool Open();
    /// Shows what the form holds now. The list of groups names the group the
    /// grid shows and no other (none when the grid shows none).
    void Refresh();
    /// Shows what the grade book holds now: every mark, header and width
    /// of the grid built anew, then Refresh.
    void ShowBook();
    /// Room for the groups, about fifteen columns and the buttons.
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class ConfigWatch;

    void BuildActions();
    QWidget* BuildGroepPanel();
    QWidget* BuildSheetPanel();
    QWidget* BuildButtonBar();
    void ToggleGroepen();
    /// The groups panel's width and visibility, kept in "scorelon.ini".
    void LoadGroepPanel();
    void StoreGroepPanel();
    /// Runs a step of the teacher's through the error boundary (`what` is
    /// told when it fails) with the grid held still, then shows the book.
    void RunStep(const std::string& what, const std::function<void()>& step);
    std::string HeaderHint(int col, int row) const;
    /// The teacher chose another group in the list: it is read and shown;
    /// when that fails the list goes back to the group the grid shows.
    void GroepChosen();
    /// Puts the list's current and selected item on the shown group.
    void ShowChosenGroep();
    /// Paints the window now with the group the presenter just showed,
    /// the grid too though the step holds it still.
    void PaintGroepNow();

    Prompts& prompts_;
    std::unique_ptr<PuntenPresenter> presenter_;
    TPuntenGridMediator mediator_;
    std::map<SheetAction, QAction*> actions_;
    QSplitter* splitter_ = nullptr;
    QWidget* groepPanel_ = nullptr;
    QTreeWidget* groepen_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QToolButton* showHide_ = nullptr;
    PuntenGridView* grid_ = nullptr;
    QLabel* versionPanel_ = nullptr;
    QLabel* statusPanel_ = nullptr;
    std::unique_ptr<ConfigWatch> configWatch_;
    bool refreshing_ = false;
    bool opened_ = false;
    bool shown_ = false;
};

}  // namespace gradesheet

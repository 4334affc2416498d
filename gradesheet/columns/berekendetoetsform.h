#pragma once

// The calculated-column dialog: date, codes, assessment type, report period,
// the formula as a grid of weighted terms with add and delete buttons, the
// maximum and the publication date. Every rule lives in BerekendeToetsPresenter;
// the dialog only binds and shows.

#include <QDialog>
#include <memory>
#include <string>

#include "gradesheet/columns/berekendetoetspresenter.h"

class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QTableView;
class QToolButton;

namespace model {
class TBaseToetsList;
class TBerekenToets;
}  // namespace model

namespace gradesheet {

class Prompts;
class TModelMediator;
class TObjectListModel;

class TBerekendeToetsForm : public QDialog {
    Q_OBJECT
public:
    TBerekendeToetsForm(Prompts& prompts, QWidget* parent = nullptr);
    ~TBerekendeToetsForm() override;

    /// Sets the column (not owned) and the sheet's columns (not owned) and
    /// binds the controls to them.
    void SetToets(model::TBerekenToets* toets, const model::TBaseToetsList* toetsen);
    BerekendeToetsPresenter& Presenter() { return presenter_; }

    /// The controls, for tests and pictures.
    QTableView* FormuleGrid() const { return grid_; }
    QDoubleSpinBox* MaximumEdit() const { return maximum_; }

    /// Replaces the picker the add button opens (tests).
    void SetPicker(BerekendeToetsPresenter::PickColumns pick) { pick_ = std::move(pick); }

    /// OK validates and saves through the presenter; Esc and the close box
    /// take the Cancel path.
    void accept() override;
    void reject() override;

private:
    void BuildControls();
    void UpdateActions();
    void ShowNotice();
    void TellRefusedWeight();

    Prompts& prompts_;
    BerekendeToetsPresenter presenter_;
    BerekendeToetsPresenter::PickColumns pick_;
    std::unique_ptr<TModelMediator> mediator_;
    std::unique_ptr<TModelMediator> periodeMediator_;
    TObjectListModel* gridModel_ = nullptr;
    QTableView* grid_ = nullptr;
    QLabel* notice_ = nullptr;
    QLabel* periodeCode_ = nullptr;
    QLabel* periodeOmschrijving_ = nullptr;
    QWidget* periodeRow_ = nullptr;
    QFormLayout* topFields_ = nullptr;
    QToolButton* addButton_ = nullptr;
    QToolButton* deleteButton_ = nullptr;
    QWidget* dateEdit_ = nullptr;
    QDoubleSpinBox* maximum_ = nullptr;
    // A refused weight's sentence, told once its cell's editor has closed.
    std::string refusedWeight_;
};

/// Opens the calculated-column dialog modally for a column, new or existing,
/// with the sheet's columns as the pool of terms; true when it ended with OK
/// (the column is then valid and saved).
bool ExecuteBerekendeToets(model::TBerekenToets& toets, const model::TBaseToetsList& toetsen,
                           Prompts& prompts, QWidget* parent = nullptr);

}  // namespace gradesheet

#pragma once

// The report-column dialog: the report columns a subject is about to get,
// "Aanmaken" to make them. It only shows and asks; the rules live in
// SynchronizeToetsenPresenter.

#include <QDialog>

#include "gradesheet/synchro/synchronizetoetsenpresenter.h"

class QPushButton;
class QTreeView;

namespace model {
class TGroep;
class TVak;
}  // namespace model

namespace gradesheet {

class TSyncIconProxy;

class TSynchronizeToetsenForm : public QDialog {
    Q_OBJECT
public:
    /// Shows the presenter's plan (not owned; it outlives the window).
    explicit TSynchronizeToetsenForm(SynchronizeToetsenPresenter& presenter,
                                     QWidget* parent = nullptr);
    ~TSynchronizeToetsenForm() override;

    QTreeView& Tree() { return *tree_; }
    QPushButton& CreateButton() { return *create_; }
    QPushButton& CloseButton() { return *close_; }
    /// Brings the buttons in line with the presenter: once the columns are
    /// made, "Aanmaken" is off and "&Sluiten" closes with OK.
    void UpdateFromPresenter();

private:
    SynchronizeToetsenPresenter& presenter_;
    QTreeView* tree_ = nullptr;
    TSyncIconProxy* icons_ = nullptr;
    QPushButton* create_ = nullptr;
    QPushButton* close_ = nullptr;
};

/// Plans the report columns of the group's subject and, when there are any
/// to make, shows the dialog. Logs in with the stored settings only. True
/// when the dialog closed after the columns were made. Throws
/// model::EScorelon from the plan's preparation (see Prepare).
bool ExecuteSynchronizeToetsen(QWidget* parent, Prompts& prompts, model::TGroep& groep,
                               model::TVak& vak);

}  // namespace gradesheet

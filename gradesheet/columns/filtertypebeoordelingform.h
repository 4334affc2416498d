#pragma once

// "Filter op type beoordelingen": a check list of the grade book's
// assessment types; the rules live in FilterTypeBeoordelingPresenter.

#include <QDialog>
#include <memory>

#include "gradesheet/columns/filtertypebeoordelingpresenter.h"

class QCheckBox;
class QListWidget;

namespace gradesheet {

class TCheckListBoxMediator;

class TFilterTypeBeoordelingForm : public QDialog {
    Q_OBJECT
public:
    /// presenter: the types and the selection shown (not owned).
    explicit TFilterTypeBeoordelingForm(FilterTypeBeoordelingPresenter& presenter,
                                        QWidget* parent = nullptr);
    ~TFilterTypeBeoordelingForm() override;

    QListWidget* Beoordelingen() const { return clbBeoordelingen_; }
    QCheckBox* SelectAllBox() const { return cbSelect_; }

    void accept() override;

private:
    FilterTypeBeoordelingPresenter& presenter_;
    TCheckListBoxMediator* mediator_;
    QListWidget* clbBeoordelingen_;
    QCheckBox* cbSelect_;
};

/// Shows the filter dialog over the current grade book's assessment types;
/// true on OK, when `filter` (not owning) has been updated. Without a current
/// grade book nothing is shown and false answered.
bool ExecuteFilterTypeBeoordeling(model::TTypeBeoordelingList& filter, QWidget* parent = nullptr);

}  // namespace gradesheet

#pragma once

// The column chooser ("Selecteer de beoordelingen om te kopieren"), the
// first step of copying columns. It binds and shows; the rules live in
// SelectTestsPresenter.

#include <QDialog>

#include "gradesheet/columns/selecttestspresenter.h"

class QCheckBox;
class QListWidget;

namespace gradesheet {

/// "Selecteer de beoordelingen om te kopieren".
class TSelectTestsForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectTestsForm(QWidget* parent = nullptr);

    /// Fills the check list (nothing when the same list is set again).
    void SetToetsen(const model::TBaseToetsList* toetsen);
    /// Empties `selected` and adds the checked columns in list order.
    void GetSelectedToetsen(model::TBaseToetsList& selected) const;
    SelectTestsPresenter& Presenter() { return presenter_; }

    QListWidget* Toetsen() const { return clbToetsen_; }
    QCheckBox* SelectAllBox() const { return cbSelectAllNothing_; }

private:
    void Refill();
    SelectTestsPresenter presenter_;
    QListWidget* clbToetsen_;
    QCheckBox* cbSelectAllNothing_;
};

/// The column chooser over `toetsen`; true unless cancelled, `selected` (a
/// list that owns nothing) then holds the checked columns.
bool ExecuteSelectTests(const model::TBaseToetsList& toetsen, model::TBaseToetsList& selected,
                        QWidget* parent = nullptr);

}  // namespace gradesheet

#pragma once

#include <QDialog>

#include "app/config/editparameterpresenter.h"

class QLineEdit;
class QPushButton;
class QWidget;

namespace gradesheet {
class TColorButton;
class TModelMediator;
}  // namespace gradesheet

namespace app {

/// The dialog "Bewerken parameter": code, description and colour of one
/// code-table entry, bound to the entry of an EditParameterPresenter. OK (the
/// default, Enter) closes only when the form accepts; Annuleren and Escape
/// close without a check.
class TEditParameterForm : public QDialog {
    Q_OBJECT
public:
    /// presenter is not owned and must outlive the dialog.
    explicit TEditParameterForm(EditParameterPresenter& presenter, QWidget* parent = nullptr);
    ~TEditParameterForm() override;

    QLineEdit* CodeEdit() const { return code_; }
    QLineEdit* OmschrijvingEdit() const { return omschrijving_; }
    gradesheet::TColorButton* KleurButton() const { return kleur_; }
    QPushButton* OkButton() const { return ok_; }

    void accept() override;

private:
    void BuildControls();

    EditParameterPresenter& presenter_;
    QLineEdit* code_ = nullptr;
    QLineEdit* omschrijving_ = nullptr;
    gradesheet::TColorButton* kleur_ = nullptr;
    QPushButton* ok_ = nullptr;
    gradesheet::TModelMediator* mediator_ = nullptr;
};

/// The entry dialog as the configuration window runs it: modal over parent.
EditParameterDialogFn QtEditParameterDialog(QWidget* parent);

}  // namespace app

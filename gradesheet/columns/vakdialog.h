#pragma once

// The subject dialog ("Eigenschappen puntenblad"): binds and shows; the
// rules live in VakForm.

#include <QDialog>

#include "gradesheet/columns/vakform.h"

class QLineEdit;

namespace gradesheet {

class Prompts;
class TModelMediator;

class VakDialog : public QDialog {
    Q_OBJECT
public:
    explicit VakDialog(Prompts& prompts, QWidget* parent = nullptr);
    ~VakDialog() override;

    /// Shows the subject (nothing when it is the one shown).
    void SetVak(model::TVak* vak);
    VakForm& Form() { return form_; }

    void accept() override;
    void reject() override;

    QLineEdit* CodeEdit() const { return eCode_; }
    QLineEdit* NaamEdit() const { return eNaam_; }
    QLineEdit* PubliekeNaamEdit() const { return ePubliekeNaam_; }

private:
    Prompts& prompts_;
    VakForm form_;
    TModelMediator* mediator_ = nullptr;
    QLineEdit* eCode_;
    QLineEdit* eNaam_;
    QLineEdit* ePubliekeNaam_;
};

/// Shows the subject dialog; true when it ended with OK (the subject was
/// valid and saved). Cancel undoes the edits of a saved subject.
bool ExecuteVak(model::TVak* vak, Prompts& prompts, QWidget* parent = nullptr);

}  // namespace gradesheet

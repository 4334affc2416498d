#pragma once

// The subject dialog ("Eigenschappen puntenblad"): binds and shows; the
// rules live in VakPresenter.

#include <QDialog>

#include "gradesheet/columns/vakpresenter.h"

class QLineEdit;

namespace gradesheet {

class Prompts;
class TModelMediator;

class TVakForm : public QDialog {
    Q_OBJECT
public:
    explicit TVakForm(Prompts& prompts, QWidget* parent = nullptr);
    ~TVakForm() override;

    /// Shows the subject (nothing when it is the one shown).
    void SetVak(model::TVak* vak);
    VakPresenter& Presenter() { return presenter_; }

    void accept() override;
    void reject() override;

    QLineEdit* CodeEdit() const { return eCode_; }
    QLineEdit* NaamEdit() const { return eNaam_; }
    QLineEdit* PubliekeNaamEdit() const { return ePubliekeNaam_; }

private:
    Prompts& prompts_;
    VakPresenter presenter_;
    TModelMediator* mediator_ = nullptr;
    QLineEdit* eCode_;
    QLineEdit* eNaam_;
    QLineEdit* ePubliekeNaam_;
};

/// Shows the subject dialog; true when it ended with OK (the subject was
/// valid and saved). Cancel undoes the edits of a saved subject.
bool ExecuteVak(model::TVak* vak, Prompts& prompts, QWidget* parent = nullptr);

}  // namespace gradesheet

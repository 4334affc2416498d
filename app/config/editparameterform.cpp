/*
 * Builds the modal dialog for one code-table entry and binds its code, description and colour
 * controls to the presenter's entry through a model mediator. The constructor creates the widgets,
 * runs InitForm, and then binds and activates the mediator on the entry. OK goes to the overridden
 * accept, which copies the controls into the entry and closes only when the presenter's check
 * passes. QtEditParameterDialog wraps a stack-made dialog in the function type that
 * ExecuteEditParameter calls.
 */
#include "app/config/editparameterform.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gradesheet/base/colorbutton.h"
#include "gradesheet/base/initform.h"
#include "gradesheet/views/modelmediator.h"

namespace app {

TEditParameterForm::TEditParameterForm(EditParameterPresenter& presenter, QWidget* parent)
    : QDialog(parent), presenter_(presenter) {
    setObjectName("EditParameterForm");
    setWindowTitle("Bewerken parameter");
    BuildControls();
    gradesheet::InitForm(*this);
    mediator_ = new gradesheet::TModelMediator(this);
    // Each string must be the entry's property name that the control edits.
    mediator_->AddProperty("Code", code_)
        .AddProperty("Omschrijving", omschrijving_)
        .AddProperty("Kleur", kleur_);
    mediator_->SetSubject(&presenter_.Entry());
    mediator_->SetActive(true);
}

TEditParameterForm::~TEditParameterForm() = default;

void TEditParameterForm::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    code_ = new QLineEdit(this);
    code_->setObjectName("ECode");
    // The length limits come from the entry's own property limits, so a field cannot hold more
    // than the entry accepts.
    code_->setMaxLength(model::TCodeKleur::MaxLength("Code"));
    omschrijving_ = new QLineEdit(this);
    omschrijving_->setObjectName("EOmschrijving");
    omschrijving_->setMaxLength(model::TCodeKleur::MaxLength("Omschrijving"));
    omschrijving_->setMinimumWidth(260);
    kleur_ = new gradesheet::TColorButton(this);
    kleur_->setObjectName("CBKleur");
    kleur_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    fields->addRow("&Code", code_);
    fields->addRow("O&mschrijving", omschrijving_);
    fields->addRow("&Kleur", kleur_);
    layout->addLayout(fields);

    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton("&OK", this);
    // OK becomes the Enter button. Cancel's autoDefault is off so that focusing Cancel does not
    // take Enter away from OK.
    ok_->setDefault(true);
    auto* cancel = new QPushButton("&Annuleren", this);
    cancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // The pointer to the virtual QDialog::accept dispatches to this class's override, so a click
    // on OK still passes through the validity check.
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(code_, omschrijving_);
    setTabOrder(omschrijving_, kleur_);
    setTabOrder(kleur_, ok_);
    setTabOrder(ok_, cancel);
}

void TEditParameterForm::accept() {
    // What is typed in the field that still has the focus counts too.
    mediator_->GuiToObject();
    // An invalid entry keeps the dialog open after the presenter's warning, so the user can
    // correct the fields.
    if (presenter_.Accept()) QDialog::accept();
}

EditParameterDialogFn QtEditParameterDialog(QWidget* parent) {
    // parent is captured by value and must stay alive for as long as the returned function is
    // called.
    return [parent](EditParameterPresenter& presenter) {
        TEditParameterForm dialog(presenter, parent);
        // Only Accepted answers true; Cancel, Escape and closing the window all answer false.
        return dialog.exec() == QDialog::Accepted;
    };
}

}  // namespace app

#include "moc_editparameterform.cpp"

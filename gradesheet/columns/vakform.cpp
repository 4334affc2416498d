/*
 * The subject dialog's widgets: three line edits bound to the subject's Code, Naam and
 * PubliekeOmschrijving through a TModelMediator, while VakPresenter holds the undo snapshot and
 * does the save. SetVak creates the mediator on first use and points both the mediator and the
 * presenter at the subject. OK copies the edits into the subject before the presenter validates
 * and saves; Cancel asks the presenter to restore the snapshot.
 */
#include "gradesheet/columns/vakform.h"
#include "gradesheet/base/dialogbuttons.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gradesheet/base/guard.h"
#include "gradesheet/base/initform.h"
#include "gradesheet/views/modelmediator.h"

namespace gradesheet {

TVakForm::TVakForm(Prompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts) {
    setObjectName("VakForm");
    eCode_ = new QLineEdit(this);
    eNaam_ = new QLineEdit(this);
    eNaam_->setMinimumWidth(300);
    ePubliekeNaam_ = new QLineEdit(this);

    auto* form = new QFormLayout();
    auto addRow = [&](const char* text, QLineEdit* edit) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setBuddy(edit);
        form->addRow(label, edit);
    };
    addRow("&Code", eCode_);
    addRow("O&mschrijving", eNaam_);
    addRow("Omschrijving &website", ePubliekeNaam_);

    QDialogButtonBox* buttons = OkCancelButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setTabOrder(eCode_, eNaam_);
    setTabOrder(eNaam_, ePubliekeNaam_);

    InitForm(*this);
    setWindowTitle(QStringLiteral("Eigenschappen puntenblad"));
}

TVakForm::~TVakForm() {
    // Unbinds the subject from the mediator as the dialog is destroyed.
    if (mediator_) mediator_->SetSubject(nullptr);
}

void TVakForm::SetVak(model::TVak* vak) {
    if (vak == presenter_.Vak()) return;
    // The mediator is made once, on the first subject, and reused for later ones; binding is
    // switched off while the subject is null.
    if (!mediator_) {
        mediator_ = new TModelMediator(this);
        mediator_->AddProperty("Code", eCode_)
            .AddProperty("Naam", eNaam_)
            .AddProperty("PubliekeOmschrijving", ePubliekeNaam_);
    }
    presenter_.SetVak(vak);
    mediator_->SetSubject(vak);
    mediator_->SetActive(vak != nullptr);
}

void TVakForm::accept() {
    bool accepted = false;
    // accepted is set only at the end of this body, so if the body does not finish, the dialog
    // stays open.
    Guard(prompts_, "Het puntenblad kon niet bewaard worden.", [&] {
        if (mediator_) mediator_->GuiToObject();
        accepted = presenter_.Accept(prompts_);
    });
    if (accepted) QDialog::accept();
}

void TVakForm::reject() {
    presenter_.Cancel();
    QDialog::reject();
}

bool ExecuteVak(model::TVak* vak, Prompts& prompts, QWidget* parent) {
    TVakForm dialog(prompts, parent);
    dialog.SetVak(vak);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace gradesheet

#include "moc_vakform.cpp"

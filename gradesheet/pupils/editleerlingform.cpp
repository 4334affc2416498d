/*
 * Builds the pupil card from two group boxes: the pupil's fields and the membership's fields. Each
 * box is bound to its object through its own TModelMediator, while checking, saving and undo are
 * left to the presenter. SetLid points the presenter and both mediators at one membership and its
 * pupil. accept copies the controls into the objects before the presenter checks and saves them;
 * reject lets the presenter restore what it recorded at SetLid.
 */
#include "gradesheet/pupils/editleerlingform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>

#include "gradesheet/base/dateedit.h"
#include "gradesheet/base/dialogbuttons.h"
#include "gradesheet/base/initform.h"
#include "gradesheet/base/statusform.h"
#include "gradesheet/views/modelmediator.h"
#include "gradesheet/views/stockviews.h"

namespace gradesheet {

namespace {

/// Adds a row whose label (with its "&" key) moves the focus to the control.
void AddRow(QFormLayout* form, const char* text, QWidget* control) {
    // The label gets the control's parent so it lands in the same group box; the buddy link lets
    // the label's "&" key move focus to the control.
    auto* label = new QLabel(QString::fromUtf8(text), control->parentWidget());
    label->setBuddy(control);
    form->addRow(label, control);
}

}  // namespace

TEditLeerlingForm::TEditLeerlingForm(Prompts& prompts, QWidget* parent)
    : QDialog(parent), prompts_(prompts), presenter_(ProcessingFormHook()) {
    setObjectName("EditLeerlingForm");

    auto* leerlingBox = new QGroupBox("Leerling gegevens", this);
    leerlingBox->setObjectName("GBLeerling");
    naam_ = new QLineEdit(leerlingBox);
    naam_->setObjectName("ENaam");
    naam_->setMinimumWidth(240);
    voornaam_ = new QLineEdit(leerlingBox);
    voornaam_->setObjectName("EVoornaam");
    geslacht_ = new QComboBox(leerlingBox);
    geslacht_->setObjectName("EGeslacht");
    geboortedatum_ = new TDateEdit(leerlingBox);
    geboortedatum_->setObjectName("EGeboortedatum");
    stamboeknummer_ = new QLineEdit(leerlingBox);
    stamboeknummer_->setObjectName("EStamboeknummer");
    auto* leerlingForm = new QFormLayout(leerlingBox);
    AddRow(leerlingForm, "&Naam", naam_);
    AddRow(leerlingForm, "&Voornaam", voornaam_);
    AddRow(leerlingForm, "&Geslacht", geslacht_);
    AddRow(leerlingForm, "Geboorte&datum", geboortedatum_);
    AddRow(leerlingForm, "&Stamboeknummer", stamboeknummer_);

    lidBox_ = new QGroupBox("Lid van", this);
    lidBox_->setObjectName("GBLid");
    van_ = new TDateEdit(lidBox_);
    van_->setObjectName("EVan");
    tot_ = new TDateEdit(lidBox_);
    tot_->setObjectName("ETot");
    klas_ = new QLabel(lidBox_);
    klas_->setObjectName("LKlas");
    klasnummer_ = new QLineEdit(lidBox_);
    klasnummer_->setObjectName("EKlasnummer");
    // Kept for the membership's hidden flag, which the card does not offer.
    verbergen_ = new QCheckBox("Leerling n&iet tonen", lidBox_);
    verbergen_->setObjectName("CBVerbergen");
    // Hidden but still bound by the membership mediator below, so Verbergen keeps a control even
    // though the card does not show it.
    verbergen_->hide();
    auto* lidForm = new QFormLayout(lidBox_);
    AddRow(lidForm, "V&an", van_);
    AddRow(lidForm, "&Tot", tot_);
    AddRow(lidForm, "Klas", klas_);
    AddRow(lidForm, "Klas&nummer", klasnummer_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(leerlingBox);
    layout->addWidget(lidBox_);
    layout->addStretch(1);
    layout->addWidget(OkCancelButtons(this, &prompts_));

    leerlingMediator_ = new TModelMediator(this);
    // Geslacht gets its own combo-box view with the item texts Man and Vrouw, unlike the controls
    // that AddProperty binds directly.
    auto geslacht = std::make_unique<TMediatorComboBoxView>();
    geslacht->SetItemTexts({"Man", "Vrouw"});
    leerlingMediator_->AddProperty("Naam", naam_)
        .AddProperty("Voornaam", voornaam_)
        .AddProperty("StamboekNummer", stamboeknummer_)
        .AddView("Geslacht", geslacht_, std::move(geslacht))
        .AddProperty("Geboortedatum", geboortedatum_);
    lidMediator_ = new TModelMediator(this);
    lidMediator_->AddProperty("Verbergen", verbergen_)
        .AddProperty("Van", van_)
        .AddProperty("Tot", tot_)
        .AddProperty("KlasNummer", klasnummer_);

    InitForm(*this);
    setWindowTitle("Leerling fiche");
}

TEditLeerlingForm::~TEditLeerlingForm() {
    // Both subjects are cleared in the destructor body, before Qt deletes the child mediators and
    // controls.
    leerlingMediator_->SetSubject(nullptr);
    lidMediator_->SetSubject(nullptr);
}

void TEditLeerlingForm::SetLid(model::TLid* lid) {
    // Returning for the membership already shown keeps the presenter's snapshot from being retaken
    // in the middle of an edit.
    if (lid == presenter_.Lid()) return;
    // The presenter is set first because the pupil mediator takes its subject from
    // presenter_.Leerling(). A null membership deactivates both mediators and empties the caption
    // and the class text.
    presenter_.SetLid(lid);
    lidMediator_->SetSubject(lid);
    lidMediator_->SetActive(lid != nullptr);
    leerlingMediator_->SetSubject(presenter_.Leerling());
    leerlingMediator_->SetActive(presenter_.Leerling() != nullptr);
    lidBox_->setTitle(QString::fromStdString(presenter_.LidCaption()));
    klas_->setText(QString::fromStdString(presenter_.KlasText()));
    // In remote mode the pupil's fields stay editable only for a pupil whose object state is still
    // posCreate.
    const bool editable = presenter_.LeerlingFieldsEnabled();
    for (QWidget* control : std::initializer_list<QWidget*>{naam_, voornaam_, stamboeknummer_,
                                                            geslacht_, geboortedatum_})
        control->setEnabled(editable);
}

void TEditLeerlingForm::accept() {
    // Pupil fields are copied only while they are enabled; the membership's fields are always
    // copied. If the presenter refuses, the dialog stays open with the edits in place.
    if (presenter_.LeerlingFieldsEnabled()) leerlingMediator_->GuiToObject();
    lidMediator_->GuiToObject();
    if (presenter_.Accept(prompts_)) QDialog::accept();
}

void TEditLeerlingForm::reject() {
    presenter_.Cancel();
    QDialog::reject();
}

bool ExecuteEditLeerling(model::TLid& lid, Prompts& prompts, QWidget* parent) {
    // Built on the stack, so its destructor clears both mediators' subjects before this function
    // returns.
    TEditLeerlingForm dialog(prompts, parent);
    dialog.SetLid(&lid);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace gradesheet

#include "moc_editleerlingform.cpp"

/*
 * Dialog that shows every assessment type of the grade book as a check list, with a box that
 * checks or clears them all. A TCheckListBoxMediator links the list widget to the presenter: Alle
 * gives the rows and Selectie holds the checked types. Only OK writes anything: the checks go into
 * Selectie, and the presenter then writes the filter.
 */
#include "gradesheet/columns/filtertypebeoordelingform.h"
#include "gradesheet/base/dialogbuttons.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "gradesheet/base/initform.h"
#include "gradesheet/views/checklistboxmediator.h"
#include "model/configuratie.h"

namespace gradesheet {

TFilterTypeBeoordelingForm::TFilterTypeBeoordelingForm(FilterTypeBeoordelingPresenter& presenter,
                                                       QWidget* parent)
    : QDialog(parent), presenter_(presenter) {
    setObjectName("FilterTypeBeoordelingForm");
    clbBeoordelingen_ = new QListWidget(this);
    auto* label =
        new QLabel(QStringLiteral("A&lleen de volgende types beoordelingen tonen:"), this);
    label->setBuddy(clbBeoordelingen_);
    cbSelect_ = new QCheckBox(QStringLiteral("&Selectie alles/niets"), this);

    QDialogButtonBox* buttons = OkCancelButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(clbBeoordelingen_);
    layout->addWidget(cbSelect_);
    layout->addWidget(buttons);
    setTabOrder(clbBeoordelingen_, cbSelect_);

    // Rows are labelled by each type's Omschrijving property. ObjectToGui shows the current
    // Selectie as checks.
    mediator_ = new TCheckListBoxMediator("Omschrijving", this);
    mediator_->SetSourceList(const_cast<model::TTypeBeoordelingList*>(&presenter_.Alle()));
    mediator_->SetSubject(&presenter_.Selectie());
    mediator_->SetView(clbBeoordelingen_);
    mediator_->ObjectToGui();
    connect(cbSelect_, &QCheckBox::toggled, this,
            [this](bool checked) { mediator_->CheckAll(checked); });

    InitForm(*this);
    setWindowTitle(QStringLiteral("Filter op type beoordelingen"));
}

TFilterTypeBeoordelingForm::~TFilterTypeBeoordelingForm() = default;

void TFilterTypeBeoordelingForm::accept() {
    // The order matters: the checks must be in Selectie before presenter_.Accept copies it into
    // the filter.
    mediator_->GuiToObject();
    presenter_.Accept();
    QDialog::accept();
}

bool ExecuteFilterTypeBeoordeling(model::TTypeBeoordelingList& filter, QWidget* parent) {
    const model::TScorelon* book = model::GetScorelon();
    if (!book) return false;
    // The presenter and the dialog live on the stack for this call. The filter changes only
    // through accept, so Cancel leaves it as it was.
    FilterTypeBeoordelingPresenter presenter(book->Configuratie()->TypeBeoordelingen(), filter);
    TFilterTypeBeoordelingForm dialog(presenter, parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace gradesheet

#include "moc_filtertypebeoordelingform.cpp"

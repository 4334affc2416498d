/*
 * Builds and runs the leave-group dialog, while all of its state lives in the presenter. The
 * constructor lays out the labels, the two radio buttons and the date edit, then wires the date
 * radio and the date edit to the presenter. Refresh copies the presenter's texts, choice and date
 * back into the widgets. accept refuses OK while the presenter's Check reports a problem.
 * ExecuteLeerlingUitGroep fills the presenter, refreshes, runs the dialog modally and answers the
 * choice only on OK.
 */
#include "gradesheet/pupils/leerlinguitgroepform.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <string>

#include "gradesheet/base/dateedit.h"
#include "gradesheet/base/dialogbuttons.h"
#include "gradesheet/base/initform.h"
#include "gradesheet/base/prompts.h"
#include "model/groep.h"
#include "model/leerling.h"

namespace gradesheet {

TLeerlingUitGroepForm::TLeerlingUitGroepForm(Prompts& prompts, QWidget* parent)
    : QDialog(parent), prompts_(prompts) {
    setObjectName("LeerlingUitGroepForm");
    auto* info = new QLabel("Wat moet er gebeuren:", this);
    info->setObjectName("Linfo");
    leerling_ = new QLabel(this);
    leerling_->setObjectName("LLeerling");
    groep_ = new QLabel(this);
    groep_->setObjectName("LGroep");
    volledig_ = new QRadioButton("Volledig uit groep verwijderen", this);
    volledig_->setObjectName("RBVolledig");
    opDatum_ = new QRadioButton("Stoppen op datum", this);
    opDatum_->setObjectName("RBOpDatum");
    datum_ = new TDateEdit(this);
    datum_->setObjectName("EDatum");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(leerling_);
    layout->addWidget(groep_);
    layout->addSpacing(6);
    layout->addWidget(info);
    layout->addWidget(volledig_);
    auto* datumRow = new QHBoxLayout;
    datumRow->addWidget(opDatum_);
    datumRow->addWidget(datum_, 1);
    layout->addLayout(datumRow);
    layout->addStretch(1);
    layout->addWidget(OkCancelButtons(this));

    // Only the date radio is connected: both radios have this form as parent, so Qt's
    // auto-exclusive radios switch opDatum_ off when volledig_ is picked, and this one signal
    // covers both choices.
    connect(opDatum_, &QRadioButton::toggled, this, [this](bool on) {
        presenter_.SetOpDatum(on);
        Refresh();
    });
    connect(datum_, &TDateEdit::DateChanged, this, [this] { presenter_.SetDatum(datum_->Date()); });
    setMinimumWidth(340);
    InitForm(*this);
    setWindowTitle("Leerling uit groep");
    Refresh();
}

void TLeerlingUitGroepForm::Refresh() {
    leerling_->setText(QString::fromStdString(presenter_.LeerlingText()));
    groep_->setText(QString::fromStdString(presenter_.GroepText()));
    // Without the blocker, setChecked below would fire the toggled handler, which calls SetOpDatum
    // and Refresh again from inside Refresh.
    const QSignalBlocker block(opDatum_);
    opDatum_->setChecked(presenter_.OpDatum());
    volledig_->setChecked(!presenter_.OpDatum());
    datum_->SetDate(presenter_.Datum());
    datum_->setEnabled(presenter_.DatumEnabled());
}

void TLeerlingUitGroepForm::accept() {
    // The date is taken again here so that Check judges the date the edit shows now.
    presenter_.SetDatum(datum_->Date());
    const std::string problem = presenter_.Check();
    // A warning keeps the dialog open, so the teacher can correct the date and press OK again.
    if (!problem.empty()) {
        prompts_.Message(MessageKind::Warning, problem);
        return;
    }
    QDialog::accept();
}

std::optional<UitGroepKeuze> ExecuteLeerlingUitGroep(model::TLeerling& leerling,
                                                     model::TGroep& groep, Prompts& prompts,
                                                     QWidget* parent) {
    TLeerlingUitGroepForm dialog(prompts, parent);
    dialog.Presenter().SetLeerling(&leerling);
    dialog.Presenter().SetGroep(&groep);
    // The presenter does not notify the form, so after the setters the form must refresh; the
    // constructor's Refresh ran with empty texts.
    dialog.Refresh();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Presenter().Keuze();
}

}  // namespace gradesheet

#include "moc_leerlinguitgroepform.cpp"

/*
 * Two dialogs for an entered column. TIngaveToetsForm ties its fields to the column's properties
 * by name through a TModelMediator and leaves the rules to its presenter. Its Wijzigen button
 * writes the fields into the column, shows TNieuwMaximumForm through the ask_ hook on a
 * NieuwMaximumPresenter, and hands a confirmed choice back to the presenter. TNieuwMaximumForm
 * asks for the new maximum and for what should happen to the marks already entered. Each dialog
 * closes on OK only when its presenter's Accept answers true.
 */
#include "gradesheet/columns/ingavetoetsform.h"
#include "gradesheet/base/dialogbuttons.h"

#include <algorithm>

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gradesheet/base/dateedit.h"
#include "gradesheet/base/decimalspinbox.h"
#include "gradesheet/base/guard.h"
#include "gradesheet/base/initform.h"
#include "gradesheet/base/prompts.h"
#include "gradesheet/columns/columnviews.h"
#include "gradesheet/views/modelmediator.h"
#include "gradesheet/views/stockviews.h"
#include "model/configuratie.h"

namespace gradesheet {

namespace {

// The label's mnemonic moves focus to the buddy control.
QLabel* BuddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// Maxima and marks show the user's decimal separator and take either.
QDoubleSpinBox* MarkSpin(QWidget* parent, double maximum) {
    // The box takes two decimals and steps by 1, from 0 up to the given maximum.
    auto* spin = new TDecimalSpinBox(parent);
    spin->setDecimals(2);
    spin->setRange(0, maximum);
    spin->setSingleStep(1);
    return spin;
}

}  // namespace

// ---- new maximum

TNieuwMaximumForm::TNieuwMaximumForm(NieuwMaximumPresenter& presenter, Prompts& prompts,
                                     QWidget* parent)
    : QDialog(parent), presenter_(presenter), prompts_(prompts) {
    setObjectName("NieuwMaximumForm");
    auto* layout = new QVBoxLayout(this);

    auto* box = new QGroupBox(QStringLiteral("Wat moet er met de huidige punten gebeuren?"), this);
    auto* boxLayout = new QVBoxLayout(box);
    teDoen_ = new QButtonGroup(this);
    const std::vector<std::string> items = PuntenTeDoenItems();
    const char* captions[] = {"Punten &behouden", "Punten &herberekenen", "Punten &verwijderen"};
    // Each radio's id is its index. The checked id is cast to TPuntenTeDoen in accept, and the
    // presenter's value is cast back to an id below, so the indexes and the enum values must
    // agree.
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(captions[i]), box);
        teDoen_->addButton(radio, i);
        boxLayout->addWidget(radio);
    }
    teDoen_->button(static_cast<int>(presenter_.teDoen))->setChecked(true);
    layout->addWidget(box);

    auto* row = new QHBoxLayout();
    // The field's top is the presenter's VeldMaximum, and it starts at the presenter's proposed
    // new maximum.
    eNieuwMax_ = MarkSpin(this, presenter_.VeldMaximum());
    eNieuwMax_->setValue(presenter_.nieuwMaximum);
    row->addWidget(BuddyLabel(QStringLiteral("&Nieuw maximum"), eNieuwMax_, this));
    row->addWidget(eNieuwMax_);
    row->addStretch();
    layout->addLayout(row);
    layout->addWidget(OkCancelButtons(this));

    setTabOrder(teDoen_->button(0), eNieuwMax_);
    InitForm(*this);
    setWindowTitle(QStringLiteral("Nieuw maximum"));
}

void TNieuwMaximumForm::accept() {
    presenter_.nieuwMaximum = eNieuwMax_->value();
    const int chosen = teDoen_->checkedId();
    // When no radio is checked, the marks are kept.
    presenter_.teDoen = chosen < 0 ? TPuntenTeDoen::Behouden : static_cast<TPuntenTeDoen>(chosen);
    bool accepted = false;
    // accepted becomes true only when presenter_.Accept returns true inside Guard. Otherwise the
    // dialog stays open so the teacher can change the choice.
    Guard(prompts_, "Het nieuwe maximum kon niet ingesteld worden.",
          [&] { accepted = presenter_.Accept(prompts_); });
    if (accepted) QDialog::accept();
}

// ---- the column

TIngaveToetsForm::TIngaveToetsForm(Prompts& prompts, QWidget* parent)
    : QDialog(parent), prompts_(prompts) {
    setObjectName("IngaveToetsForm");
    // Without a current grade book, types_ stays empty and the type combo offers nothing.
    if (const model::TScorelon* book = model::GetScorelon()) {
        const model::TTypeBeoordelingList& alle = book->Configuratie()->TypeBeoordelingen();
        for (int i = 0; i < alle.Count(); ++i) types_.Add(alle.Items(i));
        // Types are offered sorted by description, whatever order the configuration keeps them in.
        types_.Sort([](const opf::Object& a, const opf::Object& b) {
            return static_cast<const model::TTypeBeoordeling&>(a).Omschrijving() <
                   static_cast<const model::TTypeBeoordeling&>(b).Omschrijving();
        });
    }

    deDatum_ = new TDateEdit(this);
    eCode_ = new QLineEdit(this);
    eCode_->setMaxLength(model::TBaseToets::MaxLength("Code"));
    eOmschrijving_ = new QLineEdit(this);
    eOmschrijving_->setMaxLength(model::TBaseToets::MaxLength("Omschrijving"));
    eOmschrijving_->setMinimumWidth(320);
    cbToets_ = new QComboBox(this);
    cbSoortQuotering_ = new QComboBox(this);
    seMaximum_ = MarkSpin(this, model::TBaseToets::kMaxMaximum);
    bMaxWijzigen_ = new QPushButton(QStringLiteral("&Wijzigen"), this);
    bMaxWijzigen_->setAutoDefault(false);
    seGewenst_ = MarkSpin(this, model::TBaseToets::kMaxMaximum);
    mCompetenties_ = new QPlainTextEdit(this);
    mCompetenties_->setTabChangesFocus(true);
    mCompetenties_->setFixedHeight(80);
    dePublicatieDatum_ = new TDateEdit(this);

    auto* grid = new QGridLayout();
    int r = 0;
    auto addRow = [&](const char* text, QWidget* control, QWidget* extra = nullptr) {
        grid->addWidget(BuddyLabel(QString::fromUtf8(text), control, this), r, 0);
        // Spin boxes, and controls with an extra button, sit in a row with a stretch. They keep
        // their own width instead of filling the column.
        if (extra || qobject_cast<QDoubleSpinBox*>(control)) {
            auto* both = new QHBoxLayout();
            both->addWidget(control);
            if (extra) both->addWidget(extra);
            both->addStretch();
            grid->addLayout(both, r, 1);
        } else {
            grid->addWidget(control, r, 1);
        }
        ++r;
    };
    addRow("&Datum", deDatum_);
    addRow("&Korte omschrijving", eCode_);
    addRow("&Lange omschrijving", eOmschrijving_);
    addRow("&Type beoordeling", cbToets_);
    addRow("&Soort quotering", cbSoortQuotering_);
    addRow("&Max. quotering", seMaximum_, bMaxWijzigen_);
    addRow("&Gewenste quotering", seGewenst_);
    addRow("&Competenties", mCompetenties_);
    addRow("Datum &Publicatie", dePublicatieDatum_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(OkCancelButtons(this, &prompts_));

    QWidget* order[] = {
        deDatum_,   eCode_,        eOmschrijving_, cbToets_,       cbSoortQuotering_,
        seMaximum_, bMaxWijzigen_, seGewenst_,     mCompetenties_, dePublicatieDatum_};
    // The tab order follows the rows, with Wijzigen right after the maximum.
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    connect(bMaxWijzigen_, &QPushButton::clicked, this, &TIngaveToetsForm::WijzigMaximum);
    // ask_ is the hook WijzigMaximum calls. It shows the new-maximum dialog modally and answers
    // whether it was accepted.
    ask_ = [this](NieuwMaximumPresenter& presenter) {
        TNieuwMaximumForm dialog(presenter, prompts_, this);
        return dialog.exec() == QDialog::Accepted;
    };

    mediator_ = new TModelMediator(this);
    auto typeView = std::make_unique<TMediatorDynamicComboBoxView>();
    typeView->SetListObject(&types_, "Omschrijving");
    // Each widget is tied to the column property of the given name. Competenties is written back
    // on every change (ouOnChange).
    mediator_->AddProperty("Datum", deDatum_)
        .AddProperty("Code", eCode_)
        .AddProperty("Omschrijving", eOmschrijving_)
        .AddView("TypeBeoordeling", cbToets_, std::move(typeView))
        .AddProperty("ValueType", cbSoortQuotering_)
        .AddView("Maximum", seMaximum_, std::make_unique<TMaxPuntSpinEditView>())
        .AddProperty("Gewenst", seGewenst_)
        .AddView("Competenties", mCompetenties_, std::make_unique<TMediatorMemoView>(), ouOnChange)
        .AddProperty("PublicatieDatum", dePublicatieDatum_);

    InitForm(*this);
    setWindowTitle(QStringLiteral("Nieuwe beoordeling"));
}

TIngaveToetsForm::~TIngaveToetsForm() {
    // The views stop observing the column before the lists they show go.
    mediator_->SetActive(false);
    mediator_->SetSubject(nullptr);
}

void TIngaveToetsForm::SetToets(model::TIngaveToets* toets) {
    if (toets == presenter_.Toets()) return;
    presenter_.SetToets(toets);
    setWindowTitle(QString::fromStdString(presenter_.Caption()));
    // A maximum the website holds above the usual bound is shown as it is,
    // never cut down by the field.
    const double bound = model::TBaseToets::kMaxMaximum;
    // The bounds are raised before the mediator gets the column, because a QDoubleSpinBox clamps
    // any value outside its range.
    seMaximum_->setMaximum(toets ? std::max(bound, toets->Maximum().ToDouble()) : bound);
    seGewenst_->setMaximum(toets ? std::max(bound, toets->Gewenst().ToDouble()) : bound);
    mediator_->SetSubject(toets);
    // Without a column, the mediator is inactive and Wijzigen is disabled.
    mediator_->SetActive(toets != nullptr);
    bMaxWijzigen_->setEnabled(toets != nullptr);
}

void TIngaveToetsForm::WijzigMaximum() {
    if (!presenter_.Toets()) return;
    // Edited fields are written into the column first, so the new-maximum presenter starts from
    // what the dialog shows.
    mediator_->GuiToObject();
    NieuwMaximumPresenter nieuw = presenter_.NieuwMaximum();
    // The change reaches the presenter only when the dialog was confirmed.
    if (ask_ && ask_(nieuw)) presenter_.MaximumGewijzigd(nieuw);
}

void TIngaveToetsForm::accept() {
    bool accepted = false;
    Guard(prompts_, "De beoordeling kon niet bewaard worden.", [&] {
        // GuiToObject also runs inside Guard, so an error while writing the fields is handled the
        // same way as one from Accept.
        mediator_->GuiToObject();
        accepted = presenter_.Accept(prompts_);
    });
    if (accepted) QDialog::accept();
    // Deleted on the other computer: the grade sheet tells it and lets it go.
    else if (presenter_.Gone())
        reject();
}

void TIngaveToetsForm::reject() {
    // Cancel runs on every way of rejecting, including the Gone path in accept.
    presenter_.Cancel();
    QDialog::reject();
}

bool ExecuteIngaveToets(model::TIngaveToets* toets, Prompts& prompts, QWidget* parent) {
    TIngaveToetsForm dialog(prompts, parent);
    dialog.SetToets(toets);
    dialog.exec();
    // The answer is the presenter's Accepted, not exec's result.
    return dialog.Presenter().Accepted();
}

}  // namespace gradesheet

#include "moc_ingavetoetsform.cpp"

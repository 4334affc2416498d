/*
 * Builds the report-column dialog around a SynchronizeToetsenPresenter and wires it in both
 * directions: the view shows the presenter's plan tree through an icon proxy, the buttons call
 * Create and read Ran, and the presenter's onChanged refreshes the buttons.
 * ExecuteSynchronizeToetsen prepares the plan first and opens the dialog only when Prepare
 * succeeds.
 */
#include "gradesheet/synchro/synchronizetoetsenform.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include "gradesheet/base/dpiscale.h"
#include "gradesheet/base/initform.h"
#include "gradesheet/base/statusform.h"
#include "gradesheet/synchro/synchroviews.h"
#include "model/settings/config.h"

namespace gradesheet {

TSynchronizeToetsenForm::TSynchronizeToetsenForm(SynchronizeToetsenPresenter& presenter,
                                                 QWidget* parent)
    : QDialog(parent), presenter_(presenter) {
    setObjectName("SynchronizeToetsenForm");
    setWindowTitle("Kolommen voor rapportpunten");
    setSizeGripEnabled(true);
    setMinimumSize(DesignScaleX(620), DesignScaleY(320));

    auto* caption = new QLabel("Volgende kolommen voor rapport punten worden aangemaakt:");

    tree_ = new QTreeView();
    icons_ = new TSyncIconProxy(this);
    icons_->setSourceModel(&presenter_.Tree());
    tree_->setModel(icons_);
    tree_->setHeaderHidden(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const int size = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
    // The icon column is twice the small icon width plus 2: a 16-pixel metric gives 34×16.
    tree_->setIconSize(QSize(2 * size + 2, size));
    // Auto-expand: every rebuild shows the whole plan.
    connect(icons_, &QAbstractItemModel::modelReset, tree_, [this] { tree_->expandAll(); });
    tree_->expandAll();

    create_ = new QPushButton("&Aanmaken");
    create_->setDefault(true);
    close_ = new QPushButton("&Sluiten");
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(create_);
    buttons->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(tree_, 1);
    layout->addLayout(buttons);

    // Making the columns does not close the dialog; the teacher reads the
    // outcome in the tree first.
    connect(create_, &QPushButton::clicked, this, [this] { presenter_.Create(); });
    // Closing after a run counts as OK, otherwise as cancel.
    connect(close_, &QPushButton::clicked, this, [this] {
        if (presenter_.Ran()) {
            accept();
        } else {
            reject();
        }
    });
    // The presenter holds this callback into the form, so the destructor clears it again.
    presenter_.onChanged = [this] { UpdateFromPresenter(); };
    InitForm(*this);
    // Prepare ran before the form existed, so the buttons are synced once by hand.
    UpdateFromPresenter();
}

// The presenter outlives the form and must not call into a destroyed dialog.
TSynchronizeToetsenForm::~TSynchronizeToetsenForm() { presenter_.onChanged = nullptr; }

void TSynchronizeToetsenForm::UpdateFromPresenter() {
    create_->setEnabled(presenter_.CanCreate());
    // Once the columns are made "Aanmaken" is off, so Enter moves to closing.
    if (presenter_.Ran()) close_->setDefault(true);
    tree_->expandAll();
}

bool ExecuteSynchronizeToetsen(QWidget* parent, Prompts& prompts, model::TGroep& groep,
                               model::TVak& vak) {
    model::TEnvironment* settings = model::GetEnvironment();
    if (!settings) return false;
    // The empty factory makes the presenter use plain website operations with the stored settings.
    SynchronizeToetsenPresenter presenter(*settings, prompts, {}, ProcessingFormHook());
    // On false the presenter has already told the teacher why.
    if (!presenter.Prepare(&groep, &vak)) return false;
    TSynchronizeToetsenForm form(presenter, parent);
    form.exec();
    // Columns made are saved, however the dialog was closed.
    return presenter.Ran();
}

}  // namespace gradesheet

#include "moc_synchronizetoetsenform.cpp"

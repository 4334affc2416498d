/*
 * Builds the "Kolom kopiëren" dialog around the presenter's group/subject tree and runs the copy
 * action. ExecuteCopyKolom keeps only the TIngaveToets columns of the list, builds the tree from
 * the current grade book and shows the dialog modally. On "&Aanmaken" it lets the presenter copy,
 * passing the sync user's id. ExecuteCopyToetsen first lets the teacher choose among the shown
 * columns. A TSelectVakkenMediator drives the tree widget from the presenter's tree, and the
 * destructor releases it first.
 */
#include "gradesheet/columns/copykolomdialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gradesheet/base/initform.h"
#include "gradesheet/base/prompts.h"
#include "gradesheet/columns/selecttestsform.h"
#include "gradesheet/views/selectvakkenmediator.h"
#include "model/settings/config.h"

namespace gradesheet {

// ---- copy dialog

TCopyKolomDialog::TCopyKolomDialog(CopyKolomPresenter& presenter, QWidget* parent)
    : QDialog(parent), presenter_(presenter) {
    setObjectName("CopyKolomDialog");
    auto* heading = new QLabel(
        QStringLiteral("Naar welke groep/vak combinatie moet de kolom gekopieerd worden?"), this);
    heading->setWordWrap(true);
    tvToetsen_ = new QTreeWidget(this);
    tvToetsen_->setHeaderHidden(true);
    tvToetsen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvToetsen_->setMinimumSize(380, 300);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* copy =
        buttons->addButton(QStringLiteral("&Aanmaken"), QDialogButtonBox::AcceptRole);
    copy->setObjectName("BCopy");
    copy->setDefault(true);
    QPushButton* close =
        buttons->addButton(QStringLiteral("&Sluiten"), QDialogButtonBox::RejectRole);
    close->setObjectName("BClose");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(tvToetsen_);
    layout->addWidget(buttons);

    // The mediator is created only after the tree widget exists, and it is activated at once.
    mediator_ = TSelectVakkenMediator::CreateCustom(&presenter_.Tree(), tvToetsen_);
    mediator_->SetActive(true);
    // Space, like a double click, checks or unchecks the current row.
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), tvToetsen_);
    // With WidgetShortcut, Space toggles a row only while the tree has focus, so Space keeps
    // working on the buttons.
    space->setContext(Qt::WidgetShortcut);
    connect(space, &QShortcut::activated, this, [this] {
        if (QTreeWidgetItem* item = tvToetsen_->currentItem()) mediator_->ToggleItem(item);
    });

    InitForm(*this);
    setWindowTitle(QStringLiteral("Kolom kopiëren"));
}

// The body runs before QDialog deletes its child widgets, so the mediator goes while the tree it
// drives still exists.
TCopyKolomDialog::~TCopyKolomDialog() { mediator_.reset(); }

// ---- the copy action

bool ExecuteCopyKolom(const model::TBaseToetsList& toetsen, Prompts& prompts, QWidget* parent) {
    const model::TScorelon* book = model::GetScorelon();
    // With no grade book open there is nothing to copy to, so this answers false without showing a
    // dialog.
    if (!book) return false;
    std::vector<model::TIngaveToets*> ingave;
    for (model::TBaseToets* toets : toetsen)
        if (auto* kolom = dynamic_cast<model::TIngaveToets*>(toets)) ingave.push_back(kolom);
    // A list that holds only other kinds of column answers false without a dialog.
    if (ingave.empty()) return false;

    CopyKolomPresenter presenter(std::move(ingave));
    presenter.BuildTree(*book);
    TCopyKolomDialog dialog(presenter, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    const model::TEnvironment* env = model::GetEnvironment();
    // Without an environment, the user id passed is 0.
    presenter.Copy(prompts, env ? env->SyncUserID() : 0);
    return true;
}

bool ExecuteCopyToetsen(const model::TBaseToetsList& shown, Prompts& prompts, QWidget* parent) {
    model::TBaseToetsList chosen(false);
    // A cancelled chooser or an empty choice ends here with false.
    if (!ExecuteSelectTests(shown, chosen, parent) || chosen.Empty()) return false;
    return ExecuteCopyKolom(chosen, prompts, parent);
}

}  // namespace gradesheet

#include "moc_copykolomdialog.cpp"

#include "gradesheet/columns/copykolomdialog.h"
#include "gradesheet/base/dialogbuttons.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gradesheet/base/initform.h"
#include "gradesheet/base/prompts.h"
#include "gradesheet/views/selectvakkenmediator.h"
#include "model/settings/config.h"

namespace gradesheet {

// ---- column chooser

TSelectTestsForm::TSelectTestsForm(QWidget* parent) : QDialog(parent) {
    setObjectName("SelectTestsForm");
    clbToetsen_ = new QListWidget(this);
    clbToetsen_->setMinimumWidth(380);
    cbSelectAllNothing_ = new QCheckBox(QStringLiteral("&Selectie alles/niets"), this);

    QDialogButtonBox* buttons = OkCancelButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(clbToetsen_);
    layout->addWidget(cbSelectAllNothing_);
    layout->addWidget(buttons);
    setTabOrder(clbToetsen_, cbSelectAllNothing_);

    connect(clbToetsen_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const int row = clbToetsen_->row(item);
        if (row >= 0) presenter_.SetChecked(row, item->checkState() == Qt::Checked);
    });
    connect(cbSelectAllNothing_, &QCheckBox::toggled, this, [this](bool checked) {
        presenter_.SelectAll(checked);
        for (int i = 0; i < clbToetsen_->count(); ++i)
            clbToetsen_->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    });

    InitForm(*this);
    setWindowTitle(QStringLiteral("Selecteer de beoordelingen om te kopieren"));
}

void TSelectTestsForm::SetToetsen(const model::TBaseToetsList* toetsen) {
    presenter_.SetToetsen(toetsen);
    Refill();
}

void TSelectTestsForm::Refill() {
    const QSignalBlocker block(clbToetsen_);
    clbToetsen_->clear();
    const std::vector<std::string> lines = presenter_.Lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto* item = new QListWidgetItem(QString::fromStdString(lines[i]), clbToetsen_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(presenter_.Checked(static_cast<int>(i)) ? Qt::Checked : Qt::Unchecked);
    }
}

void TSelectTestsForm::GetSelectedToetsen(model::TBaseToetsList& selected) const {
    presenter_.GetSelectedToetsen(selected);
}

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

    mediator_ = TSelectVakkenMediator::CreateCustom(&presenter_.Tree(), tvToetsen_);
    mediator_->SetActive(true);
    // Space, like a double click, checks or unchecks the current row.
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), tvToetsen_);
    space->setContext(Qt::WidgetShortcut);
    connect(space, &QShortcut::activated, this, [this] {
        if (QTreeWidgetItem* item = tvToetsen_->currentItem()) mediator_->ToggleItem(item);
    });

    InitForm(*this);
    setWindowTitle(QStringLiteral("Kolom kopiëren"));
}

TCopyKolomDialog::~TCopyKolomDialog() { mediator_.reset(); }

// ---- the copy action

bool ExecuteSelectTests(const model::TBaseToetsList& toetsen, model::TBaseToetsList& selected,
                        QWidget* parent) {
    TSelectTestsForm dialog(parent);
    dialog.SetToetsen(&toetsen);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.GetSelectedToetsen(selected);
    return true;
}

bool ExecuteCopyKolom(const model::TBaseToetsList& toetsen, Prompts& prompts, QWidget* parent) {
    const model::TScorelon* book = model::GetScorelon();
    if (!book) return false;
    std::vector<model::TIngaveToets*> ingave;
    for (model::TBaseToets* toets : toetsen)
        if (auto* kolom = dynamic_cast<model::TIngaveToets*>(toets)) ingave.push_back(kolom);
    if (ingave.empty()) return false;

    CopyKolomPresenter presenter(std::move(ingave));
    presenter.BuildTree(*book);
    TCopyKolomDialog dialog(presenter, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    const model::TEnvironment* env = model::GetEnvironment();
    presenter.Copy(prompts, env ? env->SyncUserID() : 0);
    return true;
}

bool ExecuteCopyToetsen(const model::TBaseToetsList& shown, Prompts& prompts, QWidget* parent) {
    model::TBaseToetsList chosen(false);
    if (!ExecuteSelectTests(shown, chosen, parent) || chosen.Empty()) return false;
    return ExecuteCopyKolom(chosen, prompts, parent);
}

}  // namespace gradesheet

#include "moc_copykolomdialog.cpp"

/*
 * The dialog for checking which columns to copy: a check list whose lines and states come from
 * SelectTestsPresenter, and a box that checks or unchecks every line. SetToetsen hands the list to
 * the presenter and rebuilds the items; each check the user makes is written back to the presenter
 * by row, and the presenter builds the selection. ExecuteSelectTests runs the whole round trip and
 * fills the caller's list only when the dialog is accepted.
 */
#include "gradesheet/columns/selecttestsform.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "gradesheet/base/dialogbuttons.h"
#include "gradesheet/base/initform.h"

namespace gradesheet {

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

    // Keeps the presenter in step with each check the user makes; an item that is no longer in the
    // list gives row -1 and is ignored.
    connect(clbToetsen_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const int row = clbToetsen_->row(item);
        if (row >= 0) presenter_.SetChecked(row, item->checkState() == Qt::Checked);
    });
    // The presenter is set first; the loop then fires itemChanged for each row, and the handler
    // above writes the same state again.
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
    // Blocks itemChanged while the items are created, so their initial check states do not echo
    // back into the presenter.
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

bool ExecuteSelectTests(const model::TBaseToetsList& toetsen, model::TBaseToetsList& selected,
                        QWidget* parent) {
    TSelectTestsForm dialog(parent);
    dialog.SetToetsen(&toetsen);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.GetSelectedToetsen(selected);
    return true;
}

}  // namespace gradesheet

#include "moc_selecttestsform.cpp"

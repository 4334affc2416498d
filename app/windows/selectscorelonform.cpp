/*
 * Builds the grade-book selection window over a borrowed SelectScorelonPresenter and copies the
 * presenter's state into the widgets. Run first calls Prepare, which asks the presenter to read
 * the list. When the presenter answers CloseWithOk, the choice returns without the window being
 * shown; otherwise the window runs modally, and OK goes through the presenter's Validate. ShowList
 * rebuilds the list and ShowControls sets the radio buttons and the enabled states; both raise
 * updating_ so the signals they cause do not reach the presenter. ExecuteSelectScorelon wires in
 * the read and remove functions for the current mode.
 */
#include "app/windows/selectscorelonform.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gradesheet/base/initform.h"
#include "gradesheet/base/prompts.h"
#include "gradesheet/base/statusform.h"
#include "gradesheet/login/websitelogin.h"
#include "model/settings/config.h"
#include "server/website/commwebsite.h"

namespace app {

TSelectScorelonForm::TSelectScorelonForm(SelectScorelonPresenter& presenter, QWidget* parent)
    : QDialog(parent), presenter_(presenter) {
    setObjectName("SelectScorelonForm");
    setWindowTitle("Selecteer scorelon");
    BuildControls();
    gradesheet::InitForm(*this);
}

void TSelectScorelonForm::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    existing_ = new QRadioButton("Open een scorelon&je:", this);
    existing_->setChecked(true);
    list_ = new QListWidget(this);
    list_->setMinimumSize(320, 160);
    toonAlle_ = new QCheckBox("Alle schooljaren &tonen", this);
    new_ = new QRadioButton("Maak een &nieuw scorelonje:", this);
    name_ = new QLineEdit(this);
    layout->addWidget(existing_);
    layout->addWidget(list_);
    layout->addWidget(toonAlle_);
    layout->addWidget(new_);
    layout->addWidget(name_);

    auto* buttons = new QHBoxLayout;
    delete_ = new QPushButton("&Verwijderen", this);
    delete_->setAutoDefault(false);
    ok_ = new QPushButton("&OK", this);
    ok_->setDefault(true);
    auto* cancel = new QPushButton("&Annuleren", this);
    cancel->setAutoDefault(false);
    buttons->addWidget(delete_);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // accept is virtual, so this reaches the override below, which validates first.
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(delete_, &QPushButton::clicked, this, [this] {
        // Delete changes the presenter's list, so the whole list is rebuilt afterwards.
        presenter_.Delete();
        ShowList();
    });
    // Both radio buttons share a parent and so exclude each other: checking new_ unchecks
    // existing_, and this one signal covers both directions.
    connect(existing_, &QRadioButton::toggled, this, [this](bool on) {
        if (updating_) return;
        presenter_.SetNew(!on);
        ShowControls();
    });
    connect(toonAlle_, &QCheckBox::toggled, this, [this](bool on) {
        if (updating_) return;
        presenter_.SetToonAlle(on);
        ShowList();
    });
    // clear() and setCurrentRow in ShowList emit this signal as well; the guard keeps those rows
    // out of the presenter.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!updating_) presenter_.SetSelected(row);
    });
    // A double-click goes through the same validating accept as OK.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(name_, &QLineEdit::textEdited, this,
            [this](const QString& text) { presenter_.SetName(text.toStdString()); });

    setTabOrder(existing_, list_);
    setTabOrder(list_, toonAlle_);
    setTabOrder(toonAlle_, new_);
    setTabOrder(new_, name_);
    setTabOrder(name_, ok_);
    setTabOrder(ok_, cancel);
    setTabOrder(cancel, delete_);
}

void TSelectScorelonForm::ShowList() {
    updating_ = true;
    // The list is rebuilt from the presenter's Shown items, which can change with the all-years
    // checkbox or after a delete.
    list_->clear();
    for (const server::TAvailableScorelon* item : presenter_.Shown()) {
        list_->addItem(QString::fromStdString(item->GetCaption()));
    }
    list_->setCurrentRow(presenter_.Selected());
    toonAlle_->setChecked(presenter_.ToonAlle());
    updating_ = false;
    // Called after the flag is lowered, because ShowControls raises and lowers it itself.
    ShowControls();
}

void TSelectScorelonForm::ShowControls() {
    updating_ = true;
    existing_->setEnabled(presenter_.ExistingEnabled());
    (presenter_.IsNew() ? new_ : existing_)->setChecked(true);
    list_->setEnabled(!presenter_.IsNew());
    name_->setEnabled(presenter_.IsNew());
    list_->setCurrentRow(presenter_.Selected());
    delete_->setVisible(presenter_.DeleteEnabled());
    // Delete is visible whenever the presenter offers it, but enabled only while an existing grade
    // book is being picked.
    delete_->setEnabled(presenter_.DeleteEnabled() && !presenter_.IsNew());
    updating_ = false;
}

SelectScorelonPresenter::Start TSelectScorelonForm::Prepare() {
    const SelectScorelonPresenter::Start start = presenter_.Show();
    ShowList();
    // When the presenter starts in new-name mode, the caret goes straight to the name field.
    if (start == SelectScorelonPresenter::Start::NameNew) name_->setFocus();
    return start;
}

std::optional<ScorelonChoice> TSelectScorelonForm::Run() {
    // In this case exec is skipped, so the window is never shown.
    if (Prepare() == SelectScorelonPresenter::Start::CloseWithOk) return presenter_.Choice();
    if (exec() != QDialog::Accepted) return std::nullopt;
    return presenter_.Choice();
}

void TSelectScorelonForm::accept() {
    // The current text is passed again so Validate checks the edit as it stands, not only what
    // textEdited last reported.
    presenter_.SetName(name_->text().toStdString());
    if (presenter_.Validate()) QDialog::accept();
}

std::optional<ScorelonChoice> ExecuteSelectScorelon(model::TEnvironment& settings, bool showAll,
                                                    gradesheet::Prompts& prompts,
                                                    const gradesheet::LoginDialogFn& loginDialog,
                                                    QWidget* parent) {
    // The source supplies the read and remove functions for the mode; both are moved into the
    // presenter.
    ScorelonSource source =
        ScorelonSourceFor(settings, prompts, loginDialog, gradesheet::NewWebSiteComm);
    SelectScorelonPresenter presenter(settings, prompts, std::move(source.read),
                                      std::move(source.remove), gradesheet::ProcessingFormHook());
    // Set before the window is built, so the first ShowList already shows the checkbox in this
    // state.
    presenter.SetToonAlle(showAll);
    TSelectScorelonForm window(presenter, parent);
    // The presenter and window live only for this call; the answer is the copied choice.
    return window.Run();
}

}  // namespace app

#include "moc_selectscorelonform.cpp"

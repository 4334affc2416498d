/*
 * Builds the Qt login dialog around a WebsiteLoginPresenter. The constructor creates the controls,
 * has the presenter load the settings and copies its values into the widgets. Each edit reads all
 * controls back into the presenter and enables OK only while the presenter reports the form
 * complete. OK passes the values to the presenter's Accept, which writes the settings and decides
 * whether the dialog closes. ExecuteWebsiteLogin runs the dialog modally, and QtLoginDialog wraps
 * it as the LoginDialogFn that TryConnectToWebSite calls.
 */
#include "gradesheet/login/websiteloginform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gradesheet/base/initform.h"
#include "gradesheet/base/prompts.h"
#include "gradesheet/base/qtext.h"
#include "model/settings/config.h"

namespace gradesheet {

namespace {}  // namespace

TWebsiteLoginForm::TWebsiteLoginForm(model::TEnvironment& settings, Prompts& prompts,
                                     QWidget* parent)
    : QDialog(parent), settings_(settings), prompts_(prompts) {
    setObjectName("WebsiteLoginForm");
    setWindowTitle("Aanmelden op de website");
    BuildControls();
    gradesheet::InitForm(*this);
    // Load must follow BuildControls because ShowForm writes into the widgets it creates; Load
    // leaves the presenter's reason alone, so the default reason line shows until SetReason
    // replaces it.
    presenter_.Load(settings_);
    ShowForm();
}

void TWebsiteLoginForm::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    website_ = new QLineEdit(this);
    website_->setMinimumWidth(280);
    user_ = new QLineEdit(this);
    password_ = new QLineEdit(this);
    password_->setEchoMode(QLineEdit::Password);
    loginKind_ = new QComboBox(this);
    loginKindLabel_ = new QLabel("Soort aan&melding", this);
    loginKindLabel_->setBuddy(loginKind_);
    fields->addRow("W&ebsite", website_);
    fields->addRow("&Gebruiker", user_);
    fields->addRow("&Wachtwoord", password_);
    fields->addRow(loginKindLabel_, loginKind_);
    layout->addLayout(fields);

    savePassword_ = new QCheckBox("Wachtwoord bewaren", this);
    offline_ = new QCheckBox("Lokaal werken", this);
    // The local-mode box is never shown, but ShowForm sets its check and ReadControls reads it, so
    // the offline value from the settings passes unchanged to IsComplete and Accept.
    offline_->setVisible(false);
    layout->addWidget(savePassword_);
    layout->addWidget(offline_);

    reason_ = new QLabel(this);
    reason_->setWordWrap(true);
    layout->addWidget(reason_);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    ok_->setDefault(true);
    buttons->addButton("&Annuleren", QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Each text change and each change of the kind box rechecks OK. The keep-password box is not
    // connected because it plays no part in IsComplete.
    for (QLineEdit* edit : {website_, user_, password_}) {
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    }
    connect(loginKind_, &QComboBox::currentIndexChanged, this, [this] { UpdateOk(); });
    setTabOrder(website_, user_);
    setTabOrder(user_, password_);
    setTabOrder(password_, loginKind_);
    setTabOrder(loginKind_, savePassword_);
}

void TWebsiteLoginForm::ShowForm() {
    // The controls' change signals must not read half-filled controls back.
    showing_ = true;
    website_->setText(Q(presenter_.website));
    user_->setText(Q(presenter_.user));
    password_->setText(Q(presenter_.password));
    loginKind_->clear();
    for (const WebsiteLoginPresenter::LoginKind& kind : presenter_.loginKinds) {
        loginKind_->addItem(Q(kind.caption), static_cast<int>(kind.type));
    }
    // An index of -1 leaves the box empty when neither the stored kind nor the default kind is on
    // offer; while the box shows, IsComplete then keeps OK disabled.
    loginKind_->setCurrentIndex(presenter_.selectedKind);
    loginKind_->setVisible(presenter_.loginKindVisible);
    loginKindLabel_->setVisible(presenter_.loginKindVisible);
    savePassword_->setVisible(presenter_.savePasswordVisible);
    savePassword_->setChecked(presenter_.savePassword);
    offline_->setChecked(presenter_.offline);
    reason_->setText(Q(presenter_.reason));
    showing_ = false;
    // Runs once after showing_ is cleared, so OK's state matches the filled form before the user
    // types anything.
    UpdateOk();
}

void TWebsiteLoginForm::ReadControls() {
    presenter_.website = website_->text().toStdString();
    presenter_.user = user_->text().toStdString();
    presenter_.password = password_->text().toStdString();
    // A hidden kind box reports -1, and Accept then stores the plain user login. With the box
    // showing kinds {None, User} at index 1, Accept stores User.
    presenter_.selectedKind = presenter_.loginKindVisible ? loginKind_->currentIndex() : -1;
    presenter_.savePassword = savePassword_->isChecked();
    presenter_.offline = offline_->isChecked();
}

void TWebsiteLoginForm::UpdateOk() {
    if (showing_) return;
    ReadControls();
    ok_->setEnabled(presenter_.IsComplete());
}

// ExecuteWebsiteLogin calls this after construction and before exec, so the caller's reason
// replaces the default one.
void TWebsiteLoginForm::SetReason(const std::string& reason) {
    presenter_.reason = reason;
    reason_->setText(Q(reason));
}

void TWebsiteLoginForm::accept() {
    // The controls are read again here because toggling the keep-password box never calls
    // UpdateOk. When Accept refuses, QDialog::accept is skipped and the dialog stays open.
    ReadControls();
    if (presenter_.Accept(settings_, prompts_)) QDialog::accept();
}

void TWebsiteLoginForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs after the base showEvent so the focus lands on a visible widget; with a stored website
    // and user, the cursor starts in the password field.
    switch (presenter_.FirstFocus()) {
        case WebsiteLoginPresenter::Focus::Website: website_->setFocus(); break;
        case WebsiteLoginPresenter::Focus::User: user_->setFocus(); break;
        case WebsiteLoginPresenter::Focus::Password: password_->setFocus(); break;
    }
}

bool ExecuteWebsiteLogin(model::TEnvironment& settings, const std::string& reason, Prompts& prompts,
                         QWidget* parent) {
    TWebsiteLoginForm dialog(settings, prompts, parent);
    dialog.SetReason(reason);
    // The settings change only through Accept on OK, so a cancelled dialog leaves them as they
    // were.
    return dialog.exec() == QDialog::Accepted;
}

LoginDialogFn QtLoginDialog(Prompts& prompts, QWidget* parent) {
    // The lambda holds a reference to prompts, so prompts must outlive the returned function;
    // parent is captured as a plain pointer.
    return [&prompts, parent](model::TEnvironment& settings, const std::string& reason) {
        return ExecuteWebsiteLogin(settings, reason, prompts, parent);
    };
}

}  // namespace gradesheet

#include "moc_websiteloginform.cpp"

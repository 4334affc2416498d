#pragma once

#include <QDialog>

#include <string>

#include "gradesheet/login/websitelogin.h"
#include "gradesheet/login/websiteloginpresenter.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace model {
class TEnvironment;
}

namespace gradesheet {

class Prompts;

/// The dialog "Aanmelden op de website": website, user, password, keep the
/// password, login kind. Shows a WebsiteLoginPresenter and copies the edits back into it;
/// OK stays disabled while the form is incomplete.
class TWebsiteLoginForm : public QDialog {
    Q_OBJECT
public:
    /// settings and prompts are not owned and must outlive the dialog.
    TWebsiteLoginForm(model::TEnvironment& settings, Prompts& prompts, QWidget* parent = nullptr);

    /// Replaces the reason line; an empty text leaves it empty.
    void SetReason(const std::string& reason);
    /// The values as the controls show them now.
    const WebsiteLoginPresenter& Presenter() const { return presenter_; }

    /// Copies the controls into the form, applies OK's rules and closes with
    /// Accepted when they pass.
    void accept() override;

    QLineEdit* WebsiteEdit() const { return website_; }
    QLineEdit* UserEdit() const { return user_; }
    QLineEdit* PasswordEdit() const { return password_; }
    QCheckBox* SavePasswordBox() const { return savePassword_; }
    QComboBox* LoginKindBox() const { return loginKind_; }
    QPushButton* OkButton() const { return ok_; }
    QLabel* ReasonLabel() const { return reason_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void ShowForm();
    void ReadControls();
    void UpdateOk();

    model::TEnvironment& settings_;
    Prompts& prompts_;
    WebsiteLoginPresenter presenter_;
    QLineEdit* website_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QCheckBox* savePassword_ = nullptr;
    QCheckBox* offline_ = nullptr;
    QComboBox* loginKind_ = nullptr;
    QLabel* loginKindLabel_ = nullptr;
    QLabel* reason_ = nullptr;
    QPushButton* ok_ = nullptr;
    bool showing_ = false;
};

/// Creates the dialog over settings with the reason line, shows it modally
/// and answers whether the user confirmed with OK.
bool ExecuteWebsiteLogin(model::TEnvironment& settings, const std::string& reason, Prompts& prompts,
                         QWidget* parent = nullptr);

/// ExecuteWebsiteLogin as a LoginDialogFn, for TryConnectToWebSite.
LoginDialogFn QtLoginDialog(Prompts& prompts, QWidget* parent = nullptr);

}  // namespace gradesheet

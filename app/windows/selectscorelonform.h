#pragma once

#include <QDialog>

#include <optional>

#include "app/windows/selectscorelonpresenter.h"
#include "gradesheet/login/websitelogin.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace app {

/// The window "Selecteer scorelon": pick a grade book of the list or name a
/// new one. Binds a SelectScorelonPresenter and shows it; every rule lives there.
/// When the form's start says so the window closes with OK as soon as it is
/// shown (exactly one grade book this year).
class TSelectScorelonForm : public QDialog {
    Q_OBJECT
public:
    /// presenter is not owned and must outlive the window.
    explicit TSelectScorelonForm(SelectScorelonPresenter& presenter, QWidget* parent = nullptr);

    /// Reads the list (SelectScorelonPresenter::Show), shows the window modally and
    /// answers the choice, or nothing when cancelled. An exception from the
    /// read passes on; the window is then not shown.
    std::optional<ScorelonChoice> Run();

    /// Reads the list and shows the result without running modally (pictures).
    SelectScorelonPresenter::Start Prepare();

    QRadioButton* ExistingButton() const { return existing_; }
    QRadioButton* NewButton() const { return new_; }
    QListWidget* List() const { return list_; }
    QCheckBox* ToonAlleBox() const { return toonAlle_; }
    QLineEdit* NameEdit() const { return name_; }
    QPushButton* DeleteButton() const { return delete_; }
    QPushButton* OkButton() const { return ok_; }

    void accept() override;

private:
    void BuildControls();
    void ShowList();
    void ShowControls();

    SelectScorelonPresenter& presenter_;
    QRadioButton* existing_ = nullptr;
    QRadioButton* new_ = nullptr;
    QListWidget* list_ = nullptr;
    QCheckBox* toonAlle_ = nullptr;
    QLineEdit* name_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* ok_ = nullptr;
    bool updating_ = false;
};

/// Creates the selection window over the settings with the list read by the
/// mode's rule (website in remote mode, definitions in local mode), shows it
/// and answers the choice. Delete is offered in remote mode only.
std::optional<ScorelonChoice> ExecuteSelectScorelon(model::TEnvironment& settings, bool showAll,
                                                    gradesheet::Prompts& prompts,
                                                    const gradesheet::LoginDialogFn& loginDialog,
                                                    QWidget* parent = nullptr);

}  // namespace app

#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "app/config/configuratiepresenter.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QWidget;

namespace model {
class TEnvironment;
}
namespace gradesheet {
class Prompts;
class TColorButton;
class TModelMediator;
}  // namespace gradesheet

namespace app {

class CodeTableModel;

/// The window "Configuratie": the grade book's colours, row height and
/// pupil order, its assessment types and absence codes, and the program
/// settings, on five pages (the symbols page stays hidden). Binds a
/// ConfiguratiePresenter and shows it; every rule lives there. The close button
/// closes only when the form says so; Escape closes with Cancel. The form's
/// Finish runs when the window is hidden, whatever way it closed.
class TConfiguratieForm : public QDialog {
    Q_OBJECT
public:
    /// presenter is not owned and must outlive the window.
    explicit TConfiguratieForm(ConfiguratiePresenter& presenter, QWidget* parent = nullptr);
    ~TConfiguratieForm() override;

    /// Shows the form's configuration (SetConfiguratie first) and its pages.
    void Refresh();

    QTabWidget* Pages() const { return pages_; }
    QTableView* Grid(CodeTable table) const;
    QPushButton* InsertButton(CodeTable table) const;
    QPushButton* EditButton(CodeTable table) const;
    QPushButton* DeleteButton(CodeTable table) const;
    QPushButton* CloseButton() const { return close_; }
    QLineEdit* PasswordEdit() const { return password_; }

    void done(int result) override;

private:
    QWidget* BuildColours();
    QWidget* BuildTable(CodeTable table, const char* hints[3]);
    QWidget* BuildSymbols();
    QWidget* BuildEnvironment();
    void BindSettings();
    void BindConfiguratie();
    void ShowButtons();
    /// Runs an insert, edit or delete of the form and shows its outcome;
    /// `what` tells the teacher what did not happen when it fails.
    void RunAction(CodeTable table, const std::string& what, const std::function<void()>& action);
    void SelectInGrid(CodeTable table);
    void CloseClicked();

    ConfiguratiePresenter& presenter_;
    QTabWidget* pages_ = nullptr;
    QPushButton* close_ = nullptr;
    QLineEdit* password_ = nullptr;
    struct Table {
        QTableView* grid = nullptr;
        CodeTableModel* model = nullptr;
        QPushButton* insert = nullptr;
        QPushButton* edit = nullptr;
        QPushButton* remove = nullptr;
    } tables_[2];
    gradesheet::TModelMediator* configMediator_ = nullptr;
    gradesheet::TModelMediator* settingsMediator_ = nullptr;
    model::TConfiguratie* bound_ = nullptr;
    bool finished_ = false;
    bool updating_ = false;
};

/// The configuration window as the main window opens it: over the settings
/// object, with the open grade book's configuration when one is open, read
/// afresh from the website first (ConfiguratiePresenter::ReadNewest), shown
/// modally; afterwards, whatever the result, a grade book's configuration
/// with its code tables is saved ("SaveAllConfiguratie"). A failing save
/// passes on to the caller.
void ShowConfiguratie(QWidget* parent, gradesheet::Prompts& prompts);

}  // namespace app

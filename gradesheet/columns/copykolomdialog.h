#pragma once

// The two steps of copying columns: the column chooser and the dialog in
// which the teacher checks the group/subject combinations ("Kolom
// kopiëren"). Both bind and show; the rules live in SelectTestsPresenter and
// CopyKolomPresenter.

#include <QDialog>
#include <memory>

#include "gradesheet/columns/copykolompresenter.h"
#include "gradesheet/columns/selecttestspresenter.h"

class QCheckBox;
class QListWidget;
class QTreeWidget;

namespace gradesheet {

class Prompts;
class TSelectVakkenMediator;

/// "Selecteer de beoordelingen om te kopieren".
class TSelectTestsForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectTestsForm(QWidget* parent = nullptr);

    /// Fills the check list (nothing when the same list is set again).
    void SetToetsen(const model::TBaseToetsList* toetsen);
    /// Empties `selected` and adds the checked columns in list order.
    void GetSelectedToetsen(model::TBaseToetsList& selected) const;
    SelectTestsPresenter& Presenter() { return presenter_; }

    QListWidget* Toetsen() const { return clbToetsen_; }
    QCheckBox* SelectAllBox() const { return cbSelectAllNothing_; }

private:
    void Refill();
    SelectTestsPresenter presenter_;
    QListWidget* clbToetsen_;
    QCheckBox* cbSelectAllNothing_;
};

/// "Kolom kopiëren": the group/subject tree with check marks.
class TCopyKolomDialog : public QDialog {
    Q_OBJECT
public:
    /// presenter: the tree shown (built, not owned).
    explicit TCopyKolomDialog(CopyKolomPresenter& presenter, QWidget* parent = nullptr);
    ~TCopyKolomDialog() override;

    QTreeWidget* Tree() const { return tvToetsen_; }
    TSelectVakkenMediator& Mediator() const { return *mediator_; }

private:
    CopyKolomPresenter& presenter_;
    QTreeWidget* tvToetsen_;
    std::unique_ptr<TSelectVakkenMediator> mediator_;
};

/// The column chooser over `toetsen`; true unless cancelled, `selected` (a
/// list that owns nothing) then holds the checked columns.
bool ExecuteSelectTests(const model::TBaseToetsList& toetsen, model::TBaseToetsList& selected,
                        QWidget* parent = nullptr);

/// Copies the entered columns of `toetsen` into the group/subject
/// combinations the teacher checks in the current grade book; true when the
/// dialog ended with "&Aanmaken".
bool ExecuteCopyKolom(const model::TBaseToetsList& toetsen, Prompts& prompts,
                      QWidget* parent = nullptr);

/// The whole copy action of the grade sheet: the chooser over the shown
/// columns, then, unless cancelled and with at least one column checked,
/// ExecuteCopyKolom. True when columns were copied.
bool ExecuteCopyToetsen(const model::TBaseToetsList& shown, Prompts& prompts,
                        QWidget* parent = nullptr);

}  // namespace gradesheet

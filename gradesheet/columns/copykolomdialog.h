#pragma once

// Copying columns: the dialog in which the teacher checks the group/subject
// combinations ("Kolom kopiëren"), after the column chooser
// (TSelectTestsForm). It binds and shows; the rules live in
// CopyKolomPresenter.

#include <QDialog>
#include <memory>

#include "gradesheet/columns/copykolompresenter.h"

class QTreeWidget;

namespace gradesheet {

class Prompts;
class TSelectVakkenMediator;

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

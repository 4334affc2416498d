#pragma once

// The pupil card ("Leerling fiche"): the pupil's data and the membership's
// dates and class number. It binds and shows; the rules live in
// EditLeerlingPresenter.

#include <QDialog>

#include "gradesheet/pupils/editleerlingpresenter.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace gradesheet {

class Prompts;
class TDateEdit;
class TModelMediator;

class TEditLeerlingForm : public QDialog {
    Q_OBJECT
public:
    explicit TEditLeerlingForm(Prompts& prompts, QWidget* parent = nullptr);
    ~TEditLeerlingForm() override;

    /// Shows the membership and its pupil (nothing when it is the one shown).
    void SetLid(model::TLid* lid);
    EditLeerlingPresenter& Presenter() { return presenter_; }

    /// Writes the controls into the objects, then lets the form check and save.
    void accept() override;
    /// Undoes what was changed in the dialog.
    void reject() override;

    QLineEdit* NaamEdit() const { return naam_; }
    QLineEdit* VoornaamEdit() const { return voornaam_; }
    QComboBox* GeslachtEdit() const { return geslacht_; }
    TDateEdit* GeboortedatumEdit() const { return geboortedatum_; }
    QLineEdit* StamboeknummerEdit() const { return stamboeknummer_; }
    TDateEdit* VanEdit() const { return van_; }
    TDateEdit* TotEdit() const { return tot_; }
    QLineEdit* KlasnummerEdit() const { return klasnummer_; }
    QGroupBox* LidBox() const { return lidBox_; }
    QLabel* KlasLabel() const { return klas_; }

private:
    Prompts& prompts_;
    EditLeerlingPresenter presenter_;
    TModelMediator* leerlingMediator_ = nullptr;
    TModelMediator* lidMediator_ = nullptr;
    QLineEdit* naam_;
    QLineEdit* voornaam_;
    QComboBox* geslacht_;
    TDateEdit* geboortedatum_;
    QLineEdit* stamboeknummer_;
    QGroupBox* lidBox_;
    TDateEdit* van_;
    TDateEdit* tot_;
    QLabel* klas_;
    QLineEdit* klasnummer_;
    QCheckBox* verbergen_;
};

/// Shows the pupil card for the membership; true when it ended with OK (the
/// pupil and then the membership were valid and saved). Cancel undoes the
/// edits.
bool ExecuteEditLeerling(model::TLid& lid, Prompts& prompts, QWidget* parent = nullptr);

}  // namespace gradesheet

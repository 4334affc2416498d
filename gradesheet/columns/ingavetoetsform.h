#pragma once

// The entered-column dialog ("Nieuwe beoordeling") and the new-maximum
// dialog: they bind the column's fields to their controls and show; the
// rules live in IngaveToetsPresenter and NieuwMaximumPresenter.

#include <QDialog>
#include <functional>
#include <memory>

#include "gradesheet/columns/ingavetoetspresenter.h"
#include "model/codetabel.h"

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace gradesheet {

class Prompts;
class TDateEdit;
class TModelMediator;

/// "Nieuw maximum": what to do with the marks present and the new maximum.
class TNieuwMaximumForm : public QDialog {
    Q_OBJECT
public:
    /// presenter: the values shown and written back on OK (not owned).
    TNieuwMaximumForm(NieuwMaximumPresenter& presenter, Prompts& prompts,
                      QWidget* parent = nullptr);

    QDoubleSpinBox* NieuwMaxEdit() const { return eNieuwMax_; }
    QButtonGroup* TeDoenGroup() const { return teDoen_; }

    /// Copies the controls into the form; closes with OK when the form accepts.
    void accept() override;

private:
    NieuwMaximumPresenter& presenter_;
    Prompts& prompts_;
    QButtonGroup* teDoen_;
    QDoubleSpinBox* eNieuwMax_;
};

/// The entered-column dialog. Its edits go straight into the column; OK
/// validates and saves, Cancel (also Esc and the close box) undoes.
class TIngaveToetsForm : public QDialog {
    Q_OBJECT
public:
    /// Asks the new maximum: true when the new-maximum dialog ended with OK
    /// (the form then holds the answer).
    using AskNieuwMaximum = std::function<bool(NieuwMaximumPresenter&)>;

    explicit TIngaveToetsForm(Prompts& prompts, QWidget* parent = nullptr);
    ~TIngaveToetsForm() override;

    /// Shows the column (nothing when it is the one shown).
    void SetToets(model::TIngaveToets* toets);
    IngaveToetsPresenter& Presenter() { return presenter_; }
    /// Replaces the new-maximum dialog (tests).
    void SetAskNieuwMaximum(AskNieuwMaximum ask) { ask_ = std::move(ask); }

    /// "&Wijzigen": asks the new maximum and applies it.
    void WijzigMaximum();
    void accept() override;
    void reject() override;

    TDateEdit* DatumEdit() const { return deDatum_; }
    QLineEdit* CodeEdit() const { return eCode_; }
    QLineEdit* OmschrijvingEdit() const { return eOmschrijving_; }
    QComboBox* ToetsCombo() const { return cbToets_; }
    QComboBox* SoortQuoteringCombo() const { return cbSoortQuotering_; }
    QDoubleSpinBox* MaximumEdit() const { return seMaximum_; }
    QDoubleSpinBox* GewenstEdit() const { return seGewenst_; }
    QPushButton* MaxWijzigenButton() const { return bMaxWijzigen_; }

private:
    Prompts& prompts_;
    IngaveToetsPresenter presenter_;
    AskNieuwMaximum ask_;
    /// The grade book's assessment types sorted by description (not owning).
    model::TTypeBeoordelingList types_{false};
    TModelMediator* mediator_;
    TDateEdit* deDatum_;
    QLineEdit* eCode_;
    QLineEdit* eOmschrijving_;
    QComboBox* cbToets_;
    QComboBox* cbSoortQuotering_;
    QDoubleSpinBox* seMaximum_;
    QDoubleSpinBox* seGewenst_;
    QPushButton* bMaxWijzigen_;
    QPlainTextEdit* mCompetenties_;
    TDateEdit* dePublicatieDatum_;
};

/// Shows the entered-column dialog for the column (new or existing) and
/// answers whether it ended with OK, the column (and the marks a new maximum
/// changed) saved.
bool ExecuteIngaveToets(model::TIngaveToets* toets, Prompts& prompts, QWidget* parent = nullptr);

}  // namespace gradesheet

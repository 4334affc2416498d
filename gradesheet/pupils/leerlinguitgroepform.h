#pragma once

// The leave-group dialog ("Leerling uit groep"): whether a pupil leaves a
// group completely or stops on a date. It binds and shows; the rules live in
// LeerlingUitGroepPresenter.

#include <QDialog>
#include <optional>

#include "gradesheet/pupils/leerlingdialogs.h"
#include "gradesheet/pupils/leerlinguitgroeppresenter.h"

class QLabel;
class QRadioButton;

namespace gradesheet {

class Prompts;
class TDateEdit;

class TLeerlingUitGroepForm : public QDialog {
    Q_OBJECT
public:
    explicit TLeerlingUitGroepForm(Prompts& prompts, QWidget* parent = nullptr);

    LeerlingUitGroepPresenter& Presenter() { return presenter_; }
    /// Shows what the form holds.
    void Refresh();
    void accept() override;

    QRadioButton* Volledig() const { return volledig_; }
    QRadioButton* OpDatum() const { return opDatum_; }
    TDateEdit* DatumEdit() const { return datum_; }

private:
    Prompts& prompts_;
    LeerlingUitGroepPresenter presenter_;
    QLabel* leerling_;
    QLabel* groep_;
    QRadioButton* volledig_;
    QRadioButton* opDatum_;
    TDateEdit* datum_;
};

/// Asks how the pupil leaves the group; nothing when cancelled.
std::optional<UitGroepKeuze> ExecuteLeerlingUitGroep(model::TLeerling& leerling,
                                                     model::TGroep& groep, Prompts& prompts,
                                                     QWidget* parent = nullptr);

}  // namespace gradesheet

#pragma once

// The leave-group dialog ("Leerling uit groep"): whether a pupil leaves a
// group completely or stops on a date. The rules without widgets, and the
// dialog that binds and shows them.

#include <QDialog>
#include <optional>
#include <string>

#include "gradesheet/pupils/leerlingdialogs.h"
#include "opf/datetime.h"

class QLabel;
class QRadioButton;

namespace gradesheet {

class TDateEdit;

class LeerlingUitGroepPresenter {
public:
    /// Completely out of the group; the date is today.
    LeerlingUitGroepPresenter();

    /// "Leerling <Naam> <Voornaam>" (empty without pupil).
    void SetLeerling(const model::TLeerling* leerling);
    const std::string& LeerlingText() const { return leerlingText_; }
    /// "Groep <Omschrijving>" (empty without group).
    void SetGroep(const model::TGroep* groep);
    const std::string& GroepText() const { return groepText_; }

    opf::DateTime Datum() const { return datum_; }
    void SetDatum(opf::DateTime datum) { datum_ = datum; }
    /// Stop on the date (true) or leave completely (false).
    bool OpDatum() const { return opDatum_; }
    void SetOpDatum(bool opDatum) { opDatum_ = opDatum; }
    /// The date is asked only when stopping on a date.
    bool DatumEnabled() const { return opDatum_; }

    /// Why OK cannot be accepted (stopping on no date), or empty.
    std::string Check() const;
    UitGroepKeuze Keuze() const { return {opDatum_, datum_}; }

private:
    std::string leerlingText_;
    std::string groepText_;
    opf::DateTime datum_;
    bool opDatum_ = false;
};

class Prompts;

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

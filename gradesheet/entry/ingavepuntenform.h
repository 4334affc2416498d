#pragma once

#include <QDialog>

#include <memory>
#include <string>

#include "gradesheet/entry/ingavepuntenpresenter.h"
#include "model/modelfwd.h"

class QLabel;
class QPushButton;
class QTableView;

namespace gradesheet {

class TMediatorIngavePunten;
class Prompts;

/// The dialog "Ingave beoordeling": a heading with the column's data and the
/// "&Standaard" button, a grid with one row per pupil (class, number, pupil,
/// mark, absence code, comment), average and median for a numeric column,
/// "Punt herberekenen" for a calculated one, "&Annuleren" and "&OK".
///
/// It only binds and shows an IngavePuntenPresenter: OK runs the form's Accept
/// (the dialog stays open when saving fails), and Cancel, Escape and the
/// close box its Cancel. The column and prompts
/// are not owned and must outlive the dialog.
class TIngavePuntenForm : public QDialog {
    Q_OBJECT
public:
    TIngavePuntenForm(model::TBaseToets& toets, Prompts& prompts, QWidget* parent = nullptr);
    ~TIngavePuntenForm() override;

    IngavePuntenPresenter& Presenter() { return presenter_; }
    QTableView* Grid() const { return grid_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* DefaultButton() const { return default_; }
    QPushButton* HerberekenButton() const { return herbereken_; }
    QLabel* GemiddeldeLabel() const { return gemiddelde_; }
    QLabel* MediaanLabel() const { return mediaan_; }

    /// Finishes the cell being edited, then OK's rules; closes when they pass
    /// or when nothing changed.
    void accept() override;
    /// Cancel, Escape and the close box: the marks get their old values back.
    void reject() override;
    /// The designed size, so that laying the dialog out keeps it.
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void ShowSummary();
    void UpdateActions();
    void EditComment(int row);
    void PasteComment();
    int CurrentRow() const;

    Prompts& prompts_;
    IngavePuntenPresenter presenter_;
    std::unique_ptr<TMediatorIngavePunten> table_;
    QTableView* grid_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* default_ = nullptr;
    QPushButton* herbereken_ = nullptr;
    QLabel* gemiddelde_ = nullptr;
    QLabel* mediaan_ = nullptr;
    bool finished_ = false;
    /// While OK commits the open cell: a refused mark is kept here instead of
    /// being shown later.
    bool committingOk_ = false;
    std::string refusedOnOk_;
};

/// Opens the mark-entry dialog for the column modally and answers whether
/// marks were saved; when they were, the column's SynchronisatieNodig is set
/// (in memory; the column itself is not saved here).
bool ExecuteIngavePunten(model::TBaseToets& toets, Prompts& prompts, QWidget* parent = nullptr);

}  // namespace gradesheet

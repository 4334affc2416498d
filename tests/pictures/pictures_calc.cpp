// The calculated-column dialog with a total of the demo grade book, and the
// picker it opens for new terms. Nothing is saved.

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/columns/berekendetoetsform.h"
#include "gradesheet/columns/selectbeoordelingenform.h"
#include "model/berekentoets.h"
#include "model/groep.h"
#include "model/scorelon.h"
#include "model/toetslist.h"
#include "pictures.h"

namespace {

/// The first calculated column of the demo book, its group's lists read as
/// the grade sheet reads them.
model::TBerekenToets* FindTotaal(const model::TScorelon& book) {
    for (model::TGroep* groep : book.Groepen()) {
        if (groep->Vakken().ObjectState() != opf::posClean) groep->Vakken().Read();
        if (groep->Toetsen().ObjectState() != opf::posClean) groep->Toetsen().Read();
        for (model::TBaseToets* toets : groep->Toetsen()) {
            if (auto* totaal = dynamic_cast<model::TBerekenToets*>(toets)) {
                if (totaal->Vak()) return totaal;
            }
        }
    }
    return nullptr;
}

bool DrawCalc(pictures::Context& context) {
    model::TScorelon* book = model::GetScorelon();
    model::TBerekenToets* totaal = book ? FindTotaal(*book) : nullptr;
    if (!totaal) return false;
    model::TBaseToetsList shown(false);
    shown.AddToetsenVanVak(totaal->Groep(), totaal->Vak());
    bool ok = true;
    std::vector<model::TBaseToets*> candidates;
    {
        gradesheet::TBerekendeToetsForm dialog(context.prompts);
        dialog.SetToets(totaal, &shown);
        if (dialog.Presenter().Formule().Count() > 0) dialog.Presenter().SetWeight(0, "2");
        // A selected term: the grid's headers show bold.
        QTableView* grid = dialog.FormuleGrid();
        if (grid->model()->rowCount() > 1)
            grid->selectionModel()->select(
                grid->model()->index(1, 0),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        ok = pictures::Render(dialog, context, "berekende-toets") && ok;
        while (dialog.Presenter().Formule().Count() > 0) dialog.Presenter().DeleteItem(0);
        candidates = dialog.Presenter().Candidates();
        dialog.reject();
    }
    {
        // A formula the terms cannot hold: the dialog says it is kept.
        const std::string formule = totaal->Formule();
        totaal->SetFormule("('T1' + 'T2') / 2 + 5");
        {
            gradesheet::TBerekendeToetsForm dialog(context.prompts);
            dialog.SetToets(totaal, &shown);
            ok = pictures::Render(dialog, context, "berekende-toets-formule") && ok;
            dialog.reject();
        }
        totaal->SetFormule(formule);
    }
    {
        gradesheet::TSelectBeoordelingenform picker;
        picker.SetToetsen(candidates);
        if (picker.List()->topLevelItemCount() > 0)
            picker.List()->topLevelItem(0)->setSelected(true);
        ok = pictures::Render(picker, context, "beoordelingen-kiezen") && ok;
    }
    return ok;
}

pictures::Registration calcRegistration{
    {"berekende-toets", "berekende-toets-formule", "beoordelingen-kiezen"}, DrawCalc};

}  // namespace

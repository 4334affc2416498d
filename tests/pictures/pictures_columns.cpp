// The column and subject dialogs with the demo grade book: the entered
// column with its new-maximum dialog, the subject, the assessment-type
// filter, the column chooser and the copy dialog. Nothing is saved.

#include <QListWidget>
#include <QTreeWidget>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/columns/copykolomdialog.h"
#include "gradesheet/columns/filtertypebeoordelingform.h"
#include "gradesheet/columns/ingavetoetsform.h"
#include "gradesheet/columns/selecttestsform.h"
#include "gradesheet/columns/vakform.h"
#include "model/configuratie.h"
#include "model/groep.h"
#include "model/scorelon.h"
#include "pictures.h"

namespace {

/// The first group of the demo book that has a subject with an entered
/// column, its lists read as the grade sheet reads them.
struct Sheet {
    model::TGroep* groep = nullptr;
    model::TVak* vak = nullptr;
    model::TIngaveToets* toets = nullptr;
};

Sheet FindSheet(const model::TScorelon& book) {
    for (model::TGroep* groep : book.Groepen()) {
        if (groep->Vakken().ObjectState() != opf::posClean) groep->Vakken().Read();
        if (groep->Toetsen().ObjectState() != opf::posClean) groep->Toetsen().Read();
        for (model::TBaseToets* toets : groep->Toetsen())
            if (auto* ingave = dynamic_cast<model::TIngaveToets*>(toets))
                if (ingave->Vak()) return {groep, ingave->Vak(), ingave};
    }
    return {};
}

bool DrawColumns(pictures::Context& context) {
    model::TScorelon* book = model::GetScorelon();
    const Sheet sheet = book ? FindSheet(*book) : Sheet{};
    if (!sheet.toets) return false;
    bool ok = true;
    {
        gradesheet::TIngaveToetsForm dialog(context.prompts);
        dialog.SetToets(sheet.toets);
        ok = pictures::Render(dialog, context, "toets-ingave") && ok;
        dialog.Presenter().Cancel();
    }
    {
        gradesheet::NieuwMaximumPresenter presenter(
            sheet.toets->Maximum(), gradesheet::HoogstePunt(*sheet.toets), sheet.toets->Maximum());
        gradesheet::TNieuwMaximumForm dialog(presenter, context.prompts);
        ok = pictures::Render(dialog, context, "nieuw-maximum") && ok;
    }
    {
        gradesheet::TVakForm dialog(context.prompts);
        dialog.SetVak(sheet.vak);
        ok = pictures::Render(dialog, context, "vak") && ok;
        dialog.Presenter().Cancel();
    }
    {
        const model::TTypeBeoordelingList& alle = book->Configuratie()->TypeBeoordelingen();
        model::TTypeBeoordelingList filter(false);
        if (alle.Count() > 1) filter.Add(alle.Items(1));
        gradesheet::FilterTypeBeoordelingPresenter presenter(alle, filter);
        gradesheet::TFilterTypeBeoordelingForm dialog(presenter);
        ok = pictures::Render(dialog, context, "filter") && ok;
    }
    model::TBaseToetsList shown(false);
    shown.AddToetsenVanVak(sheet.groep, sheet.vak);
    {
        gradesheet::TSelectTestsForm dialog;
        dialog.SetToetsen(&shown);
        if (dialog.Toetsen()->count() > 0) dialog.Toetsen()->item(0)->setCheckState(Qt::Checked);
        ok = pictures::Render(dialog, context, "kolommen-kiezen") && ok;
    }
    // The copy dialog for a column with a code no demo subject holds (every
    // demo subject has the demo's codes), one subject of the second group
    // chosen.
    model::TIngaveToets uniek;
    uniek.SetCode("PX1");
    gradesheet::CopyKolomPresenter alleenUniek({&uniek});
    alleenUniek.BuildTree(*book);
    gradesheet::TCopyKolomDialog dialog(alleenUniek);
    for (int g = 0; g < dialog.Tree()->topLevelItemCount(); ++g) {
        QTreeWidgetItem* item = dialog.Tree()->topLevelItem(g);
        if (g == 1 && item->childCount() > 0) dialog.Mediator().ToggleItem(item->child(0));
    }
    ok = pictures::Render(dialog, context, "kopieer-toetsen") && ok;
    return ok;
}

const pictures::Registration columnsRegistration{
    {"toets-ingave", "nieuw-maximum", "vak", "filter", "kolommen-kiezen", "kopieer-toetsen"},
    DrawColumns};

}  // namespace

/*
 * Connects the print dialog to the print module. ExecutePrint takes the choice from
 * TPreparePrintForm and passes it to RunPrint. RunPrint orders the checked columns and calls the
 * module's print or design method under Guard, so a failure is shown through prompts instead of
 * escaping as an exception. ExecutePrintGroep does the same for a group, without a dialog.
 */
#include "gradesheet/print/executeprint.h"

#include <algorithm>

#include "gradesheet/base/guard.h"
#include "gradesheet/print/prepareprintform.h"

namespace gradesheet {

namespace {

/// What the teacher is told when printing fails, followed by the model's or
/// the report engine's own text.
const char* const kPrintFailed = "Het afdrukken is niet gelukt.";

}  // namespace

void RunPrint(const PrintChoice& choice, model::TBaseToets* selected, Prompts& prompts,
              PrintHooks hooks, QWidget* parent) {
    TScorelonPrintDataModule module(prompts, std::move(hooks), parent);
    // The checked columns side by side in date order (columns of one date,
    // and those without a date, which come first, keep the dialog's order).
    std::vector<model::TBaseToets*> toetsen = choice.toetsen;
    // stable_sort keeps columns with equal dates in dialog order. For example, checked columns A
    // (5 March), B (1 March) and C (1 March) print as B, C, A.
    std::stable_sort(toetsen.begin(), toetsen.end(),
                     [](const model::TBaseToets* a, const model::TBaseToets* b) {
                         return a->Datum() < b->Datum();
                     });
    Guard(prompts, kPrintFailed, [&] {
        // Multi takes precedence over the single column. With multi off and no selected column,
        // nothing is printed and no message is shown.
        if (choice.multi && choice.design) {
            module.DesignToetsen(toetsen, choice.landscape);
        } else if (choice.multi) {
            module.PrintToetsen(toetsen, choice.landscape, choice.decimals);
        } else if (selected && choice.design) {
            module.DesignToets(*selected);
        } else if (selected) {
            module.PrintToets(*selected, choice.hideKlas, choice.decimals);
        }
    });
}

void ExecutePrint(model::TBaseToetsList& shown, model::TBaseToets* selected, bool design,
                  Prompts& prompts, QWidget* parent) {
    PrintChoice choice;
    choice.design = design;
    {
        TPreparePrintForm form(prompts, parent);
        std::vector<model::TBaseToets*> toetsen;
        for (model::TBaseToets* toets : shown) toetsen.push_back(toets);
        form.SetToetsen(toetsen);
        form.SetToets(selected);
        if (form.exec() != QDialog::Accepted) return;
        choice.multi = form.GetMulti();
        choice.landscape = form.GetLandscape();
        choice.toetsen = form.GetSelectedToetsen();
        choice.hideKlas = form.HideKlas();
        choice.decimals = form.Decimals();
    }
    // No hooks are passed, so the module gets an empty PrintHooks.
    RunPrint(choice, selected, prompts, {}, parent);
}

void ExecutePrintGroep(model::TGroep& groep, bool design, Prompts& prompts, QWidget* parent) {
    TScorelonPrintDataModule module(prompts, {}, parent);
    Guard(prompts, kPrintFailed, [&] {
        if (design) {
            module.DesignGroep(groep);
        } else {
            module.PrintGroep(groep);
        }
    });
}

}  // namespace gradesheet

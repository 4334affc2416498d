#pragma once

// The windows' way into printing: the print dialog, then the print module.

#include <vector>

#include "gradesheet/print/scorelonprintdatamodule.h"
#include "model/groep.h"
#include "model/toets.h"

class QWidget;

namespace gradesheet {

class Prompts;

/// What the print dialog chose.
struct PrintChoice {
    bool multi = false;
    bool landscape = false;
    bool hideKlas = false;
    int decimals = 2;
    std::vector<model::TBaseToets*> toetsen;
    /// Opens the template of the choice in the desktop's editor instead of
    /// printing.
    bool design = false;
};

/// Prints what the dialog chose: the selected column with the hide-class
/// flag and decimals, or the checked columns side by side in date order.
/// A failure is told through `prompts` as Guard tells it: a Dutch sentence
/// with the model's own text (the report engine's texts count as such).
void RunPrint(const PrintChoice& choice, model::TBaseToets* selected, Prompts& prompts,
              PrintHooks hooks = {}, QWidget* parent = nullptr);

/// The grade sheet's print action: the dialog over the columns shown with
/// `selected` as the single column, then the print, or with `design` the
/// chosen report's template opened in the desktop's editor. Nothing when
/// cancelled.
void ExecutePrint(model::TBaseToetsList& shown, model::TBaseToets* selected, bool design,
                  Prompts& prompts, QWidget* parent);

/// The groups window's print action: the group's pupil list, or with
/// `design` its template opened in the desktop's editor.
void ExecutePrintGroep(model::TGroep& groep, bool design, Prompts& prompts, QWidget* parent);

}  // namespace gradesheet

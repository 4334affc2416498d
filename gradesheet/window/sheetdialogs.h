#pragma once

// The dialogs and windows the grade-sheet window opens, as hooks: the program
// fills them with the real dialogs, tests with scripted ones. A hook left
// empty means the feature is not part of this build; its action stays
// disabled.

#include <functional>
#include <vector>

namespace model {
class TBaseToets;
class TBaseToetsList;
class TBerekenToets;
class TGroep;
class TIngaveToets;
class TTypeBeoordelingList;
class TVak;
}  // namespace model

namespace gradesheet {

class TDisplayLidList;

/// Every action of the grade-sheet window.
enum class SheetAction {
    AddVak,
    EditVak,
    DeleteVak,
    AddIngaveToets,
    AddTotaalToets,
    DeleteToets,
    IngavePunten,
    EditToets,
    CopyIngaveToets,
    UploadPunten,
    ImportToetsen,
    Export,
    Print,
    FilterTrimester1,
    FilterTrimester2,
    FilterTrimester3,
    FilterIngaveToets,
    FilterBerekenToets,
    FilterTypeBeoordeling,
    Exit,
};

/// The dialogs behind the actions. Each answers whether the teacher
/// confirmed; the edit dialogs save what they confirm.
struct SheetDialogs {
    /// The subject dialog; the window saves the subject on OK.
    std::function<bool(model::TVak& vak)> editVak;
    /// The entered-column dialog. It also makes unsent the totals over the
    /// column that its change reaches, as the calculated-column dialog does.
    std::function<bool(model::TIngaveToets& toets)> editIngaveToets;
    /// The calculated-column dialog with the columns the grid shows.
    std::function<bool(model::TBerekenToets& toets, model::TBaseToetsList& shown)> editBerekenToets;
    /// The mark-entry dialog of the column; true when marks were saved.
    std::function<bool(model::TBaseToets& toets)> ingavePunten;
    /// The assessment-type filter dialog over the filter's type list.
    std::function<bool(model::TTypeBeoordelingList& types)> filterTypeBeoordeling;
    /// The column chooser over the subject's columns: the checked columns,
    /// nothing when cancelled.
    std::function<std::vector<model::TBaseToets*>(model::TBaseToetsList& toetsen)> selectToetsen;
    /// Copies the columns to other groups and subjects.
    std::function<void(const std::vector<model::TBaseToets*>& toetsen)> copyKolommen;
    /// The report-column window for the group and subject; true on OK.
    std::function<bool(model::TGroep& groep, model::TVak& vak)> importToetsen;
    /// The report-mark upload window for the column; true on OK.
    std::function<bool(model::TBerekenToets& toets)> uploadPunten;
    /// Prints the columns shown (the selected one first in the list); with
    /// `design` the chosen report's template is opened for editing instead.
    std::function<void(model::TBaseToetsList& shown, model::TBaseToets* selected, bool design)>
        print;
    /// Exports the subject's columns (all of them, unfiltered) for the pupil
    /// rows shown.
    std::function<void(model::TGroep& groep, model::TBaseToetsList& toetsen,
                       const TDisplayLidList& rows)>
        exportSheet;
    /// Imports the group's subjects from the administration (ImportVakken),
    /// logged in first; `afresh` reads the group afresh right before the
    /// import plans (false: the import does not go on, and the group may be
    /// gone). True when the teacher got that far (the window then shows the
    /// subjects again).
    std::function<bool(model::TGroep& groep, const std::function<bool()>& afresh)> importVakken;
    /// Whether the busy window is shown; none counts as not shown.
    std::function<bool()> busyShown;
};

}  // namespace gradesheet

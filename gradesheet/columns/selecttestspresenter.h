#pragma once

// The rules of the column chooser ("Selecteer de beoordelingen om te
// kopieren") without widgets: which columns are offered, how each line
// reads, and which are chosen.

#include <string>
#include <vector>

#include "model/toets.h"

namespace gradesheet {

class SelectTestsPresenter {
public:
    /// Offers the entered columns of the list (calculated ones left out), in
    /// list order, none checked; nothing when the same list is set again.
    void SetToetsen(const model::TBaseToetsList* toetsen);

    /// The columns offered and one line per column:
    /// "<date or (geen datum)> : <description> (<code>)".
    const std::vector<model::TIngaveToets*>& Toetsen() const { return offered_; }
    std::vector<std::string> Lines() const;

    bool Checked(int index) const { return checked_.at(static_cast<std::size_t>(index)); }
    void SetChecked(int index, bool checked) {
        checked_.at(static_cast<std::size_t>(index)) = checked;
    }
    /// Checks or unchecks every line.
    void SelectAll(bool checked);

    /// Empties `selected` and adds the checked columns in list order.
    void GetSelectedToetsen(model::TBaseToetsList& selected) const;

private:
    const model::TBaseToetsList* source_ = nullptr;
    std::vector<model::TIngaveToets*> offered_;
    std::vector<bool> checked_;
};

/// One chooser line: the date as dd/mm/yyyy or "(geen datum)", " : ", the
/// description and the code in brackets.
std::string SelectTestsLine(const model::TBaseToets& toets);

}  // namespace gradesheet

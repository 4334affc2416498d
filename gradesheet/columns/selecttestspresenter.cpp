/*
 * Keeps the chooser's state without widgets: the entered columns offered from a source list, one
 * check flag per offered column at the same index, and the text of each line.
 */
#include "gradesheet/columns/selecttestspresenter.h"

#include "gradesheet/sheet/displayformat.h"

namespace gradesheet {

std::string SelectTestsLine(const model::TBaseToets& toets) {
    std::string datum = FormatDisplayDate(toets.Datum());
    if (datum.empty()) datum = "(geen datum)";
    return datum + " : " + toets.Omschrijving() + " (" + toets.Code() + ")";
}

void SelectTestsPresenter::SetToetsen(const model::TBaseToetsList* toetsen) {
    // The pointer is compared, not the contents, so setting the same list again keeps the checks;
    // a null list offers nothing.
    if (toetsen == source_) return;
    source_ = toetsen;
    offered_.clear();
    if (source_) {
        for (model::TBaseToets* toets : *source_)
            if (auto* ingave = dynamic_cast<model::TIngaveToets*>(toets))
                offered_.push_back(ingave);
    }
    // Sized to offered_, so the indexes used by Checked, SetChecked and GetSelectedToetsen line up
    // with the rows of Lines.
    checked_.assign(offered_.size(), false);
}

std::vector<std::string> SelectTestsPresenter::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(offered_.size());
    for (const model::TIngaveToets* toets : offered_) lines.push_back(SelectTestsLine(*toets));
    return lines;
}

void SelectTestsPresenter::SelectAll(bool checked) { checked_.assign(offered_.size(), checked); }

void SelectTestsPresenter::GetSelectedToetsen(model::TBaseToetsList& selected) const {
    const opf::UpdateBracket bracket(selected);
    selected.Clear();
    for (std::size_t i = 0; i < offered_.size(); ++i)
        if (checked_[i]) selected.Add(offered_[i]);
}

}  // namespace gradesheet

#pragma once

// The rules of the assessment-type filter of the grade sheet, without
// widgets: which types are checked, and what OK writes into the filter.

#include "model/codetabel.h"

namespace gradesheet {

class FilterTypeBeoordelingPresenter {
public:
    /// alle: every assessment type of the grade book; filter: the grade
    /// sheet's filter (an empty filter shows every column). Neither owned;
    /// the selection starts as the filter's types.
    FilterTypeBeoordelingPresenter(const model::TTypeBeoordelingList& alle,
                                   model::TTypeBeoordelingList& filter);

    const model::TTypeBeoordelingList& Alle() const { return alle_; }
    /// The checked types in the order they were checked (not owning).
    model::TTypeBeoordelingList& Selectie() { return selectie_; }
    /// Checks or unchecks every type.
    void SelectAll(bool selected);

    /// OK: the filter is emptied; unless every type is checked, the checked
    /// types go into it in selection order (every type checked: no filter).
    void Accept();

private:
    const model::TTypeBeoordelingList& alle_;
    model::TTypeBeoordelingList& filter_;
    model::TTypeBeoordelingList selectie_{false};
};

}  // namespace gradesheet

/*
 * Keeps a working selection of assessment types apart from the grade sheet's filter. It writes
 * that selection back only in Accept, where a full selection becomes an empty filter.
 */
#include "gradesheet/columns/filtertypebeoordelingpresenter.h"

namespace gradesheet {

FilterTypeBeoordelingPresenter::FilterTypeBeoordelingPresenter(
    const model::TTypeBeoordelingList& alle, model::TTypeBeoordelingList& filter)
    : alle_(alle), filter_(filter) {
    for (int i = 0; i < filter_.Count(); ++i) {
        model::TTypeBeoordeling* type = filter_.Items(i);
        // Types that are not in alle, and repeated types, are dropped.
        if (alle_.Contains(type) && !selectie_.Contains(type)) selectie_.Add(type);
    }
}

void FilterTypeBeoordelingPresenter::SelectAll(bool selected) {
    if (!selected) {
        selectie_.Clear();
        return;
    }
    for (int i = 0; i < alle_.Count(); ++i)
        if (!selectie_.Contains(alle_.Items(i))) selectie_.Add(alle_.Items(i));
}

void FilterTypeBeoordelingPresenter::Accept() {
    const opf::UpdateBracket bracket(filter_);
    filter_.Clear();
    // Equal counts mean every type is checked: with 4 of 4 checked, the filter stays empty and
    // every column shows.
    if (selectie_.Count() == alle_.Count()) return;
    for (int i = 0; i < selectie_.Count(); ++i) filter_.Add(selectie_.Items(i));
}

}  // namespace gradesheet

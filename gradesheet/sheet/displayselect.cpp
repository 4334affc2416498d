/*
 * Builds a two-level selection tree: group rows, each holding subject rows, where a group row's
 * selected, selectable and partly selected state is derived from its subject rows and setting its
 * flag is pushed down to every subject row. The tree list owns the group rows; the subject rows
 * are owned by the tree's own vector and only referred to by their group row's list, so AddVak is
 * how they are added. SelectedVakken walks the tree to collect the chosen subject rows.
 */
#include "gradesheet/sheet/displayselect.h"

#include "opf/exceptions.h"

namespace gradesheet {

// The getter and setter are the base's virtuals, so the subject or group row's own override
// answers.
const opf::ClassInfo& TDisplaySelectVakGroep::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TDisplaySelectVakGroep>("TDisplaySelectVakGroep",
                                                        &model::TBaseObject::StaticClassInfo())
            .Prop("Omschrijving", &TDisplaySelectVakGroep::Omschrijving)
            .Prop("Selected", &TDisplaySelectVakGroep::GetSelected,
                  &TDisplaySelectVakGroep::SetSelected)
            .Build();
    return info;
}

const opf::ClassInfo& TDisplaySelectVakGroepen::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TDisplaySelectVakGroepen>(
            "TDisplaySelectVakGroepen", &model::TBaseObjectList::StaticClassInfo())
            .Build();
    return info;
}

TDisplaySelectVakGroep* TDisplaySelectVakGroepen::Items(int index) const {
    // The cast is unchecked: every item of such a list must be a selection row.
    return static_cast<TDisplaySelectVakGroep*>(TBaseObjectList::Items(index));
}

const opf::ClassInfo& TDisplaySelectVakken::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TDisplaySelectVakken>("TDisplaySelectVakken",
                                                      &TDisplaySelectVakGroepen::StaticClassInfo())
            .Build();
    return info;
}

TDisplaySelectVak* TDisplaySelectVakken::Items(int index) const {
    // As above, every item must be a subject row.
    return static_cast<TDisplaySelectVak*>(TDisplaySelectVakGroepen::Items(index));
}

// ---- subject row

const opf::ClassInfo& TDisplaySelectVak::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TDisplaySelectVak>("TDisplaySelectVak",
                                                   &TDisplaySelectVakGroep::StaticClassInfo())
            .Build();
    return info;
}

void TDisplaySelectVak::SetNotSelectable(bool value) {
    // An unchanged value notifies nobody.
    if (notSelectable_ == value) return;
    notSelectable_ = value;
    NotifyChanged();
}

std::string TDisplaySelectVak::GetOmschrijving() const {
    return vak_ ? vak_->Naam() : std::string("(geen vak)");
}

void TDisplaySelectVak::SetSelected(bool selected) {
    // An unchanged flag notifies nobody; a group row's derived state is not told directly.
    if (selected_ == selected) return;
    selected_ = selected;
    NotifyChanged();
}

model::TGroep* TDisplaySelectVak::GetGroep() const { return vak_ ? vak_->Groep() : nullptr; }

void TDisplaySelectVak::SetGroep(model::TGroep*) {
    // Every call throws: the group follows the subject.
    throw opf::Exception("Groep kan alleen gezet worden via toekenning vak");
}

// ---- group row

const opf::ClassInfo& TDisplaySelectGroep::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TDisplaySelectGroep>("TDisplaySelectGroep",
                                                     &TDisplaySelectVakGroep::StaticClassInfo())
            .Build();
    return info;
}

// The subject list is made non-owning, so freeing the group row frees no subject row.
TDisplaySelectGroep::TDisplaySelectGroep(model::TGroep* groep)
    : groep_(groep), vakken_(std::make_unique<TDisplaySelectVakken>()) {}

TDisplaySelectGroep::~TDisplaySelectGroep() = default;

std::string TDisplaySelectGroep::GetOmschrijving() const {
    return groep_ ? groep_->Omschrijving() : std::string("(geen groep)");
}

void TDisplaySelectGroep::SetSelected(bool selected) {
    // Each differing subject row notifies on its own, then the group row notifies once; subject
    // rows that are not selectable are set too.
    bool changed = false;
    for (int i = 0; i < vakken_->Count(); ++i) {
        TDisplaySelectVak* vak = vakken_->Items(i);
        if (vak->GetSelected() == selected) continue;
        vak->SetSelected(selected);
        changed = true;
    }
    if (changed) NotifyChanged();
}

bool TDisplaySelectGroep::GetSelected() const {
    for (int i = 0; i < vakken_->Count(); ++i) {
        const TDisplaySelectVak* vak = vakken_->Items(i);
        // Rows that are not selectable are passed over: a selected row and one that is not
        // selectable make the group selected, and no rows at all give true.
        if (vak->IsSelectable() && !vak->GetSelected()) return false;
    }
    return true;
}

bool TDisplaySelectGroep::IsSelectable() const {
    for (int i = 0; i < vakken_->Count(); ++i)
        if (vakken_->Items(i)->IsSelectable()) return true;
    return false;
}

// Example: one row selected and one selectable row not selected gives true; a selected row counts
// even when it is not selectable.
bool TDisplaySelectGroep::IsPartlySelected() const {
    bool someSelected = false;
    bool someOpen = false;
    for (int i = 0; i < vakken_->Count(); ++i) {
        const TDisplaySelectVak* vak = vakken_->Items(i);
        if (vak->GetSelected())
            someSelected = true;
        else if (vak->IsSelectable())
            someOpen = true;
    }
    return someSelected && someOpen;
}

std::vector<TSelectRow*> TDisplaySelectGroep::ChildRows() const {
    std::vector<TSelectRow*> rows;
    rows.reserve(static_cast<std::size_t>(vakken_->Count()));
    // The tree gets the subject rows themselves, not copies.
    for (int i = 0; i < vakken_->Count(); ++i) rows.push_back(vakken_->Items(i));
    return rows;
}

// ---- the tree

const opf::ClassInfo& TDisplaySelectGroepen::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TDisplaySelectGroepen>("TDisplaySelectGroepen",
                                                       &TDisplaySelectVakGroepen::StaticClassInfo())
            .Build();
    return info;
}

// The tree list owns its group rows.
TDisplaySelectGroepen::TDisplaySelectGroepen() : TDisplaySelectVakGroepen(true) {}

TDisplaySelectGroepen::~TDisplaySelectGroepen() {
    // The group rows go first, so no subject row is freed while a group
    // row's list still holds it.
    Clear();
}

TDisplaySelectGroep* TDisplaySelectGroepen::Items(int index) const {
    return static_cast<TDisplaySelectGroep*>(TDisplaySelectVakGroepen::Items(index));
}

TDisplaySelectGroep* TDisplaySelectGroepen::AddGroep(model::TGroep* groep) {
    auto* row = new TDisplaySelectGroep(groep);
    // The list takes ownership of the new group row.
    Add(row);
    return row;
}

TDisplaySelectVak* TDisplaySelectGroepen::AddVak(TDisplaySelectGroep& groep, model::TVak* vak) {
    // The vector owns the subject row; the group row's list only refers to it.
    vakRows_.push_back(std::make_unique<TDisplaySelectVak>(vak));
    TDisplaySelectVak* row = vakRows_.back().get();
    groep.Vakken().Add(row);
    return row;
}

std::vector<TDisplaySelectVak*> TDisplaySelectGroepen::SelectedVakken() const {
    std::vector<TDisplaySelectVak*> selected;
    // Group order first, then subject order within each group.
    for (int g = 0; g < Count(); ++g) {
        const TDisplaySelectVakken& vakken = Items(g)->Vakken();
        for (int v = 0; v < vakken.Count(); ++v)
            if (vakken.Items(v)->GetSelected()) selected.push_back(vakken.Items(v));
    }
    return selected;
}

}  // namespace gradesheet

#pragma once

// The rows of the tree in which the teacher picks group/subject combinations
// (copying columns): one row per group with a row per subject below it.
// Never saved; the rows refer to the model objects without owning them.

#include <memory>
#include <string>
#include <vector>

#include "gradesheet/views/selectvakkenmediator.h"
#include "model/baseopf.h"
#include "model/groep.h"
#include "model/vak.h"

namespace gradesheet {

/// A row of the selection tree: a description and a selected flag. Every
/// change of the flag notifies the row's observers (noChanged).
class TDisplaySelectVakGroep : public model::TBaseObject, public TSelectRow {
    OPF_CLASS(TDisplaySelectVakGroep)
public:
    std::string Omschrijving() const { return GetOmschrijving(); }

    virtual std::string GetOmschrijving() const = 0;
    void SetSelected(bool selected) override = 0;
    virtual bool GetSelected() const = 0;
    virtual model::TGroep* GetGroep() const = 0;
    virtual void SetGroep(model::TGroep* groep) = 0;
    virtual bool IsSelectable() const = 0;

    // The tree's view of the row.
    std::string Description() const override { return GetOmschrijving(); }
    bool Selected() const override { return GetSelected(); }
    bool Selectable() const override { return IsSelectable(); }
    opf::Object& RowObject() override { return *this; }
};

class TDisplaySelectVak;

/// A list of selection rows; owns its rows unless told otherwise.
class TDisplaySelectVakGroepen : public model::TBaseObjectList {
    OPF_CLASS(TDisplaySelectVakGroepen)
public:
    explicit TDisplaySelectVakGroepen(bool ownsObjects = true) : TBaseObjectList(ownsObjects) {}
    TDisplaySelectVakGroep* Items(int index) const;
};

/// The subject rows of one group (a view: owns nothing).
class TDisplaySelectVakken : public TDisplaySelectVakGroepen {
    OPF_CLASS(TDisplaySelectVakken)
public:
    TDisplaySelectVakken() : TDisplaySelectVakGroepen(false) {}
    TDisplaySelectVak* Items(int index) const;
};

/// One subject of a group. Its group is the subject's group.
class TDisplaySelectVak : public TDisplaySelectVakGroep {
    OPF_CLASS(TDisplaySelectVak)
public:
    explicit TDisplaySelectVak(model::TVak* vak = nullptr) : vak_(vak) {}

    model::TVak* Vak() const { return vak_; }
    void SetVak(model::TVak* vak) { vak_ = vak; }
    /// Set by whoever builds the tree: the subject cannot receive what is
    /// being chosen for (a column with the same code is already there).
    bool NotSelectable() const { return notSelectable_; }
    void SetNotSelectable(bool value);

    /// The subject's name, "(geen vak)" without subject.
    std::string GetOmschrijving() const override;
    /// Stores the flag; notifies when it changed.
    void SetSelected(bool selected) override;
    bool GetSelected() const override { return selected_; }
    /// The subject's group; nullptr without subject.
    model::TGroep* GetGroep() const override;
    /// Always throws opf::Exception "Groep kan alleen gezet worden via
    /// toekenning vak": the group follows the subject.
    void SetGroep(model::TGroep* groep) override;
    bool IsSelectable() const override { return !notSelectable_; }

private:
    model::TVak* vak_;
    bool selected_ = false;
    bool notSelectable_ = false;
};

/// One group with its subject rows. The subject rows are not owned by the
/// group row: the builder keeps them alive (see TDisplaySelectGroepen).
class TDisplaySelectGroep : public TDisplaySelectVakGroep {
    OPF_CLASS(TDisplaySelectGroep)
public:
    explicit TDisplaySelectGroep(model::TGroep* groep = nullptr);
    ~TDisplaySelectGroep() override;

    TDisplaySelectVakken& Vakken() const { return *vakken_; }

    /// The group's description, "(geen groep)" without group.
    std::string GetOmschrijving() const override;
    /// Sets every subject row (selectable or not) to the value; notifies
    /// once when any row changed.
    void SetSelected(bool selected) override;
    /// True when every selectable subject row is selected (also without rows).
    bool GetSelected() const override;
    model::TGroep* GetGroep() const override { return groep_; }
    void SetGroep(model::TGroep* groep) override { groep_ = groep; }
    /// True when any subject row is selectable.
    bool IsSelectable() const override;
    /// At least one subject row selected and at least one selectable one not.
    bool IsPartlySelected() const;

    /// In the tree a group none of whose subjects may be chosen shows as not
    /// selectable rather than selected: nothing would be copied there.
    bool Selected() const override { return GetSelected() && IsSelectable(); }
    bool PartlySelected() const override { return IsPartlySelected(); }
    std::vector<TSelectRow*> ChildRows() const override;

private:
    model::TGroep* groep_;
    std::unique_ptr<TDisplaySelectVakken> vakken_;
};

/// The group rows of a tree. Owns the group rows and, through AddVak, the
/// subject rows, so freeing the list frees the whole tree.
class TDisplaySelectGroepen : public TDisplaySelectVakGroepen {
    OPF_CLASS(TDisplaySelectGroepen)
public:
    TDisplaySelectGroepen();
    ~TDisplaySelectGroepen() override;

    TDisplaySelectGroep* Items(int index) const;
    /// Appends a row for the group and answers it.
    TDisplaySelectGroep* AddGroep(model::TGroep* groep);
    /// Appends a subject row below the group row and answers it.
    TDisplaySelectVak* AddVak(TDisplaySelectGroep& groep, model::TVak* vak);
    /// The selected subject rows, group by group in tree order.
    std::vector<TDisplaySelectVak*> SelectedVakken() const;

private:
    std::vector<std::unique_ptr<TDisplaySelectVak>> vakRows_;
};

}  // namespace gradesheet

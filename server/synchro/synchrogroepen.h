#pragma once

#include <string>
#include <vector>

#include "server/admin/scorelonsynchro.h"
#include "server/synchro/mdlsynchro.h"

/// The group-creation plan: the groups a teacher still lacks, each with the
/// administration sources it is made of.
namespace server {

/// Creates a group in the current grade book and attaches its sources.
class TAddGroepAction : public TGroepAction {
    OPF_CLASS(TAddGroepAction)
public:
    TAddGroepAction();

    /// The source steps of the new group; owned.
    TBronActionList& Bronnen() const { return *bronnen_; }
    const std::string& GroepNaam() const { return groepNaam_; }
    /// Stores a different name and notifies the observers.
    void SetGroepNaam(const std::string& value);
    /// The proposal the step came from (not owned); nullptr for a group the
    /// user added by hand.
    TLesGroep* LesGroep() const { return lesGroep_; }
    void SetLesGroep(TLesGroep* lesGroep) { lesGroep_ = lesGroep; }

    /// "Groep toevoegen: " and the name.
    std::string GetDescription() const override;
    /// Also switches every source step.
    void SetSelected(bool value) override;
    /// Creates the group (named with at most 100 bytes of the name) as a new
    /// object, then runs the source steps in the plan of this step until one
    /// fails, whose failure text it takes. Catches every exception into the
    /// failure text; a group created before a failure stays.
    bool Execute() override;

    void ForEachOwned(const std::function<void(opf::Object&)>& fn) override;

private:
    TBronActionList* BronnenProp() const { return bronnen_.get(); }

    std::unique_ptr<TBronActionList> bronnen_;
    std::string groepNaam_;
    TLesGroep* lesGroep_ = nullptr;
};

/// Attaches one administration source to the group its group step created.
class TAddBronAction : public TBronAction {
    OPF_CLASS(TAddBronAction)
public:
    /// The administration's source (not owned).
    TBronData* BronData() const { return bronData_; }
    void SetBronData(TBronData* data) { bronData_ = data; }

    /// The source type's name and the description: Klas "5A" toevoegen.
    std::string GetDescription() const override;
    /// Creates the source as a new object in the source list of the group
    /// that the group step (Groep, required, as BronData) created. Its
    /// source type follows the proposal of the group step when there is
    /// one, else the record's own lesson-group type. Exceptions are not
    /// caught here (the group step does).
    bool Execute() override;

private:
    TBronData* bronData_ = nullptr;
};

/// Plans a TAddGroepAction for every proposed lesson group that no local
/// group covers.
class TCreateGroepen : public TSynchronizeModel {
    OPF_CLASS(TCreateGroepen)
public:
    /// Every source of the school year as the administration lists it
    /// (records not owned; the caller keeps them alive with the plan).
    std::vector<TBronData*>& Bronnen() { return bronnen_; }
    /// The proposed lesson groups (records not owned).
    std::vector<TLesGroep*>& LesGroepen() { return lesGroepen_; }
    /// Appends every record of the list.
    void AddBronnen(const TBronDataList& list);
    void AddLesGroepen(const TLesGroepList& list);

    /// Completes proposed sources without code and description (from
    /// Bronnen, or "[id]" and a text by type), then plans one group step per
    /// proposal that no local group covers. A local group covers a proposal
    /// when it has exactly as many sources and holds every one of them. A
    /// group's empty source list is read first.
    void Build() override;

private:
    void CompleteBronnen();
    static bool Covers(model::TGroep& groep, const TLesGroep& lesGroep);

    std::vector<TBronData*> bronnen_;
    std::vector<TLesGroep*> lesGroepen_;
};

}  // namespace server

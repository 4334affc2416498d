#pragma once

#include <cstdint>
#include <memory>

#include "model/baseopf.h"
#include "model/bron.h"
#include "server/admin/scorelonsynchro.h"
#include "server/synchro/mdlsynchro.h"
#include "server/synchro/synchroleerlingacties.h"

/// The pupil-update plan: brings the memberships of the local groups in line
/// with the pupils the administration lists for each group's sources.
namespace server {

/// One administration source with its pupils; owns neither.
class TBronWithLeerlingen : public model::TBaseObject {
    OPF_CLASS(TBronWithLeerlingen)
public:
    TBronData* BronData() const { return bronData_; }
    void SetBronData(TBronData* data) { bronData_ = data; }
    /// The pupils of the source; may be nullptr.
    TBronLeerlingList* LeerlingData() const { return leerlingData_; }
    void SetLeerlingData(TBronLeerlingList* list) { leerlingData_ = list; }

private:
    TBronData* bronData_ = nullptr;
    TBronLeerlingList* leerlingData_ = nullptr;
};

/// Owns its entries.
class TBronWithLeerlingenList : public opf::TypedList<TBronWithLeerlingen, model::TBaseObjectList> {
    OPF_CLASS(TBronWithLeerlingenList)
public:
    TBronWithLeerlingenList() : TypedList(true) {}
    TBronWithLeerlingen* GetItems(int index) const { return Items(index); }
    /// Appends an entry for the source and its pupils and answers it.
    TBronWithLeerlingen* AddBron(TBronData* data, TBronLeerlingList* leerlingen);
    /// From the last entry to the first: the one whose record stands for the
    /// local source; nullptr for bstOnbekend or when none does.
    TBronWithLeerlingen* FindBronWithLeerlingen(std::int32_t bronId,
                                                model::TBronSubType subType) const;
};

/// Plans, per local group of the current grade book, one TUpdateGroepAction
/// with the pupil steps and the source removals it needs.
class TUpdateLeerlingen : public TSynchronizeModel {
    OPF_CLASS(TUpdateLeerlingen)
public:
    /// Takes its pupil index over the current grade book's pupils.
    TUpdateLeerlingen();

    /// The administration's sources of the school year; not owned.
    TBronDataList* Bronnen() const { return bronnen_; }
    void SetBronnen(TBronDataList* list) { bronnen_ = list; }
    /// One entry per administration source with its pupils; owned.
    TBronWithLeerlingenList& BronWithLeerlingen() const { return *bronWithLeerlingen_; }

    /// From the last record of Bronnen to the first: the one that stands for
    /// the local source; nullptr for bstOnbekend or when none does.
    TBronData* FindAdminSource(std::int32_t bronId, model::TBronSubType subType) const;

    /// For every group of the current grade book: the pupil steps, then the
    /// source removals; a group step without any is dropped. Empty source
    /// and member lists are read first. An administration that lists no
    /// source at all (AdministrationListsNothing) makes no removal. A pupil
    /// the grade book lacks is read from the website by its LL_ID
    /// ("SearchLeerlingID") and added to the grade book; throws
    /// model::EScorelon ("Kon leerling met ID ...") when it is not found. An
    /// exception leaves Build without the group's step.
    void Build() override;

    /// Plans the pupil steps of the group into the step.
    void PlanLeerlingen(model::TGroep& groep, TUpdateGroepAction& step);
    /// Plans a removal (with its out-of-group steps dated yesterday) for
    /// every local source the administration no longer lists while it still
    /// lists others; none when it lists nothing.
    void PlanBronnen(model::TGroep& groep, TUpdateGroepAction& step);
    /// Whether Bronnen holds no source at all: then no source is removed.
    bool AdministrationListsNothing() const;
    /// After the save that followed Execute: every source a removal step of
    /// this plan marked and the website deleted (posDeleted) leaves its
    /// group's list and is freed; the step keeps its description. Without
    /// this the group would still hold the source, and every later plan
    /// would offer its removal again.
    void LetGoRemovedBronnen();
    /// Not part of Build: takes pupils out of the group on the date their
    /// listing ended, when it ended before today (not on 30 June) and their
    /// membership is open or ends after today.
    void PlanVertrekkers(model::TGroep& groep, TUpdateGroepAction& step);

    void ForEachOwned(const std::function<void(opf::Object&)>& fn) override;

private:
    /// The local pupil with that LL_ID, or nullptr.
    model::TLeerling* FindLeerling(std::int32_t llId);
    /// FindLeerling, or reads the pupil from the website and adds it.
    model::TLeerling* FindOrFetchLeerling(std::int32_t llId);
    void PlanRecord(model::TGroep& groep, TUpdateGroepAction& step, const model::TBron& bron,
                    TBronLeerling& record);
    static void Prune(TUpdateGroepAction& step);
    TBronWithLeerlingenList* BronWithLeerlingenProp() const { return bronWithLeerlingen_.get(); }

    TBronDataList* bronnen_ = nullptr;
    std::unique_ptr<TBronWithLeerlingenList> bronWithLeerlingen_;
    std::unique_ptr<model::TIDSearch> pupilIndex_;
    /// On the website one read of the memberships fills every group's list
    /// (they are answered per grade book), so a plan reads them there at most
    /// once; the local database reads them per group.
    bool ledenRead_ = false;
};

}  // namespace server

/*
 * Builds the pupil-update plan and the lookup list it reads from. Build walks the grade book's
 * groups and makes one group step for each. It fills the step's pupil steps from the
 * administration's records for each local source (PlanLeerlingen, PlanRecord, then Prune), then
 * its source removals (PlanBronnen), and keeps the step only when one of those two lists is
 * non-empty. Pupils are looked up through pupilIndex_, which FindOrFetchLeerling extends as it
 * reads missing pupils, so later groups see them. LetGoRemovedBronnen runs after the plan was
 * executed and saved, and Build never calls PlanVertrekkers.
 */
#include "server/synchro/synchroleerlingen.h"

#include "model/groep.h"
#include "model/leerling.h"
#include "opf/log.h"
#include "server/synchro/nothingoffered.h"
#include "server/synchro/synchrobrontypes.h"

namespace server {

namespace {

/// From the last step to the first: a step of kind T for the pupil with
/// that LL_ID (through its pupil or its record).
template <class T>
T* FindStepFor(const TLeerlingActionList& list, std::int32_t llId) {
    // Searching backwards answers the most recently added match; steps of other kinds fail the
    // cast and are skipped.
    for (int i = list.Count() - 1; i >= 0; --i) {
        auto* step = dynamic_cast<T*>(list.Items(i));
        if (!step) continue;
        // Matching by the pupil or by the record finds a step whichever of the two it carries.
        if ((step->Leerling() && step->Leerling()->LL_ID() == llId) ||
            (step->BronLeerling() && step->BronLeerling()->LLID() == llId)) {
            return step;
        }
    }
    return nullptr;
}

/// Merges one more listing of the pupil into its step: the earliest start
/// and the latest end win, an open end (0) beating every date; the record
/// that gave the winning end becomes the step's record.
template <class T>
void Merge(T& step, opf::DateTime van, opf::DateTime tot, TBronLeerling& record,
           std::int32_t instellingId) {
    // The institution of the latest listing always wins, unlike the dates.
    step.SetInstellingID(instellingId);
    // An open start (0) is below every date, so it wins here as the earliest.
    if (step.Van() > van) step.SetVan(van);
    // An open end beats a dated end. When the step already has an open end, neither branch changes
    // it: a step with end 0 merged with any dated listing keeps 0 and its record.
    if (tot.IsEmpty() && !step.Tot().IsEmpty()) {
        step.SetTot(tot);
        step.SetBronLeerling(&record);
    } else if (!tot.IsEmpty() && !step.Tot().IsEmpty() && step.Tot() < tot) {
        step.SetTot(tot);
        step.SetBronLeerling(&record);
    }
}

// For the log lines: the record's LBID, or -1 when the step has no record.
std::string LbText(const TLeerlingAction& step) {
    return std::to_string(step.BronLeerling() ? step.BronLeerling()->LBID() : -1);
}

}  // namespace

// Registers the two non-owning pointers as properties, so the object framework can reach them by
// name.
const opf::ClassInfo& TBronWithLeerlingen::StaticClassInfo() {
    using C = TBronWithLeerlingen;
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TBronWithLeerlingen", &model::TBaseObject::StaticClassInfo())
            .Prop("BronData", &C::BronData, &C::SetBronData)
            .Prop("LeerlingData", &C::LeerlingData, &C::SetLeerlingData)
            .Build();
    return info;
}

// Declares no properties of its own; the entries are the content.
const opf::ClassInfo& TBronWithLeerlingenList::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TBronWithLeerlingenList>("TBronWithLeerlingenList",
                                                         &model::TBaseObjectList::StaticClassInfo())
            .Build();
    return info;
}

// The list was built owning (TypedList(true)), so it frees the entry; the data and the pupils stay
// with their owner.
TBronWithLeerlingen* TBronWithLeerlingenList::AddBron(TBronData* data,
                                                      TBronLeerlingList* leerlingen) {
    auto* entry = new TBronWithLeerlingen();
    entry->SetBronData(data);
    entry->SetLeerlingData(leerlingen);
    Add(entry);
    return entry;
}

// An unknown subtype never matches. The local subtype is mapped to the administration's data type
// so that both the ID and the kind are compared. Going backwards, the last added entry is answered
// when two stand for the same source.
TBronWithLeerlingen* TBronWithLeerlingenList::FindBronWithLeerlingen(
    std::int32_t bronId, model::TBronSubType subType) const {
    if (subType == model::bstOnbekend) return nullptr;
    const TBronDataType type = BronSubTypeToBronDataType(subType);
    for (int i = Count() - 1; i >= 0; --i) {
        TBronWithLeerlingen* entry = Items(i);
        const TBronData* data = entry->BronData();
        if (data && data->ID() == bronId && data->BronDataType() == type) return entry;
    }
    return nullptr;
}

// BronWithLeerlingen is registered read-only, through the private getter.
const opf::ClassInfo& TUpdateLeerlingen::StaticClassInfo() {
    using C = TUpdateLeerlingen;
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TUpdateLeerlingen", &TSynchronizeModel::StaticClassInfo())
            .Prop("Bronnen", &C::Bronnen, &C::SetBronnen)
            .Prop("BronWithLeerlingen", &C::BronWithLeerlingenProp)
            .Build();
    return info;
}

// The index is over the grade book's pupils, keyed by LL_ID; without a grade book it is built over
// nullptr.
TUpdateLeerlingen::TUpdateLeerlingen()
    : bronWithLeerlingen_(std::make_unique<TBronWithLeerlingenList>()) {
    bronWithLeerlingen_->SetOwner(this);
    model::TScorelon* scorelon = model::GetScorelon();
    pupilIndex_ =
        std::make_unique<model::TIDSearch>(scorelon ? &scorelon->Leerlingen() : nullptr, "LL_ID");
}

// Hands fn the base class's owned objects first, then the owned source list.
void TUpdateLeerlingen::ForEachOwned(const std::function<void(opf::Object&)>& fn) {
    TSynchronizeModel::ForEachOwned(fn);
    fn(*bronWithLeerlingen_);
}

// Uses the same matching rule as FindBronWithLeerlingen, over the administration's list; it also
// answers nullptr when no list was set.
TBronData* TUpdateLeerlingen::FindAdminSource(std::int32_t bronId,
                                              model::TBronSubType subType) const {
    if (subType == model::bstOnbekend || !bronnen_) return nullptr;
    const TBronDataType type = BronSubTypeToBronDataType(subType);
    for (int i = bronnen_->Count() - 1; i >= 0; --i) {
        TBronData* data = bronnen_->Items(i);
        if (data->ID() == bronId && data->BronDataType() == type) return data;
    }
    return nullptr;
}

// Without a grade book nothing is planned. Resetting ledenRead_ makes each Build read the
// memberships afresh.
void TUpdateLeerlingen::Build() {
    model::TScorelon* scorelon = model::GetScorelon();
    if (!scorelon) return;
    ledenRead_ = false;
    for (model::TGroep* groep : scorelon->Groepen()) {
        // Held by unique_ptr so that a throw while planning (a pupil not found) frees the step;
        // Actions takes ownership only at release. Only the source and pupil lists decide whether
        // it is kept; the report-column list does not.
        auto step = std::make_unique<TUpdateGroepAction>(groep);
        PlanLeerlingen(*groep, *step);
        PlanBronnen(*groep, *step);
        if (!step->BronActies().Empty() || !step->LeerlingActies().Empty()) {
            Actions().Add(step.release());
        }
    }
}

model::TLeerling* TUpdateLeerlingen::FindLeerling(std::int32_t llId) {
    return static_cast<model::TLeerling*>(pupilIndex_->Find(llId));
}

model::TLeerling* TUpdateLeerlingen::FindOrFetchLeerling(std::int32_t llId) {
    if (model::TLeerling* found = FindLeerling(llId)) return found;
    auto leerling = std::make_unique<model::TLeerling>();
    leerling->SetLL_ID(llId);
    // posPK marks that only the key is set, for the "SearchLeerlingID" read to fill in. Any state
    // but posClean afterwards raises, and unique_ptr then frees the object.
    leerling->SetObjectState(opf::posPK);
    model::ExecuteVisitorGroup("SearchLeerlingID", *leerling);
    if (leerling->ObjectState() != opf::posClean) {
        model::RaiseScorelonError(
            "Kon leerling met ID " + std::to_string(llId) +
            " niet vinden in de databank. Kijk na in administratie of het geen dubbele leerling "
            "is, of wacht totdat de synchronisatie met de scorelondatabank is uitgevoerd.");
    }
    // Taken before release, because release hands ownership to the grade book's list.
    model::TLeerling* added = leerling.get();
    model::GetScorelon()->Leerlingen().Add(leerling.release());
    // The index is built once; without this a pupil of two groups would be
    // read and added a second time for the second group.
    pupilIndex_->Index().Add(llId, added);
    return added;
}

void TUpdateLeerlingen::PlanLeerlingen(model::TGroep& groep, TUpdateGroepAction& step) {
    opf::LogDebug("Groep " + groep.OID() + ":");
    if (model::TScorelon* scorelon = model::GetScorelon()) {
        opf::LogDebug("Aantal leerlingen : " + std::to_string(scorelon->Leerlingen().Count()));
    }
    // Sources and members are read only when their lists are empty, so lists that are already
    // filled are reused.
    if (groep.Bronnen().Empty()) groep.Bronnen().Read();
    // In remote mode the first read filled every group's list, so a group whose list is still
    // empty is not read again.
    if (groep.Leden().Empty() && !(model::RemoteMode() && ledenRead_)) {
        groep.Leden().Read();
        ledenRead_ = true;
    }
    // A local source without an administration entry, or whose entry has no pupils, plans nothing
    // beyond its log line.
    for (model::TBron* bron : groep.Bronnen()) {
        TBronWithLeerlingen* entry =
            bronWithLeerlingen_->FindBronWithLeerlingen(bron->BronID(), bron->BronSubType());
        opf::LogDebug("  Adding bron ID " + std::to_string(bron->BronID()) + " type " +
                      std::to_string(static_cast<int>(bron->BronType())));
        if (!entry || !entry->LeerlingData()) continue;
        for (TBronLeerling* record : *entry->LeerlingData())
            PlanRecord(groep, step, *bron, *record);
    }
    // Runs after all records of the group are merged, so each step is compared with its final
    // dates.
    Prune(step);
}

void TUpdateLeerlingen::PlanRecord(model::TGroep& groep, TUpdateGroepAction& step,
                                   const model::TBron& bron, TBronLeerling& record) {
    const std::int32_t ll = record.LLID();
    opf::LogDebug("    Leerling: LL " + std::to_string(ll) + ", IU " +
                  std::to_string(record.IUID()) + ", LB " + std::to_string(record.LBID()));
    // A listing that ends on 30 June or starts on 1 September is stored as an open end (0), so the
    // membership gets the school-year bounds instead of those dates.
    const opf::DateTime tot = IsDayOfYear(record.Tot(), 6, 30) ? opf::DateTime() : record.Tot();
    const opf::DateTime van = IsDayOfYear(record.Van(), 9, 1) ? opf::DateTime() : record.Van();
    TLeerlingActionList& acties = step.LeerlingActies();

    // One step per pupil per group: a pupil listed by several sources of this group is merged into
    // the step made for its first listing. Update steps are looked for first, then in-group steps.
    if (auto* datums = FindStepFor<TLeerlingUpdateDatumsAction>(acties, ll)) {
        Merge(*datums, van, tot, record, bron.InstellingID());
        opf::LogDebug("     --> Updating voor LB " + LbText(*datums) + ": van " +
                      ShortDateText(datums->Van()) + " tot " + ShortDateText(datums->Tot()));
        return;
    }
    if (auto* inGroep = FindStepFor<TLeerlingInGroepAction>(acties, ll)) {
        Merge(*inGroep, van, tot, record, bron.InstellingID());
        opf::LogDebug("     --> aanpassing LIG voor LB " + LbText(*inGroep) + ": ingroep " +
                      ShortDateText(inGroep->Van()) + " uitgroep " + ShortDateText(inGroep->Tot()));
        return;
    }
    // Already a member: plans a change of dates and class, which Prune drops when nothing differs.
    if (model::TLid* lid = groep.Leden().FindByLL_ID(ll)) {
        auto* datums = new TLeerlingUpdateDatumsAction(lid->Leerling(), &groep);
        acties.Add(datums);
        datums->SetTot(tot);
        datums->SetVan(van);
        datums->SetBronLeerling(&record);
        datums->SetInstellingID(bron.InstellingID());
        opf::LogDebug("     --> Nieuwe LUG voor LB " + LbText(*datums) + ": van " +
                      ShortDateText(van) + " tot " + ShortDateText(tot));
        return;
    }
    // Not a member: the pupil is found or read from the website (which may throw), then put into
    // the group.
    model::TLeerling* leerling = FindOrFetchLeerling(ll);
    auto* inGroep = new TLeerlingInGroepAction(leerling);
    acties.Add(inGroep);
    inGroep->SetVan(van);
    inGroep->SetGroep(&groep);
    inGroep->SetBronLeerling(&record);
    inGroep->SetTot(tot);
    inGroep->SetInstellingID(bron.InstellingID());
    opf::LogDebug("     --> nieuwe LIG Leerling LL_ID: " + std::to_string(leerling->LL_ID()) +
                  ", Bronleerling LLID: " + std::to_string(ll) + ", voor LB " + LbText(*inGroep) +
                  ": ingroep " + ShortDateText(van) + " uitgroep " + ShortDateText(tot));
}

void TUpdateLeerlingen::Prune(TUpdateGroepAction& step) {
    TLeerlingActionList& acties = step.LeerlingActies();
    // Walking backwards keeps the indexes of unvisited steps valid when one is deleted.
    for (int i = acties.Count() - 1; i >= 0; --i) {
        auto* datums = dynamic_cast<TLeerlingUpdateDatumsAction*>(acties.Items(i));
        // A step without a pupil or a record cannot be compared and is kept.
        if (!datums || !datums->Leerling() || !datums->BronLeerling()) continue;
        const model::TLid* lid = datums->Leerling()->Leden().FindByGroep(datums->Groep());
        // Dropped when the start, end and class already equal the membership's. InstellingID is
        // not compared, so a change in that alone is dropped too.
        if (lid && lid->Van() == datums->Van() && lid->Tot() == datums->Tot() &&
            lid->Klas() == datums->BronLeerling()->KlasCode()) {
            acties.Delete(i);
        }
    }
}

bool TUpdateLeerlingen::AdministrationListsNothing() const {
    return server::AdministrationListsNothing(bronnen_);
}

void TUpdateLeerlingen::PlanBronnen(model::TGroep& groep, TUpdateGroepAction& step) {
    // A source is removed because the administration dropped it from what it
    // lists; one that lists nothing was read wrongly and drops nothing.
    if (AdministrationListsNothing()) return;
    // The out-of-group steps of a removal are dated yesterday.
    const opf::DateTime gisteren = opf::Today().AddDays(-1);
    for (model::TBron* bron : groep.Bronnen()) {
        // Sources of unknown subtype are never removed, and neither are sources the administration
        // still lists.
        if (bron->BronSubType() == model::bstOnbekend) continue;
        if (FindAdminSource(bron->BronID(), bron->BronSubType())) continue;
        auto* removal = new TDeleteBronAction(bron);
        step.BronActies().Add(removal);
        // Links the removal to its group step.
        removal->SetGroep(&step);
        TBronWithLeerlingen* entry =
            bronWithLeerlingen_->FindBronWithLeerlingen(bron->BronID(), bron->BronSubType());
        if (!entry || !entry->LeerlingData()) continue;
        // Only pupils already in the index get an out-of-group step, because none is read from the
        // website here. Without an entry for the source, the removal has no pupil steps.
        for (TBronLeerling* record : *entry->LeerlingData()) {
            if (model::TLeerling* leerling = FindLeerling(record->LLID())) {
                removal->LeerlingActies().Add(
                    new TLeerlingUitGroepAction(leerling, gisteren, &groep));
            }
        }
    }
}

void TUpdateLeerlingen::LetGoRemovedBronnen() {
    // Group steps without a group are passed over; LetGoBron decides for each removal whether its
    // source went (posDeleted).
    for (TSynchronizeAction* action : Actions()) {
        auto* step = dynamic_cast<TUpdateGroepAction*>(action);
        if (!step || !step->Groep()) continue;
        for (TBronAction* bronStep : step->BronActies()) {
            auto* removal = dynamic_cast<TDeleteBronAction*>(bronStep);
            if (removal) removal->LetGoBron(step->Groep()->Bronnen());
        }
    }
}

void TUpdateLeerlingen::PlanVertrekkers(model::TGroep& groep, TUpdateGroepAction& step) {
    const opf::DateTime vandaag = opf::Today();
    // Only sources the administration still lists are looked at; PlanBronnen plans the dropped
    // ones.
    for (model::TBron* bron : groep.Bronnen()) {
        if (bron->BronSubType() == model::bstOnbekend) continue;
        if (!FindAdminSource(bron->BronID(), bron->BronSubType())) continue;
        TBronWithLeerlingen* entry =
            bronWithLeerlingen_->FindBronWithLeerlingen(bron->BronID(), bron->BronSubType());
        if (!entry || !entry->LeerlingData()) continue;
        for (TBronLeerling* record : *entry->LeerlingData()) {
            const opf::DateTime tot = record->Tot();
            // Skips open listings, listings that end today or later, and listings that end on 30
            // June (the year's end). A listing that ended last week goes on.
            if (tot.IsEmpty() || !(tot < vandaag) || IsDayOfYear(tot, 6, 30)) continue;
            model::TLeerling* leerling = FindLeerling(record->LLID());
            if (!leerling) continue;
            const model::TLid* lid = leerling->Leden().FindByGroep(&groep);
            // A pupil without a membership, or whose membership already ends today or earlier, is
            // left alone. The step ends the membership on the listing's own end date, not on
            // today.
            if (!lid || !(lid->Tot().IsEmpty() || lid->Tot() > vandaag)) continue;
            step.LeerlingActies().Add(new TLeerlingUitGroepAction(leerling, tot, &groep));
        }
    }
}

}  // namespace server

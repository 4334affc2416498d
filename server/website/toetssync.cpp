/*
 * Brings the local test columns of one group, or of all groups of a grade book, in line with the
 * columns the website lists, and reads the website's columns as plain objects. TToetsSync runs the
 * steps in a fixed order and carries their shared state. The fetched array is first used to delete
 * local columns the website dropped. It is then trimmed by the conflict resolution, then walked to
 * find or create and map each column. Links to following columns that did not exist yet are
 * collected along the way and made last. GetRemoteToetsen and ValueTypeFromText stand apart from
 * this run.
 */
#include "server/website/toetssync.h"
#include "opf/text.h"

#include <set>
#include <utility>
#include <vector>

#include "model/codetabel.h"
#include "model/groep.h"
#include "model/punt.h"
#include "model/settings/config.h"
#include "model/toets.h"
#include "model/util/statusstack.h"
#include "opf/log.h"
#include "server/web/jsonutil.h"
#include "server/web/serverexceptions.h"
#include "server/website/adminmembers.h"
#include "server/website/commwebsite.h"
#include "server/website/commwebsitegradebook.h"

namespace server {

namespace {

constexpr const char* kTitle = "Toetsen ophalen van website";
constexpr const char* kResource = "scorelontoets";

/// A fixed-point member: the JSON number times 10000, rounded; 0 otherwise.
opf::Fixed FixedMember(const Json& element, std::string_view name) {
    const Json* member = FindMember(element, name);
    return member != nullptr && member->is_number() ? opf::Fixed::FromDouble(member->get<double>())
                                                    : opf::Fixed();
}

opf::DateTime DateMember(const Json& element, std::string_view name) {
    return WebStrToDateTime(members::Text(element, name));
}

/// A column the website has stored has a positive ID; a column that was
/// never sent has none.
bool OnWebsite(const model::TBaseToets& toets) { return toets.GetID() > 0; }

/// One run of the synchronisation; owns the fetched columns, the conflicts
/// and the links still to make.
class TToetsSync {
public:
    // A null groep_ makes every step work on all groups of the grade book; a non-null one
    // restricts the query, the lookups and the deletions to that group.
    TToetsSync(TWebSiteComm& comm, model::TScorelon& scorelon, model::TGroep* groep)
        : comm_(comm), scorelon_(scorelon), groep_(groep) {}

    void Run(const TResolveToetsConflict& resolve) {
        // For example, group ID 12 gives Groep=12; without a group, grade book 5 gives Scorelon=5.
        const std::string query = groep_ != nullptr
                                      ? "Groep=" + std::to_string(groep_->GetID())
                                      : "Scorelon=" + std::to_string(scorelon_.GetID());
        model::StatusScope status(std::string(kTitle) + ": website contacteren.");
        opf::LogDebug(std::string("REST call for \"") + kResource + "\" with filter: " + query);
        elements_ = comm_.GetResourceList(kResource, "", query);
        // Deleting vanished columns first means a local column whose website record is gone cannot
        // be reported as a conflict with a website column that now has its code.
        RemoveVanishedToetsen();
        // Renames chosen in the resolve callback are already saved when this returns false, but no
        // website column is mapped.
        if (!CheckToetsConflicts(resolve)) return;
        // The count is taken after resolution, so elements left out are neither shown in the
        // progress nor synchronised.
        const int count = static_cast<int>(elements_.size());
        for (int i = 0; i < count; ++i) {
            TWebSiteComm::ShowProgress(kTitle, i + 1, count);
            SyncToets(members::AsObject(elements_[static_cast<std::size_t>(i)]));
        }
        // Links are made only after the loop, because a following column may come later in the
        // array and be created only then.
        for (const auto& [toets, volgendeID] : links_) {
            toets->SetLinkedToets(toets->Groep()->Toetsen().FindByID(volgendeID));
        }
    }

private:
    // Returns the one chosen group, or a copy of the grade book's groups for the removal loop to
    // walk.
    std::vector<model::TGroep*> Groepen() const {
        if (groep_ != nullptr) return {groep_};
        std::vector<model::TGroep*> groepen;
        for (model::TGroep* groep : scorelon_.Groepen()) groepen.push_back(groep);
        return groepen;
    }

    /// Frees the grade book's marks of the column, so none outlives it.
    void DropPunten(const model::TBaseToets& toets) {
        model::TGlobalPuntList& punten = scorelon_.Punten();
        // The walk goes backwards so that Delete(i) shifts only items already visited.
        for (int i = punten.Count() - 1; i >= 0; --i) {
            if (punten.GetItems(i)->Toets() == &toets) punten.Delete(i);
        }
    }

    void RemoveVanishedToetsen() {
        // Example: the website lists IDs 4 and 7; local columns 4, 9 and one with ID 0 exist. Only
        // 9 is removed, and 0 is kept because it was never sent.
        std::set<std::int64_t> ids;
        for (const Json& element : elements_)
            ids.insert(members::Number64(members::AsObject(element), "ID"));
        for (model::TGroep* groep : Groepen()) {
            model::TBaseToetsList& toetsen = groep->Toetsen();
            for (int i = toetsen.Count() - 1; i >= 0; --i) {
                model::TBaseToets* toets = toetsen.GetItems(i);
                if (!OnWebsite(*toets) || ids.count(toets->GetID()) > 0) continue;
                // The deletion is saved and the column's marks are dropped before it leaves the
                // list, so no mark is left pointing at it.
                toets->MarkForDeletion();
                toets->Save();
                DropPunten(*toets);
                toetsen.Remove(toets);
            }
        }
    }

    std::pair<model::TGroep*, model::TVak*> FindToetsGroepVak(std::int64_t groepID,
                                                              std::int64_t vakID) const {
        // With a chosen group, every element must belong to it. Group 3 against an element's
        // GroupID 5 throws the message that the IDs differ.
        model::TGroep* groep = groep_ != nullptr ? groep_ : scorelon_.Groepen().FindByID(groepID);
        if (groep == nullptr) {
            throw model::EScorelon(opf::Format("Toets remote groep ID (%lld) bestaat niet",
                                               static_cast<long long>(groepID)));
        }
        if (groep->GetID() != groepID) {
            throw model::EScorelon(opf::Format(
                "Toets remote groep ID (%lld) en groep ID (%lld) verschillen",
                static_cast<long long>(groepID), static_cast<long long>(groep->GetID())));
        }
        model::TVak* vak = groep->Vakken().FindByID(vakID);
        if (vak == nullptr) {
            throw model::EScorelon(opf::Format("Toets remote vak ID (%lld) bestaat niet",
                                               static_cast<long long>(vakID)));
        }
        return {groep, vak};
    }

    // A conflict is a local column in the element's group and subject that has the element's code
    // but another ID. Website column 8 with code T1 against local column 0 with code T1 proposes a
    // rename. Against local column 6 it proposes leaving it out, and against local column 8 it is
    // the same column, so there is no conflict.
    bool CheckToetsConflicts(const TResolveToetsConflict& resolve) {
        for (std::size_t i = 0; i < elements_.size(); ++i) {
            const Json& element = members::AsObject(elements_[i]);
            const std::int64_t id = members::Number64(element, "ID");
            const auto [groep, vak] = FindToetsGroepVak(members::Number64(element, "GroepID"),
                                                        members::Number64(element, "VakID"));
            model::TBaseToets* local =
                groep->Toetsen().FindDuplicateCode(vak, members::Text(element, "Code"), nullptr);
            if (local == nullptr || local->GetID() == id) continue;
            AddToetsConflict(static_cast<int>(i), *local,
                             OnWebsite(*local) ? traDoNotSynchronize : traDoRename, element);
        }
        // The list is created only by the first conflict, so its absence means there is nothing to
        // resolve.
        if (!conflicts_) return true;
        if (!resolve) return false;
        // The flag starts false, so a callback that never sets it stops the run after its choices
        // are applied.
        bool continueSync = false;
        resolve(*conflicts_, continueSync);
        // Conflicts are in ascending ServerIndex order. Erasing from the last one backwards keeps
        // the smaller indexes pointing at the same array elements.
        for (int i = conflicts_->Count() - 1; i >= 0; --i) {
            TToetsConflict& conflict = *conflicts_->GetItems(i);
            if (conflict.DoNotSynchronize()) {
                elements_.erase(static_cast<std::size_t>(conflict.ServerIndex()));
            } else if (conflict.Action() == traDoRename && conflict.Toets() != nullptr) {
                conflict.Toets()->SetCode(conflict.NewCode());
                conflict.Toets()->Save();
            }
        }
        return continueSync;
    }

    void AddToetsConflict(int index, model::TBaseToets& local, TToetsResolveAction action,
                          const Json& element) {
        // The list owns each conflict from the moment it is added.
        if (!conflicts_) conflicts_ = std::make_unique<TToetsConflictList>();
        auto* conflict = new TToetsConflict();
        conflicts_->Add(conflict);
        conflict->SetServerIndex(index);
        conflict->SetToets(&local);
        conflict->SetRemoteDescription(members::Text(element, "Omschrijving"));
        // The action is set last because traDoNotSynchronize also sets the flag and empties
        // NewCode.
        conflict->SetAction(action);
    }

    /// A new column of the kind the element names, in its group and subject.
    model::TBaseToets* CreateToets(const Json& element, std::int64_t id) {
        const auto [groep, vak] = FindToetsGroepVak(members::Number64(element, "GroepID"),
                                                    members::Number64(element, "VakID"));
        const std::string bronType = members::Text(element, "BronType");
        std::unique_ptr<model::TBaseToets> toets;
        // The kind is compared without case, so btIngave and BTINGAVE both make an input column.
        if (opf::AsciiLowerCase(bronType) == "btingave") {
            toets = std::make_unique<model::TIngaveToets>();
        } else if (opf::AsciiLowerCase(bronType) == "btberekend") {
            toets = std::make_unique<model::TBerekenToets>();
        } else {
            throw model::EScorelon("Onbekend toets type: " + bronType);
        }
        toets->SetGroep(groep);
        toets->SetVak(vak);
        const model::TEnvironment* settings = model::GetEnvironment();
        // The creator is the configured sync user when an environment exists, otherwise the web
        // client's logged-in user.
        toets->SetAangemaaktDoor(settings != nullptr ? settings->SyncUserID()
                                                     : comm_.WebClient().UserID());
        model::TBaseToets* added = toets.get();
        groep->Toetsen().Add(toets.release());
        // The OID is the website ID as text, for example 42 becomes "42", so the new column
        // matches the website's record.
        added->SetOID(std::to_string(id));
        return added;
    }

    void MapIngave(model::TIngaveToets& toets, const Json& element) {
        toets.SetValueType(ValueTypeFromText(members::Text(element, "ValueType")));
        toets.SetSynchronisatieOp(DateMember(element, "Synchronisatieop"));
        toets.SetCompetenties(members::Text(element, "Competenties"));
        toets.SetGewenst(FixedMember(element, "Gewenst"));
        const std::int64_t volgendeID = members::Number64(element, "VolgendeToetsID");
        // An ID of 0 or below leaves any existing link as it is.
        if (volgendeID <= 0) return;
        if (model::TBaseToets* volgende = toets.Groep()->Toetsen().FindByID(volgendeID)) {
            toets.SetLinkedToets(volgende);
        } else {
            // A following column not created yet is linked after the main loop in Run.
            links_.emplace_back(&toets, volgendeID);
        }
    }

    void MapBereken(model::TBerekenToets& toets, const Json& element) {
        toets.SetFormule(members::Text(element, "Formule"));
        const std::string periodeCode = members::Text(element, "Periodecode");
        // An empty period code leaves any existing report period untouched. A non-empty one
        // creates a period only when the column has none.
        if (!periodeCode.empty()) {
            if (!toets.HasRapportPeriode()) toets.SetRapportPeriode(new model::TRapportPeriode());
            toets.RapportPeriode()->SetCode(periodeCode);
            toets.RapportPeriode()->SetOmschrijving(members::Text(element, "Periodeomschrijving"));
        }
        GetToetsBronList(comm_, toets, scorelon_.GetID());
    }

    void SyncToets(const Json& element) {
        const std::int64_t id = members::Number64(element, "ID");
        // The lookup by ID is limited to the chosen group, or covers all groups of the grade book.
        model::TBaseToets* toets = groep_ != nullptr ? groep_->Toetsen().FindByID(id)
                                                     : scorelon_.Groepen().FindToetsByID(id);
        const bool created = toets == nullptr;
        if (created) toets = CreateToets(element, id);
        auto* bereken = dynamic_cast<model::TBerekenToets*>(toets);
        // The flag is raised before the first field is set and lowered after the last, bracketing
        // all mapping of a computed column.
        if (bereken != nullptr) bereken->SetSynchronizing(true);
        toets->SetCode(members::Text(element, "Code"));
        toets->SetOmschrijving(members::Text(element, "Omschrijving"));
        toets->SetDatum(DateMember(element, "Datum"));
        toets->SetMaximum(FixedMember(element, "Maximum"));
        toets->SetDoorgestuurdFlags(
            static_cast<std::uint32_t>(members::Number64(element, "Flags")));
        toets->SetPublicatieDatum(DateMember(element, "PublicatieDatum"));
        if (auto* ingave = dynamic_cast<model::TIngaveToets*>(toets)) MapIngave(*ingave, element);
        if (bereken != nullptr) MapBereken(*bereken, element);
        model::TTypeBeoordelingList& types = scorelon_.Configuratie()->TypeBeoordelingen();
        // Assessment types are read only when the list is still empty, so one run reads them at
        // most once.
        if (types.Count() == 0) types.Read();
        const std::int64_t typeID = members::Number64(element, "TypeBeoordelingID");
        // An ID that is not positive, or that is not found, leaves the column's type unchanged.
        if (typeID > 0) {
            if (model::TTypeBeoordeling* type = types.FindByID(typeID))
                toets->SetTypeBeoordeling(type);
        }
        if (bereken != nullptr) bereken->SetSynchronizing(false);
        if (created) {
            // The new column is the website's own record: sending it again
            // would make a second column there.
            toets->SetObjectState(opf::posClean);
            if (bereken != nullptr && bereken->HasRapportPeriode()) {
                bereken->RapportPeriode()->SetObjectState(opf::posClean);
            }
        }
        // An unchanged existing column is not written back.
        if (toets->Dirty()) toets->Save();
    }

    TWebSiteComm& comm_;
    model::TScorelon& scorelon_;
    model::TGroep* groep_;
    Json elements_;
    std::unique_ptr<TToetsConflictList> conflicts_;
    std::vector<std::pair<model::TIngaveToets*, std::int64_t>> links_;
};

}  // namespace

void SyncToetsen(TWebSiteComm& comm, model::TScorelon& scorelon, model::TGroep* groep,
                 const TResolveToetsConflict& resolve) {
    // Each call gets a fresh run object, so no fetched array, conflict or pending link carries
    // over between calls.
    TToetsSync(comm, scorelon, groep).Run(resolve);
}

std::unique_ptr<model::TBaseToetsList> GetRemoteToetsen(TWebSiteComm& comm,
                                                        const model::TScorelon* scorelon,
                                                        const model::TGroep* groep) {
    std::string query;
    // For example, grade book 5 and group 12 give scorelon=5&groep=12, and two nulls give an empty
    // query.
    if (scorelon != nullptr) query = "scorelon=" + std::to_string(scorelon->GetID());
    if (groep != nullptr) {
        if (!query.empty()) query += "&";
        query += "groep=" + std::to_string(groep->GetID());
    }
    const std::optional<Json> reply = comm.GetResourceJSON(kResource, "", query);
    if (!reply || !reply->is_object()) {
        throw model::EScorelon("Unabled to retrieve remote tests: " + JSONText(reply));
    }
    auto list = std::make_unique<model::TBaseToetsList>();
    const Json* success = FindMember(*reply, "success");
    // A reply without a boolean true success yields an empty list rather than an error.
    if (success == nullptr || !success->is_boolean() || !success->get<bool>()) return list;
    const Json* data = FindMember(*reply, "data");
    // A missing or non-array data member gives an empty list.
    if (data != nullptr && data->is_array()) {
        for (std::size_t i = 0; i < data->size(); ++i) {
            const Json& element = (*data)[i];
            if (!element.is_object()) {
                throw model::EScorelon(
                    opf::Format("Element %d in lijst Toets is ongeldig: ", static_cast<int>(i)) +
                    JSONText(element));
            }
            // Items are plain base columns whatever their kind on the website, and they are marked
            // clean as copies of remote state.
            auto toets = std::make_unique<model::TBaseToets>();
            toets->SetOID(JSONAsString(JSONMember(element, "ID")));
            toets->SetCode(JSONAsString(JSONMember(element, "Code")));
            toets->SetOmschrijving(JSONAsString(JSONMember(element, "Omschrijving")));
            toets->SetDatum(WebStrToDateTime(JSONAsString(JSONMember(element, "Datum"))));
            toets->SetDoorgestuurdFlags(
                static_cast<std::uint32_t>(JSONAsInt64(JSONMember(element, "Flags"))));
            toets->SetMaximum(opf::Fixed::FromDouble(JSONAsFloat(JSONMember(element, "Maximum"))));
            toets->SetObjectState(opf::posClean);
            list->Add(toets.release());
        }
    }
    list->SetObjectState(opf::posClean);
    return list;
}

model::TValueType ValueTypeFromText(std::string_view text) {
    static const std::pair<const char*, model::TValueType> names[] = {
        {"vtunknown", model::vtUnknown},
        {"vtnumerical", model::vtNumerical},
        {"vtcharacter", model::vtCharacter},
        {"vtsymbol", model::vtSymbol}};
    // Example: VTSymbol gives vtSymbol; an empty text or vtNumber gives vtUnknown.
    const std::string lower = opf::AsciiLowerCase(std::string(text));
    for (const auto& [name, type] : names) {
        if (lower == name) return type;
    }
    return model::vtUnknown;
}

}  // namespace server

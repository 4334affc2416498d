// Direct reads of the grade book's code tables, groups, subjects and sources.

#include "server/website/commwebsitegradebook.h"
#include "opf/text.h"

#include <optional>

#include "model/berekentoets.h"
#include "model/codetabel.h"
#include "model/groep.h"
#include "opf/log.h"
#include "opf/visitor.h"
#include "server/website/gradebookread.h"

namespace server {

namespace {

using gradebookread::FindOrAddRecord;
using gradebookread::FinishRecord;
using gradebookread::ReadResource;
using gradebookread::ScorelonQuery;
using opf::Format;

// Every code table is read from this one resource, told apart by its ParameterType.
constexpr const char* kParameter = "ScorelonParameter";

template <class List>
void ReadCodeTable(TWebSiteComm& comm, List& list, std::int64_t scorelonID, const char* name,
                   const char* title, bool byCode) {
    opf::LogDebug(Format("TWebSiteComm.%s(%lld)", name, static_cast<long long>(scorelonID)));
    const std::string query = "ParameterType=" + list.TableKey() + "&" + ScorelonQuery(scorelonID);
    // The query is "ParameterType=" + the list's TableKey + "&" + the grade book filter.
    ReadResource(comm, kParameter, query, title, [&](const Json& element) {
        bool created = false;
        model::TCodeKleur* entry = list.FindByID(members::Number64(element, "ID"));
        // With byCode, a local entry that has another ID but the same code takes the website's
        // values instead of being added twice. It keeps its own ID, because JSONToCodeKleur sets
        // no ID.
        if (entry == nullptr && byCode) entry = list.FindByCode(members::Text(element, "Code"));
        if (entry == nullptr)
            entry = FindOrAddRecord(list, members::Number64(element, "ID"), created);
        JSONToCodeKleur(element, *entry);
        FinishRecord(*entry, created);
    });
}

/// The subtype of a value name; nullopt for a name that is none.
std::optional<model::TBronSubType> SubTypeByName(const std::string& name) {
    static const char* const names[] = {"bstOnbekend",    "bstKlas",    "bstKlasgroep",
                                        "bstLesEenheid",  "bstPeriode", "bstIngerichtVak",
                                        "bstVakOnderdeel"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        if (name == names[i]) return static_cast<model::TBronSubType>(i);
    }
    return std::nullopt;
}

model::TBronType BronTypeByName(const std::string& name) {
    // The same index-to-enum cast as for subtypes; an unknown name gives btOnbekend.
    static const char* const names[] = {"btOnbekend", "btMijnleerlingen", "btRapport",
                                        "btLesverdeling", "btKlastitularis"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        if (name == names[i]) return static_cast<model::TBronType>(i);
    }
    return model::btOnbekend;
}

/// The source of the element in the list, found or added by "ID", mapped.
void MapBron(model::TBronList& bronnen, const Json& element, model::TBronSubType subType) {
    bool created = false;
    // Value64 throws for a record without an "ID", while every other member falls back to its
    // default.
    model::TBron* bron = FindOrAddRecord(bronnen, members::Value64(element, "ID"), created);
    bron->SetOmschrijving(members::Text(element, "Omschrijving"));
    bron->SetCode(members::Text(element, "Code"));
    bron->SetBronID(members::Number(element, "ExterneID"));
    bron->SetBronSubType(subType);
    bron->SetBronType(BronTypeByName(members::Text(element, "BronType", "btOnbekend")));
    bron->SetInstellingID(members::Number(element, "InstellingID"));
    FinishRecord(*bron, created);
}

std::optional<model::TBronSubType> ElementSubType(const Json& element) {
    // A missing "SubType" reads as "bstOnbekend"; a text that names no subtype gives nullopt, and
    // the callers skip that element.
    return SubTypeByName(members::Text(element, "SubType", "bstOnbekend"));
}

}  // namespace

namespace gradebookread {

void MarkClean(opf::Object& object) {
    // Sets every object that Iterate visits to posClean.
    struct Clean : opf::Visitor {
        void Execute(opf::Object& visited) override { visited.SetObjectState(opf::posClean); }
    } clean;
    object.Iterate(clean);
}

}  // namespace gradebookread

void JSONToCodeKleur(const Json& element, model::TCodeKleur& entry) {
    entry.SetCode(members::Text(element, "Code"));
    entry.SetOmschrijving(members::Text(element, "Omschrijving"));
    // The colour number is carried in the member "Extra".
    entry.SetKleur(members::Number(element, "Extra"));
}

void GetAfwezigCodeList(TWebSiteComm& comm, model::TAfwezigCodeList& list,
                        std::int64_t scorelonID) {
    ReadCodeTable(comm, list, scorelonID, "GetAfwezigCodeList",
                  "Afwezigheidscodes ophalen van website", false);
}

void GeTCodeKleurList(TWebSiteComm& comm, model::TKleurList& list, std::int64_t scorelonID) {
    // The colour table is the only code table that also matches entries by code.
    ReadCodeTable(comm, list, scorelonID, "GeTCodeKleurList", "Kleurcodes ophalen van website",
                  true);
}

void GetTypeBeoordelingList(TWebSiteComm& comm, model::TTypeBeoordelingList& list,
                            std::int64_t scorelonID) {
    ReadCodeTable(comm, list, scorelonID, "GetTypeBeoordelingList",
                  "Types beoordeling ophalen van website", false);
}

void GetGroepList(TWebSiteComm& comm, model::TGroepList& groepen, std::int64_t scorelonID) {
    opf::LogDebug(Format("TWebSiteComm.GetGroepList(%lld)", static_cast<long long>(scorelonID)));
    ReadResource(comm, "ScorelonGroep", ScorelonQuery(scorelonID), "Groepen ophalen van website",
                 [&](const Json& element) {
                     bool created = false;
                     // Value64 makes a group without an "ID" throw rather than be added under 0.
                     model::TGroep* groep =
                         FindOrAddRecord(groepen, members::Value64(element, "ID"), created);
                     groep->SetOmschrijving(members::Text(element, "Omschrijving"));
                     FinishRecord(*groep, created);
                 });
}

void GetVakList(TWebSiteComm& comm, model::TGroepList& groepen, std::int64_t scorelonID) {
    opf::LogDebug(Format("TWebSiteComm.GetVakList(%lld)", static_cast<long long>(scorelonID)));
    ReadResource(
        comm, "ScorelonVak", ScorelonQuery(scorelonID), "Vakken ophalen van website",
        [&](const Json& element) {
            const std::int64_t groepID = members::Value64(element, "GroepID");
            bool newGroep = false;
            model::TGroep* groep = FindOrAddRecord(groepen, groepID, newGroep);
            // A subject whose group is not in the list gets a placeholder group, GroepID 12 giving
            // "Onbekende groep met ID 12". The group is saved at once, so the subject always has a
            // parent.
            if (newGroep) {
                groep->SetOmschrijving("Onbekende groep met ID " + std::to_string(groepID));
                groep->Save();
            }
            bool created = false;
            model::TVak* vak =
                FindOrAddRecord(groep->Vakken(), members::Value64(element, "ID"), created);
            vak->SetGroep(groep);
            vak->SetNaam(members::Text(element, "Naam"));
            vak->SetCode(members::Text(element, "Code"));
            vak->SetIV_ID(members::Number(element, "OrigineelVakID"));
            FinishRecord(*vak, created);
        });
}

void GetBronList(TWebSiteComm& comm, model::TGroepList& groepen, std::int64_t scorelonID) {
    opf::LogDebug(Format("TWebSiteComm.GetBronList(%lld)", static_cast<long long>(scorelonID)));
    ReadResource(
        comm, "ScorelonBron", ScorelonQuery(scorelonID), "Bronnen ophalen van website",
        [&](const Json& element) {
            // "Source" holds the ID of the group the source belongs to.
            model::TGroep* groep = groepen.FindByID(members::Value64(element, "Source"));
            const auto subType = ElementSubType(element);
            // Only class, class-group and teaching-unit sources belong to groups; period and
            // subject-part sources are read per test.
            if (!subType || (*subType != model::bstKlas && *subType != model::bstKlasgroep &&
                             *subType != model::bstLesEenheid)) {
                return;
            }
            // A group the caller did not pass may well exist: its
            // sources are none of this read's business.
            if (groep != nullptr) MapBron(groep->Bronnen(), element, *subType);
        });
}

void GetToetsBronList(TWebSiteComm& comm, model::TBerekenToets& toets, std::int64_t scorelonID) {
    opf::LogDebug(Format("TWebSiteComm.GetToetsBronList(%lld/%lld)",
                         static_cast<long long>(scorelonID),
                         static_cast<long long>(toets.GetID())));
    const std::string query =
        ScorelonQuery(scorelonID) + "&Source=" + std::to_string(toets.GetID());
    ReadResource(comm, "ScorelonBron", query, "Ophalen van bronnen voor toets",
                 [&](const Json& element) {
                     const auto subType = ElementSubType(element);
                     // An unknown subtype is nullopt, which equals neither value, so it is
                     // ignored, like any subtype other than period or subject part.
                     if (subType == model::bstPeriode) {
                         MapBron(toets.PeriodeBronnen(), element, *subType);
                     } else if (subType == model::bstVakOnderdeel) {
                         MapBron(toets.VakOnderdeelBronnen(), element, *subType);
                     }
                 });
}

}  // namespace server

#include "server/visitors/freshread.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "model/groep.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/puntlist.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "opf/log.h"
#include "server/visitors/punt_visitors.h"
#include "server/visitors/recordcheck.h"
#include "server/visitors/toets_visitors.h"
#include "server/web/jsonutil.h"
#include "server/web/serverexceptions.h"
#include "server/website/commwebsite.h"

namespace server {

namespace {

constexpr const char* kToetsResource = "scorelontoets";
constexpr const char* kPuntResource = "ScorelonPunt";

// Whether the program read the object from the website (or saved it there):
// only such an object can be gone from it.
bool FromWebsite(const opf::Object& object) {
    const opf::TPerObjectState state = object.ObjectState();
    return state != opf::posCreate && state != opf::posEmpty && state != opf::posDeleted &&
           object.OIDAsInt64() > 0;
}

// The elements of a reply, each a JSON object.
Json Elements(TWebSiteComm& comm, const std::string& resource, const std::string& id,
              const std::string& query) {
    if (opf::IsLogging(opf::lsSQL))
        opf::Log(opf::lsSQL, "Fresh read: " + resource + "/" + id + " -> " + query);
    Json data = comm.GetResourceList(resource, id, query);
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (!data[i].is_object()) {
            throw EJSON("Element " + std::to_string(i) + " of the reply of \"" + resource +
                        "\" is not a JSON object: " + JSONText(data[i]));
        }
    }
    return data;
}

void Gone(opf::Object& object, const std::string& what) {
    opf::LogWarning(what + " " + object.OID() + " is no longer on the website");
    object.SetObjectState(opf::posDeleted);
}

}  // namespace

bool TRESTVisitorFresh::First() {
    if (visited_) return false;
    visited_ = true;
    return true;
}

bool TVisToets_ReadAfresh::AcceptVisitor(opf::Object& visited) {
    return LogAccept(visited,
                     dynamic_cast<model::TBaseToets*>(&visited) && FromWebsite(visited) && First());
}

void TVisToets_ReadAfresh::ExecuteREST(TWebSiteComm& comm) {
    auto& toets = static_cast<model::TBaseToets&>(*GetVisitedObject());
    const Json data = Elements(comm, kToetsResource, std::to_string(toets.OIDAsInt64()), "");
    for (const Json& record : data) {
        if (RecordID(record, kToetsResource, "ID") != toets.OIDAsInt64()) continue;
        // The program's own change gives way: the caller puts back on top
        // what it means to write.
        toets.SetObjectState(opf::posClean);
        ToetsRecordMapper mapper(Scorelon());
        mapper.Map(record);
        mapper.Finish();
        return;
    }
    Gone(toets, "Column");
}

bool TVisToetsen_ReadAfresh::AcceptVisitor(opf::Object& visited) {
    return LogAccept(visited, dynamic_cast<model::TBaseToetsList*>(&visited) &&
                                  dynamic_cast<model::TGroep*>(visited.Owner()) && First());
}

void TVisToetsen_ReadAfresh::ExecuteREST(TWebSiteComm& comm) {
    auto& toetsen = static_cast<model::TBaseToetsList&>(*GetVisitedObject());
    // The group's own columns: a year's book holds many more.
    const auto& groep = static_cast<const model::TGroep&>(*toetsen.Owner());
    const Json data =
        Elements(comm, kToetsResource, "", "Groep=" + std::to_string(ParseItemID(groep.OID())));
    std::unordered_set<std::int64_t> held;
    ToetsRecordMapper mapper(Scorelon());
    for (const Json& record : data) {
        held.insert(RecordID(record, kToetsResource, "ID"));
        mapper.Map(record);
    }
    mapper.Finish();
    for (model::TBaseToets* toets : toetsen)
        if (FromWebsite(*toets) && held.count(toets->OIDAsInt64()) == 0) Gone(*toets, "Column");
    toetsen.SetObjectState(opf::posClean);
}

bool TVisPunten_ReadAfresh::AcceptVisitor(opf::Object& visited) {
    return LogAccept(visited,
                     dynamic_cast<model::TBaseToets*>(&visited) && FromWebsite(visited) && First());
}

void TVisPunten_ReadAfresh::ExecuteREST(TWebSiteComm& comm) {
    auto& toets = static_cast<model::TBaseToets&>(*GetVisitedObject());
    model::TScorelon& scorelon = Scorelon();
    const Json data =
        Elements(comm, kPuntResource, "", "Toets=" + std::to_string(toets.OIDAsInt64()));
    std::unordered_map<std::int64_t, model::TBasePunt*> byID;
    model::TBasePunt::ForEachOfToets(
        toets, [&byID](model::TBasePunt& punt) { byID.emplace(punt.OIDAsInt64(), &punt); });
    std::unordered_set<std::int64_t> held;
    model::TGroep* groep = toets.Groep();
    for (const Json& record : data) {
        const std::int64_t id = RecordID(record, kPuntResource, "ID");
        const std::int64_t persoonId = RecordID(record, kPuntResource, "PersoonID");
        if (RecordID(record, kPuntResource, "ToetsID") != toets.OIDAsInt64()) continue;
        held.insert(id);
        const auto found = byID.find(id);
        model::TBasePunt* punt = found == byID.end() ? nullptr : found->second;
        if (!punt) {
            model::TLeerling* leerling = scorelon.Leerlingen().FindByID(persoonId);
            if (!leerling)
                model::RaiseScorelonError("Ongekend persoon: " + std::to_string(persoonId));
            punt = &FindOrMakePunt(scorelon, &toets, toets.OIDAsInt64(), *leerling);
            // The pupil's mark that the program holds is another record.
            if (FromWebsite(*punt) && punt->OIDAsInt64() != id) continue;
            punt->SetOID(std::to_string(id));
            if (punt->ObjectState() == opf::posCreate) {
                // The teacher's new mark, not yet saved, goes over the one
                // the other computer made for the pupil instead of beside it.
                punt->SetObjectState(opf::posUpdate);
                continue;
            }
        } else if (punt->SelfDirty()) {
            // The teacher's change not yet saved stays, to be saved later.
            continue;
        }
        MapPuntRecord(record, *punt);
        if (groep && !groep->Punten().Contains(punt)) groep->Punten().Add(punt);
    }
    for (const auto& [id, punt] : byID)
        if (FromWebsite(*punt) && !punt->SelfDirty() && held.count(id) == 0) Gone(*punt, "Mark");
}

const std::vector<TRESTGroup>& FreshReadGroups() {
    static const std::vector<TRESTGroup> groups = {
        {"ReadToetsAfresh", {"TVisToets_ReadAfresh"}},
        {"ReadToetsenAfresh", {"TVisToetsen_ReadAfresh"}},
        {"ReadPuntenAfresh", {"TVisPunten_ReadAfresh"}},
    };
    return groups;
}

void RegisterFreshReadVisitors() {
    GRESTVisitorClasses().Add<TVisToets_ReadAfresh>();
    GRESTVisitorClasses().Add<TVisToetsen_ReadAfresh>();
    GRESTVisitorClasses().Add<TVisPunten_ReadAfresh>();
}

}  // namespace server

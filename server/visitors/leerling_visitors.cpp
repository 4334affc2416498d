/*
 * Moves pupils to and from the "scorelonpersoon" resource. A list read finds or adds each pupil by
 * "ID" in the grade book and maps it with MapLeerlingRecord: `LL_ID` first, then the person
 * members, then posClean. The search by `LL_ID` fills the visited pupil itself and leaves its
 * `LL_ID` alone. Writes send the person members with the pupil's `LL_ID`. RegisterLeerlingVisitors
 * ties TLeerling and its two list classes to the resource and adds the five visitors, with no
 * record writer.
 */
#include "server/visitors/leerling_visitors.h"

#include "server/rest/restmapping.h"
#include "server/rest/restregistration.h"
#include "server/visitors/persoon_visitors.h"
#include "server/visitors/recordcheck.h"

namespace server {

namespace {

// Only `LL_ID` is read here; ReadPersoonJSON reads the rest.
const TJSONFields& LLIDField() {
    static const TJSONFields fields = {ReadField("LeerlingID", "LL_ID", jkInteger).Default(-1)};
    return fields;
}

}  // namespace

bool TVisLeerling_ReadList::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TLeerlingList>(visited, {opf::posEmpty});
}

std::string TVisLeerling_ReadList::GetQuery() {
    return "Scorelon=" + std::to_string(GetScorelonID());
}

void TVisLeerling_ReadList::JSONToObject(const Json& json) {
    // RecordID throws for a bad "ID" before FindOrAddByID runs, so a broken element adds no pupil.
    MapLeerlingRecord(json,
                      *Scorelon().Leerlingen().FindOrAddByID(RecordID(json, Resource(), "ID")));
}

// posClean is set last, once every member holds the website's value.
void MapLeerlingRecord(const Json& json, model::TLeerling& leerling) {
    ReadJSONFields(json, leerling, LLIDField());
    ReadPersoonJSON(json, leerling);
    leerling.SetObjectState(opf::posClean);
}

bool TVisLeerling_SearchLLID::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TLeerling>(visited, {opf::posEmpty, opf::posPK});
}

// A pupil with `LL_ID` 1234 gives "LeerlingID=1234".
std::string TVisLeerling_SearchLLID::GetQuery() {
    return "LeerlingID=" +
           std::to_string(static_cast<const model::TLeerling&>(*GetVisitedObject()).LL_ID());
}

void TVisLeerling_SearchLLID::JSONToObject(const Json& json) {
    auto& leerling = static_cast<model::TLeerling&>(*GetVisitedObject());
    // The OID comes from the website's "ID"; `LL_ID` is not read, since the query already matched
    // on it.
    leerling.SetOID(std::to_string(RecordID(json, Resource(), "ID")));
    ReadPersoonJSON(json, leerling);
    leerling.SetObjectState(opf::posClean);
}

void TVisLeerling_Write::ObjectToJSON(Json& json) {
    const auto& leerling = static_cast<const model::TLeerling&>(*GetVisitedObject());
    WritePersoonJSON(leerling, leerling.LL_ID(), json);
}

bool TVisLeerling_Update::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TLeerling>(visited, {opf::posUpdate});
}

bool TVisLeerling_Create::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TLeerling>(visited, {opf::posCreate});
}

bool TVisLeerling_Delete::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TLeerling>(visited, {opf::posDelete});
}

// The mapping lists the person members the pupil shares with the resource; "LL_ID" travels as
// "LeerlingID".
void RegisterLeerlingVisitors() {
    GRESTMappings().RegisterClass("TLeerling", "scorelonpersoon",
                                  {{"OID", "ID", true},
                                   {"LL_ID", "LeerlingID"},
                                   {"Naam", "Naam"},
                                   {"Voornaam", "Voornaam"},
                                   {"Geslacht", "Geslacht"},
                                   {"Geboortedatum", "Geboortedatum"}});
    GRESTMappings().RegisterCollection("TLeerlingList", "TLeerling");
    GRESTMappings().RegisterCollection("TGlobalLeerlingList", "TLeerling");
    GRESTVisitorClasses().Add<TVisLeerling_ReadList>();
    GRESTVisitorClasses().Add<TVisLeerling_SearchLLID>();
    GRESTVisitorClasses().Add<TVisLeerling_Update>();
    GRESTVisitorClasses().Add<TVisLeerling_Create>();
    GRESTVisitorClasses().Add<TVisLeerling_Delete>();
}

}  // namespace server

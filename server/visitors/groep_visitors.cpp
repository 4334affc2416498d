#include "server/visitors/groep_visitors.h"

#include "model/groep.h"
#include "server/rest/restregistration.h"
#include "server/visitors/recordcheck.h"

namespace server {

namespace {

const TJSONFields& GroepReadFields() {
    static const TJSONFields fields = {ReadField("Omschrijving", "Omschrijving", jkText)};
    return fields;
}

const TJSONFields& GroepWriteFields() {
    static const TJSONFields fields = {
        WriteField("ScorelonID", kScorelonIDAttribute, jkInteger).CreateOnly(),
        WriteField("Omschrijving", "Omschrijving", jkText),
    };
    return fields;
}

}  // namespace

bool TVisGroep_ReadList::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TGroepList>(visited, {opf::posEmpty});
}

std::string TVisGroep_ReadList::GetQuery() { return "Scorelon=" + std::to_string(GetScorelonID()); }

void MapGroepRecord(const Json& json, model::TGroep& groep) {
    ReadJSONFields(json, groep, GroepReadFields());
    groep.SetObjectState(opf::posClean);
}

void TVisGroep_ReadList::JSONToObject(const Json& json) {
    MapGroepRecord(json, *Scorelon().Groepen().FindOrAddByID(RecordID(json, Resource(), "ID")));
}

bool TVisGroep_Update::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TGroep>(visited, {opf::posUpdate});
}

void TVisGroep_Update::ObjectToJSON(Json& json) { WriteFields(json, GroepWriteFields()); }

bool TVisGroep_Create::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TGroep>(visited, {opf::posCreate});
}

void TVisGroep_Create::ObjectToJSON(Json& json) { WriteFields(json, GroepWriteFields()); }

bool TVisGroep_Delete::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TGroep>(visited, {opf::posDelete});
}

void RegisterGroepVisitors() {
    GRESTMappings().RegisterClass("TGroep", "scorelongroep",
                                  {{"OID", "ID", true}, {"Omschrijving", "Omschrijving"}});
    GRESTMappings().RegisterCollection("TGroepList", "TGroep");
    GRESTMappings().RegisterCollection("TGlobalGroepList", "TGroep");
    GRESTVisitorClasses().Add<TVisGroep_ReadList>();
    GRESTVisitorClasses().Add<TVisGroep_Update>();
    GRESTVisitorClasses().Add<TVisGroep_Create>();
    GRESTVisitorClasses().Add<TVisGroep_Delete>();
}

}  // namespace server

#include "server/visitors/scorelon_visitors.h"

#include "model/codetabel.h"
#include "model/scorelon.h"
#include "server/rest/restmapping.h"
#include "server/rest/restregistration.h"

namespace server {

bool TVisScorelon_Read::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TCodeKleurList>(visited, {opf::posPK});
}

std::string TVisScorelon_Read::GetQuery() { return "Scorelon=" + std::to_string(GetScorelonID()); }

void TVisScorelon_Read::JSONToObject(const Json&) {}

void TVisScorelon_Write::ObjectToJSON(Json&) {}

bool TVisScorelon_Update::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TScorelon>(visited, {opf::posUpdate});
}

bool TVisScorelon_Create::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TScorelon>(visited, {opf::posCreate});
}

bool TVisScorelon_Delete::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TScorelon>(visited, {opf::posDelete});
}

void RegisterScorelonVisitors() {
    GRESTMappings().RegisterClass("TScorelon", "scorelon", {{"OID", "ID", true}});
    GRESTVisitorClasses().Add<TVisScorelon_Read>();
    GRESTVisitorClasses().Add<TVisScorelon_Update>();
    GRESTVisitorClasses().Add<TVisScorelon_Create>();
    GRESTVisitorClasses().Add<TVisScorelon_Delete>();
}

}  // namespace server

/*
 * Converts persons between the model and "scorelonpersoon" records. ReadPersoonJSON and
 * WritePersoonJSON do the member mapping on their own. The list read visitor uses the read side to
 * fill the grade book's pupil list, and the write visitors send through the write side. The
 * visitors are picked by object state: an empty person list is read, and a person in posUpdate,
 * posCreate or posDelete is written. RegisterPersoonVisitors ties the classes and visitors to the
 * resource.
 */
#include "server/visitors/persoon_visitors.h"

#include "model/util/wautils.h"
#include "server/rest/restmapping.h"
#include "server/rest/restregistration.h"
#include "server/visitors/recordcheck.h"

namespace server {

namespace {

// Built once, on first use, and shared by every read. Only the two plain text members go through
// the field table; Geslacht and Geboortedatum need conversions of their own.
const TJSONFields& PersoonReadFields() {
    static const TJSONFields fields = {
        ReadField("Naam", "Naam", jkText),
        ReadField("Voornaam", "Voornaam", jkText),
    };
    return fields;
}

model::TGeslacht GeslachtOf(const Json& json) {
    // A missing member reads as "", which the empty check sends to vrouw.
    const std::string text = GetString(json, "Geslacht", "");
    return !text.empty() && (text[0] == 'M' || text[0] == 'm') ? model::man : model::vrouw;
}

}  // namespace

void ReadPersoonJSON(const Json& json, model::TPersoon& persoon) {
    ReadJSONFields(json, persoon, PersoonReadFields());
    persoon.SetGeslacht(GeslachtOf(json));
    persoon.SetGeboortedatum(GetISODate(json, "Geboortedatum"));
}

void WritePersoonJSON(const model::TPersoon& persoon, std::int64_t leerlingID, Json& json) {
    json["Naam"] = persoon.Naam();
    json["Voornaam"] = persoon.Voornaam();
    json["Geslacht"] = persoon.Geslacht() == model::man ? "M" : "V";
    json["Geboortedatum"] = model::DateTimeToISO(persoon.Geboortedatum());
    // Passed through as given; TVisPersoon_Write always passes 0.
    json["LeerlingID"] = leerlingID;
}

bool TVisPersoon_ReadList::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TPersoonList>(visited, {opf::posEmpty});
}

std::string TVisPersoon_ReadList::GetQuery() {
    return "Scorelon=" + std::to_string(GetScorelonID());
}

void TVisPersoon_ReadList::JSONToObject(const Json& json) {
    // RecordID throws before FindOrAddByID runs, so a bad record adds nothing. The record lands in
    // the grade book's pupil list, not in the visited list.
    model::TLeerling* leerling =
        Scorelon().Leerlingen().FindOrAddByID(RecordID(json, Resource(), "ID"));
    ReadPersoonJSON(json, *leerling);
    // Set after all members are filled, so the pupil just read counts as unchanged and a
    // dirty-only write visitor leaves it alone.
    leerling->SetObjectState(opf::posClean);
}

void TVisPersoon_Write::ObjectToJSON(Json& json) {
    // The cast is unchecked; the accepting subclasses let only TPersoon objects in.
    WritePersoonJSON(static_cast<const model::TPersoon&>(*GetVisitedObject()), 0, json);
}

bool TVisPersoon_Update::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TPersoon>(visited, {opf::posUpdate});
}

bool TVisPersoon_Create::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TPersoon>(visited, {opf::posCreate});
}

bool TVisPersoon_Delete::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TPersoon>(visited, {opf::posDelete});
}

void RegisterPersoonVisitors() {
    // Geslacht and Geboortedatum are mapped by name, while their value conversions happen in
    // ReadPersoonJSON and WritePersoonJSON.
    GRESTMappings().RegisterClass("TPersoon", "scorelonpersoon",
                                  {{"OID", "ID", true},
                                   {"Naam", "Naam"},
                                   {"Voornaam", "Voornaam"},
                                   {"Geslacht", "Geslacht"},
                                   {"Geboortedatum", "Geboortedatum"}});
    GRESTMappings().RegisterCollection("TPersoonList", "TPersoon");
    GRESTVisitorClasses().Add<TVisPersoon_ReadList>();
    GRESTVisitorClasses().Add<TVisPersoon_Update>();
    GRESTVisitorClasses().Add<TVisPersoon_Create>();
    GRESTVisitorClasses().Add<TVisPersoon_Delete>();
}

}  // namespace server

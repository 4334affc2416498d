/*
 * Maps grade-book subjects to and from the website's "scorelonvak" records. The list read asks for
 * the grade book's records and files each subject under its group, which must already be in the
 * grade book, then marks it clean. The update, create and delete visitors share the write visitor.
 * It sends code, name, group and public name, and maps the served record back over the subject.
 * Before deleting, the delete visitor lists the group's tests and refuses while one still refers
 * to the subject.
 */
#include "server/visitors/vak_visitors.h"

#include <memory>

#include "model/groep.h"
#include "model/scorelon.h"
#include "model/vak.h"
#include "server/rest/baseline.h"
#include "server/rest/restregistration.h"
#include "server/visitors/recordcheck.h"
#include "server/web/jsonutil.h"

namespace server {

namespace {

const TJSONFields& VakReadFields() {
    // Built once on the first call and shared by every later read.
    static const TJSONFields fields = {
        ReadField("Naam", "Naam", jkText),
        ReadField("Code", "Code", jkText),
        ReadField("OrigineelVakID", "IV_ID", jkInteger),
    };
    return fields;
}

const TJSONFields& VakWriteFields() {
    static const TJSONFields fields = {
        WriteField("Code", "Code", jkText),
        WriteField("Naam", "Naam", jkText),
        WriteField("GroepID", "Groep", jkObjectID),
        WriteField("PubliekeNaam", "PubliekeOmschrijving", jkText),
    };
    return fields;
}

}  // namespace

bool TVisVak_ReadList::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TVakList>(visited, {opf::posEmpty});
}

std::string TVisVak_ReadList::GetQuery() { return "Scorelon=" + std::to_string(GetScorelonID()); }

void TVisVak_ReadList::JSONToObject(const Json& json) {
    // Groups are read with the grade book, before any subject: a group the
    // grade book does not hold is not on the website, and making one here
    // would invent it there.
    const std::int64_t groepId = RecordID(json, Resource(), "GroepID");
    const std::int64_t id = RecordID(json, Resource(), "ID");
    // Groups must be loaded before subjects; an unknown group raises rather than being created.
    model::TGroep* groep = Scorelon().Groepen().FindByID(groepId);
    if (!groep)
        RaiseBadRecord(Resource(), json, "groep " + std::to_string(groepId) + " is onbekend.");
    // Find-or-add keeps a re-read ID on the subject already held, so reading twice adds no
    // duplicate.
    model::TVak* vak = groep->Vakken().FindOrAddByID(id);
    vak->SetGroep(groep);
    MapVakRecord(json, *vak);
}

void MapVakRecord(const Json& json, model::TVak& vak) {
    ReadJSONFields(json, vak, VakReadFields());
    vak.SetObjectState(opf::posClean);
}

bool TVisVak_Update::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TVak>(visited, {opf::posUpdate});
}

void TVisVak_Write::ObjectToJSON(Json& json) {
    // A delete sends the record's ID only, with no fields.
    if (Verb() == rvDelete) return;
    WriteFields(json, VakWriteFields());
}

bool TVisVak_Write::MapRecord(const Json& served) {
    MapVakRecord(served, static_cast<model::TVak&>(*GetVisitedObject()));
    return true;
}

opf::Object* TVisVak_Write::HeldRecord(std::int64_t id) {
    const auto& vak = static_cast<const model::TVak&>(*GetVisitedObject());
    model::TVak* held = vak.Groep() ? vak.Groep()->Vakken().FindByID(id) : nullptr;
    // Yields another subject of the same group with that ID; the visited subject itself, or a
    // subject without a group, yields null.
    return held != &vak ? held : nullptr;
}

std::string TVisVak_Write::SameRecordText(const Json& found) const {
    return "Het puntenblad \"" + GetString(found, "Naam", "") +
           "\" werd intussen op een andere computer in deze groep gemaakt en wordt niet een "
           "tweede keer gemaakt.";
}

void TVisVak_Delete::BeforeDelete(TWebSiteComm& comm) {
    const auto& vak = static_cast<const model::TVak&>(*GetVisitedObject());
    if (!vak.Groep()) return;
    // For a group whose OID parses to 12, the query is "Groep=12".
    const std::string groep = "Groep=" + std::to_string(ParseItemID(vak.Groep()->OID()));
    for (const Json& toets : Newest().List(comm, "scorelontoets", groep)) {
        // A test without "VakID" reads as 0.
        if (GetInt64(toets, "VakID", 0) == vak.OIDAsInt64())
            model::RaiseScorelonError(
                "Dit puntenblad kan niet verwijderd worden: er zijn nog toetsen aanwezig");
    }
}

bool TVisVak_Create::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TVak>(visited, {opf::posCreate});
}

bool TVisVak_Delete::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TVak>(visited, {opf::posDelete});
}

void RegisterVakVisitors() {
    GRESTMappings().RegisterClass("TVak", "scorelonvak",
                                  {{"OID", "ID", true},
                                   {"Naam", "Naam"},
                                   {"Code", "Code"},
                                   {"IV_ID", "OrigineelVakID"},
                                   {"PubliekeOmschrijving", "PubliekeNaam"}});
    GRESTMappings().RegisterCollection("TVakList", "TVak");
    GRESTVisitorClasses().Add<TVisVak_ReadList>();
    GRESTVisitorClasses().Add<TVisVak_Update>();
    GRESTVisitorClasses().Add<TVisVak_Create>();
    GRESTVisitorClasses().Add<TVisVak_Delete>();
    // The unary plus turns the capture-less lambda into a plain function pointer; "TVak" records
    // are written through an update visitor.
    RegisterRecordWriter(
        "TVak", +[]() -> std::unique_ptr<TRESTVisitorUpdate> {
            return std::make_unique<TVisVak_Update>();
        });
}

}  // namespace server

/*
 * Moves the entries of a code table (here the colours of a grade book's configuration) to and from
 * the one "ScorelonParameter" resource, where each entry's table travels in "ParameterType". Every
 * read, whether of a list or of a write's reply, goes through ReadCodeKleurEntry, which leaves the
 * entry posClean. A write builds its body in three steps and maps the served record back the same
 * way. RegisterKleurVisitors ties TKleur to the resource, adds the colour visitors and one record
 * writer for every TCodeKleur.
 */
#include "server/visitors/kleur_visitors.h"

#include <memory>

#include "model/configuratie.h"
#include "server/rest/baseline.h"
#include "server/rest/restmapping.h"
#include "server/rest/restregistration.h"

namespace server {

namespace {

constexpr const char* kParameterResource = "ScorelonParameter";

// The entry's own members, sent on every write; "Extra" carries the colour as an integer, the same
// member the read fields take back into "Kleur".
const TJSONFields& EntryWriteFields() {
    static const TJSONFields fields = {
        WriteField("Code", "Code", jkText),
        WriteField("Omschrijving", "Omschrijving", jkText),
        WriteField("Extra", "Kleur", jkInteger),
    };
    return fields;
}

// After "ParameterType": the grade book is left out while it has no ID yet.
const TJSONFields& GradeBookWriteFields() {
    static const TJSONFields fields = {
        WriteField("ScorelonID", kScorelonIDAttribute, jkInteger).WhenNotZero(),
    };
    return fields;
}

}  // namespace

const TJSONFields& CodeKleurReadFields() {
    static const TJSONFields fields = {
        ReadField("Code", "Code", jkText),
        ReadField("Omschrijving", "Omschrijving", jkText),
        ReadField("Extra", "Kleur", jkInteger),
    };
    return fields;
}

std::string CodeKleurQuery(const std::string& tableKey, std::int64_t scorelonId) {
    return "ParameterType=" + tableKey + "&Scorelon=" + std::to_string(scorelonId);
}

// posClean matches none of the states the write visitors accept (posUpdate, posCreate, posDelete),
// so an entry just read is not sent back.
void ReadCodeKleurEntry(const Json& json, model::TCodeKleur& entry) {
    ReadJSONFields(json, entry, CodeKleurReadFields());
    entry.SetObjectState(opf::posClean);
}

// The colour is "Kleur" on the object but "Extra" on the resource; only OID carries the third
// value, true.
void RegisterCodeKleurMapping(const std::string& className, const std::string& listClassName) {
    GRESTMappings().RegisterClass(className, kParameterResource,
                                  {{"OID", "ID", true},
                                   {"Code", "Code"},
                                   {"Omschrijving", "Omschrijving"},
                                   {"Kleur", "Extra"}});
    GRESTMappings().RegisterCollection(listClassName, className);
}

// The order is entry members, then the table key, then the grade book ID. A colour of a book with
// ID 42 gives {"Code", "Omschrijving", "Extra", "ParameterType": <key>, "ScorelonID": 42}; with ID
// 0 the last member is left out.
void TVisCodeKleur_Write::ObjectToJSON(Json& json) {
    WriteFields(json, EntryWriteFields());
    json["ParameterType"] = static_cast<const model::TCodeKleur&>(*GetVisitedObject()).TableKey();
    WriteFields(json, GradeBookWriteFields());
}

// The website's reply overwrites the entry's members and makes it posClean; this always reports
// success.
bool TVisCodeKleur_Write::MapRecord(const Json& served) {
    ReadCodeKleurEntry(served, static_cast<model::TCodeKleur&>(*GetVisitedObject()));
    return true;
}

void TVisKleur_ReadList::JSONToObject(const Json& json) {
    // Without a configuration there is no colour list to read into, so the read fails before any
    // entry is touched.
    model::TConfiguratie* configuratie = Scorelon().Configuratie();
    if (!configuratie) throw ERESTMapping(VisitorName() + ": the grade book has no configuration");
    model::TKleurList& colors = configuratie->Colors();
    const std::int64_t id = GetInt64(json, "ID", 0);
    model::TCodeKleur* entry = colors.FindByID(id);
    // The fallback by code reuses an entry held under another OID, so a colour made here is not
    // doubled; its OID is kept as it was.
    if (!entry) entry = colors.FindByCode(GetString(json, "Code", ""));
    if (!entry) {
        // An entry neither found by ID nor by code is added, with the website's ID (0 when
        // missing) as its OID.
        entry = colors.AddNew(false);
        entry->SetOID(std::to_string(id));
    }
    ReadCodeKleurEntry(json, *entry);
}

void RegisterKleurVisitors() {
    RegisterCodeKleurMapping("TKleur", "TKleurList");
    GRESTVisitorClasses().Add<TVisKleur_ReadList>();
    GRESTVisitorClasses().Add<TVisKleur_Update>();
    GRESTVisitorClasses().Add<TVisKleur_Create>();
    GRESTVisitorClasses().Add<TVisKleur_Delete>();
    // One writer serves every code table: the entry names its own table.
    RegisterRecordWriter(
        "TCodeKleur", +[]() -> std::unique_ptr<TRESTVisitorUpdate> {
            return std::make_unique<TVisKleur_Update>();
        });
}

}  // namespace server

/*
 * Reads and writes the grade book's configuration, its student sort order and row height, as the
 * grade book's "scorelon" record. The read visitor queries by grade book ID and gives the
 * configuration the grade book's OID. The write visitors send the grade book's name, then the row
 * height and sort, as a PUT to the grade book's item, and map the reply back. The website spells
 * the row height differently when serving and when taking it, so reading picks a field table by
 * which spelling holds a number, and ToServedForm renames the written member to the served one.
 */
#include "server/visitors/configuratie_visitors.h"

#include <memory>

#include "model/scorelon.h"
#include "server/rest/baseline.h"
#include "server/rest/restmapping.h"
#include "server/rest/restregistration.h"

namespace server {

namespace {

// The website serves the grade book's row height as "RowHeight" but takes
// it, on a create or a change, as "Rowheight" (a small "h"); a reply that
// carries only the form it takes is read as well.
const TJSONFields& ConfiguratieReadFields(const Json& json) {
    // A missing member reads as sort 0 or row height 20.
    static const TJSONFields served = {
        ReadField("LeerlingSort", "LeerlingSort", jkEnumOrdinal).Default(0),
        ReadField("RowHeight", "RowHeight", jkInteger).Default(20),
    };
    static const TJSONFields asWritten = {
        ReadField("LeerlingSort", "LeerlingSort", jkEnumOrdinal).Default(0),
        ReadField("Rowheight", "RowHeight", jkInteger).Default(20),
    };
    const auto number = [&json](const char* name) {
        const Json* member = FindMember(json, name);
        return member && member->is_number();
    };
    // For example, a reply with only "Rowheight": 24 uses the written-form table and reads a row
    // height of 24. A reply where "RowHeight" is a number uses the served table.
    const bool onlyAsWritten = !number("RowHeight") && number("Rowheight");
    return onlyAsWritten ? asWritten : served;
}

// After "Naam", in the order the grade book's own create writes them.
const TJSONFields& WriteFieldsAfterName() {
    static const TJSONFields fields = {
        WriteField("Rowheight", "RowHeight", jkInteger),
        WriteField("LeerlingSort", "LeerlingSort", jkEnumOrdinal),
    };
    return fields;
}

// The grade book the configuration belongs to: its owner, or the current
// grade book for a configuration that none owns.
const model::TScorelon& GradeBookOf(const opf::Object& configuratie) {
    // The owner wins over the current grade book. With neither, ERESTMapping is thrown.
    if (const auto* owner = dynamic_cast<const model::TScorelon*>(configuratie.Owner()))
        return *owner;
    const model::TScorelon* current = model::GetScorelon();
    if (!current) throw ERESTMapping("The configuration belongs to no grade book");
    return *current;
}

}  // namespace

bool TVisConfiguratie_Read::AcceptVisitor(opf::Object& visited) {
    // A configuration that is still empty and one known only by its key are both read.
    return AcceptsState<model::TConfiguratie>(visited, {opf::posEmpty, opf::posPK});
}

std::string TVisConfiguratie_Read::GetQuery() { return "ID=" + std::to_string(GetScorelonID()); }

void TVisConfiguratie_Read::JSONToObject(const Json& json) {
    opf::Object& configuratie = *GetVisitedObject();
    // The OID is set before the fields are read, so the configuration carries its grade book's ID.
    configuratie.SetOID(GradeBookOf(configuratie).OID());
    ReadJSONFields(json, configuratie, ConfiguratieReadFields(json));
    configuratie.SetObjectState(opf::posClean);
}

void TVisConfiguratie_Write::ObjectToJSON(Json& json) {
    // "Naam" is written first to keep the member order of the grade book's own create.
    json["Naam"] = GradeBookOf(*GetVisitedObject()).Name();
    WriteFields(json, WriteFieldsAfterName());
}

TRESTVerb TVisConfiguratie_Write::VerbFor(const opf::Object& visited) const {
    // A new configuration and a changed one both go as PUT to the grade book's existing item. Any
    // other state maps to rvNone.
    switch (visited.ObjectState()) {
        case opf::posCreate:
        case opf::posUpdate: return rvPut;
        default: return rvNone;
    }
}

std::string TVisConfiguratie_Write::ItemID(const opf::Object& visited) const {
    // The configuration has no item of its own: it is written under the grade book's OID.
    return GradeBookOf(visited).OID();
}

bool TVisConfiguratie_Write::MapRecord(const Json& served) {
    opf::Object& configuratie = *GetVisitedObject();
    // The reply is read with the same spelling choice as a read.
    ReadJSONFields(served, configuratie, ConfiguratieReadFields(served));
    configuratie.SetObjectState(opf::posClean);
    return true;
}

void TVisConfiguratie_Write::ToServedForm(Json& members) const {
    // For example, {"Rowheight": 22} becomes {"RowHeight": 22}. Members without "Rowheight" are
    // left unchanged.
    const auto written = members.find("Rowheight");
    if (written == members.end()) return;
    // The value is copied before the erase, because erasing invalidates the iterator.
    Json value = *written;
    members.erase("Rowheight");
    members["RowHeight"] = std::move(value);
}

bool TVisConfiguratie_Update::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TConfiguratie>(visited, {opf::posUpdate});
}

bool TVisConfiguratie_Create::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TConfiguratie>(visited, {opf::posCreate});
}

bool TVisConfiguratie_Delete::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TConfiguratie>(visited, {opf::posDelete});
}

void RegisterConfiguratieVisitors() {
    // The configuration's OID maps to the record's "ID".
    GRESTMappings().RegisterClass(
        "TConfiguratie", "scorelon",
        {{"OID", "ID", true}, {"RowHeight", "RowHeight"}, {"LeerlingSort", "LeerlingSort"}});
    GRESTMappings().RegisterCollection("TConfiguratieList", "TConfiguratie");
    GRESTVisitorClasses().Add<TVisConfiguratie_Read>();
    GRESTVisitorClasses().Add<TVisConfiguratie_Update>();
    GRESTVisitorClasses().Add<TVisConfiguratie_Create>();
    GRESTVisitorClasses().Add<TVisConfiguratie_Delete>();
    // A TConfiguratie record is written through a TVisConfiguratie_Update.
    RegisterRecordWriter(
        "TConfiguratie", +[]() -> std::unique_ptr<TRESTVisitorUpdate> {
            return std::make_unique<TVisConfiguratie_Update>();
        });
}

}  // namespace server

/*
 * Moves group memberships to and from the "ScorelonLid" resource: each links a group and a pupil
 * of the grade book and carries dates, class data and two booleans packed into "Flags". A list
 * read resolves all three IDs and both references before it finds or adds the membership, then
 * maps the members with MapLidRecord and makes it posClean. A write builds its body in three steps
 * with "Flags" between them. HeldRecord lets the shared write logic find another held membership
 * that already has a given website ID.
 */
#include "server/visitors/lid_visitors.h"

#include <memory>
#include <string>

#include "model/groep.h"
#include "model/leerling.h"
#include "server/rest/baseline.h"
#include "server/rest/restmapping.h"
#include "server/rest/restregistration.h"
#include "server/visitors/freshreader.h"
#include "server/visitors/recordcheck.h"

namespace server {

namespace {

// Bit values of "Flags": 1 is Tonen, 2 is Verbergen, 3 is both.
constexpr std::int64_t kFlagTonen = 1;
constexpr std::int64_t kFlagVerbergen = 2;

// The group and pupil are not among these: the list read sets them from "GroepID" and "PersoonID"
// itself.
const TJSONFields& LidReadFields() {
    static const TJSONFields fields = {
        ReadField("DatumIn", "Van", jkDateISO),
        ReadField("DatumUit", "Tot", jkDateISO),
        ReadField("KlasNummer", "KlasNummer", jkInteger),
        ReadField("KlasID", "KL_ID", jkInteger),
        ReadField("KlasCode", "Klas", jkText),
        ReadField("LoopbaanID", "LB_ID", jkInteger),
        ReadField("InstellingID", "InstellingID", jkInteger),
    };
    return fields;
}

// "InstellingID" is sent only when positive; the other members are always sent.
const TJSONFields& WriteFieldsBeforeFlags() {
    static const TJSONFields fields = {
        WriteField("DatumIn", "Van", jkDateISO),
        WriteField("DatumUit", "Tot", jkDateISO),
        WriteField("KlasNummer", "KlasNummer", jkInteger),
        WriteField("KlasCode", "Klas", jkText),
        WriteField("KlasID", "KL_ID", jkInteger),
        WriteField("LoopbaanID", "LB_ID", jkInteger),
        WriteField("InstellingID", "InstellingID", jkInteger).WhenPositive(),
    };
    return fields;
}

const TJSONFields& WriteFieldsAfterFlags() {
    // The group and pupil go as their object IDs in text; "ScorelonID" is left out while the grade
    // book's ID is 0.
    static const TJSONFields fields = {
        WriteField("GroepID", "Groep", jkObjectIDText),
        WriteField("PersoonID", "Leerling", jkObjectIDText),
        WriteField("ScorelonID", kScorelonIDAttribute, jkInteger).WhenNotZero(),
    };
    return fields;
}

}  // namespace

bool TVisLid_ReadList::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TLidList>(visited, {opf::posEmpty});
}

std::string TVisLid_ReadList::GetQuery() { return "Scorelon=" + std::to_string(GetScorelonID()); }

void TVisLid_ReadList::JSONToObject(const Json& json) {
    // All three references first: an element that lacks one, or names a
    // group or pupil the grade book does not hold, fails the read before
    // anything changes. Groups and pupils are read before memberships, so
    // an unknown one is not on the website: making it here would invent it.
    const std::int64_t groepID = RecordID(json, Resource(), "GroepID");
    const std::int64_t persoonID = RecordID(json, Resource(), "PersoonID");
    const std::int64_t id = RecordID(json, Resource(), "ID");
    model::TScorelon& scorelon = Scorelon();
    model::TGroep* groep = scorelon.Groepen().FindByID(groepID);
    if (!groep)
        RaiseBadRecord(Resource(), json, "groep " + std::to_string(groepID) + " is onbekend.");
    model::TLeerling* leerling = scorelon.Leerlingen().FindByID(persoonID);
    if (!leerling) {
        RaiseBadRecord(Resource(), json, "leerling " + std::to_string(persoonID) + " is onbekend.");
    }
    // Only once both references are found is the membership found or added, so an element that
    // fails adds nothing to the list.
    model::TLid* lid = scorelon.Leden().FindOrAddByID(id);
    lid->SetGroep(groep);
    lid->SetLeerling(leerling);
    MapLidRecord(json, *lid);
}

void MapLidRecord(const Json& json, model::TLid& lid) {
    ReadJSONFields(json, lid, LidReadFields());
    // "Flags" 3 sets both, 2 only Verbergen, and a missing member reads as 0 and clears both;
    // other bits are ignored.
    const std::int64_t flags = GetInt64(json, "Flags", 0);
    lid.SetTonen((flags & kFlagTonen) != 0);
    lid.SetVerbergen((flags & kFlagVerbergen) != 0);
    // posClean last, after the members and both booleans are set.
    lid.SetObjectState(opf::posClean);
}

bool TVisLid_Write::MapRecord(const Json& served) {
    MapLidRecord(served, static_cast<model::TLid&>(*GetVisitedObject()));
    return true;
}

// The ID is compared as OID text; the visited membership itself is excluded, so a record is never
// taken for itself, and nullptr means no other membership holds that ID.
opf::Object* TVisLid_Write::HeldRecord(std::int64_t id) {
    const std::string oid = std::to_string(id);
    return Scorelon().Leden().FindIf([&](const model::TLid& lid) {
        return &lid != GetVisitedObject() && lid.OIDIs(oid) && FromWebsite(lid);
    });
}

void TVisLid_Write::ObjectToJSON(Json& json) {
    const auto& lid = static_cast<const model::TLid&>(*GetVisitedObject());
    WriteFields(json, WriteFieldsBeforeFlags());
    // A membership with Tonen false and Verbergen true sends "Flags": 2.
    json["Flags"] = (lid.Tonen() ? kFlagTonen : 0) | (lid.Verbergen() ? kFlagVerbergen : 0);
    WriteFields(json, WriteFieldsAfterFlags());
}

bool TVisLid_Update::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TLid>(visited, {opf::posUpdate});
}

bool TVisLid_Create::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TLid>(visited, {opf::posCreate});
}

bool TVisLid_Delete::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TLid>(visited, {opf::posDelete});
}

void RegisterLidVisitors() {
    // The mapping lists the scalar members only; the group, the pupil and the flags are handled by
    // the visitors above.
    GRESTMappings().RegisterClass("TLid", "ScorelonLid",
                                  {{"OID", "ID", true},
                                   {"LB_ID", "LoopbaanID"},
                                   {"KL_ID", "KlasID"},
                                   {"Klas", "KlasCode"},
                                   {"KlasNummer", "KlasNummer"},
                                   {"InstellingID", "InstellingID"},
                                   {"Van", "DatumIn"},
                                   {"Tot", "DatumUit"}});
    GRESTMappings().RegisterCollection("TLidList", "TLid");
    GRESTMappings().RegisterCollection("TGlobalLidList", "TLid");
    GRESTVisitorClasses().Add<TVisLid_ReadList>();
    GRESTVisitorClasses().Add<TVisLid_Update>();
    GRESTVisitorClasses().Add<TVisLid_Create>();
    GRESTVisitorClasses().Add<TVisLid_Delete>();
    // The record writer for TLid is the update visitor.
    RegisterRecordWriter(
        "TLid", +[]() -> std::unique_ptr<TRESTVisitorUpdate> {
            return std::make_unique<TVisLid_Update>();
        });
}

}  // namespace server

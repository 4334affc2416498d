/*
 * Maps the grade book's sources to and from the website's "scorelonbron" records. Field tables
 * give the members read and written. The read-list visitor queries by grade book and owner, skips
 * records of a subtype the visited list does not take, and hands each one to PlaceBron, which
 * finds or makes the source, moves it into the visited list and keeps the grade book's global list
 * in step. The update, create and delete visitors pick sources by object state, and create writes
 * its JSON as update does. RegisterBronVisitors ties the class mapping, the collections, the
 * visitors and a record writer together.
 */
#include "server/visitors/bron_visitors.h"

#include <memory>
#include <vector>

#include "model/groep.h"
#include "model/toets.h"
#include "server/rest/baseline.h"
#include "server/rest/restregistration.h"
#include "server/visitors/recordcheck.h"

namespace server {

namespace {

// "ID" is required and becomes the OID. A missing subtype or type name falls back to bstOnbekend
// or btOnbekend. The table is static, so it is built once.
const TJSONFields& BronReadFields() {
    static const TJSONFields fields = {
        ReadField("ID", kOIDAttribute, jkInteger).Required(),
        ReadField("Omschrijving", "Omschrijving", jkText),
        ReadField("Code", "Code", jkText),
        ReadField("ExterneID", "BronID", jkInteger),
        ReadField("SubType", "BronSubType", jkEnumName).Default("bstOnbekend"),
        ReadField("BronType", "BronType", jkEnumName).Default("btOnbekend"),
        ReadField("InstellingID", "InstellingID", jkInteger),
    };
    return fields;
}

// Written around "Omschrijving" and "Source", which are made by hand.
const TJSONFields& BronWriteHead() {
    // ObjectToJSON writes this head, then "Omschrijving", SubType, "Source" and the tail, which
    // sets the member order of the record.
    static const TJSONFields fields = {
        WriteField("ScorelonID", kScorelonIDAttribute, jkInteger),
        WriteField("BronType", "BronType", jkEnumName),
        WriteField("Code", "Code", jkText),
        WriteField("ExterneID", "BronID", jkInteger),
    };
    return fields;
}

const TJSONFields& BronWriteSubType() {
    static const TJSONFields fields = {WriteField("SubType", "BronSubType", jkEnumName)};
    return fields;
}

const TJSONFields& BronWriteTail() {
    // An InstellingID of 0 or less is left out of the record.
    static const TJSONFields fields = {
        WriteField("InstellingID", "InstellingID", jkInteger).WhenPositive()};
    return fields;
}

// The owning list of a source that is not in the list being read: the
// source list of its owner that holds it, or nullptr.
model::TBronList* OwningListOf(model::TBron& bron) {
    opf::Object* owner = bron.Owner();
    std::vector<model::TBronList*> lists;
    // A group or a subject offers its one source list, and a calculated column offers both of its
    // lists.
    if (auto* groep = dynamic_cast<model::TGroep*>(owner)) lists.push_back(&groep->Bronnen());
    if (auto* vak = dynamic_cast<model::TVak*>(owner)) lists.push_back(&vak->Bronnen());
    if (auto* toets = dynamic_cast<model::TBerekenToets*>(owner)) {
        lists.push_back(&toets->PeriodeBronnen());
        lists.push_back(&toets->VakOnderdeelBronnen());
    }
    for (model::TBronList* list : lists) {
        // Only a list that owns its items and holds the source counts, because PlaceBron takes the
        // source out of it with Extract.
        if (list->OwnsObjects() && list->Contains(&bron)) return list;
    }
    return nullptr;
}

bool IsBronOwner(const opf::Object* owner) {
    // These owners can hold sources. The check decides which lists are read and which sources may
    // be sent.
    return dynamic_cast<const model::TGroep*>(owner) ||
           dynamic_cast<const model::TBaseToets*>(owner) || dynamic_cast<const model::TVak*>(owner);
}

}  // namespace

opf::Object* BronListOwner(const model::TBronList& list) {
    // The list's own owner comes first. Otherwise its item owner is used, unless the list is its
    // own item owner, which counts as no owner.
    if (list.Owner()) return list.Owner();
    opf::Object* itemOwner = list.ItemOwner();
    return itemOwner == &list ? nullptr : itemOwner;
}

bool TVisBron_ReadList::AcceptVisitor(opf::Object& visited) {
    const auto* list = dynamic_cast<const model::TBronList*>(&visited);
    // Only an unread (posEmpty) list whose owner can hold sources is read, and never the grade
    // book's global list.
    const bool result = list && !dynamic_cast<const model::TGlobalBronList*>(list) &&
                        visited.ObjectState() == opf::posEmpty && IsBronOwner(BronListOwner(*list));
    return LogAccept(visited, result);
}

std::string TVisBron_ReadList::GetQuery() {
    const auto& list = static_cast<const model::TBronList&>(*GetVisitedObject());
    // For example, grade book 12 and an owner with OID "345" give "Scorelon=12&Source=345".
    return "Scorelon=" + std::to_string(GetScorelonID()) +
           "&Source=" + std::to_string(ParseItemID(BronListOwner(list)->OID()));
}

void TVisBron_ReadList::JSONToObject(const Json& json) {
    auto& list = static_cast<model::TBronList&>(*GetVisitedObject());
    // The ID is checked before the subtype, so a bad ID throws even for a record that would be
    // skipped.
    const std::int64_t id = RecordID(json, Resource(), "ID");
    if (!BronListTakes(list, GetString(json, "SubType", "bstOnbekend"))) return;
    bool made = false;
    // A found source and a new one are mapped alike, so `made` is not needed here.
    MapBronRecord(json, PlaceBron(id, list, Scorelon(), made));
}

void MapBronRecord(const Json& json, model::TBron& bron) {
    ReadJSONFields(json, bron, BronReadFields());
    // The source is marked clean after mapping, so the values just read do not count as changes to
    // send back.
    bron.SetObjectState(opf::posClean);
}

bool BronListTakes(const model::TBronList& list, const std::string& subType) {
    const auto& subTypeNames =
        model::TBron::StaticClassInfo().FindProperty("BronSubType")->enumNames;
    // The subtype name becomes its ordinal in the property's enum names. An unknown name gives a
    // negative index and is refused.
    const int index = EnumIndexOf(subTypeNames, subType);
    return index >= 0 && list.SubTypes().Contains(static_cast<model::TBronSubType>(index));
}

model::TBron& PlaceBron(std::int64_t id, model::TBronList& list, model::TScorelon& scorelon,
                        bool& made) {
    model::TGlobalBronList& global = scorelon.Bronnen();
    // The visited list is searched before the global list, so a source already in place is found
    // without being moved.
    model::TBron* bron = list.FindByID(id);
    if (!bron) bron = global.FindByID(id);
    std::unique_ptr<model::TBron> created;
    made = !bron;
    if (!bron) {
        created = std::make_unique<model::TBron>();
        // A new source's OID is the record ID as text; for example, 57 gives "57".
        created->SetOID(std::to_string(id));
        bron = created.get();
    }
    if (!list.Contains(bron)) {
        // Moved, never shared: an owning list frees its items.
        std::unique_ptr<opf::Object> taken = std::move(created);
        if (!taken) {
            if (model::TBronList* previous = OwningListOf(*bron)) taken = previous->Extract(bron);
        }
        if (taken) list.Add(taken.release());
    }
    // The Contains check keeps the global list from holding the source twice.
    if (!global.Contains(bron)) global.Add(bron);
    return *bron;
}

bool TVisBron_Update::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TBron>(visited, {opf::posUpdate});
}

void TVisBron_Update::ObjectToJSON(Json& json) {
    const auto& bron = static_cast<const model::TBron&>(*GetVisitedObject());
    const opf::Object* owner = bron.Owner();
    // The owner is checked before anything is written, so a source without a valid owner leaves no
    // partial record.
    if (!IsBronOwner(owner)) {
        throw ERESTMapping("TBron " + bron.OID() + " has no owner: \"Source\" cannot be sent");
    }
    WriteFields(json, BronWriteHead());
    // Only a POST with an empty description sends the code instead. For example, code "T1" goes as
    // "T1" on a POST but as "" on a PUT.
    const bool useCode = Verb() == rvPost && bron.Omschrijving().empty();
    json["Omschrijving"] = useCode ? bron.Code() : bron.Omschrijving();
    WriteFields(json, BronWriteSubType());
    json["Source"] = std::to_string(ParseItemID(owner->OID()));
    WriteFields(json, BronWriteTail());
}

bool TVisBron_Update::MapRecord(const Json& served) {
    // The website's reply is mapped back over the sent source, which then becomes clean.
    MapBronRecord(served, static_cast<model::TBron&>(*GetVisitedObject()));
    return true;
}

bool TVisBron_Create::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TBron>(visited, {opf::posCreate});
}

bool TVisBron_Delete::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TBron>(visited, {opf::posDelete});
}

void RegisterBronVisitors() {
    // Pairs model properties with record members on "scorelonbron". Both list classes are
    // registered as collections of TBron.
    GRESTMappings().RegisterClass("TBron", "scorelonbron",
                                  {{"OID", "ExterneID", true},
                                   {"BronID", "ExterneID"},
                                   {"BronType", "BronType"},
                                   {"BronSubType", "SubType"},
                                   {"Code", "Code"},
                                   {"Omschrijving", "Omschrijving"},
                                   {"InstellingID", "InstellingID"}});
    GRESTMappings().RegisterCollection("TBronList", "TBron");
    GRESTMappings().RegisterCollection("TGlobalBronList", "TBron");
    GRESTVisitorClasses().Add<TVisBron_ReadList>();
    GRESTVisitorClasses().Add<TVisBron_Update>();
    GRESTVisitorClasses().Add<TVisBron_Create>();
    GRESTVisitorClasses().Add<TVisBron_Delete>();
    // A TBron record is written through a TVisBron_Update. The unary + turns the captureless
    // lambda into a plain function pointer.
    RegisterRecordWriter(
        "TBron", +[]() -> std::unique_ptr<TRESTVisitorUpdate> {
            return std::make_unique<TVisBron_Update>();
        });
}

}  // namespace server

#include "server/visitors/groep_visitors.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/bron.h"
#include "model/groep.h"
#include "opf/classinfo.h"
#include "server/rest/baseline.h"
#include "server/rest/restregistration.h"
#include "server/visitors/freshreader.h"
#include "server/visitors/recordcheck.h"
#include "server/web/jsonutil.h"
#include "server/website/resendkeys.h"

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

/// The value name a source's sub type travels by ("bstKlas").
std::string SubTypeName(model::TBronSubType subType) {
    const auto& names = model::TBron::StaticClassInfo().FindProperty("BronSubType")->enumNames;
    const auto index = static_cast<std::size_t>(subType);
    return index < names.size() ? names[index] : std::string();
}

using Sources = std::set<std::pair<std::string, std::int64_t>>;

// What a group draws on: the classes, class groups and teaching units, all
// of them. (Subjects and columns own sources of other kinds.)
const std::set<std::string>& GroupSourceKinds() {
    static const std::set<std::string> kinds = {SubTypeName(model::bstKlas),
                                                SubTypeName(model::bstKlasgroep),
                                                SubTypeName(model::bstLesEenheid)};
    return kinds;
}

Sources GroupSources(const model::TGroep& groep) {
    Sources eigen;
    for (const model::TBron* bron : groep.Bronnen())
        if (bron->BronID() > 0 && !bron->Deleted() &&
            GroupSourceKinds().count(SubTypeName(bron->BronSubType())) > 0)
            eigen.emplace(SubTypeName(bron->BronSubType()), bron->BronID());
    return eigen;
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

void TVisGroep_Write::ObjectToJSON(Json& json) {
    if (Verb() == rvDelete) return;
    WriteFields(json, GroepWriteFields());
}

bool TVisGroep_Write::MapRecord(const Json& served) {
    MapGroepRecord(served, static_cast<model::TGroep&>(*GetVisitedObject()));
    return true;
}

const Json* TVisGroep_Write::FindNamed(TWebSiteComm& comm, const Json& written,
                                       const std::set<std::int64_t>* before) {
    const std::string query = NewestQuery(written);
    if (query.empty() || Newest().NamesRecordMadeHere(query)) return nullptr;
    // The book's groups of that name first: a group of another name is
    // another group, whatever it draws on. They are read for a group of no
    // source too, so that a POST of it whose reply is lost knows which
    // groups were there before it.
    std::set<std::int64_t> named;
    for (const Json& other : Newest().List(comm, Resource(), query))
        if (SameByResendKey(Resource(), written, other) &&
            (!before || before->count(RecordIDOf(other)) == 0))
            named.insert(RecordIDOf(other));
    const Sources eigen = GroupSources(static_cast<const model::TGroep&>(*GetVisitedObject()));
    // A group of no source of the administration is made by hand: never
    // taken for another.
    if (named.empty() || (!before && eigen.empty())) return nullptr;
    // The website holds a source's owner as text.
    std::map<std::int64_t, Sources> perGroep;
    for (const Json& bron : Newest().List(comm, "scorelonbron", query))
        if (const std::string kind = GetString(bron, "SubType", "");
            GroupSourceKinds().count(kind) > 0)
            perGroep[ReferenceID(bron, "Source")].emplace(kind, GetInt64(bron, "ExterneID", 0));
    for (const std::int64_t id : named) {
        const Sources& theirs = perGroep[id];
        // An earlier POST's group has no sources yet: they follow its reply.
        if (before ? theirs.empty() : theirs == eigen)
            return Newest().Find(comm, Resource(), query, id);
    }
    return nullptr;
}

opf::Object* TVisGroep_Write::HeldRecord(std::int64_t id) {
    model::TGroep* held = Scorelon().Groepen().FindByID(id);
    return held != GetVisitedObject() ? held : nullptr;
}

const Json* TVisGroep_Write::FindSameRecord(TWebSiteComm& comm, const Json& written) {
    return FindNamed(comm, written, nullptr);
}

const Json* TVisGroep_Write::FindResentRecord(TWebSiteComm& comm, const Json& written,
                                              const std::set<std::int64_t>& before) {
    return FindNamed(comm, written, &before);
}

std::string TVisGroep_Write::SameRecordText(const Json& found) const {
    return "De groep \"" + GetString(found, "Omschrijving", "") +
           "\" werd intussen op een andere computer gemaakt en wordt niet een tweede keer "
           "gemaakt.";
}

bool TVisGroep_Create::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TGroep>(visited, {opf::posCreate});
}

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
    RegisterRecordWriter(
        "TGroep", +[]() -> std::unique_ptr<TRESTVisitorUpdate> {
            return std::make_unique<TVisGroep_Update>();
        });
}

}  // namespace server

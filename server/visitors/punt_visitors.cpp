#include "server/visitors/punt_visitors.h"

#include <memory>
#include <optional>

#include "model/gonenotes.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/puntlist.h"
#include "model/toets.h"
#include "server/rest/baseline.h"
#include "server/rest/restregistration.h"
#include "server/visitors/recordcheck.h"
#include "server/visitors/toets_visitors.h"

namespace server {

namespace {

constexpr const char* kScorelonPunt = "ScorelonPunt";

const TJSONFields& PuntTextFields() {
    static const TJSONFields fields = {
        ReadField("Afwezigheidscode", "AfwezigheidsCode", jkText),
        ReadField("Commentaar", "Commentaar", jkText),
    };
    return fields;
}

model::TBasePunt* NewPunt(model::TScorelon& scorelon, model::TBaseToets* toets,
                          std::int64_t toetsId, model::TLeerling& leerling) {
    if (!toets) model::RaiseScorelonError("Ongekende toets: " + std::to_string(toetsId));
    // The column's own marks are few (one per pupil); searching the grade
    // book's whole mark list for every mark read would make opening quadratic.
    model::TBasePunt* punt = model::TBasePunt::FindLive(*toets, leerling);
    if (!punt) {
        punt = scorelon.Punten().CreatePunt(toets, false);
        punt->SetLeerling(&leerling);
    }
    return punt;
}

void ReadValue(const Json& json, model::TBasePunt& punt, std::optional<std::int32_t> symboolId) {
    if (auto* bereken = dynamic_cast<model::TBerekenPunt*>(&punt)) {
        bereken->SetTochIngegeven(GetString(json, "Tekst", "-") == "+");
    }
    const model::TValueType type = punt.ValueType();
    // An entered mark of a column without value type has no value to fill.
    if (type == model::vtUnknown) return;
    model::TPuntValue* value = punt.GetValue();
    if (!value) return;
    const Json* numeriek = FindMember(json, "Numeriek");
    const Json* tekst = FindMember(json, "Tekst");
    if (type == model::vtNumerical && numeriek && numeriek->is_number()) {
        value->SetAsFloat(GetFixed(json, "Numeriek", opf::Fixed()));
    } else if (type == model::vtCharacter && tekst && tekst->is_string()) {
        value->SetAsString(tekst->get<std::string>());
    } else if (type == model::vtSymbol && symboolId) {
        // Written as "SymboolID", so read back from it: without this a symbol
        // mark would come back as symbol 0.
        value->SetAsSymbol(*symboolId);
    }
}

}  // namespace

bool TVisPunt_ReadList::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TBasePuntList>(visited, {opf::posEmpty});
}

std::string TVisPunt_ReadList::GetQuery() {
    std::string query = "Scorelon=" + std::to_string(GetScorelonID());
    if (const auto* groep = dynamic_cast<const model::TGroep*>(GetVisitedObject()->Owner())) {
        query += "&Groep=" + std::to_string(ParseItemID(groep->OID()));
    }
    return query;
}

// A year holds tens of thousands of marks: the lookups by ID and the
// membership of the visited list go through indexes built once per visited
// list.
void TVisPunt_ReadList::BuildIndex() {
    if (indexed_ == GetVisitedObject()) return;
    indexed_ = GetVisitedObject();
    inVisited_.clear();
    const model::TGlobalPuntList& punten = Scorelon().Punten();
    // A group's reply holds the marks of its own columns: those are the
    // marks it can meet again, found on the columns themselves (the book's
    // whole list for every group would make opening the book quadratic).
    // The grade book's own list indexes all its marks, the last of an ID in
    // the list winning.
    if (const auto* groep = dynamic_cast<const model::TGroep*>(indexed_->Owner());
        groep && indexed_ != &punten) {
        byID_.Reset(
            static_cast<std::size_t>(static_cast<const model::TBasePuntList&>(*indexed_).Count()));
        for (opf::Object* item : groep->Toetsen())
            model::TBasePunt::ForEachOfToets(
                *static_cast<model::TBaseToets*>(item),
                [this](model::TBasePunt& punt) { byID_.AddIfAbsent(punt.OIDAsInt64(), &punt); });
    } else {
        byID_.Reset(static_cast<std::size_t>(punten.Count()));
        for (int i = punten.Count() - 1; i >= 0; --i)
            byID_.AddIfAbsent(punten.GetItems(i)->OIDAsInt64(), punten.GetItems(i));
    }
    inVisited_.reserve(
        static_cast<std::size_t>(static_cast<const model::TBasePuntList&>(*indexed_).Count()));
    for (const opf::Object* item : static_cast<const model::TBasePuntList&>(*indexed_))
        inVisited_.insert(item);
    // Every mark names its column by ID: each column's ID is read once here,
    // not for every mark against every column of the grade book.
    IndexToetsenByID(Scorelon(), toetsByID_);
    // Likewise the pupils, which the list finds by the decimal text of the
    // ID: the first pupil whose ID reads so.
    const model::TGlobalLeerlingList& leerlingen = Scorelon().Leerlingen();
    leerlingByID_.Reset(static_cast<std::size_t>(leerlingen.Count()));
    for (model::TLeerling* leerling : leerlingen) {
        const std::int64_t id = leerling->OIDAsInt64();
        if (leerling->OIDIs(std::to_string(id))) leerlingByID_.AddIfAbsent(id, leerling);
    }
}

void TVisPunt_ReadList::JSONToObject(const Json& json) {
    // A mark without a usable ID, pupil or column is an error, not a mark to
    // leave out: the grade sheet would show an empty cell for a stored mark.
    const std::int64_t id = RecordID(json, kScorelonPunt, "ID");
    const std::int64_t persoonId = RecordID(json, kScorelonPunt, "PersoonID");
    const std::int64_t toetsId = RecordID(json, kScorelonPunt, "ToetsID");
    // Checked before the mark is looked up or made, as the IDs are.
    if (FindMember(json, "SymboolID")) OptionalRecordInt32(json, kScorelonPunt, "SymboolID", 0);
    model::TScorelon& scorelon = Scorelon();
    BuildIndex();
    model::TLeerling* leerling = leerlingByID_.Find(persoonId);
    if (!leerling) model::RaiseScorelonError("Ongekend persoon: " + std::to_string(persoonId));

    model::TBasePunt* punt = byID_.Find(id);
    if (!punt) {
        punt = NewPunt(scorelon, toetsByID_.Find(toetsId), toetsId, *leerling);
        punt->SetOID(std::to_string(id));
        byID_.Set(id, punt);
    }
    MapPuntRecord(json, *punt);
    auto& visited = static_cast<model::TBasePuntList&>(*GetVisitedObject());
    // The grade book's own list holds every mark already; a view gets it
    // once (inVisited_ holds what it held and what was added since).
    if (inVisited_.insert(punt).second && &visited != &scorelon.Punten()) visited.Add(punt);
}

model::TBasePunt& FindOrMakePunt(model::TScorelon& scorelon, model::TBaseToets* toets,
                                 std::int64_t toetsId, model::TLeerling& leerling) {
    return *NewPunt(scorelon, toets, toetsId, leerling);
}

void MapPuntRecord(const Json& json, model::TBasePunt& punt) {
    std::optional<std::int32_t> symboolId;
    if (FindMember(json, "SymboolID"))
        symboolId = OptionalRecordInt32(json, kScorelonPunt, "SymboolID", 0);
    ReadJSONFields(json, punt, PuntTextFields());
    if (json.contains("EmptyValue") && json["EmptyValue"].is_boolean() &&
        json["EmptyValue"].get<bool>()) {
        punt.ClearValue();
    } else {
        ReadValue(json, punt, symboolId);
    }
    punt.SetObjectState(opf::posClean);
}

void TVisPunt_UpdateCreate::ObjectToJSON(Json& json) {
    const auto& punt = static_cast<const model::TBasePunt&>(*GetVisitedObject());
    if (!punt.Leerling() || !punt.Toets()) {
        throw ERESTMapping("TBasePunt " + punt.OID() +
                           " has no pupil or column: it cannot be sent");
    }
    const bool empty = punt.IsEmpty();
    json["ScorelonID"] = GetScorelonID();
    json["Afwezigheidscode"] = punt.AfwezigheidsCode();
    json["Commentaar"] = punt.Commentaar();
    json["EmptyValue"] = empty;
    if (const auto* bereken = dynamic_cast<const model::TBerekenPunt*>(&punt)) {
        json["Tekst"] = bereken->TochIngegeven() ? "+" : "-";
    }
    const model::TPuntValue* value = empty ? nullptr : punt.GetValue();
    if (value) {
        switch (punt.ValueType()) {
            case model::vtNumerical: json["Numeriek"] = FixedToJSON(value->GetAsFloat()); break;
            case model::vtCharacter: json["Tekst"] = value->GetAsString(); break;
            case model::vtSymbol: json["SymboolID"] = value->GetAsSymbol(); break;
            case model::vtUnknown: break;
        }
    }
    json["PersoonID"] = ParseItemID(punt.Leerling()->OID());
    json["ToetsID"] = ParseItemID(punt.Toets()->OID());
    // Every PUT names its mark in the body too, also one that a POST became.
    if (Verb() == rvPut) json["ID"] = ParseItemID(punt.OID());
}

bool TVisPunt_UpdateCreate::ReadsRecordAlone() const {
    const auto& punt = static_cast<const model::TBasePunt&>(*GetVisitedObject());
    if (!punt.Toets()) return false;
    int changed = 0;
    model::TBasePunt::ForEachOfToets(*punt.Toets(), [&changed](model::TBasePunt& other) {
        if (other.SelfDirty()) ++changed;
    });
    return changed <= 1;
}

bool TVisPunt_UpdateCreate::MapRecord(const Json& served) {
    MapPuntRecord(served, static_cast<model::TBasePunt&>(*GetVisitedObject()));
    return true;
}

std::vector<std::vector<std::string>> TVisPunt_UpdateCreate::MemberGroups() const {
    // A mark's value is one thing, whichever member holds it.
    return {{"EmptyValue", "Numeriek", "Tekst", "SymboolID"}};
}

bool TVisPunt_UpdateCreate::OwnerOnWebsite(TWebSiteComm& comm, const Json& written) {
    auto& punt = static_cast<model::TBasePunt&>(*GetVisitedObject());
    // A column this save made is there; one with marks on the website is
    // there; one without may be gone.
    const std::string query = NewestQuery(written);
    if (Newest().NamesRecordMadeHere(query)) return true;
    if (!Newest().List(comm, Resource(), query).empty()) return true;
    model::TBaseToets* toets = punt.Toets();
    if (!toets || Newest().Record(comm, "scorelontoets", toets->OIDAsInt64())) return true;
    model::NoteGone(*toets);
    punt.SetObjectState(opf::posDeleted);
    return false;
}

std::optional<Json> TVisPunt_UpdateCreate::UntouchedRecord(const Json& written) const {
    // A new mark holds no value, absence code or comment.
    Json untouched = written;
    untouched["Afwezigheidscode"] = "";
    untouched["Commentaar"] = "";
    untouched["EmptyValue"] = true;
    for (const char* member : {"Numeriek", "Tekst", "SymboolID"}) untouched.erase(member);
    if (dynamic_cast<const model::TBerekenPunt*>(GetVisitedObject())) untouched["Tekst"] = "-";
    return untouched;
}

void TVisPunt_UpdateCreate::RecordGone(TWebSiteComm& comm, const Json& written) {
    Json json = written;
    if (const Json* same = FindSameRecord(comm, json)) {
        // The other computer gave the pupil a mark of its own meanwhile.
        WriteOver(comm, *same);
        return;
    }
    if (!OwnerOnWebsite(comm, json)) return;
    // Cleared on the other computer: the teacher's mark is made again.
    json.erase("ID");
    Post(comm, json);
}

bool TVisPunt_Update::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TBasePunt>(visited, {opf::posUpdate});
}

bool TVisPunt_Create::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TBasePunt>(visited, {opf::posCreate});
}

bool TVisPunt_Delete::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TBasePunt>(visited, {opf::posDelete});
}

void RegisterPuntVisitors() {
    const std::vector<TAttrColMap> maps = {{"OID", "ID", true},
                                           {"AfwezigheidsCode", "Afwezigheidscode"},
                                           {"Commentaar", "Commentaar"}};
    for (const char* name : {"TBasePunt", "TIngavePunt", "TBerekenPunt"}) {
        GRESTMappings().RegisterClass(name, "ScorelonPunt", maps);
    }
    GRESTMappings().RegisterCollection("TBasePuntList", "TBasePunt");
    GRESTMappings().RegisterCollection("TIngavePuntList", "TIngavePunt");
    GRESTMappings().RegisterCollection("TBerekenPuntList", "TBerekenPunt");
    GRESTMappings().RegisterCollection("TGlobalPuntList", "TBasePunt");
    GRESTVisitorClasses().Add<TVisPunt_ReadList>();
    GRESTVisitorClasses().Add<TVisPunt_Update>();
    GRESTVisitorClasses().Add<TVisPunt_Create>();
    GRESTVisitorClasses().Add<TVisPunt_Delete>();
    RegisterRecordWriter(
        "TBasePunt", +[]() -> std::unique_ptr<TRESTVisitorUpdate> {
            return std::make_unique<TVisPunt_Update>();
        });
}

}  // namespace server

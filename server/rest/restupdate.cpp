#include "server/rest/restupdate.h"

#include <set>
#include <utility>

#include "model/gonenotes.h"
#include "model/madeelsewhere.h"
#include "model/scorelon.h"
#include "opf/log.h"
#include "opf/object.h"
#include "server/rest/baseline.h"
#include "server/rest/restresend.h"
#include "server/web/jsonutil.h"
#include "server/web/serverexceptions.h"
#include "server/website/commwebsite.h"
#include "server/website/resendkeys.h"

namespace server {

namespace {

void LogWrite(const std::string& text) { opf::Log(opf::lsSQL, text); }

/// The members whose values differ between the two records, a member only
/// one of them holds included.
std::set<std::string> ChangedMembers(const Json& before, const Json& now) {
    std::set<std::string> changed;
    for (auto it = now.begin(); it != now.end(); ++it) {
        const Json* old = FindMember(before, it.key());
        if (!old || *old != it.value()) changed.insert(it.key());
    }
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!FindMember(now, it.key())) changed.insert(it.key());
    return changed;
}

}  // namespace

TRESTVerb TRESTVisitorUpdate::VerbFor(const opf::Object& visited) const {
    switch (visited.ObjectState()) {
        case opf::posCreate: return rvPost;
        case opf::posUpdate: return rvPut;
        case opf::posDelete: return rvDelete;
        default: return rvNone;
    }
}

std::string TRESTVisitorUpdate::ItemID(const opf::Object& visited) const { return visited.OID(); }

void TRESTVisitorUpdate::WriteFields(Json& json, const TJSONFields& fields) {
    WriteJSONFields(*GetVisitedObject(), json, fields, verb_, GetScorelonID());
}

Json TRESTVisitorUpdate::WrittenAsPut(opf::Object& object) {
    SetVisitedObject(&object);
    verb_ = rvPut;
    Json json = Json::object();
    ObjectToJSON(json);
    return json;
}

bool TRESTVisitorUpdate::TakeNewest(opf::Object& object, const Json& newest) {
    Json written = WrittenAsPut(object);
    OwnChangesOn(newest, written);
    return object.SelfDirty();
}

TNewestCopies& TRESTVisitorUpdate::Newest() const { return GNewestCopies(); }

void TRESTVisitorUpdate::ExecuteREST(TWebSiteComm& comm) {
    opf::Object& visited = *GetVisitedObject();
    verb_ = VerbFor(visited);
    switch (verb_) {
        case rvPost: ExecutePost(comm); break;
        case rvPut: ExecutePut(comm); break;
        case rvDelete: ExecuteDelete(comm); break;
        case rvNone: AddPending(visited); return;
    }
    // The call succeeded (or the object was found gone and is posDeleted):
    // the object is final now, whatever happens to the rest of the group, so
    // a later save never sends it again.
    SetFinalState(visited);
}

model::TScorelon* TRESTVisitorUpdate::BookToCheck() {
    // A new grade book is not on the website yet.
    if (dynamic_cast<model::TScorelon*>(GetVisitedObject()) && verb_ == rvPost) return nullptr;
    model::TScorelon* book = model::GetScorelon();
    return book && book->GetID() > 0 ? book : nullptr;
}

void TRESTVisitorUpdate::CheckBook(TWebSiteComm& comm) {
    if (model::TScorelon* book = BookToCheck())
        Newest().CheckBook(comm, book->GetID(), book->Name());
}

void TRESTVisitorUpdate::ReadWithBook(TWebSiteComm& comm, const TNewestCopies::Read& read) {
    // Neither read waits for the other.
    if (model::TScorelon* book = BookToCheck())
        Newest().ReadTogether(comm, {TNewestCopies::BookRead(book->GetID()), read});
}

void TRESTVisitorUpdate::ExecutePost(TWebSiteComm& comm) {
    opf::Object& visited = *GetVisitedObject();
    // A record that cannot be written fails before any traffic.
    Json json = Json::object();
    ObjectToJSON(json);
    if (const std::optional<TNewestCopies::Read> same = SameRecordRead(json))
        ReadWithBook(comm, *same);
    CheckBook(comm);
    if (opf::IsLogging(opf::lsSQL)) {
        LogWrite(VisitorName() + " REST Create: " + Resource() + "/" + visited.OID());
        LogWrite("  JSON:  " + JSONText(json));
    }
    query_ = NewestQuery(json);
    if (GUnconfirmedPosts().Contains(visited) && AdoptStoredRecord(comm, json)) return;
    if (const Json* found = FindSameRecord(comm, json)) {
        if (!AdoptsSameRecord()) {
            if (!TakesSameRecord(*found)) {
                RefuseSameRecord(*found);
                return;
            }
            TakeSameRecord(*found);
            return;
        }
        // Made on another computer too: the later save wins, over that record.
        opf::LogWarning(VisitorName() + ": \"" + Resource() +
                        "\" already holds this record as ID " + std::to_string(RecordIDOf(*found)) +
                        "; it is written over");
        WriteOver(comm, *found);
        return;
    }
    if (!OwnerOnWebsite(comm, json)) return;
    Post(comm, json);
}

void TRESTVisitorUpdate::WriteOver(TWebSiteComm& comm, Json found) {
    opf::Object& visited = *GetVisitedObject();
    const std::int64_t id = RecordIDOf(found);
    visited.SetOID(std::to_string(id));
    // From here on the object is that record: it is written as any PUT is,
    // with its "ID" where the resource sends it.
    verb_ = rvPut;
    Json written = Json::object();
    ObjectToJSON(written);
    // A new object holds as its own what it was given after it was made.
    if (!GBaselines().Find(visited))
        if (std::optional<Json> untouched = UntouchedRecord(written))
            GBaselines().Set(visited, std::move(*untouched));
    std::optional<Json> body = OwnChangesOn(found, written);
    if (!body) {
        LogWrite("  nothing of its own to write: it takes the website's copy");
        return;
    }
    if (opf::IsLogging(opf::lsSQL)) LogWrite("  JSON:  " + JSONText(*body));
    PutOver(comm, id, *body);
}

void TRESTVisitorUpdate::Post(TWebSiteComm& comm, const Json& json) {
    opf::Object& visited = *GetVisitedObject();
    TUnconfirmedPosts& unconfirmed = GUnconfirmedPosts();
    // The stored object's ID is read as a 64-bit number (sources have such
    // IDs): a POST that succeeded must not look failed, or the next save
    // would create the object a second time.
    TUlvoWebClient& client = comm.WebClient();
    std::int64_t id = 0;
    bool answered = false;
    Json stored;
    try {
        stored = client.RESTPost(Resource(), json);
        answered = true;
        id = JSONAsInt64(JSONMember(stored, "ID"));
    } catch (...) {
        // Without a reply that names the stored object the website may hold
        // it all the same: the next save looks before it posts.
        if (answered || client.LastPostUnconfirmed()) {
            unconfirmed.Mark(visited, json, Resend::KeyListBefore(*this, comm));
        } else {
            unconfirmed.Forget(visited);
        }
        throw;
    }
    unconfirmed.Forget(visited);
    visited.SetOID(std::to_string(id));
    Newest().Made(Resource(), id);
    LogWrite("  New ID: " + visited.OID());
    StoreNewest(json, id);
}

void TRESTVisitorUpdate::StoreNewest(const Json& written, std::int64_t id) {
    Json record = written;
    record["ID"] = id;
    ToServedForm(record);
    Newest().Stored(Resource(), query_, record);
}

void TRESTVisitorUpdate::PutOver(TWebSiteComm& comm, std::int64_t id, const Json& json) {
    comm.PutObject(Resource(), id, json);
    StoreNewest(json, id);
}

void TRESTVisitorUpdate::ExecutePut(TWebSiteComm& comm) {
    opf::Object& visited = *GetVisitedObject();
    const std::int64_t id = ParseItemID(ItemID(visited));
    Json json = Json::object();
    ObjectToJSON(json);
    // A record that carries nothing (the grade book's own stamp) has nothing
    // of the website's to keep.
    bool alone = false;
    if (!json.empty()) {
        query_ = NewestQuery(json);
        alone = query_.empty() || (!Newest().HasList(Resource(), query_) && ReadsRecordAlone());
        ReadWithBook(comm, alone ? TNewestCopies::Read{Resource(), id, ""}
                                 : TNewestCopies::Read{Resource(), 0, query_});
    }
    CheckBook(comm);
    if (opf::IsLogging(opf::lsSQL))
        LogWrite(VisitorName() + " REST Update: " + Resource() + "/" + visited.OID());
    if (!json.empty()) {
        const Json* newest = alone ? Newest().Record(comm, Resource(), id)
                                   : Newest().Find(comm, Resource(), query_, id);
        if (!newest) {
            RecordGone(comm, json);
            return;
        }
        CheckKeyNotTaken(comm, json, id);
        std::optional<Json> body = OwnChangesOn(*newest, json);
        if (!body) {
            LogWrite("  nothing of its own to write: it takes the website's copy");
            return;
        }
        json = std::move(*body);
    }
    if (opf::IsLogging(opf::lsSQL)) LogWrite("  JSON:  " + JSONText(json));
    if (json.empty()) {
        // The stamp changes no member: the copy read stays the website's
        // newest, for the writes of the same record later in the save.
        comm.PutObject(Resource(), id, json);
        return;
    }
    PutOver(comm, id, json);
}

std::optional<Json> TRESTVisitorUpdate::OwnChangesOn(const Json& newest, const Json& written) {
    opf::Object& visited = *GetVisitedObject();
    const Json* base = GBaselines().Find(visited);
    // Without the record as last read, everything the program holds is its
    // own: it is sent whole, as the program holds it.
    if (!base) return written;
    std::set<std::string> changed = ChangedMembers(*base, written);
    for (const std::vector<std::string>& group : MemberGroups()) {
        bool any = false;
        for (const std::string& member : group) any = any || changed.count(member) > 0;
        if (any) changed.insert(group.begin(), group.end());
    }
    const std::vector<std::string> notOwn = MembersNotOwn();
    for (const std::string& member : notOwn) changed.erase(member);
    opf::QuietChanges quiet;
    if (!MapRecord(newest)) return written;
    // The website's copy read now is the record as the program last read
    // it: what another computer changed up to now is not the program's own
    // change at a later save (after a write that fails, or a fresh read
    // before the save), only what differs from this copy is.
    Json read = Json::object();
    ObjectToJSON(read);
    GBaselines().Set(visited, std::move(read));
    if (changed.empty()) {
        // Changed and changed back: the object takes the website's copy.
        visited.SetObjectState(opf::posClean);
        return std::nullopt;
    }
    Json own = Json::object();
    for (const std::string& member : changed)
        if (const Json* value = FindMember(written, member)) own[member] = *value;
    ToServedForm(own);
    Json patched = newest;
    for (const std::string& member : changed) patched.erase(member);
    for (auto it = own.begin(); it != own.end(); ++it) patched[it.key()] = it.value();
    if (!MapRecord(patched)) return written;
    // Until the write succeeds, the object holds a change of its own.
    visited.SetObjectState(opf::posUpdate);
    Json body = Json::object();
    ObjectToJSON(body);
    for (const std::string& member : changed)
        if (const Json* value = FindMember(written, member)) body[member] = *value;
    for (const std::string& member : notOwn)
        if (const Json* stored = FindMember(newest, member)) body[member] = *stored;
    return body;
}

void TRESTVisitorUpdate::ExecuteDelete(TWebSiteComm& comm) {
    opf::Object& visited = *GetVisitedObject();
    const std::int64_t id = ParseItemID(ItemID(visited));
    CheckBook(comm);
    BeforeDelete(comm);
    LogWrite(VisitorName() + " REST Delete: " + Resource() + "/" + visited.OID());
    comm.WebClient().RESTDelete(Resource(), std::to_string(id));
    Newest().Removed(Resource(), id);
}

std::string TRESTVisitorUpdate::NewestQuery(const Json& written) {
    return ResendKeyQuery(Resource(), written, GetScorelonID()).value_or(std::string());
}

bool TRESTVisitorUpdate::MapRecord(const Json&) { return false; }

void TRESTVisitorUpdate::ToServedForm(Json&) const {}

std::optional<TNewestCopies::Read> TRESTVisitorUpdate::SameRecordRead(const Json& written) {
    const std::string query = NewestQuery(written);
    // What belongs to a record this save made has no other copy anywhere.
    if (query.empty() || !FindResendKey(Resource()) || Newest().NamesRecordMadeHere(query))
        return std::nullopt;
    return TNewestCopies::Read{Resource(), 0, query};
}

const Json* TRESTVisitorUpdate::FindByKey(TWebSiteComm& comm, const Json& written,
                                          const std::set<std::int64_t>& passOver) {
    const std::optional<std::string> query = ResendKeyQuery(Resource(), written, GetScorelonID());
    if (!query || !FindResendKey(Resource()) || Newest().NamesRecordMadeHere(*query))
        return nullptr;
    const Json* found = nullptr;
    for (const Json& record : Newest().List(comm, Resource(), *query)) {
        if (!SameByResendKey(Resource(), written, record) || passOver.count(RecordIDOf(record)) > 0)
            continue;
        if (!found || RecordIDOf(record) < RecordIDOf(*found)) found = &record;
    }
    return found;
}

const Json* TRESTVisitorUpdate::FindSameRecord(TWebSiteComm& comm, const Json& written) {
    return FindByKey(comm, written);
}

void TRESTVisitorUpdate::CheckKeyNotTaken(TWebSiteComm& comm, const Json& written,
                                          std::int64_t id) {
    const TResendKey* key = FindResendKey(Resource());
    if (!ChecksChangedKey() || !key || query_.empty()) return;
    const Json* base = GBaselines().Find(*GetVisitedObject());
    if (!base) return;
    bool changed = false;
    for (const std::string& member : key->members) {
        const Json* was = FindMember(*base, member);
        const Json* now = FindMember(written, member);
        changed = changed || !was || !now || *was != *now;
    }
    if (!changed) return;
    for (const Json& record : Newest().List(comm, Resource(), query_))
        if (RecordIDOf(record) != id && SameByResendKey(Resource(), written, record))
            model::RaiseScorelonError(SameRecordText(record));
}

bool TRESTVisitorUpdate::TakesSameRecord(const Json&) const { return false; }

void TRESTVisitorUpdate::RefuseSameRecord(const Json& found) {
    model::RaiseScorelonError(SameRecordText(found));
}

opf::Object* TRESTVisitorUpdate::HeldRecord(std::int64_t) { return nullptr; }

void TRESTVisitorUpdate::TakeSameRecord(const Json& found) {
    opf::Object& visited = *GetVisitedObject();
    const std::int64_t id = RecordIDOf(found);
    opf::LogWarning(VisitorName() + ": \"" + Resource() + "\" holds this record as ID " +
                    std::to_string(id) + ", made elsewhere; it is not made again");
    opf::Object* held = HeldRecord(id);
    // What the save writes next for this object (its sources, memberships,
    // columns) names the website's record.
    visited.SetOID(std::to_string(id));
    if (!held) {
        opf::QuietChanges quiet;
        MapRecord(found);
    }
    model::NoteMadeElsewhere(SameRecordText(found), visited, held);
}

std::string TRESTVisitorUpdate::SameRecordText(const Json&) const {
    return "Dit werd intussen op een andere computer al gemaakt en wordt niet een tweede keer "
           "gemaakt.";
}

bool TRESTVisitorUpdate::OwnerOnWebsite(TWebSiteComm&, const Json&) { return true; }

void TRESTVisitorUpdate::RecordGone(TWebSiteComm&, const Json&) {
    model::NoteGone(*GetVisitedObject());
}

void TRESTVisitorUpdate::BeforeDelete(TWebSiteComm&) {}

void TRESTVisitorUpdate::SetFinalState(opf::Object& visited) {
    switch (visited.ObjectState()) {
        case opf::posDelete:
        case opf::posDeleted: visited.SetObjectState(opf::posDeleted); break;
        default: visited.SetObjectState(opf::posClean); break;
    }
}

}  // namespace server

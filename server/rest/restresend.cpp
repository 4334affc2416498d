#include "server/rest/restresend.h"

#include <string>
#include <utility>

#include "model/madeelsewhere.h"
#include "opf/log.h"
#include "opf/object.h"
#include "server/rest/baseline.h"
#include "server/web/jsonutil.h"
#include "server/website/resendkeys.h"

namespace server {

bool TRESTVisitorUpdate::AdoptStoredRecord(TWebSiteComm& comm, const Json& json) {
    opf::Object& visited = *GetVisitedObject();
    TUnconfirmedPosts& unconfirmed = GUnconfirmedPosts();
    const std::set<std::int64_t>* before = unconfirmed.Before(visited);
    if (!FindResendKey(Resource()) || !before) {
        // A record of the same key may be one the website held before that
        // POST: the look-up before a POST decides, as for any new object.
        opf::LogWarning(VisitorName() + ": what \"" + Resource() +
                        "\" held before an earlier POST is not known; it is looked up as a new "
                        "record");
        unconfirmed.Forget(visited);
        return false;
    }
    const Json* found = FindResentRecord(comm, json, *before);
    const Json sent = *unconfirmed.Sent(visited);
    unconfirmed.Forget(visited);
    if (!found) return false;
    const Json record = *found;
    const std::int64_t id = RecordIDOf(record);
    const bool asSent = Resend::HoldsAsSent(*this, record, sent);
    if (!asSent && !AdoptsSameRecord()) {
        // Another computer's record, or this POST's changed there since: it
        // is taken (and told) or refused as the look-up before a POST does.
        opf::LogWarning(VisitorName() + ": \"" + Resource() + "\" holds ID " + std::to_string(id) +
                        " since an earlier POST, not as that POST sent it; it is looked up as a "
                        "new record");
        return false;
    }
    opf::LogWarning(VisitorName() + ": \"" + Resource() + "\" holds ID " + std::to_string(id) +
                    " since an earlier POST" +
                    (asSent ? ", as that POST sent it: the object takes that record"
                            : ", not as that POST sent it: it is written over"));
    opf::Object* held = HeldRecord(id);
    visited.SetOID(std::to_string(id));
    verb_ = rvPut;
    Json written = Json::object();
    ObjectToJSON(written);
    Resend::SetBaseline(*this, sent, written, asSent);
    WriteOver(comm, record);
    if (held) {
        // A read took the record in after the POST: one object stays.
        Resend::RefreshHeld(*this, comm, *held, id);
        model::NoteReadTwice(visited, *held);
    }
    return true;
}

const Json* TRESTVisitorUpdate::FindResentRecord(TWebSiteComm& comm, const Json& written,
                                                 const std::set<std::int64_t>& before) {
    return FindByKey(comm, written, before);
}

std::optional<std::set<std::int64_t>> TRESTVisitorUpdate::Resend::KeyListBefore(
    TRESTVisitorUpdate& visitor, TWebSiteComm& comm) noexcept {
    try {
        const std::string& query = visitor.query_;
        if (query.empty()) return std::nullopt;
        std::set<std::int64_t> ids;
        if (visitor.Newest().HasList(visitor.Resource(), query)) {
            for (const Json& record : visitor.Newest().List(comm, visitor.Resource(), query))
                ids.insert(RecordIDOf(record));
            return ids;
        }
        if (visitor.Newest().NamesRecordMadeHere(query)) return ids;
    } catch (...) {
        opf::LogError("The records read before a POST could not be kept");
    }
    return std::nullopt;
}

bool TRESTVisitorUpdate::Resend::HoldsAsSent(const TRESTVisitorUpdate& visitor, const Json& found,
                                             Json sent) {
    visitor.ToServedForm(sent);
    return HoldsSentMembers(found, sent);
}

void TRESTVisitorUpdate::Resend::SetBaseline(TRESTVisitorUpdate& visitor, const Json& sent,
                                             const Json& written, bool asSent) {
    opf::Object& visited = *visitor.GetVisitedObject();
    // Compared in the PUT's form: what only a POST sends is no change, and
    // the "ID" a PUT names its record by is the record's.
    Json posted = Json::object();
    for (auto it = sent.begin(); it != sent.end(); ++it)
        if (FindMember(written, it.key())) posted[it.key()] = it.value();
    if (const Json* id = FindMember(written, "ID")) posted["ID"] = *id;
    if (asSent) {
        GBaselines().Set(visited, std::move(posted));
        return;
    }
    // What the teacher typed is this program's own change, whatever became
    // of the POST's reply.
    std::optional<Json> untouched = visitor.UntouchedRecord(written);
    if (!untouched) {
        GBaselines().Forget(visited);
        return;
    }
    for (auto it = posted.begin(); it != posted.end(); ++it)
        if (const Json* now = FindMember(written, it.key()); now && *now != it.value())
            (*untouched)[it.key()] = it.value();
    GBaselines().Set(visited, std::move(*untouched));
}

void TRESTVisitorUpdate::Resend::RefreshHeld(TRESTVisitorUpdate& visitor, TWebSiteComm& comm,
                                             opf::Object& held, std::int64_t id) {
    if (held.SelfDirty() || visitor.query_.empty()) return;
    const Json* newest = visitor.Newest().Find(comm, visitor.Resource(), visitor.query_, id);
    if (!newest) return;
    const Json copy = *newest;
    opf::Object* visited = visitor.GetVisitedObject();
    struct Back {
        TRESTVisitorUpdate& visitor;
        opf::Object* visited;
        ~Back() { visitor.SetVisitedObject(visited); }
    } back{visitor, visited};
    visitor.SetVisitedObject(&held);
    opf::QuietChanges quiet;
    visitor.MapRecord(copy);
}

}  // namespace server

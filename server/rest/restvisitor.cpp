#include "server/rest/restvisitor.h"

#include <algorithm>

#include "model/scorelon.h"
#include "model/settings/config.h"
#include "opf/log.h"
#include "opf/objectlist.h"
#include "server/web/serverexceptions.h"
#include "server/website/commwebsite.h"
#include "server/website/resendkeys.h"

namespace server {

namespace {

const std::string kNoResource;

void LogSQL(const std::string& text) { opf::Log(opf::lsSQL, text); }

}  // namespace

// Controller ------------------------------------------------------------------

void TRESTVisitorController::AfterExecuteVisitorGroup(const std::vector<opf::Visitor*>& visitors) {
    for (opf::Visitor* visitor : visitors) {
        if (auto* rest = dynamic_cast<TRESTVisitor*>(visitor)) rest->FinishGroup();
    }
}

// TRESTVisitor ----------------------------------------------------------------

TRESTVisitor::TRESTVisitor() = default;
TRESTVisitor::~TRESTVisitor() = default;

void TRESTVisitor::Execute(opf::Object& visited) {
    SetVisitedObject(&visited);
    // The mapping first: a class that nobody mapped must fail before any
    // traffic, instead of addressing the REST root.
    mappings_ = &GRESTMappings().MapsFor(visited);
    TWebSiteComm& comm = GetWebSiteComm();
    if (comm.ConnectionExpired()) {
        model::TEnvironment* settings = model::GetEnvironment();
        if (!settings || comm.ConnectWebSite(*settings) != crOK) {
            throw opf::Exception("Failed to connect to the website of the REST calls.");
        }
    }
    ExecuteREST(comm);
}

std::unique_ptr<opf::VisitorController> TRESTVisitor::CreateController() const {
    return std::make_unique<TRESTVisitorController>();
}

std::string TRESTVisitor::GetQuery() { return {}; }

void TRESTVisitor::SetVisitedObject(opf::Object* visited) { visited_ = visited; }

std::int64_t TRESTVisitor::GetScorelonID() { return Scorelon().GetID(); }

const std::string& TRESTVisitor::Resource() const {
    return mappings_ ? mappings_->resource : kNoResource;
}

void TRESTVisitor::FinishGroup() {
    std::vector<opf::Object*> pending;
    pending.swap(pending_);
    for (opf::Object* object : pending) SetFinalState(*object);
}

model::TScorelon& TRESTVisitor::Scorelon() const {
    model::TScorelon* scorelon = model::GetScorelon();
    if (!scorelon) throw ERESTMapping(VisitorName() + ": no grade book is open for the REST calls");
    return *scorelon;
}

bool TRESTVisitor::LogAccept(const opf::Object& visited, bool result) const {
    if (opf::IsLogging(opf::lsAcceptVisitor)) {
        opf::Log(opf::lsAcceptVisitor, VisitorName() + ", " + visited.ClassName() + ", " +
                                           visited.ObjectStateAsString() + ", " +
                                           (result ? "True" : "False"));
    }
    return result;
}

// TRESTVisitorSelect ----------------------------------------------------------

void TRESTVisitorSelect::ExecuteREST(TWebSiteComm& comm) {
    opf::Object& visited = *GetVisitedObject();
    const std::string query = GetQuery();
    if (opf::IsLogging(opf::lsSQL))
        LogSQL(VisitorName() + " REST Select: " + Resource() + " -> " + query);
    const Json data = comm.GetResourceList(Resource(), "", query);
    hasData_ = data.is_array() && !data.empty();
    if (hasData_) {
        for (std::size_t i = 0; i < data.size(); ++i) {
            if (!data[i].is_object()) {
                throw EJSON("Element " + std::to_string(i) + " of the reply of \"" + Resource() +
                            "\" is not a JSON object: " + JSONText(data[i]));
            }
            JSONToObject(data[i]);
        }
        withData_.push_back(&visited);
    }
    AddPending(visited);
}

void TRESTVisitorSelect::SetFinalState(opf::Object& visited) {
    const bool isList = dynamic_cast<opf::ObjectList*>(&visited) != nullptr;
    if (isList || std::find(withData_.begin(), withData_.end(), &visited) != withData_.end()) {
        visited.SetObjectState(opf::posClean);
    }
}

// TRESTVisitorUpdate ----------------------------------------------------------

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

void TRESTVisitorUpdate::ExecuteREST(TWebSiteComm& comm) {
    opf::Object& visited = *GetVisitedObject();
    verb_ = VerbFor(visited);
    const std::string where = Resource() + "/" + visited.OID();
    switch (verb_) {
        case rvPost: {
            Json json = Json::object();
            ObjectToJSON(json);
            if (opf::IsLogging(opf::lsSQL)) {
                LogSQL(VisitorName() + " REST Create: " + where);
                LogSQL("  JSON:  " + JSONText(json));
            }
            TUnconfirmedPosts& unconfirmed = GUnconfirmedPosts();
            if (unconfirmed.Contains(visited) && AdoptStoredRecord(comm, json)) break;
            // The stored object's ID is read as a 64-bit number (sources have
            // such IDs): a POST that succeeded must not look failed, or the
            // next save would create the object a second time.
            TUlvoWebClient& client = comm.WebClient();
            std::int64_t id = 0;
            bool answered = false;
            try {
                const Json stored = client.RESTPost(Resource(), json);
                answered = true;
                id = JSONAsInt64(JSONMember(stored, "ID"));
            } catch (...) {
                // Without a reply that names the stored object the website may
                // hold it all the same: the next save looks before it posts.
                if (answered || client.LastPostUnconfirmed()) {
                    unconfirmed.Mark(visited);
                } else {
                    unconfirmed.Forget(visited);
                }
                throw;
            }
            unconfirmed.Forget(visited);
            visited.SetOID(std::to_string(id));
            LogSQL("  New ID: " + visited.OID());
            break;
        }
        case rvPut: {
            const std::int64_t id = ParseItemID(ItemID(visited));
            Json json = Json::object();
            ObjectToJSON(json);
            if (opf::IsLogging(opf::lsSQL)) {
                LogSQL(VisitorName() + " REST Update: " + where);
                LogSQL("  JSON:  " + JSONText(json));
            }
            comm.PutObject(Resource(), id, json);
            break;
        }
        case rvDelete: {
            const std::int64_t id = ParseItemID(ItemID(visited));
            LogSQL(VisitorName() + " REST Delete: " + where);
            comm.WebClient().RESTDelete(Resource(), std::to_string(id));
            break;
        }
        case rvNone: AddPending(visited); return;
    }
    // The call succeeded: the object is final now, whatever happens to the
    // rest of the group, so a later save never sends it again.
    SetFinalState(visited);
}

bool TRESTVisitorUpdate::AdoptStoredRecord(TWebSiteComm& comm, const Json& json) {
    opf::Object& visited = *GetVisitedObject();
    const std::optional<std::int64_t> found =
        FindStoredRecord(comm, Resource(), json, GetScorelonID());
    if (!found) {
        if (FindResendKey(Resource()) == nullptr) {
            opf::LogWarning(VisitorName() + ": \"" + Resource() +
                            "\" has no key to look up an earlier POST by; it is posted again");
        }
        return false;
    }
    // The earlier POST was stored: take that record and send what the object
    // holds now (it may have changed since), as a PUT, which is safe to repeat.
    opf::LogWarning(VisitorName() + ": an earlier POST of \"" + Resource() +
                    "\" was stored after all as ID " + std::to_string(*found) +
                    "; the object takes that record");
    visited.SetOID(std::to_string(*found));
    verb_ = rvPut;
    Json update = Json::object();
    ObjectToJSON(update);
    comm.PutObject(Resource(), *found, update);
    GUnconfirmedPosts().Forget(visited);
    return true;
}

void TRESTVisitorUpdate::SetFinalState(opf::Object& visited) {
    switch (visited.ObjectState()) {
        case opf::posDelete:
        case opf::posDeleted: visited.SetObjectState(opf::posDeleted); break;
        default: visited.SetObjectState(opf::posClean); break;
    }
}

}  // namespace server

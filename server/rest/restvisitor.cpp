/*
 * Implements the REST visitors, where each visit leads to one exchange with the website. Execute
 * records the visited object, looks up its maps and reconnects only when the connection has
 * expired, then hands off to the subclass's ExecuteREST. Each exchange queues its object through
 * AddPending. When the group has succeeded, the controller calls FinishGroup on each REST visitor,
 * which sets final states in visiting order. The select visitor GETs a list and maps each element
 * with change notifications held back, remembering which objects got data.
 */
#include "server/rest/restvisitor.h"

#include <algorithm>

#include "model/scorelon.h"
#include "model/settings/config.h"
#include "opf/log.h"
#include "opf/object.h"
#include "opf/objectlist.h"
#include "server/web/serverexceptions.h"
#include "server/website/commwebsite.h"

namespace server {

namespace {

// Static so that Resource can return a reference that outlives the call before any maps have been
// collected.
const std::string kNoResource;

void LogSQL(const std::string& text) { opf::Log(opf::lsSQL, text); }

}  // namespace

// Controller ------------------------------------------------------------------

TRESTVisitorController::TRESTVisitorController()
    : scope_(std::make_unique<TNewestCopies::Scope>()) {}

TRESTVisitorController::~TRESTVisitorController() = default;

void TRESTVisitorController::AfterExecuteVisitorGroup(const std::vector<opf::Visitor*>& visitors) {
    for (opf::Visitor* visitor : visitors) {
        // Visitors of other types in the group are left alone. Only TRESTVisitor instances get
        // their pending objects finished.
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
    // The shared website connection is reused across visits and is reconnected only when it
    // reports that it has expired.
    TWebSiteComm& comm = GetWebSiteComm();
    if (comm.ConnectionExpired()) {
        model::TEnvironment* settings = model::GetEnvironment();
        // A missing environment or a connect result other than crOK throws before ExecuteREST, so
        // no request is sent and the visited object is never queued as pending.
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
    // Swapping empties the member before the loop, so these objects are forgotten even when a
    // SetFinalState throws partway through.
    pending.swap(pending_);
    for (opf::Object* object : pending) SetFinalState(*object);
}

model::TScorelon& TRESTVisitor::Scorelon() const {
    model::TScorelon* scorelon = model::GetScorelon();
    // Concrete visitors reach this through GetScorelonID or Scorelon. The exception carries the
    // visitor name so the failing visitor can be identified.
    if (!scorelon) throw ERESTMapping(VisitorName() + ": no grade book is open for the REST calls");
    return *scorelon;
}

bool TRESTVisitor::LogAccept(const opf::Object& visited, bool result) const {
    if (opf::IsLogging(opf::lsAcceptVisitor)) {
        opf::Log(opf::lsAcceptVisitor, VisitorName() + ", " + visited.ClassName() + ", " +
                                           visited.ObjectStateAsString() + ", " +
                                           (result ? "True" : "False"));
    }
    // Returns the result unchanged, so an AcceptVisitor override can end with return
    // LogAccept(...).
    return result;
}

// TRESTVisitorSelect ----------------------------------------------------------

void TRESTVisitorSelect::ExecuteREST(TWebSiteComm& comm) {
    opf::Object& visited = *GetVisitedObject();
    const std::string query = GetQuery();
    if (opf::IsLogging(opf::lsSQL))
        LogSQL(VisitorName() + " REST Select: " + Resource() + " -> " + query);
    const Json data = comm.GetResourceList(Resource(), "", query);
    // The guard lives until the end of ExecuteREST and covers every JSONToObject call below.
    opf::QuietChanges quiet;
    // A non-array reply and an empty array both count as no data. For example, a reply of {} maps
    // nothing and leaves hasData_ false.
    hasData_ = data.is_array() && !data.empty();
    if (hasData_) {
        for (std::size_t i = 0; i < data.size(); ++i) {
            // Elements before the bad one have already been mapped when this throws. The exception
            // ends the group, so no final state is set.
            if (!data[i].is_object()) {
                throw EJSON("Element " + std::to_string(i) + " of the reply of \"" + Resource() +
                            "\" is not a JSON object: " + JSONText(data[i]));
            }
            JSONToObject(data[i]);
        }
        // Identity is stored so that SetFinalState can later tell which single objects were read
        // with data.
        withData_.push_back(&visited);
    }
    // Every visited object is queued, with or without data. SetFinalState decides what happens to
    // each one.
    AddPending(visited);
}

void TRESTVisitorSelect::SetFinalState(opf::Object& visited) {
    // A list becomes clean even when its read returned zero elements. A single object without data
    // keeps whatever state it had.
    const bool isList = dynamic_cast<opf::ObjectList*>(&visited) != nullptr;
    if (isList || std::find(withData_.begin(), withData_.end(), &visited) != withData_.end()) {
        visited.SetObjectState(opf::posClean);
    }
}

}  // namespace server

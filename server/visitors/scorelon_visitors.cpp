/*
 * Maps the grade book onto the website's "scorelon" resource. The read visitor only checks that a
 * grade book with a website ID exists there, and reads a code-table list by the grade book's ID;
 * neither maps any members. The write visitors, one per object state, share TVisScorelon_Write,
 * which sends no members. HasWebsiteID decides both whether a grade book is read and whether a new
 * one is PUT instead of POSTed.
 */
#include "server/visitors/scorelon_visitors.h"

#include "model/codetabel.h"
#include "model/scorelon.h"
#include "server/rest/restmapping.h"
#include "server/rest/restregistration.h"

namespace server {

namespace {

// The website ID of a grade book: its OID when that is a positive number.
bool HasWebsiteID(const opf::Object& scorelon) {
    // The emptiness test comes first, so an empty OID is never parsed. An OID that ParseItemID
    // rejects with opf::Exception counts as no website ID, as does one that parses to zero or
    // less.
    try {
        return !scorelon.OID().empty() && ParseItemID(scorelon.OID()) > 0;
    } catch (const opf::Exception&) {
        return false;
    }
}

}  // namespace

bool TVisScorelon_Read::AcceptVisitor(opf::Object& visited) {
    // A grade book without a website ID is not on the website yet.
    if (dynamic_cast<const model::TScorelon*>(&visited)) {
        // A grade book without a website ID, or in any other state, is declined here, so
        // ExecuteREST never raises for it.
        return LogAccept(visited,
                         HasWebsiteID(visited) && (visited.ObjectState() == opf::posEmpty ||
                                                   visited.ObjectState() == opf::posPK));
    }
    return AcceptsState<model::TCodeKleurList>(visited, {opf::posPK});
}

std::string TVisScorelon_Read::GetQuery() {
    const opf::Object& visited = *GetVisitedObject();
    // The visited grade book's own OID: it need not be the current one, and
    // its ID may exceed 32 bits.
    if (dynamic_cast<const model::TScorelon*>(&visited)) {
        return "ID=" + std::to_string(ParseItemID(visited.OID()));
    }
    return "Scorelon=" + std::to_string(GetScorelonID());
}

void TVisScorelon_Read::ExecuteREST(TWebSiteComm& comm) {
    // The select runs first; only after it can HasData tell whether the website returned the grade
    // book. A missing one raises instead of being left as if it had been read.
    TRESTVisitorSelect::ExecuteREST(comm);
    const opf::Object& visited = *GetVisitedObject();
    if (dynamic_cast<const model::TScorelon*>(&visited) && !HasData()) {
        model::RaiseScorelonError("Het scorelonje met ID " + visited.OID() +
                                  " bestaat niet op de website.");
    }
}

// Nothing is mapped from a record, for the grade book and the code-table list alike.
void TVisScorelon_Read::JSONToObject(const Json&) {}

void TVisScorelon_Write::ObjectToJSON(Json&) {}

bool TVisScorelon_Update::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TScorelon>(visited, {opf::posUpdate});
}

bool TVisScorelon_Create::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TScorelon>(visited, {opf::posCreate});
}

TRESTVerb TVisScorelon_Create::VerbFor(const opf::Object& visited) const {
    // Example: a new grade book with OID "57" is PUT on 57, while one with an empty OID falls to
    // the base choice of verb.
    if (visited.ObjectState() == opf::posCreate && HasWebsiteID(visited)) return rvPut;
    return TVisScorelon_Write::VerbFor(visited);
}

bool TVisScorelon_Delete::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TScorelon>(visited, {opf::posDelete});
}

void RegisterScorelonVisitors() {
    GRESTMappings().RegisterClass("TScorelon", "scorelon", {{"OID", "ID", true}});
    GRESTVisitorClasses().Add<TVisScorelon_Read>();
    GRESTVisitorClasses().Add<TVisScorelon_Update>();
    GRESTVisitorClasses().Add<TVisScorelon_Create>();
    GRESTVisitorClasses().Add<TVisScorelon_Delete>();
}

}  // namespace server

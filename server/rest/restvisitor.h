#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "opf/object.h"
#include "opf/visitor.h"
#include "server/rest/newestcopy.h"
#include "server/rest/restjson.h"
#include "server/rest/restmapping.h"

namespace model {
class TScorelon;
}

namespace server {

class TWebSiteComm;

/// Runs after a group of REST visitors: when every visitor succeeded, each
/// visitor gives the objects it visited, in visiting order, their final
/// state. A failed group changes no state here (the visitor manager logs
/// the failure).
///
/// The run is one save for the website's newest copies (TNewestCopies::
/// Scope): what the writes read is read once per list.
class TRESTVisitorController : public opf::VisitorController {
public:
    TRESTVisitorController();
    ~TRESTVisitorController() override;
    void AfterExecuteVisitorGroup(const std::vector<opf::Visitor*>& visitors) override;

private:
    std::unique_ptr<TNewestCopies::Scope> scope_;
};

/// Base of the visitors that read and save model objects through the
/// website's REST resources (through GetWebSiteComm).
///
/// For each accepted object, Execute logs in again when the website login
/// is older than 10 minutes, collects the mapping registry's maps for the
/// object (the item class's maps for a registered list class, else the
/// object's own class's) and calls ExecuteREST. A concrete visitor supplies
/// VisitorName, AcceptVisitor (with the accept log line, see AcceptsState)
/// and its conversion. Exceptions end the group and reach the caller.
class TRESTVisitor : public opf::Visitor {
public:
    TRESTVisitor();
    ~TRESTVisitor() override;

    void Execute(opf::Object& visited) final;
    std::unique_ptr<opf::VisitorController> CreateController() const override;

    /// The query of a read, without "?"; the base answers an empty text.
    virtual std::string GetQuery();
    virtual void SetVisitedObject(opf::Object* visited);
    /// The REST exchange for the visited object.
    virtual void ExecuteREST(TWebSiteComm& comm) = 0;
    /// The current grade book's ID (its GetID); throws ERESTMapping when no
    /// grade book is open.
    virtual std::int64_t GetScorelonID();
    /// The state of a visited object once the whole group has succeeded.
    virtual void SetFinalState(opf::Object& visited) = 0;

    opf::Object* GetVisitedObject() const { return visited_; }
    /// The maps collected for the object being executed (none before).
    const TAttrColMaps* Mappings() const { return mappings_; }
    /// The resource of the collected maps.
    const std::string& Resource() const;
    /// The objects whose final state is still to be set, in visiting order.
    const std::vector<opf::Object*>& PendingFinal() const { return pending_; }

    /// Sets the final state of every pending object and forgets them.
    void FinishGroup();

protected:
    /// The current grade book; throws ERESTMapping when none is open.
    model::TScorelon& Scorelon() const;
    /// Writes the accept line (visitor, class, state name, result, joined by
    /// ", ") at lsAcceptVisitor and answers the result.
    bool LogAccept(const opf::Object& visited, bool result) const;
    /// Whether the object is a T (or derives from it) in one of the states;
    /// logs the accept line.
    template <class T>
    bool AcceptsState(const opf::Object& visited,
                      std::initializer_list<opf::TPerObjectState> states) const {
        bool result = dynamic_cast<const T*>(&visited) != nullptr;
        if (result) {
            result = false;
            for (opf::TPerObjectState state : states)
                result = result || visited.ObjectState() == state;
        }
        return LogAccept(visited, result);
    }
    /// Records the object for SetFinalState at the end of the group.
    void AddPending(opf::Object& visited) { pending_.push_back(&visited); }

private:
    opf::Object* visited_ = nullptr;
    const TAttrColMaps* mappings_ = nullptr;
    std::vector<opf::Object*> pending_;
};

/// Reads a resource list and maps each element into the model. What the
/// mapping changes is the website's copy, not a change of the program's
/// (opf::QuietChanges).
class TRESTVisitorSelect : public TRESTVisitor {
public:
    /// Whether the last read answered at least one element.
    bool HasData() const { return hasData_; }
    /// GET the resource with GetQuery; JSONToObject for each element.
    void ExecuteREST(TWebSiteComm& comm) override;
    /// A list becomes posClean; a single object only when its read had data.
    void SetFinalState(opf::Object& visited) override;
    /// Maps one element (a JSON object) of the reply into the model.
    virtual void JSONToObject(const Json& json) = 0;

private:
    bool hasData_ = false;
    std::vector<const opf::Object*> withData_;
};

}  // namespace server

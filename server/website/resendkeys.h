#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "opf/observer.h"
#include "server/web/jsonfwd.h"

namespace opf {
class Object;
}

namespace server {

class TWebSiteComm;

/// How a record that a POST may have stored is found again on the website:
/// by what identifies it within its owner. Per resource: the query it is
/// looked up with, and the members that must be equal in the record found
/// and the object sent.
///
/// - "ScorelonPunt": "Toets=" ToetsID; ToetsID, PersoonID.
/// - "ScorelonLid": "Scorelon=" grade book; GroepID, PersoonID.
/// - "scorelontoets": "Groep=" GroepID; GroepID, VakID, Code.
/// - "scorelonvak": "Scorelon=" grade book; GroepID, Code.
/// - "scorelongroep": "Scorelon=" grade book; Omschrijving.
/// - "scorelonbron": "Scorelon=" grade book, "Source=" Source; Source,
///   SubType, ExterneID, Code.
/// - "ScorelonParameter": "ParameterType=", "Scorelon=" grade book;
///   ParameterType, Code.
/// - "scorelonpersoon": "LeerlingID=" LeerlingID; LeerlingID.
/// - "scorelon" (the grade book itself): "ShowDeleted=1"; Naam, Schooljaar.
///   The program refuses a new grade book under a name the website knows.
///
/// The queries are those the program's reads use. A group is known by its
/// name in the book and its sources: the key holds the name, the group's
/// writer adds the sources (server/visitors/groep_visitors.h). Other
/// resources have none.
struct TResendKey {
    std::string resource;
    /// Sent as it stands before the filters (may be empty).
    std::string fixedQuery;
    /// Query key and the member of the sent object that gives its value
    /// (kResendScorelonID for the current grade book's ID).
    std::vector<std::pair<std::string, std::string>> filters;
    /// The members that must be equal in the record found and the object sent.
    std::vector<std::string> members;
};

/// Stands for the current grade book's ID among the filters of a key.
inline constexpr std::string_view kResendScorelonID = "#ScorelonID";

/// The key of the resource (name compared without case), or nullptr.
const TResendKey* FindResendKey(std::string_view resource);

/// The text that names the record `sent` among all records of all resources
/// (resource, filter values and key members); nullopt when the resource has
/// no key or `sent` cannot be looked up by it: a key member is missing, or a
/// filter names no owner (a number of 0 or less, such as a pupil without
/// administration ID or a grade book without website ID).
std::optional<std::string> ResendKeyText(std::string_view resource, const Json& sent,
                                         std::int64_t scorelonId);

/// The query (without "?") of the list that holds every record of the
/// resource with the same owner as `sent` (the key's fixed query and
/// filters); nullopt as ResendKeyText.
std::optional<std::string> ResendKeyQuery(std::string_view resource, const Json& sent,
                                          std::int64_t scorelonId);

/// Whether `record` (as the website serves it, not marked "Deleted") holds
/// the same key members as `sent`; false for a resource without key.
bool SameByResendKey(std::string_view resource, const Json& sent, const Json& record);

/// Whether `record` (as the website serves it) holds every member of `sent`
/// it serves with the same value, "ID" passed over: names compared without
/// case, a whole number and the text of its digits equal (references sent as
/// texts and answered as numbers). A member the record does not serve is
/// passed over.
bool HoldsSentMembers(const Json& record, const Json& sent);

/// Looks on the website for a record equal to `sent` in its key's members
/// and answers the lowest such ID; nullopt, without traffic, when
/// ResendKeyText has none, and nullopt when no record matches. A record the
/// website marks "Deleted" never matches. Throws as the website's list reads
/// do.
std::optional<std::int64_t> FindStoredRecord(TWebSiteComm& comm, const std::string& resource,
                                             const Json& sent, std::int64_t scorelonId);

/// The objects whose POST may have reached the website without a usable
/// reply, each with the body that POST sent (what the website holds of it
/// when it was stored) and, where the save had read them, the IDs of the
/// records the website held under the same key's query right before that
/// POST: none of those is what the POST stored. Watching them, it forgets
/// an object when it is freed. Used from the main thread only.
class TUnconfirmedPosts final : public opf::Observer {
public:
    /// `before`: nullopt when it is not known what the website held.
    void Mark(opf::Object& object, const Json& sent,
              std::optional<std::set<std::int64_t>> before = std::nullopt);
    void Forget(opf::Object& object);
    bool Contains(const opf::Object& object) const;
    /// The body of the object's unconfirmed POST; nullptr when it has none.
    const Json* Sent(const opf::Object& object) const;
    /// The IDs the website held under the key's query before the object's
    /// unconfirmed POST; nullptr when they are not known.
    const std::set<std::int64_t>* Before(const opf::Object& object) const;
    void ObjectNotify(const opf::Notification& notification) override;

    TUnconfirmedPosts();
    ~TUnconfirmedPosts() override;

private:
    /// What the unconfirmed POST sent, and the IDs held before it.
    struct Posted;
    std::map<const opf::Object*, std::unique_ptr<Posted>> posts_;
};

/// The process-wide set the update visitors use.
TUnconfirmedPosts& GUnconfirmedPosts();

/// The ResendKeyText of each record whose direct POST (TWebSiteComm::
/// PostObject) may have reached the website without a usable reply and was
/// not found since. Process-wide: the program makes a new operations object
/// for each task. Main thread only.
std::set<std::string>& GUnconfirmedRecords();

}  // namespace server

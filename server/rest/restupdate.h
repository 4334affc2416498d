#pragma once
// The REST visitors that write: POST, PUT and DELETE of one object.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "server/rest/newestcopy.h"
#include "server/rest/restvisitor.h"

namespace model {
class TScorelon;
}

namespace server {

/// Sends the visited object as a POST, PUT or DELETE. The grade book may be
/// open on two computers, so every write goes over what the website holds
/// now (server/rest/newestcopy.h, read once per list per save):
///
/// - Before any write into the open grade book, the book is checked to be
///   still on the website; a book deleted elsewhere throws
///   model::EScorelonGone (model::ScorelonGoneText) and nothing more is saved into it.
/// - PUT: the website's newest copy of the record, with only the program's
///   own changes on top (the members that differ from the record as the
///   program last read it, server/rest/baseline.h), is mapped over the
///   object and sent whole. A record the website no longer holds is not
///   written (RecordGone). An empty record (the grade book's use-count
///   stamp) is sent as it is and is never kept as the website's copy.
/// - POST: a record the website already holds under the same key
///   (FindSameRecord) is adopted (its ID; the program's record PUT over it
///   as any PUT, its "ID" in the body where the resource sends one) or, for
///   what must not be made twice, not made again: the object made here takes
///   the website's record in its place (TakesSameRecord; told once,
///   model/madeelsewhere.h) and the save goes on, or the POST is refused
///   (RefuseSameRecord).
/// - DELETE: BeforeDelete plans from the website first.
///
/// An object whose own call succeeded gets its final state at once (a
/// POSTed one also the stored object's "ID", read as a 64-bit number, as
/// OID), so that a group failing later never sends it twice; objects not
/// sent yet keep their state.
///
/// A POST that may have reached the website without a usable reply marks
/// the object with what it sent and the IDs its key's list held then
/// (GUnconfirmedPosts). Before it is posted again, the records of its key
/// made since are looked up (FindResentRecord, restresend.cpp): one that
/// holds what the POST sent is its own (only what changed here since goes
/// on top, a PUT as above); any other is treated as the look-up before a
/// POST treats it, everything set here its own change. The book's object of
/// a record a read took in meanwhile stays (model/madeelsewhere.h).
/// A DELETE answered "not found" counts as done.
class TRESTVisitorUpdate : public TRESTVisitor {
public:
    void ExecuteREST(TWebSiteComm& comm) override;
    /// A POST, PUT or DELETE changes the object's OID, state and values only.
    bool KeepsTreeShape() const override { return true; }
    /// posDelete becomes posDeleted, posDeleted stays, any other posClean.
    void SetFinalState(opf::Object& visited) override;
    /// Fills the empty JSON object with the visited object's members.
    virtual void ObjectToJSON(Json& json) = 0;
    /// The call for the object's state: posCreate POST, posUpdate PUT,
    /// posDelete DELETE, otherwise none.
    virtual TRESTVerb VerbFor(const opf::Object& visited) const;
    /// The item ID of a PUT or DELETE address: the OID. Must be a decimal
    /// integer (ParseItemID), never empty.
    virtual std::string ItemID(const opf::Object& visited) const;
    /// The record as this visitor writes `object` in a PUT (ObjectToJSON);
    /// throws what ObjectToJSON throws.
    Json WrittenAsPut(opf::Object& object);
    /// Brings the changed `object` up to the website's `newest` record with
    /// only the program's own changes on top, as a PUT would send it, without
    /// writing; answers whether it still holds a change of its own. Without
    /// the record as last read (or a mapping) the object is left as it is.
    bool TakeNewest(opf::Object& object, const Json& newest);

protected:
    /// The verb of the call being made (for ObjectToJSON).
    TRESTVerb Verb() const { return verb_; }
    /// For an object whose earlier POST is unconfirmed: adopts the stored
    /// record when the website has one (see the class comment); false when
    /// it has none and the object is to be posted.
    bool AdoptStoredRecord(TWebSiteComm& comm, const Json& json);
    /// The lowest-ID record of the website with the key of `written` (its
    /// resend key, server/website/resendkeys.h), none of `passOver`, or
    /// nullptr.
    const Json* FindByKey(TWebSiteComm& comm, const Json& written,
                          const std::set<std::int64_t>& passOver = {});
    /// WriteJSONFields for the visited object and the current verb.
    void WriteFields(Json& json, const TJSONFields& fields);

    // What each resource adds to the writes over the newest copy ------------

    /// The query of the list the visited object's newest copy is read from
    /// (the records of its owner: its resend key's query); empty for the
    /// record alone ("<resource>/<ID>").
    virtual std::string NewestQuery(const Json& written);
    /// Whether the visited object's newest copy is read on its own
    /// ("<resource>/<ID>") instead of with its list, when the save has not
    /// read that list yet: the list costs more when the save writes no other
    /// record of it. The base reads the list.
    virtual bool ReadsRecordAlone() const { return false; }
    /// Maps a record as the website serves it over the visited object, as
    /// the reads do (the object becomes clean). The base cannot: false, and
    /// the program's own copy is sent whole.
    virtual bool MapRecord(const Json& served);
    /// Puts the written members in the form the website serves them, for
    /// MapRecord and the newest copies (members sent in another form than
    /// they are answered).
    virtual void ToServedForm(Json& members) const;
    /// Members that change together: when the program changed one of them,
    /// the others are its own change too.
    virtual std::vector<std::vector<std::string>> MemberGroups() const { return {}; }
    /// Members the program writes but never changes itself (taken from
    /// another record): never its own change; a PUT over the newest copy
    /// sends the website's value of them.
    virtual std::vector<std::string> MembersNotOwn() const { return {}; }
    /// The record of the website that is the same as the new one `written`
    /// (the base: FindByKey), or nullptr. Throws what the list read throws.
    virtual const Json* FindSameRecord(TWebSiteComm& comm, const Json& written);
    /// The record an unconfirmed POST of `written` may have stored, none of
    /// the records `before` names (the website held them before that POST),
    /// or nullptr. The base: FindByKey. Throws what the list read throws.
    virtual const Json* FindResentRecord(TWebSiteComm& comm, const Json& written,
                                         const std::set<std::int64_t>& before);
    /// The list FindSameRecord reads first (none when it reads nothing), so
    /// that it goes out side by side with the check of the book.
    virtual std::optional<TNewestCopies::Read> SameRecordRead(const Json& written);
    /// The record `written` as a new object holds it before anything is set
    /// on it: where a POST goes over the same record, the members that still
    /// hold it are the website's. Nullopt (the base): all of it is its own.
    virtual std::optional<Json> UntouchedRecord(const Json&) const { return std::nullopt; }
    /// Whether a POST adopts the same record (true: the later save wins) or
    /// refuses with SameRecordText (the same column, subject or group is
    /// never made twice).
    virtual bool AdoptsSameRecord() const { return true; }
    /// Whether a POST that is not made again (AdoptsSameRecord false) takes
    /// the website's record `found` in the object's place instead of
    /// throwing: the object gets its ID and content and is not written (the
    /// record that HeldRecord answers stands for it in the book already: the
    /// object is let go after the step, model/madeelsewhere.h); the teacher
    /// reads SameRecordText once. The base: false.
    virtual bool TakesSameRecord(const Json& found) const;
    /// A POST neither made again nor taking the website's record `found`. The
    /// base throws model::EScorelon with SameRecordText; an override may
    /// leave the object out of the save instead (no longer posCreate).
    virtual void RefuseSameRecord(const Json& found);
    /// The object of the grade book that stands for the website's record
    /// `id` already (other than the visited one), or nullptr. The base: none.
    virtual opf::Object* HeldRecord(std::int64_t id);
    /// The Dutch text a refused POST throws (model::EScorelon).
    virtual std::string SameRecordText(const Json& found) const;
    /// Whether a PUT that changes the record's key here is refused (with
    /// SameRecordText) when another record on the website holds that key.
    virtual bool ChecksChangedKey() const { return false; }
    /// Before a new record is posted: false when what it belongs to is gone
    /// from the website (it is then not written; the visitor notes why).
    virtual bool OwnerOnWebsite(TWebSiteComm& comm, const Json& written);
    /// A PUT whose record the website no longer holds. The base writes
    /// nothing and notes the object gone (model::NoteGone).
    virtual void RecordGone(TWebSiteComm& comm, const Json& written);
    /// Before a DELETE: refuses (throws model::EScorelon) what the website
    /// still needs, and deletes first what the website holds that goes with
    /// the record. The base does nothing.
    virtual void BeforeDelete(TWebSiteComm& comm);

    /// The website's newest copies of this save.
    TNewestCopies& Newest() const;
    /// Posts `json` for the visited object (the stored record's ID becomes
    /// its OID; an unconfirmed POST is remembered, see the class comment).
    void Post(TWebSiteComm& comm, const Json& json);
    /// PUTs the visited object's record over the website's record `id`.
    void PutOver(TWebSiteComm& comm, std::int64_t id, const Json& json);
    /// The visited object becomes the website's record `found` and is
    /// written over it as any PUT: only its own changes on top (without the
    /// record as last read, UntouchedRecord), or nothing when it holds none.
    void WriteOver(TWebSiteComm& comm, Json found);

private:
    void ExecutePost(TWebSiteComm& comm);
    void ExecutePut(TWebSiteComm& comm);
    void ExecuteDelete(TWebSiteComm& comm);
    void CheckBook(TWebSiteComm& comm);
    /// The open grade book when a write must check it first; nullptr for none.
    model::TScorelon* BookToCheck();
    /// Sends the book's check (when the write makes one) and `read` side by
    /// side (TNewestCopies::ReadTogether).
    void ReadWithBook(TWebSiteComm& comm, const TNewestCopies::Read& read);
    /// See TakesSameRecord.
    void TakeSameRecord(const Json& found);
    /// The look-up and adoption of a POST sent again (restresend.cpp).
    class Resend;
    /// See ChecksChangedKey; throws model::EScorelon.
    void CheckKeyNotTaken(TWebSiteComm& comm, const Json& written, std::int64_t id);
    /// Keeps the record written for `id` as the website's newest copy.
    void StoreNewest(const Json& written, std::int64_t id);
    /// The body of a PUT over `newest`: see the class comment. Empty when
    /// the object holds no change of its own (it then took `newest`).
    std::optional<Json> OwnChangesOn(const Json& newest, const Json& written);

    TRESTVerb verb_ = rvNone;
    std::string query_;
};

}  // namespace server

#pragma once

#include <cstdint>
#include <exception>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "opf/datetime.h"
#include "server/web/jsonfwd.h"
#include "server/web/ulvowebclient.h"

namespace model {
class TEnvironment;
class TScorelon;
class TLeerlingList;
class TGroep;
class TIDList;
}  // namespace model

namespace server {

class TServerScorelonList;
class TPuntDataList;
class TSchoolDataList;
class TBronDataList;
class TLesGroepList;
class TBronLeerlingList;
class TRapportPeriodeDataList;
class TVakOnderDeelDataList;
class TGroepVakList;
enum class TBronDataType;

/// The outcome of a connect, in this order: logged in with a positive user
/// ID; the website's API description could not be loaded; the login was
/// refused or gave no positive user ID.
enum class TConnectResult { crOK, crConnectFailed, crLoginFailed };
using enum TConnectResult;

/// The website operations object: logs in with the stored settings, keeps
/// the web-traffic dump file, offers thin REST wrappers and the website's
/// domain operations. Owns its web client (with its own session cookie,
/// credentials and dump file). Main thread only.
///
/// Failures of the web client (HTTP codes, error replies, malformed replies)
/// reach the caller unchanged; domain rules raise model::EScorelon with Dutch
/// texts.
class TWebSiteComm {
public:
    /// With the libcurl transport.
    TWebSiteComm();
    /// With the given transport (tests).
    explicit TWebSiteComm(std::unique_ptr<HttpTransport> transport);
    /// Closes the dump file.
    ~TWebSiteComm();
    TWebSiteComm(const TWebSiteComm&) = delete;
    TWebSiteComm& operator=(const TWebSiteComm&) = delete;

    TUlvoWebClient& WebClient() { return *webClient_; }
    /// The user name sent with the school-data query; set at the first
    /// connect and then kept.
    const std::string& SchoolDataUser() const { return schoolDataUser_; }
    /// The moment of the last successful login; 0 before.
    opf::DateTime LastConnect() const { return lastConnect_; }

    // Connection -----------------------------------------------------------

    /// Checks the settings, gives the address to the web client, opens the dump
    /// file (mode 0600), loads the API description and logs in. Throws
    /// model::EScorelon for a missing address, user or password (before any
    /// traffic) and "Kon niet aanmelden op de Website\n\n" + the cause when the
    /// login call fails (the website's own message when it gave one). Sets SyncUserID and
    /// AdminUserName; on crOK calls AcceptSyncLogin. Saves nothing: the caller saves after crOK.
    TConnectResult ConnectWebSite(model::TEnvironment& settings);
    /// Authenticate, or ExternalAuthenticate with "office365" for that login type.
    bool Login(const model::TEnvironment& settings);
    /// Only while SchoolDataUser is empty: the text between the first "[" and
    /// the first "]" when "[" comes first, else the whole user name.
    void SetSchoolDataUser(const std::string& user);
    /// True when more than 10 whole minutes lie between the last login and now.
    bool ConnectionExpired() const;

    // Generic REST calls ---------------------------------------------------

    std::optional<Json> GetResourceJSON(const std::string& resource, const std::string& id,
                                        std::string query);
    /// The reply's "data" array.
    Json GetResourceList(const std::string& resource, const std::string& id, std::string query);
    /// GetResourceList for several lists at once, sent side by side
    /// (TUlvoWebClient::RESTGetLists): a list or what its read threw, each.
    void GetResourceLists(std::vector<TRESTAddress> addresses, std::vector<Json>& lists,
                          std::vector<std::exception_ptr>& errors);
    /// Appends "Limit=0" (after "&" when the query is not empty) unless the
    /// query names a limit in any capitalisation.
    static void CheckLimit(std::string& query);
    /// POSTs the object; answers the "ID" of the stored object as a 64-bit
    /// integer (opf::EConvertError or EJSON when it has none or no number).
    ///
    /// A POST is never sent twice for one record. For a resource with a
    /// resend key (server/website/resendkeys.h; `scorelonID` is the grade
    /// book the key looks in, when 0 the object's own "ScorelonID"): when the
    /// POST may have reached the website without a usable reply, the record
    /// is looked up at once (not after a POST the website did not answer in
    /// time, NoAnswerInTime: the look-up would wait as long again) and its
    /// ID answered when it is found; when it is not found, is not looked
    /// up, or the look-up fails, the POST's failure is thrown and the
    /// record is remembered (GUnconfirmedRecords, for the whole program): its
    /// next POST, through any operations object, looks it up first and adopts
    /// the record found instead of posting again. The look-up's
    /// failures are thrown as the list reads throw them.
    std::int64_t PostObject(const std::string& resource, const Json& object,
                            std::int64_t scorelonID = 0);
    void PutObject(const std::string& resource, std::int64_t id, const Json& object);

    // Status texts while a list is fetched ---------------------------------

    /// Pushes title + ": website contacteren."; the caller pops it.
    static void StartProgress(const std::string& title);
    /// Shows title + ": verwerking index/count" (index from 1), saving nothing.
    static void ShowProgress(const std::string& title, int index, int count);

    // The model's record of deleted remote objects ---------------------------

    /// Adds the IDs recorded under the key (entries "key:ID"); clears the
    /// list first when asked.
    void GetRemoteDeleteList(const std::string& key, std::vector<std::string>& ids, bool clear);
    /// Removes the entries "key:ID"; a missing one is logged as an error.
    void RemoveItemsFromRemoteDeleteList(const std::string& key,
                                         const std::vector<std::string>& ids);
    /// DELETEs every recorded ID of the key on the resource (failures
    /// ignored), then forgets them all.
    void DeleteRemoteObjects(const std::string& key, const std::string& resource);
    /// Kept for the synchronisation window's pupil-ID step; does nothing.
    void SynchronizeLeerlingIDs(model::TLeerlingList& leerlingen);

    // Grade books on the website -------------------------------------------

    /// Fills the list with the grade books that are not deleted and `deleted`
    /// with the names of the deleted ones.
    void GetScorelonList(TServerScorelonList& list, std::vector<std::string>& deleted);
    /// Creates the grade book on the website (school year of today); answers its ID.
    /// Never creates it twice: the grade book is known by its name and school
    /// year (the program refuses a name the website knows). When the POST may
    /// have reached the website without a usable reply, the grade book is
    /// looked up at once and, when found, its ID is answered as a success.
    /// Otherwise it throws model::EScorelon with a Dutch text that says
    /// whether the website did not store it or that could not be checked
    /// (the next PostScorelon of that name then looks first); the technical
    /// cause goes to the log. Other failures reach the caller unchanged.
    std::int64_t PostScorelon(const model::TScorelon& scorelon);
    /// Sends name, row height and pupil order to the grade book's server item.
    void PutScorelon(const model::TScorelon& scorelon);
    /// Marks the grade book deleted on the website.
    void DeleteScorelon(std::int64_t id);
    /// Reads name, pupil order and row height back; nothing for an OID of 0.
    void ReadScorelon(model::TScorelon& scorelon);
    /// The version text of the latest installer; empty when the website has none.
    std::string GetScorelonjeInstallVersion();

    // Report marks ---------------------------------------------------------

    /// Sends the marks in one remote call (comments in Windows-1252); nothing
    /// for no list or an empty one. The list stays the caller's.
    void SetRapportPunten(const TPuntDataList* marks);

    // Administration data (server/commwebsiteadmin.cpp). Each list returned is
    // new and the caller's; a source type is class, class group or teaching unit.

    /// Adds one entry per school of the user named by SchoolDataUser.
    void GetSchoolData(TSchoolDataList& list);
    /// The candidate sources of every school of the user in the school year.
    std::unique_ptr<TBronDataList> GetBronnen(std::int32_t schooljaar);
    /// The proposed lesson groups with their sources, repeated ones left out.
    std::unique_ptr<TLesGroepList> GetGroepen(std::int32_t schooljaar);
    /// The pupils of one source; nullptr, without a call, for another source
    /// type, and nullptr for a reply without a "data" array.
    std::unique_ptr<TBronLeerlingList> GetBronLeerlingen(std::int32_t bronID, TBronDataType type);
    /// Replaces the IDs in the list with those of the class's mark periods.
    void GetKlasPeriodeIDs(std::int32_t klasID, model::TIDList& ids);
    /// The report periods of a class, class-group or teaching-unit source;
    /// an empty list, without a call, for another source type (a query
    /// without a source filter would ask for the whole school).
    std::unique_ptr<TRapportPeriodeDataList> GetRapportPeriodes(std::int32_t bronID,
                                                                TBronDataType type);
    /// The report subject parts of the source's classes, each with its own
    /// class (KlasID, KlasCode); the first part with a class also gives
    /// klasID and klasCode (0 and empty otherwise). An empty
    /// list, without a call, for a type other than class, class group or
    /// teaching unit.
    std::unique_ptr<TVakOnderDeelDataList> GetRapportVakOnderdelen(std::int32_t periodeID,
                                                                   std::int32_t bronID,
                                                                   TBronDataType type,
                                                                   std::int32_t& klasID,
                                                                   std::string& klasCode);
    /// The subjects of the pupils of the group's class, class-group and
    /// teaching-unit sources; an empty list, without a call, for a group
    /// that has none.
    std::unique_ptr<TGroepVakList> GetLeerlingGroepVakken(std::int32_t schooljaar,
                                                          const model::TGroep& groep);
    /// The candidate subjects of a class, class-group or teaching-unit
    /// source; an empty list, without a call, for another source type.
    std::unique_ptr<TGroepVakList> GetScorelonKandidaatVakken(std::int32_t unused,
                                                              TBronDataType type,
                                                              std::int32_t bronID);

private:
    void OpenDumpFile(const std::string& fileName);
    /// PostObject; `notStored` (when given) tells whether a POST without a
    /// usable reply was looked up and not found.
    std::int64_t PostRecord(const std::string& resource, const Json& object,
                            std::int64_t scorelonID, bool* notStored);

    std::unique_ptr<TUlvoWebClient> webClient_;
    std::string schoolDataUser_;
    opf::DateTime lastConnect_;
    std::unique_ptr<std::ostream> dumpFile_;
};

/// The shared website operations object, created on first use.
TWebSiteComm& GetWebSiteComm();
/// Frees the shared object (program end; tests).
void FreeWebSiteComm();

}  // namespace server

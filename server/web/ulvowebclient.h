#pragma once

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "opf/datetime.h"
#include "server/web/jsonfwd.h"
#include "server/web/rpcarg.h"
#include "server/web/serverapi.h"
#include "server/web/webexchange.h"

namespace server {

/// The one component through which the program talks to the school's
/// teachers' website: REST calls with their reply envelopes, JSON-RPC calls,
/// the API description, the login, documents and data providers. Owned by a
/// website operations object (TWebSiteComm). Failures raise EUlvoWebClient
/// with the website client's texts, except where said otherwise; malformed
/// JSON raises EJSONParser, a missing member EJSON.
class TUlvoWebClient : public TWebExchange {
public:
    using TWebExchange::TWebExchange;

    // REST calls -----------------------------------------------------------

    /// The reply body of a GET; any code but 200 (a failed request included)
    /// throws "Not found : " + resource.
    std::string RESTGetStream(const std::string& resource, const std::string& id,
                              const std::string& query);
    /// The parsed reply of a GET; nullopt for an empty body. A reply that
    /// says it failed ("success": false) throws.
    std::optional<Json> RESTGetJSON(const std::string& resource, const std::string& id,
                                    const std::string& query);
    /// The reply's "data" array of a GET.
    Json RESTGetList(const std::string& resource, const std::string& id, const std::string& query);
    /// RESTGetList for several lists at once, sent side by side: `lists`
    /// gets each "data" array, `errors` what RESTGetList would have thrown
    /// instead (nullptr for a list read), in the order of the addresses.
    void RESTGetLists(const std::vector<TRESTAddress>& addresses, std::vector<Json>& lists,
                      std::vector<std::exception_ptr>& errors);
    /// POSTs the object (reply code 201 expected); answers the stored object.
    /// A reply that says it failed ("success": false) throws, whatever else
    /// it holds, as do the reply checks of the other REST calls.
    Json RESTPost(const std::string& resource, const Json& object);
    /// Whether the last RESTPost ended without a usable reply after the
    /// request may have reached the website (no complete reply, a gateway's
    /// 502 or 504, or a 201 whose body could not be read): the website may
    /// hold the object. False after a stored object was answered, after the
    /// website's own error reply and after a request that cannot have left.
    bool LastPostUnconfirmed() const { return lastPostUnconfirmed_; }
    /// PUTs the object (200 or 304); answers the stored object, or a copy of
    /// the object sent for 304.
    Json RESTPut(const std::string& resource, const std::string& id, const Json& object);
    Json RESTPutID(const std::string& resource, std::int64_t id, const Json& object);
    /// DELETE (200 or 204); the reply object, nullopt for an empty reply.
    /// A reply that is another JSON value throws opf::EConvertError. "Not
    /// found" (404) means the object is gone already: it counts as deleted
    /// and answers nullopt.
    std::optional<Json> RESTDelete(const std::string& resource, const std::string& id);

    // JSON-RPC -------------------------------------------------------------

    /// ServerURL + "/RPC/ROUTER/".
    std::string RouterURL() const;
    /// ServerURL + "/RPC/API/?extended=y&skipconfig=1".
    std::string APIDescriptionURL() const;
    /// Calls action.method with the data and answers the reply's "result".
    /// An error reply throws "Server responded with error: " + its message,
    /// the message also being the exception's WebsiteMessage.
    Json CallRPC(const std::string& action, const std::string& method, const Json& data);
    /// As CallRPC with the data already written as JSON text (for bodies in
    /// another encoding than UTF-8). `dumpData`, when given, is dumped in its
    /// place.
    Json CallRPCText(const std::string& action, const std::string& method,
                     const std::string& dataText, const std::string* dumpData = nullptr);
    /// The data is an array of the values in order.
    Json CallRPCArgs(const std::string& action, const std::string& method,
                     std::initializer_list<TRPCArg> args);
    /// "Action.Method" split at its first "."; without one the action is empty.
    Json CallRPCMethod(const std::string& name, const Json& data);
    Json CallRPCMethodArgs(const std::string& name, std::initializer_list<TRPCArg> args);
    /// Posts JSON text through the plain exchange and parses the reply
    /// (nullopt for an empty one). Throws "Request to website "%s" failed."
    /// when the reply's code is not 200 (the code is the exception's
    /// Status, the message of the reply's error object its WebsiteMessage),
    /// ThrowNoReply's failure when no complete reply came.
    std::optional<Json> PostJSON(const std::string& url, const std::string& jsonText,
                                 const std::string* dumpText = nullptr);
    std::optional<Json> PostJSON(const std::string& url, const Json& value);
    /// Number of the last remote call (0 before the first).
    std::int32_t RPCCounter() const { return rpcCounter_; }

    // API description --------------------------------------------------------

    /// The API description, created on first use through CreateServerAPI.
    TServerAPI& API();
    /// The router address the description names.
    const std::string& APIURL() const { return apiURL_; }
    /// Fetches and reads the API description into `api`.
    void GetAPI(TServerAPI& api, std::string& routerURL);
    /// Empties API and APIURL and loads them again; false (never throws) when
    /// that failed; LastAPIError then says why for the log, LastAPIWhy for
    /// the user.
    bool ReloadAPI();
    const std::string& LastAPIError() const { return lastAPIError_; }
    /// Why the last ReloadAPI failed in the user's words (opf::Why: the
    /// website's own message, or the Dutch sentence for a request without a
    /// complete reply); empty when it did not fail or said nothing more.
    const std::string& LastAPIWhy() const { return lastAPIWhy_; }

    // Login ----------------------------------------------------------------

    /// Logs in through UlvoUserAPI.Authenticate; true when the server
    /// accepted. A refusal whose text holds "ongeldig" is false, other errors
    /// pass on. On success the credentials are kept for the REST calls.
    bool Authenticate(const std::string& user, const std::string& password);
    /// As Authenticate, through UlvoUserAPI.ExternalAuthenticate with a
    /// provider ("office365").
    bool ExternalAuthenticate(const std::string& provider, const std::string& user,
                              const std::string& password);
    /// What the last login reported; -1 for the numbers until one did.
    std::int32_t UserID() const { return userID_; }
    const std::string& UserName() const { return userName_; }
    opf::DateTime LastLogin() const { return lastLogin_; }
    std::int32_t SessionTimeOut() const { return sessionTimeOut_; }

    // Documents and data providers ------------------------------------------

    /// Empty means "bin/filemanager.cgi".
    const std::string& FileManagerPath() const { return fileManagerPath_; }
    void SetFileManagerPath(const std::string& value) { fileManagerPath_ = value; }
    /// Fetches a document into the file; an existing file becomes its ".bak".
    void DownloadDocument(std::int64_t documentID, const std::string& fileName);
    /// Uploads the file as the document (multipart form data).
    /// The file's name travels in the part's header as a quoted string: a
    /// quote or backslash is escaped, a line break or other control
    /// character replaced by "_", so a name can never change the request.
    void UploadDocument(std::int64_t documentID, const std::string& fileName);
    /// Fills the list with the providers' names and answers their number.
    /// Throws opf::Exception when the website offers no introspection or
    /// answers something other than an array.
    int GetProviderNames(std::vector<std::string>& names);
    /// One provider's data: the parameters, one per line, are posted.
    Json GetProviderData(const std::string& provider, const std::vector<std::string>& params);

protected:
    /// A new, empty API description; derived clients may answer their own.
    virtual std::unique_ptr<TServerAPI> CreateServerAPI();
    /// Clears the session data and calls UlvoUserAPI.method; the dumped body
    /// has the password masked.
    bool DoAuthenticate(const std::string& method, const Json& data, const Json& dumpData);
    /// Reads "UserData" and "SessionConfig" of a login result.
    bool ReadUserData(const Json& result);

private:
    Json ExpectSingleObject(const std::string& reply, const std::string& what);
    /// The body of a GET of `resource` answered `code`; throws unless 200.
    static std::string FoundBody(int code, std::string body, const std::string& resource);
    /// The parsed body of a GET of `resource`; throws for a reply that says
    /// it failed.
    static std::optional<Json> CheckedJSON(const std::string& body, const std::string& resource);
    /// The "data" array of a list reply; throws for anything else.
    static Json ListData(std::optional<Json> reply);

    std::unique_ptr<TServerAPI> api_;
    std::string apiURL_;
    std::string lastAPIError_;
    std::string lastAPIWhy_;
    std::string fileManagerPath_;
    std::int32_t rpcCounter_ = 0;
    bool lastPostUnconfirmed_ = false;
    std::int32_t userID_ = -1;
    std::string userName_;
    opf::DateTime lastLogin_;
    std::int32_t sessionTimeOut_ = -1;
};

/// Reads the website's date texts: "yyyy-mm-dd" (or with "/"), "yyyy-mm-dd
/// hh:nn:ss" and "hh:nn:ss"; anything else is 0. A date part that is not a
/// number is taken from today; an unreadable time is left out (0 for the
/// time alone). The all-zero date "0000-00-00" is the empty date 0 (plus the
/// time when one is given). Throws opf::EConvertError for an impossible date
/// (month 13, day 32).
opf::DateTime WebStrToDateTime(const std::string& text);

}  // namespace server

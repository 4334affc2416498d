#pragma once

#include <string>
#include <utility>

#include "opf/exceptions.h"
#include "server/web/httptransport.h"
#include "server/web/transportwords.h"

namespace server {

/// Every failure of the web client: bad addresses, failed exchanges, HTTP
/// codes outside the accepted ones, malformed reply envelopes, JSON-RPC
/// errors and document transfers.
class EUlvoWebClient : public opf::Exception {
public:
    using Exception::Exception;
    /// A failure the website explained: `websiteMessage` is its own text.
    EUlvoWebClient(const std::string& message, std::string websiteMessage)
        : Exception(message), websiteMessage_(std::move(websiteMessage)) {}
    /// A reply with the error code `status` (outside 200-299);
    /// `websiteMessage` is the website's own text, empty when it gave none.
    EUlvoWebClient(const std::string& message, std::string websiteMessage, int status)
        : Exception(message), websiteMessage_(std::move(websiteMessage)), status_(status) {}
    const char* ClassName() const noexcept override { return "EUlvoWebClient"; }
    /// The text the website gave for refusing (the "message" of its error
    /// object {"success": false, "message": ...}); empty when it gave none.
    const std::string& WebsiteMessage() const noexcept { return websiteMessage_; }
    /// The error code of the reply; 0 when the failure is no reply with an
    /// error code.
    int Status() const noexcept { return status_; }
    /// The website's own text: the user reads it in place of the message.
    std::string RemoteMessage() const override { return websiteMessage_; }
    /// The website's own text; for a reply with an error code and no words
    /// of its own the Dutch sentence that says so (ErrorReplyWords); empty
    /// otherwise.
    std::string Why() const override {
        if (!websiteMessage_.empty() || status_ <= 0) return websiteMessage_;
        return ErrorReplyWords(status_);
    }

private:
    std::string websiteMessage_;
    int status_ = 0;
};

/// A request that got no complete reply: no connection could be made, no
/// answer came in time, the answer broke off, or the website's certificate
/// was refused. The message names the request and the transport's own
/// words (for the log); Why is the Dutch sentence for the kind of failure
/// (TransportWords), which the user reads.
class EUlvoWebNoReply : public EUlvoWebClient {
public:
    EUlvoWebNoReply(const std::string& message, TransportFailure kind, std::string why)
        : EUlvoWebClient(message), kind_(kind), why_(std::move(why)) {}
    const char* ClassName() const noexcept override { return "EUlvoWebNoReply"; }
    TransportFailure Kind() const noexcept { return kind_; }
    std::string Why() const override { return why_; }

private:
    TransportFailure kind_;
    std::string why_;
};

/// A request that changes the website (a POST) got no complete reply after
/// it may have reached the website: the website may have carried it out.
/// The caller must look on the website before sending it again.
class EUlvoWebUnconfirmed : public EUlvoWebNoReply {
public:
    using EUlvoWebNoReply::EUlvoWebNoReply;
    const char* ClassName() const noexcept override { return "EUlvoWebUnconfirmed"; }
};

/// A JSON value that does not have the shape the reader asked for (a missing
/// object member, a member of another kind).
class EJSON : public opf::Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EJSON"; }
};

/// A text that is not valid JSON (syntax, encoding, numbers out of range,
/// nesting deeper than the reader accepts).
class EJSONParser : public EJSON {
public:
    using EJSON::EJSON;
    const char* ClassName() const noexcept override { return "EJSONParser"; }
};

}  // namespace server

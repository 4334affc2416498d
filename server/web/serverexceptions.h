#pragma once

#include "opf/exceptions.h"

namespace server {

/// Every failure of the web client: bad addresses, failed exchanges, HTTP
/// codes outside the accepted ones, malformed reply envelopes, JSON-RPC
/// errors and document transfers.
class EUlvoWebClient : public opf::Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EUlvoWebClient"; }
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

#pragma once
// How the fake website can be told to misbehave.

#include <chrono>
#include <string>

#include "fakesite/types.h"

namespace fakesite {

/// A misbehaviour that the site shows for chosen requests instead of (or, for
/// delays and headers, besides) its normal reply.
struct Failure {
    enum class Kind {
        Status,           ///< `status` with the error object {"success": false, "message": message}
        RawBody,          ///< `status` with `body` as it is (need not be JSON)
        CloseConnection,  ///< the connection is closed without any reply, before the
                          ///< request is handled (nothing is stored)
        Delay,            ///< the normal reply, after `delay`
        Headers,          ///< the normal reply, with `headers` added
        StoreThenClose,   ///< the request is handled (a POST is stored), then the
                          ///< connection is closed without any reply
        CutReply,         ///< the request is handled, then the reply is cut off: the
                          ///< status line, the headers and half the body, then the
                          ///< connection is closed
        Trickle,          ///< the normal reply, one byte of its body every `delay`
        Frozen,           ///< the connection is taken and held without any reply,
                          ///< before the request is handled (nothing is stored),
                          ///< until FakeSite::Thaw, ClearFailures or Stop; then it
                          ///< is closed
        Freeze,           ///< the connection is taken and the request read, but nothing is
                          ///< handled (nothing is stored) and no reply comes: the site holds
                          ///< the connection until the client gives up on it or the site stops
        StoreThenFreeze,  ///< the request is handled (a POST is stored), then no reply
                          ///< comes, as with Freeze
    };
    Kind kind = Kind::Status;
    int status = 500;
    std::string message = "Internal error";
    std::string body;
    std::string contentType = "application/json";
    std::chrono::milliseconds delay{0};
    Headers headers;  ///< added to the reply (all kinds that reply)
    /// Only requests with this verb count (empty: any verb).
    std::string method;
    /// Only requests whose path contains this text, compared without case, count.
    std::string pathContains;
    /// With Freeze or StoreThenFreeze: the whole site freezes at this request,
    /// as FakeSite::Freeze does (every later request, whatever its verb or
    /// path, gets no reply until ClearFailures).
    bool freezesSite = false;
};

/// A gateway in front of the website that answers `status` (502: "Bad
/// Gateway") with its own HTML page, without any words of the website's.
Failure GatewayPage(int status = 502);

}  // namespace fakesite

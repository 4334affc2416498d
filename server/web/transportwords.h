#pragma once

// What a request that got no complete reply, or a reply with an error code
// and no words of the website's own, is called: in Dutch for the user, in
// English for the log.

#include <string>

#include "server/web/httptransport.h"

namespace server {

/// The one Dutch sentence the user reads for a kind of transport failure;
/// `timeOutSeconds` is the overall time a request may take.
std::string TransportWords(TransportFailure kind, long timeOutSeconds);

/// The one Dutch sentence the user reads for a reply with an error code
/// (`status`, outside 200-299) that holds no words of the website's own:
/// "De website antwoordde met een fout (code 502)."
inline std::string ErrorReplyWords(int status) {
    return "De website antwoordde met een fout (code " + std::to_string(status) + ").";
}

/// The kind in a few English words for the log ("no connection", ...).
const char* TransportFailureName(TransportFailure kind);

}  // namespace server

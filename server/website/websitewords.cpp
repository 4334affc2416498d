/*
 * Turns failures of website exchanges into text for the teacher and tells whether one was a
 * time-out. WhyNotRead tries opf::Why first, then a fixed sentence for web-client and JSON
 * failures, then the exception's own text.
 */
#include "server/website/websitewords.h"

#include "opf/exceptions.h"
#include "server/web/httptransport.h"
#include "server/web/serverexceptions.h"

namespace server {

std::string WebsiteWords(const std::exception& e) { return opf::Why(e); }

std::string WhyNotRead(const std::exception& e) {
    if (std::string why = opf::Why(e); !why.empty()) return why;
    // The web client's own text (HTTP codes, replies) is for the log.
    if (dynamic_cast<const EUlvoWebClient*>(&e) || dynamic_cast<const EJSON*>(&e))
        return kNoUsableReply;
    return e.what();
}

bool NoAnswerInTime(const std::exception& e) {
    if (const auto* none = dynamic_cast<const EUlvoWebNoReply*>(&e))
        return none->Kind() == TransportFailure::TimedOut;
    const auto* client = dynamic_cast<const EUlvoWebClient*>(&e);
    return client != nullptr && client->Status() == 504;
}

}  // namespace server

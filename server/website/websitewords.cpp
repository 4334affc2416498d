#include "server/website/websitewords.h"

#include "model/scorelon.h"
#include "opf/exceptions.h"
#include "server/web/serverexceptions.h"
#include "server/web/webexchange.h"
#include "server/website/commwebsite.h"

namespace server {

std::string WebsiteWords(const std::exception& e, const TWebExchange& client) {
    if (std::string own = opf::RemoteMessage(e); !own.empty()) return own;
    // Without a reply the web client's text only says that nothing came back;
    // the transport knows why (refused connection, time-out, certificate).
    if (dynamic_cast<const EUlvoWebClient*>(&e) && !client.LastTransportError().empty())
        return "de website gaf geen antwoord (" + client.LastTransportError() + ").";
    return {};
}

std::string WebsiteWords(const std::exception& e) {
    if (!model::RemoteMode()) return opf::RemoteMessage(e);
    return WebsiteWords(e, GetWebSiteComm().WebClient());
}

std::string WhyNotRead(const std::exception& e) {
    if (std::string words = WebsiteWords(e); !words.empty()) return words;
    return e.what();
}

}  // namespace server

/*
 * Turns a TransportFailure kind into the Dutch sentence the user reads, or into a short English
 * phrase for the log.
 */
#include "server/web/transportwords.h"

namespace server {

std::string TransportWords(TransportFailure kind, long timeOutSeconds) {
    switch (kind) {
        case TransportFailure::NoConnection:
            return "Er kon geen verbinding gemaakt worden met de website.";
        case TransportFailure::TimedOut:
            // With timeOutSeconds at 30, this reads "De website gaf binnen 30 seconden geen
            // volledig antwoord."
            return "De website gaf binnen " + std::to_string(timeOutSeconds) +
                   " seconden geen volledig antwoord.";
        case TransportFailure::BrokenOff:
            return "De verbinding met de website viel weg voor haar antwoord volledig was.";
        case TransportFailure::Certificate:
            return "Het certificaat van de website werd niet aanvaard: er werd geen veilige "
                   "verbinding gemaakt.";
    }
    // Reached only by a value outside the four named kinds, which is then worded as a failed
    // connection.
    return "Er kon geen verbinding gemaakt worden met de website.";
}

const char* TransportFailureName(TransportFailure kind) {
    switch (kind) {
        case TransportFailure::NoConnection: return "no connection";
        case TransportFailure::TimedOut: return "no complete reply in time";
        case TransportFailure::BrokenOff: return "the reply broke off";
        case TransportFailure::Certificate: return "the certificate was refused";
    }
    // Likewise reached only by a value outside the named kinds.
    return "no reply";
}

}  // namespace server

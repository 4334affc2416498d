/*
 * Lets any std::exception be asked for the remote message and reason that only opf::Exception
 * carries, with empty text, or what() in WhyOrWhat, for other exceptions.
 */
#include "opf/exceptions.h"

namespace opf {

std::string RemoteMessage(const std::exception& e) {
    const auto* own = dynamic_cast<const Exception*>(&e);
    return own ? own->RemoteMessage() : std::string();
}

std::string Why(const std::exception& e) {
    const auto* own = dynamic_cast<const Exception*>(&e);
    return own ? own->Why() : std::string();
}

std::string WhyOrWhat(const std::exception& e) {
    std::string why = Why(e);
    return why.empty() ? std::string(e.what()) : why;
}

}  // namespace opf

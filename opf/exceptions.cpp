#include "opf/exceptions.h"

namespace opf {

std::string RemoteMessage(const std::exception& e) {
    const auto* own = dynamic_cast<const Exception*>(&e);
    return own ? own->RemoteMessage() : std::string();
}

std::string RemoteMessageOrWhat(const std::exception& e) {
    std::string own = RemoteMessage(e);
    return own.empty() ? std::string(e.what()) : own;
}

}  // namespace opf

#include "opf/exceptions.h"

namespace opf {

std::string RemoteMessage(const std::exception& e) {
    const auto* own = dynamic_cast<const Exception*>(&e);
    return own ? own->RemoteMessage() : std::string();
}

}  // namespace opf

#include "server/website/websitewords.h"

#include "opf/exceptions.h"

namespace server {

std::string WebsiteWords(const std::exception& e) { return opf::Why(e); }

std::string WhyNotRead(const std::exception& e) { return opf::WhyOrWhat(e); }

}  // namespace server

#include "server/web/urlutil.h"

#include <cctype>
#include <charconv>

namespace server {

namespace {

bool IsSchemeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

/// Where the authority of an address with a scheme and "//" starts and ends;
/// npos for the start when there is none.
void FindAuthority(std::string_view url, std::size_t& start, std::size_t& end) {
    start = std::string_view::npos;
    end = std::string_view::npos;
    if (!HasURLScheme(url)) return;
    const std::size_t colon = url.find(':');
    if (url.substr(colon + 1, 2) != "//") return;
    start = colon + 3;
    end = url.find_first_of("/?#", start);
    if (end == std::string_view::npos) end = url.size();
}

}  // namespace

bool HasURLScheme(std::string_view text) {
    for (char c : text) {
        if (c == ':') return true;
        if (!IsSchemeChar(c)) return false;
    }
    return false;
}

TURI ParseURI(std::string_view url, std::string_view defaultProtocol, int defaultPort) {
    TURI uri;
    uri.Protocol = std::string(defaultProtocol);
    uri.Port = defaultPort;
    std::string_view rest = url;

    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        uri.Bookmark = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (const auto query = rest.find('?'); query != std::string_view::npos) {
        uri.Params = std::string(rest.substr(query + 1));
        rest = rest.substr(0, query);
    }
    if (HasURLScheme(rest)) {
        const auto colon = rest.find(':');
        if (colon > 0) uri.Protocol = std::string(rest.substr(0, colon));
        rest = rest.substr(colon + 1);
    }
    // Without "//" the text starts with the host all the same ("school.be/x").
    if (rest.substr(0, 2) == "//") rest = rest.substr(2);
    const auto slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    const std::string_view path = slash == std::string_view::npos ? "" : rest.substr(slash);

    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        const std::string_view userInfo = authority.substr(0, at);
        const auto colon = userInfo.find(':');
        uri.Username = std::string(userInfo.substr(0, colon));
        if (colon != std::string_view::npos) uri.Password = std::string(userInfo.substr(colon + 1));
        authority = authority.substr(at + 1);
    }
    const auto bracket = authority.rfind(']');
    const auto portColon = authority.rfind(':');
    if (portColon != std::string_view::npos &&
        (bracket == std::string_view::npos || portColon > bracket)) {
        const std::string_view port = authority.substr(portColon + 1);
        int value = 0;
        auto [p, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        if (ec == std::errc() && p == port.data() + port.size() && value > 0) uri.Port = value;
        authority = authority.substr(0, portColon);
    }
    uri.Host = std::string(authority);

    const auto lastSlash = path.rfind('/');
    if (lastSlash == std::string_view::npos) {
        uri.Path = "/";
    } else {
        uri.Path = std::string(path.substr(0, lastSlash + 1));
        uri.Document = std::string(path.substr(lastSlash + 1));
    }
    return uri;
}

std::string RedactURL(std::string_view url) {
    std::size_t start = 0;
    std::size_t end = 0;
    FindAuthority(url, start, end);
    if (start == std::string_view::npos) return std::string(url);
    const auto at = url.substr(start, end - start).rfind('@');
    if (at == std::string_view::npos) return std::string(url);
    return std::string(url.substr(0, start)) + std::string(url.substr(start + at + 1));
}

bool IsPlainHTTP(std::string_view url) {
    if (url.size() < 5) return false;
    std::string scheme;
    for (char c : url.substr(0, 5)) {
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return scheme == "http:";
}

std::string EncodeQueryValue(std::string_view value) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string result;
    for (char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
            result += c;
        } else {
            result += '%';
            result += kHex[byte >> 4];
            result += kHex[byte & 0x0F];
        }
    }
    return result;
}

}  // namespace server

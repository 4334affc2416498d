#pragma once

#include <string>
#include <string_view>

namespace server {

/// The parts of an address "protocol://user:password@host:port/path/document?params#bookmark".
struct TURI {
    std::string Protocol;
    std::string Username;
    std::string Password;
    std::string Host;
    int Port = 0;
    /// The folder part of the path, from its first "/" up to and including
    /// the last one ("/" when the address has no path).
    std::string Path;
    /// The text after the last "/" of the path (empty when the path ends in "/").
    std::string Document;
    std::string Params;
    std::string Bookmark;
};

/// Splits an address. A missing protocol becomes defaultProtocol, a missing
/// or unreadable port defaultPort. Never throws.
TURI ParseURI(std::string_view url, std::string_view defaultProtocol, int defaultPort);

/// True when a colon occurs before any character other than letters, digits,
/// "+", "-" and "." (a colon in the first place counts).
bool HasURLScheme(std::string_view text);

/// The address without a "user:password@" part in its authority; used wherever
/// an address is written to the dump file, the log or a message.
std::string RedactURL(std::string_view url);

/// True when the address uses plain "http:" (any letter case): credentials
/// then travel unencrypted.
bool IsPlainHTTP(std::string_view url);

/// Percent-encodes a value for a query string: every byte except the
/// letters, digits and "-", ".", "_", "~" becomes "%XX" (upper-case hex).
/// Values that come from outside the program (user names, codes) go through
/// it before they are put into a query.
std::string EncodeQueryValue(std::string_view value);

}  // namespace server

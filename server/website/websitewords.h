#pragma once

// What the teacher reads about a failed exchange with the school website.

#include <exception>
#include <string>

namespace server {

class TWebExchange;

/// What the website had to say about the failure `e`, in words for the
/// teacher: its own message when it refused with one; when `e` is the web
/// client's and the client's last request got no reply at all, "de website
/// gaf geen antwoord (" + the transport's words + ")."; empty otherwise (the
/// web client's own text, HTTP codes and replies, is for the log only).
std::string WebsiteWords(const std::exception& e, const TWebExchange& client);

/// WebsiteWords with the program's own web client (GetWebSiteComm) in remote
/// mode; in local mode only the website's own message, which no failure
/// there carries.
std::string WebsiteWords(const std::exception& e);

/// WebsiteWords, or the failure's own text when the website said nothing:
/// why a read the teacher asked for did not happen.
std::string WhyNotRead(const std::exception& e);

}  // namespace server

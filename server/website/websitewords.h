#pragma once

// What the teacher reads about a failed exchange with the school website.

#include <exception>
#include <string>

namespace server {

/// Why the exchange behind the failure `e` failed, in words for the
/// teacher: the website's own message when it refused with one; for a
/// request that got no complete reply the Dutch sentence for its kind
/// (no connection, no answer in time, an answer that broke off, a refused
/// certificate: TransportWords); empty otherwise (the web client's own
/// text, HTTP codes, replies and the transport's words, is for the log
/// only). This is opf::Why.
std::string WebsiteWords(const std::exception& e);

/// What WhyNotRead says of a web client's failure without WebsiteWords (an
/// error code without the website's own message, a reply that cannot be
/// read).
inline constexpr const char* kNoUsableReply = "De website gaf geen bruikbaar antwoord.";

/// Why a read the teacher asked for did not happen: WebsiteWords;
/// kNoUsableReply for a failure of the web client that has none; the
/// failure's own text otherwise (the model's, in Dutch).
std::string WhyNotRead(const std::exception& e);

}  // namespace server

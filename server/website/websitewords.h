#pragma once

// What the teacher reads about a failed exchange with the school website.

#include <exception>
#include <string>

namespace server {

/// Why the exchange behind the failure `e` failed, in words for the
/// teacher: the website's own message when it refused with one; for a
/// request that got no complete reply the Dutch sentence for its kind
/// (no connection, no answer in time, an answer that broke off, a refused
/// certificate: TransportWords); for a reply with an error code and no
/// words of the website's own the sentence that says so (ErrorReplyWords);
/// empty otherwise (the web client's own text, replies, addresses and the
/// transport's words, is for the log only). This is opf::Why.
std::string WebsiteWords(const std::exception& e);

/// What WhyNotRead says of a web client's failure without WebsiteWords (a
/// reply that cannot be read).
inline constexpr const char* kNoUsableReply = "De website gaf geen bruikbaar antwoord.";

/// Why an exchange the teacher asked for (a read, a login, a send) did not
/// happen: WebsiteWords; kNoUsableReply for a failure of the web client
/// that has none; the failure's own text otherwise (the model's, in Dutch).
std::string WhyNotRead(const std::exception& e);

/// Whether the failure `e` is a request the website did not answer in
/// time: no complete reply within the overall time-out, or a gateway's
/// time-out (504) in its place. Another request to the website right after
/// it would only wait as long again, so what follows a failed save (a look
/// whether the record is gone or was stored all the same, a take-back) is
/// left for the teacher's next attempt.
bool NoAnswerInTime(const std::exception& e);

}  // namespace server

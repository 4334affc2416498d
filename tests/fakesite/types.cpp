/*
 * Implements the shared value types: case-insensitive comparison, query decoding, lookups in a
 * recorded request's headers, cookie and basic-credential extraction, and the JSON envelopes of
 * replies. Lookups scan linearly and return the first match, so a repeated key or header yields
 * its earliest value. List, One and Error each serialise a body with a "success" flag and the JSON
 * content type. Raw passes its body and type through unchanged.
 */
#include "fakesite/types.h"

#include <algorithm>
#include <cctype>

#include "fakesite/textutil.h"

namespace fakesite {

// Characters go through unsigned char before tolower, because passing a negative char value is
// undefined.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Empty pairs, as in "a=1&&b=2", are skipped. A pair without '=' becomes a key with an empty
// value. Only the first '=' splits, so "a=b=c" has value "b=c". Decoding follows splitting, so an
// encoded %26 or %3D stays inside its value.
Query::Query(std::string_view raw) {
    for (const std::string& pair : Split(raw, '&')) {
        if (pair.empty()) continue;
        const auto eq = pair.find('=');
        if (eq == std::string::npos)
            items_.emplace_back(PercentDecode(pair), std::string());
        else
            items_.emplace_back(PercentDecode(pair.substr(0, eq)),
                                PercentDecode(pair.substr(eq + 1)));
    }
}

bool Query::Has(std::string_view key) const {
    return std::any_of(items_.begin(), items_.end(),
                       [&](const auto& item) { return EqualsNoCase(item.first, key); });
}

// An absent key and a key with an empty value give the same empty text; Has tells them apart.
std::string Query::Get(std::string_view key) const {
    for (const auto& [k, v] : items_)
        if (EqualsNoCase(k, key)) return v;
    return {};
}

std::string RecordedRequest::Header(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (EqualsNoCase(k, name)) return v;
    return {};
}

bool RecordedRequest::HasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return EqualsNoCase(h.first, name); });
}

// Every Cookie header is searched. Header names match in any case, but the cookie name must match
// exactly and in full. Example: "a=1; sid=xyz" gives "xyz" for "sid", and nothing for "si".
std::optional<std::string> RecordedRequest::Cookie(std::string_view name) const {
    for (const auto& [k, v] : headers) {
        if (!EqualsNoCase(k, "Cookie")) continue;
        for (const std::string& part : Split(v, ';')) {
            const std::string item = Trim(part);
            const auto eq = item.find('=');
            if (eq != std::string::npos && item.compare(0, eq, name) == 0 && eq == name.size())
                return item.substr(eq + 1);
        }
    }
    return std::nullopt;
}

// The scheme matches in any case, and a header that is only "Basic " gives nullopt. The split is
// at the first colon, so "user:pa:ss" gives user "user" and password "pa:ss".
std::optional<std::pair<std::string, std::string>> RecordedRequest::BasicAuth() const {
    const std::string value = Header("Authorization");
    constexpr std::string_view kScheme = "basic ";
    if (value.size() <= kScheme.size() || !EqualsNoCase(value.substr(0, kScheme.size()), kScheme))
        return std::nullopt;
    const std::optional<std::string> decoded = Base64Decode(Trim(value.substr(kScheme.size())));
    if (!decoded) return std::nullopt;
    const auto colon = decoded->find(':');
    if (colon == std::string::npos) return std::nullopt;
    return std::make_pair(decoded->substr(0, colon), decoded->substr(colon + 1));
}

// A strict parse, unlike ParseLenient: bytes that are not UTF-8 make it throw.
Json RecordedRequest::BodyJson() const { return Json::parse(body); }

Reply Reply::List(Json array, int status) {
    Json envelope = {{"success", true}, {"data", std::move(array)}};
    return Reply{status, envelope.dump(), "application/json", {}};
}

// The single object is still wrapped in a one-element array, so "data" is an array in every
// success reply.
Reply Reply::One(Json object, int status) {
    Json envelope = {{"success", true}, {"data", Json::array({std::move(object)})}};
    return Reply{status, envelope.dump(), "application/json", {}};
}

Reply Reply::Error(int status, std::string_view message) {
    Json envelope = {{"success", false}, {"message", message}};
    return Reply{status, envelope.dump(), "application/json", {}};
}

Reply Reply::Raw(int status, std::string body, std::string contentType) {
    return Reply{status, std::move(body), std::move(contentType), {}};
}

}  // namespace fakesite

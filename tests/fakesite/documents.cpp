// The document service ("<path>/Doc/Get", "<path>/Doc/Put") and the data
// providers ("/Providers/<name>/Read").

#include <algorithm>
#include <map>

#include "fakesite/impl.h"
#include "fakesite/textutil.h"

namespace fakesite {
namespace {

// Serves the document and provider endpoints: HandleDocument returns a stored document's bytes for
// a read and, for an upload, takes the multipart/form-data body apart and keeps the part named
// upload. The upload path runs Attribute to pull the boundary from Content-Type, then ParseForm to
// cut the body at each delimiter, then DispositionParams with QuotedString to read each part's
// name and filename strictly. Any malformed part header rejects the whole body with 400. Uploads
// change the shared documents map and uploads list, and HandleProvider picks a registered provider
// by name without case and passes it the body's lines.
struct FormPart {
    std::string name;
    std::string fileName;
    std::string contentType;
    std::string content;
};

// A quoted string at the start of `text` (backslash escapes undone); the
// length taken up goes to `used`. nullopt when the quote is not closed or a
// control character stands inside: a name that could change the request.
std::optional<std::string> QuotedString(std::string_view text, std::size_t& used) {
    // Anything not starting with a quote is refused here, since callers only reach this for a
    // value they saw open with one.
    if (text.empty() || text.front() != '"') return std::nullopt;
    std::string value;
    // Example: for text `"a\"b"; x` the backslash makes the inner quote literal, the value is a"b
    // and used is 6, one past the closing quote's index 5.
    for (std::size_t i = 1; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) return std::nullopt;
        if (text[i] == '"') {
            used = i + 1;
            return value;
        }
        if (text[i] == '\\') {
            // A backslash as the last byte has nothing to escape, so the string counts as
            // unclosed.
            if (++i == text.size()) return std::nullopt;
        }
        value += text[i];
    }
    // Reached when the text ends before a closing quote.
    return std::nullopt;
}

// The parameters of a form part's Content-Disposition value ("form-data;
// name=\"upload\"; filename=\"a.txt\""), names in lower case; nullopt when
// the value is not exactly that form (an unclosed or unescaped quote, text
// after a quoted string, a part that is not form-data).
std::optional<std::map<std::string, std::string>> DispositionParams(std::string_view value) {
    std::string_view rest = value;
    const std::string_view kind = "form-data";
    // The prefix is checked without case; "form-datax" passes here but fails below because x is
    // not ';'.
    if (!StartsWithNoCase(rest, kind)) return std::nullopt;
    rest.remove_prefix(kind.size());
    std::map<std::string, std::string> params;
    while (!rest.empty()) {
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        if (rest.empty()) break;
        // Every parameter must be introduced by ';', so stray text after a quoted value ends up
        // here and rejects the whole value.
        if (rest.front() != ';') return std::nullopt;
        rest.remove_prefix(1);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        const std::size_t equals = rest.find('=');
        // equals == 0 rejects an empty name, as in "; =x".
        if (equals == std::string_view::npos || equals == 0) return std::nullopt;
        // Names are lowered so Name= and name= give the same key, which the duplicate check below
        // then catches.
        const std::string name = Lower(rest.substr(0, equals));
        rest.remove_prefix(equals + 1);
        std::string parameter;
        if (!rest.empty() && rest.front() == '"') {
            std::size_t used = 0;
            const std::optional<std::string> quoted = QuotedString(rest, used);
            if (!quoted) return std::nullopt;
            parameter = *quoted;
            rest.remove_prefix(used);
        } else {
            const std::size_t end = std::min(rest.find(';'), rest.size());
            parameter = Trim(rest.substr(0, end));
            // An unquoted value may not hold a quote, a backslash or an inner space.
            if (parameter.find_first_of("\"\\ ") != std::string::npos) return std::nullopt;
            rest.remove_prefix(end);
        }
        // A repeated parameter, such as two name= entries, rejects the value instead of choosing
        // one of them.
        if (!params.emplace(name, std::move(parameter)).second) return std::nullopt;
    }
    return params;
}

// The value of `key="..."` (or key=value) within a header value.
std::string Attribute(std::string_view header, std::string_view key) {
    const std::string lower = Lower(header);
    const std::string wanted = Lower(key) + "=";
    std::size_t at = 0;
    while ((at = lower.find(wanted, at)) != std::string::npos) {
        // A match counts only at the start or after ' ' or ';', so a search for boundary does not
        // hit an attribute such as xboundary=.
        if (at == 0 || lower[at - 1] == ' ' || lower[at - 1] == ';') break;
        ++at;
    }
    // A missing attribute gives an empty string, which ParseForm refuses.
    if (at == std::string::npos) return {};
    std::string_view value = header.substr(at + wanted.size());
    if (!value.empty() && value.front() == '"') {
        value.remove_prefix(1);
        // A quoted value ends at the next quote, with no escape handling; its case is kept because
        // only the lowered copy was searched.
        return std::string(value.substr(0, value.find('"')));
    }
    // An unquoted value runs to the next ';' and is trimmed.
    return Trim(value.substr(0, value.find(';')));
}

// Splits a multipart/form-data body; nullopt when it is malformed.
std::optional<std::vector<FormPart>> ParseForm(const std::string& body,
                                               const std::string& boundary) {
    if (boundary.empty()) return std::nullopt;
    // Prepending CR LF lets a delimiter at the very start of the body match the same
    // "\r\n--boundary" pattern as the later ones.
    const std::string text = "\r\n" + body;
    const std::string delimiter = "\r\n--" + boundary;
    std::size_t at = text.find(delimiter);
    std::vector<FormPart> parts;
    while (at != std::string::npos) {
        at += delimiter.size();
        // A close delimiter ends the body with the parts collected so far, which may be none.
        if (text.compare(at, 2, "--") == 0) return parts;
        // After an ordinary delimiter the line must end at once.
        if (text.compare(at, 2, "\r\n") != 0) return std::nullopt;
        const std::size_t headersEnd = text.find("\r\n\r\n", at);
        if (headersEnd == std::string::npos) return std::nullopt;
        // A part's content runs up to the next delimiter, which takes in the CR LF before it, so
        // that line break is not part of the content.
        const std::size_t next = text.find(delimiter, headersEnd + 4);
        if (next == std::string::npos) return std::nullopt;
        FormPart part;
        // Each header line ends in CR LF and is one of the two a part may have;
        // anything else (a bare line break, a header smuggled in through a
        // name) makes the body malformed.
        const std::vector<std::string> lines =
            Split(text.substr(at + 2, headersEnd - at - 2), '\n');
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::string_view line = lines[i];
            // Lines are split on LF: all but the last keep their CR, and the last stops where the
            // "\r\n\r\n" found above begins, so it has none.
            if (i + 1 < lines.size()) {
                if (line.empty() || line.back() != '\r') return std::nullopt;
                line.remove_suffix(1);
            }
            if (line.find('\r') != std::string_view::npos) return std::nullopt;
            const std::string header = Trim(line);
            if (StartsWithNoCase(header, "Content-Disposition:")) {
                // 20 is the length of "Content-Disposition:".
                const auto params = DispositionParams(Trim(std::string_view(header).substr(20)));
                // A disposition without a name parameter rejects the body, while a part with no
                // disposition header at all keeps an empty name.
                if (!params || !params->contains("name")) return std::nullopt;
                part.name = params->at("name");
                if (params->contains("filename")) part.fileName = params->at("filename");
            } else if (StartsWithNoCase(header, "Content-Type:")) {
                // 13 is the length of "Content-Type:".
                part.contentType = Trim(std::string_view(header).substr(13));
            } else {
                return std::nullopt;
            }
        }
        part.content = text.substr(headersEnd + 4, next - headersEnd - 4);
        parts.push_back(std::move(part));
        at = next;
    }
    // The delimiters ran out before a closing one was seen.
    return std::nullopt;
}

}  // namespace

Reply FakeSite::Impl::HandleDocument(const RecordedRequest& request, bool upload) {
    // The same D_ID keys both reads and uploads, so a read after an upload returns the uploaded
    // bytes.
    const std::optional<std::int64_t> id = ParseId(request.Params().Get("D_ID"));
    if (!id) return Reply::Error(400, "D_ID is missing or not a number");
    if (!upload) {
        if (request.method != "GET") return Reply::Error(405, "Documents are read with GET");
        const auto it = documents.find(*id);
        if (it == documents.end())
            return Reply::Error(404, "Document not found: " + std::to_string(*id));
        // Stored bytes go back unchanged as octet-stream, whatever content type they were uploaded
        // with.
        return Reply::Raw(200, it->second, "application/octet-stream");
    }
    if (request.method != "POST") return Reply::Error(405, "Documents are uploaded with POST");
    const std::string contentType = request.Header("Content-Type");
    if (!StartsWithNoCase(contentType, "multipart/form-data"))
        return Reply::Error(400, "An upload must be multipart/form-data");
    // With no boundary in Content-Type, Attribute gives an empty string and ParseForm reports the
    // body as malformed.
    const auto parts = ParseForm(request.body, Attribute(contentType, "boundary"));
    if (!parts) return Reply::Error(400, "Malformed multipart body");
    // Only the first part named upload is used; any other parts are ignored.
    const auto part = std::find_if(parts->begin(), parts->end(),
                                   [](const FormPart& p) { return p.name == "upload"; });
    if (part == parts->end()) return Reply::Error(400, "The form has no part named upload");
    // An upload replaces any document under the same id and is also logged with its filename and
    // part content type, which tests read back through Uploads.
    documents[*id] = part->content;
    uploads.push_back(Upload{*id, part->fileName, part->contentType, part->content});
    return Reply::Raw(200, Json{{"success", true}}.dump(), "application/json");
}

Reply FakeSite::Impl::HandleProvider(const RecordedRequest& request, std::string_view name) {
    if (request.method != "POST") return Reply::Error(405, "Providers are read with POST");
    // Names compare without case and the first match wins.
    const auto provider = std::find_if(providers.begin(), providers.end(), [&](const auto& entry) {
        return EqualsNoCase(entry.first, name);
    });
    if (provider == providers.end())
        return Reply::Error(404, "Unknown provider: " + std::string(name));
    std::vector<std::string> lines;
    if (!request.body.empty()) {
        for (std::string line : Split(request.body, '\n')) {
            // A trailing CR is dropped so that CR LF and LF bodies give the same lines.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(std::move(line));
        }
        // A body ending in a line break would leave a final empty entry, which is dropped, so
        // "a\nb\n" gives the two lines a and b.
        if (lines.back().empty()) lines.pop_back();
    }
    // The handler is copied out of the list before it is called.
    const ProviderHandler handler = provider->second;
    return Reply::Raw(200, handler(lines).dump(), "application/json");
}

}  // namespace fakesite

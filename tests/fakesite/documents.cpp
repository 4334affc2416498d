// The document service ("<path>/Doc/Get", "<path>/Doc/Put") and the data
// providers ("/Providers/<name>/Read").

#include <algorithm>

#include "fakesite/impl.h"
#include "fakesite/textutil.h"

namespace fakesite {
namespace {

struct FormPart {
    std::string name;
    std::string fileName;
    std::string contentType;
    std::string content;
};

// The value of `key="..."` (or key=value) within a header value.
std::string Attribute(std::string_view header, std::string_view key) {
    const std::string lower = Lower(header);
    const std::string wanted = Lower(key) + "=";
    std::size_t at = 0;
    while ((at = lower.find(wanted, at)) != std::string::npos) {
        if (at == 0 || lower[at - 1] == ' ' || lower[at - 1] == ';') break;
        ++at;
    }
    if (at == std::string::npos) return {};
    std::string_view value = header.substr(at + wanted.size());
    if (!value.empty() && value.front() == '"') {
        value.remove_prefix(1);
        return std::string(value.substr(0, value.find('"')));
    }
    return Trim(value.substr(0, value.find(';')));
}

// Splits a multipart/form-data body; nullopt when it is malformed.
std::optional<std::vector<FormPart>> ParseForm(const std::string& body,
                                               const std::string& boundary) {
    if (boundary.empty()) return std::nullopt;
    const std::string text = "\r\n" + body;
    const std::string delimiter = "\r\n--" + boundary;
    std::size_t at = text.find(delimiter);
    std::vector<FormPart> parts;
    while (at != std::string::npos) {
        at += delimiter.size();
        if (text.compare(at, 2, "--") == 0) return parts;
        if (text.compare(at, 2, "\r\n") != 0) return std::nullopt;
        const std::size_t headersEnd = text.find("\r\n\r\n", at);
        if (headersEnd == std::string::npos) return std::nullopt;
        const std::size_t next = text.find(delimiter, headersEnd + 4);
        if (next == std::string::npos) return std::nullopt;
        FormPart part;
        for (const std::string& line : Split(text.substr(at + 2, headersEnd - at - 2), '\n')) {
            const std::string header = Trim(line);
            if (StartsWithNoCase(header, "Content-Disposition:")) {
                part.name = Attribute(header, "name");
                part.fileName = Attribute(header, "filename");
            } else if (StartsWithNoCase(header, "Content-Type:")) {
                part.contentType = Trim(std::string_view(header).substr(13));
            }
        }
        part.content = text.substr(headersEnd + 4, next - headersEnd - 4);
        parts.push_back(std::move(part));
        at = next;
    }
    return std::nullopt;
}

}  // namespace

Reply FakeSite::Impl::HandleDocument(const RecordedRequest& request, bool upload) {
    const std::optional<std::int64_t> id = ParseId(request.Params().Get("D_ID"));
    if (!id) return Reply::Error(400, "D_ID is missing or not a number");
    if (!upload) {
        if (request.method != "GET") return Reply::Error(405, "Documents are read with GET");
        const auto it = documents.find(*id);
        if (it == documents.end())
            return Reply::Error(404, "Document not found: " + std::to_string(*id));
        return Reply::Raw(200, it->second, "application/octet-stream");
    }
    if (request.method != "POST") return Reply::Error(405, "Documents are uploaded with POST");
    const std::string contentType = request.Header("Content-Type");
    if (!StartsWithNoCase(contentType, "multipart/form-data"))
        return Reply::Error(400, "An upload must be multipart/form-data");
    const auto parts = ParseForm(request.body, Attribute(contentType, "boundary"));
    if (!parts) return Reply::Error(400, "Malformed multipart body");
    const auto part = std::find_if(parts->begin(), parts->end(),
                                   [](const FormPart& p) { return p.name == "upload"; });
    if (part == parts->end()) return Reply::Error(400, "The form has no part named upload");
    documents[*id] = part->content;
    uploads.push_back(Upload{*id, part->fileName, part->contentType, part->content});
    return Reply::Raw(200, Json{{"success", true}}.dump(), "application/json");
}

Reply FakeSite::Impl::HandleProvider(const RecordedRequest& request, std::string_view name) {
    if (request.method != "POST") return Reply::Error(405, "Providers are read with POST");
    const auto provider = std::find_if(providers.begin(), providers.end(), [&](const auto& entry) {
        return EqualsNoCase(entry.first, name);
    });
    if (provider == providers.end())
        return Reply::Error(404, "Unknown provider: " + std::string(name));
    std::vector<std::string> lines;
    if (!request.body.empty()) {
        for (std::string line : Split(request.body, '\n')) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(std::move(line));
        }
        if (lines.back().empty()) lines.pop_back();
    }
    const ProviderHandler handler = provider->second;
    return Reply::Raw(200, handler(lines).dump(), "application/json");
}

}  // namespace fakesite

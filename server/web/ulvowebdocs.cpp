/*
 * Moves documents between a local file and the website's file manager, and reads the website's
 * data providers. A download first lands in a ".part" file. It replaces the target only after the
 * request succeeded, and the target's earlier content becomes ".bak". An upload sends the whole
 * file as one multipart part under a random boundary. Both use fileManagerPath_, or
 * "bin/filemanager.cgi" when that is empty. Provider names come through the introspection RPC, and
 * provider data through a plain POST to the provider's Read address.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "opf/exceptions.h"
#include "server/web/jsonutil.h"
#include "server/web/serverexceptions.h"
#include "server/web/ulvowebclient.h"

namespace server {

namespace {

namespace fs = std::filesystem;

// Formats the id into a fixed 128-byte buffer through the single %lld in the format; text beyond
// 127 characters is cut off.
std::string DocumentMessage(const char* format, std::int64_t id) {
    char text[128];
    std::snprintf(text, sizeof text, format, static_cast<long long>(id));
    return text;
}

/// The file name as a quoted string for a part's header: a quote and a
/// backslash get a backslash before them, a line break or any other control
/// character becomes "_". Nothing in a name can end the header line or the
/// quoted text early.
std::string QuotedFileName(const std::string& name) {
    // Example: the name a"b\c becomes "a\"b\\c", and a tab or line break in a name becomes _.
    std::string quoted = "\"";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            quoted += '_';
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string Boundary() {
    std::random_device seed;
    std::mt19937 generator(seed());
    std::uniform_int_distribution<std::uint32_t> below(0, 2147483646u);
    char hex[16];
    // Eight uppercase hex digits come from a fresh draw on each call, so each upload gets its own
    // boundary.
    std::snprintf(hex, sizeof hex, "%08X", below(generator));
    return std::string(hex) + "_Synapse_boundary";
}

}  // namespace

void TUlvoWebClient::DownloadDocument(std::int64_t documentID, const std::string& fileName) {
    const std::string partName = fileName + ".part";
    // The content goes to a separate file so that an existing target is not touched until the
    // download has succeeded.
    std::ofstream part(partName, std::ios::binary | std::ios::trunc);
    if (!part) throw EUlvoWebClient("Unable to create file \"" + partName + "\"");
    const std::string base = fileManagerPath_.empty() ? "bin/filemanager.cgi" : fileManagerPath_;
    std::string content;
    const bool ok = HTTPRequest(BaseURL() + base + "/Doc/Get?D_ID=" + std::to_string(documentID),
                                nullptr, content);
    part << content;
    part.close();
    // A recorded transport error means no complete reply arrived, which ThrowNoReply reports.
    // Otherwise a reply came but failed, which raises the plain message below.
    if (!ok && !LastTransportError().empty()) {
        ThrowNoReply(DocumentMessage("het downloaden van document %lld", documentID), false);
    }
    if (!ok)
        throw EUlvoWebClient(DocumentMessage("Kon document %lld niet downloaden.", documentID));

    std::error_code error;
    // Only one earlier version is kept: an old .bak is removed before the current file takes its
    // name. With an error code, fs::exists does not throw, and a path it cannot check counts as
    // absent.
    if (fs::exists(fileName, error)) {
        const std::string backup = fileName + ".bak";
        if (fs::exists(backup, error) && !fs::remove(backup, error)) {
            throw EUlvoWebClient("Could not remove backup file \"" + backup + "\".");
        }
        fs::rename(fileName, backup, error);
        if (error) throw EUlvoWebClient("Could not rename existing file \"" + fileName + "\"");
    }
    fs::rename(partName, fileName, error);
    if (error)
        throw EUlvoWebClient("Could not rename downloaded file to target file \"" + fileName +
                             "\"");
}

void TUlvoWebClient::UploadDocument(std::int64_t documentID, const std::string& fileName) {
    std::ifstream source(fileName, std::ios::binary);
    if (!source) throw EUlvoWebClient("Unable to open file \"" + fileName + "\"");
    std::ostringstream bytes;
    // The whole file is read into memory to build the request body.
    bytes << source.rdbuf();
    source.close();

    const std::string boundary = Boundary();
    const std::string body = "--" + boundary + "\r\n" +
                             "content-disposition: form-data; name=\"upload\"; filename=" +
                             QuotedFileName(fs::path(fileName).filename().string()) + "\r\n" +
                             "Content-Type: Application/octet-string\r\n\r\n" + bytes.str() +
                             "\r\n--" + boundary + "--\r\n";
    const std::string base = fileManagerPath_.empty() ? "bin/filemanager.cgi" : fileManagerPath_;
    HttpRequest request =
        CreateHTTP(BaseURL() + base + "/Doc/Put?D_ID=" + std::to_string(documentID));
    request.method = "POST";
    request.headers.push_back("Content-Type: multipart/form-data; boundary=" + boundary);
    request.body = body;
    const HttpResponse reply = Send(request);
    if (IsDumping()) DumpLine("Upload document response " + reply.body);
    // A request that did not go out and a reply with any status other than 200 fail with the same
    // message.
    if (!reply.sent || reply.status != 200) {
        throw EUlvoWebClient(DocumentMessage("Kon document %lld niet uploaden.", documentID));
    }
}

int TUlvoWebClient::GetProviderNames(std::vector<std::string>& names) {
    // The API description is checked first, so a website without introspection gives a clear error
    // rather than an RPC failure.
    if (API().IndexOfMethod("IntrospectionAPI", "GetProviderNames") < 0) {
        throw opf::Exception("Server offers no introspection API");
    }
    const Json result = CallRPCArgs("IntrospectionAPI", "GetProviderNames", {});
    if (!result.is_array()) throw opf::Exception("Got invalid response to GetProviderNames");
    // names is cleared only after both checks, so a throw before the loop leaves the caller's list
    // as it was.
    names.clear();
    for (const Json& name : result) names.push_back(JSONAsString(name));
    return static_cast<int>(names.size());
}

Json TUlvoWebClient::GetProviderData(const std::string& provider,
                                     const std::vector<std::string>& params) {
    std::string body;
    // Every parameter, the last one included, ends in a line break: {"a","b"} posts "a\nb\n", and
    // no parameters post an empty body.
    for (const std::string& line : params) body += line + "\n";
    std::string reply;
    if (!HTTPRequest(BaseURL() + "/Providers/" + provider + "/Read", &body, reply)) {
        if (!LastTransportError().empty())
            ThrowNoReply("het ophalen van de gegevens van \"" + provider + "\"", false);
        throw EUlvoWebClient("Could not download data for provider \"" + provider + "\".");
    }
    std::optional<Json> data = ParseJSON(reply);
    // Only an object is accepted; an empty reply and an array both throw.
    if (!data || !data->is_object()) {
        throw EUlvoWebClient("Provider \"" + provider + "\" did not return valid JSON data.");
    }
    return std::move(*data);
}

}  // namespace server

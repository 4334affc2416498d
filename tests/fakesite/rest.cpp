// The REST interface: "bin/server.fcgi/REST/<resource>/<id>?<query>".

#include "fakesite/impl.h"
#include "fakesite/textutil.h"

namespace fakesite {

// Answers 401 with a Basic challenge when the site requires credentials and they are missing or
// differ from the configured user and password; otherwise the handler registered under the
// resource's lower-case name gets the call.
Reply FakeSite::Impl::HandleRest(const RecordedRequest& request, std::string_view rest) {
    if (options.requireBasicAuth) {
        const auto credentials = request.BasicAuth();
        if (!credentials || credentials->first != options.user ||
            credentials->second != options.password) {
            Reply refused = Reply::Error(401, "Authentication required");
            refused.headers.emplace_back("WWW-Authenticate", "Basic realm=\"Leraarsportaal\"");
            return refused;
        }
    }

    // For rest "Marks/12/" the resource is "Marks" and the id "12", since one trailing slash is
    // dropped. "Marks" alone gives an empty id, and "Marks/12/x" is a 404 because an id may hold
    // no slash.
    const auto slash = rest.find('/');
    const std::string resource(rest.substr(0, slash));
    std::string id;
    if (slash != std::string_view::npos) {
        id = rest.substr(slash + 1);
        if (!id.empty() && id.back() == '/') id.pop_back();
        if (id.find('/') != std::string::npos)
            return Reply::Error(404, "Not found: " + request.path);
    }
    const auto handler = resources.find(Lower(resource));
    if (resource.empty() || handler == resources.end())
        return Reply::Error(404, "Unknown resource: " + resource);

    RestCall call{request.method, resource, id, Query(request.query), request.body, store};
    // Copy the handler: it may replace itself through the site while it runs.
    const ResourceHandler run = handler->second;
    return run(call);
}

}  // namespace fakesite

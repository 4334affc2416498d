/*
 * Fetches the website's API description and fills a TServerAPI with it. GetAPI requests the
 * description, cuts the JSON out of a script assignment and parses it. It then hands back the
 * router URL and passes the "actions" object to ParseAPIActions, which adds one item per method
 * object for ParseAPIMethod and ParseParamDef to fill. Shape errors throw EUlvoWebClient. api is
 * not cleared first, and items added before a failure stay in it.
 */
#include "opf/exceptions.h"
#include "server/web/jsonutil.h"
#include "server/web/serverexceptions.h"
#include "server/web/ulvowebclient.h"
#include "server/web/urlutil.h"

namespace server {

namespace {

std::string TrimBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

/// The JSON part of the description: what follows the first "=" of a script
/// assignment ("var API = {...};"), without the closing ";".
std::string DescriptionJSON(const std::string& reply) {
    // For "var API = {...};", the text after the first '=' is trimmed and one trailing ';' is
    // removed. A reply without '=' is taken whole.
    const auto equals = reply.find('=');
    std::string text = TrimBlanks(equals == std::string::npos ? reply : reply.substr(equals + 1));
    if (!text.empty() && text.back() == ';') text = TrimBlanks(text.substr(0, text.size() - 1));
    return text;
}

void ParseParamDef(TServerAPIItem& item, const Json& element) {
    const auto invalid = [&] {
        return EUlvoWebClient("Invalid API parameter description: " + JSONText(element));
    };
    const Json* name = FindMember(element, "name");
    const Json* type = FindMember(element, "type");
    const Json* required = FindMember(element, "required");
    if (name == nullptr || type == nullptr || required == nullptr) throw invalid();
    std::string nameText;
    std::string typeText;
    bool isRequired = false;
    try {
        // The conversions are lenient: a numeric name becomes its digits and a required value of 1
        // counts as true, but required "yes" is invalid. An unknown type name becomes kind -1.
        nameText = JSONAsString(*name);
        typeText = JSONAsString(*type);
        isRequired = JSONAsBoolean(*required);
    } catch (const opf::EConvertError&) {
        throw invalid();
    }
    // A duplicate name makes AddParamDef throw EUlvoWebClient, which is not caught here.
    item.Params().AddParamDef(nameText, StrToJSONType(typeText)).Required = isRequired;
}

void ParseAPIMethod(TServerAPIItem& item, const Json& method) {
    const auto invalid = [&] {
        return EUlvoWebClient("Invalid API Description : " + JSONText(method));
    };
    const Json* name = FindMember(method, "name");
    if (name == nullptr || !name->is_string()) throw invalid();
    // Method is set before len is checked, so a method that fails later leaves its item in api
    // under that name.
    item.Method = name->get<std::string>();
    const Json* length = FindMember(method, "len");
    if (length == nullptr || !length->is_number()) throw invalid();
    try {
        item.ArgCount = JSONAsInt32(*length);
    } catch (const opf::EConvertError&) {
        throw invalid();
    }
    const Json* params = FindMember(method, "paramdefs");
    // Without a paramdefs array the item gets no definitions, and its description falls back to
    // the argument count.
    if (params == nullptr || !params->is_array()) return;
    for (const Json& element : *params) {
        if (!element.is_object()) {
            throw EUlvoWebClient("Invalid API parameter description: " + JSONText(element));
        }
        ParseParamDef(item, element);
    }
}

void ParseAPIActions(TServerAPI& api, const Json& actions) {
    for (const auto& [action, methods] : actions.items()) {
        if (!methods.is_array()) throw EUlvoWebClient("Invalid API Description : no actions array");
        for (const Json& method : methods) {
            // Entries that are not objects are skipped, while a member value that is not an array
            // throws.
            if (!method.is_object()) continue;
            TServerAPIItem& item = api.AddItem();
            item.Action = action;
            ParseAPIMethod(item, method);
        }
    }
}

}  // namespace

void TUlvoWebClient::GetAPI(TServerAPI& api, std::string& routerURL) {
    if (IsDumping()) DumpRequestStart();
    const std::string url = APIDescriptionURL();
    std::string reply;
    if (!HTTPRequest(url, nullptr, reply)) {
        // A transport failure goes to ThrowNoReply with the Dutch name of the step. A reply that
        // failed in any other way is reported with the website's message and status.
        if (!LastTransportError().empty())
            ThrowNoReply("het ophalen van de API-beschrijving", false);
        throw EUlvoWebClient("Request to website \"" + RedactURL(url) + "\" failed.",
                             LastWebsiteMessage(), LastStatus());
    }
    // A blank reply gives nullopt and the "no API object" error. Text that is not valid JSON
    // throws EJSONParser, which is not rewrapped here.
    const std::optional<Json> description = ParseJSON(DescriptionJSON(reply));
    if (!description || !description->is_object()) {
        throw EUlvoWebClient("Invalid GET API response: no API object");
    }
    const Json* router = FindMember(*description, "url");
    if (router == nullptr || !router->is_string())
        throw EUlvoWebClient("Invalid GET API response: no url");
    routerURL = router->get<std::string>();
    const Json* actions = FindMember(*description, "actions");
    if (actions == nullptr || !actions->is_object()) {
        throw EUlvoWebClient("Invalid GET API response: no actions");
    }
    ParseAPIActions(api, *actions);
}

}  // namespace server

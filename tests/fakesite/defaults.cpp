// What a fresh site serves: its resources and its JSON-RPC methods.

#include <array>

#include "fakesite/admin.h"
#include "fakesite/gradebook.h"
#include "fakesite/impl.h"
#include "fakesite/textutil.h"

namespace fakesite {
namespace {

// The refusal text; the client recognises a refused login by "ongeldig".
constexpr std::string_view kRefused = "Gebruikersnaam of wachtwoord ongeldig";

// The resources that the site serves from its store from the start.
constexpr std::array<std::string_view, 16> kPlainResources = {
    "scorelongroep",  "scorelonvak",         "scorelonbron",          "scorelonpersoon",
    "ScorelonLid",    "scorelontoets",       "ScorelonPunt",          "ScorelonParameter",
    "SchoolData",     "LesGroepKandidaat",   "LesGroepKandidaatDeel", "Leerling",
    "RapportPeriode", "RapportVakOnderdeel", "LeerlingGroepVakken",   "ScorelonKandidaatVak"};

// Throws "Invalid arguments" when the data is not an array, is too short or holds no text there;
// for example ["u"] at index 1 fails.
std::string TextAt(const Json& data, std::size_t index) {
    if (!data.is_array() || index >= data.size() || !data[index].is_string())
        throw RpcError("Invalid arguments");
    return data[index].get<std::string>();
}

// Checks one report mark as the administration would accept it.
void CheckMark(const Json& mark, std::size_t index) {
    // The position counts from zero, so a second mark with no "Punt" gives "position 1".
    const auto fail = [&] {
        throw RpcError("Invalid report mark at position " + std::to_string(index));
    };
    if (!mark.is_object()) fail();
    for (const char* key : {"PeriodeID", "VakonderdeelID", "LeerlingID", "LoopbaanID"})
        if (!mark.contains(key) || !mark[key].is_number_integer()) fail();
    if (!mark.contains("Punt") || !mark["Punt"].is_number()) fail();
    if (!mark.contains("Commentaar") || !mark["Commentaar"].is_string()) fail();
}

}  // namespace

void FakeSite::Impl::RegisterDefaults() {
    // Only "scorelon" is declared with a record schema; the plain resources get none.
    store.Declare("scorelon", ResourceSchema{Json{{"ID", 0},
                                                  {"Naam", ""},
                                                  {"Schooljaar", 0},
                                                  {"Deleted", false},
                                                  {"LeerlingSort", 0},
                                                  {"RowHeight", 20}}});
    resources["scorelon"] = HandleWithStore;
    for (const std::string_view name : kPlainResources) {
        store.Declare(name);
        // Handlers are kept under lowercase names.
        resources[Lower(name)] = HandleWithStore;
    }
    // These calls overwrite the HandleWithStore entries of the administration's names with
    // read-only handlers, so they must come after the loop.
    RegisterAdministration(*this);
    RegisterGradeBook(*this);

    // Reads the user and the password at positions first and first + 1; a match sets a new session
    // cookie and answers with the configured user data.
    const auto login = [this](RpcCall& call, std::size_t first) {
        const std::string user = TextAt(call.data, first);
        const std::string password = TextAt(call.data, first + 1);
        if (user != options.user || password != options.password)
            throw RpcError(std::string(kRefused));
        call.replyHeaders.emplace_back("Set-Cookie",
                                       "FPWebSession=" + NewSession() + "; Path=/; HttpOnly");
        return Json{{"UserData",
                     {{"userid", options.userId},
                      {"name", options.userName},
                      {"lastlogin", options.lastLogin}}},
                    {"SessionConfig", {{"SessionTimeOut", options.sessionTimeOut}}}};
    };
    // Three parameters, of which only "options" is optional.
    RpcMethodInfo authenticate{3,
                               {{"user", "jtString", true},
                                {"password", "jtString", true},
                                {"options", "jtObject", false}},
                               false};
    AddRpc(
        "UlvoUserAPI", "Authenticate", [login](RpcCall& call) { return login(call, 0); },
        authenticate);
    // The external form puts "provider" first and has four parameters, so login reads the user
    // from index 1.
    RpcMethodInfo external = authenticate;
    external.len = 4;
    external.params.insert(external.params.begin(), {"provider", "jtString", true});
    AddRpc(
        "UlvoUserAPI", "ExternalAuthenticate",
        [this, login](RpcCall& call) {
            // The provider is compared without regard to case.
            if (!EqualsNoCase(TextAt(call.data, 0), options.externalProvider))
                throw RpcError("Aanmeldingsprovider ongeldig");
            return login(call, 1);
        },
        external);

    AddRpc(
        "ScorelonAPI", "SetRapportPunten",
        [this](RpcCall& call) {
            // Stored before any check, so tests can see even a batch that is rejected.
            rapportPunten.push_back(call.data);
            if (!call.data.is_array()) throw RpcError("Report marks must be an array");
            // Stops at the first bad mark and names its position.
            for (std::size_t i = 0; i < call.data.size(); ++i) CheckMark(call.data[i], i);
            return Json(true);
        },
        RpcMethodInfo{1, {}, true});
    AddRpc(
        "UlvoPuntenAPI", "GetScorelonjeInstallVersion",
        [this](RpcCall&) { return installVersion ? Json(*installVersion) : Json(); },
        RpcMethodInfo{0, {}, true});
    AddRpc(
        "IntrospectionAPI", "GetProviderNames",
        [this](RpcCall&) {
            Json names = Json::array();
            for (const auto& provider : providers) names.push_back(provider.first);
            return names;
        },
        RpcMethodInfo{0, {}, true});
}

}  // namespace fakesite

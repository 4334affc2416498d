// Loading the site's data from JSON.

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "fakesite/impl.h"
#include "fakesite/textutil.h"

namespace fakesite {
namespace {

// Leaves the target unchanged when the key is missing or null, so a partial "login" overrides only
// the fields it gives; a value of the wrong type makes get throw a Json exception.
template <typename T>
void ReadMember(const Json& object, const char* key, T& target) {
    if (object.contains(key) && !object[key].is_null()) target = object[key].get<T>();
}

}  // namespace

void FakeSite::LoadData(const Json& data) {
    if (!data.is_object()) throw std::runtime_error("Site data must be a JSON object");
    // Held for the whole load, so no request is routed while the data is half replaced.
    const std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
    Impl& s = *impl_;
    if (data.contains("resources")) {
        for (const auto& [name, records] : data["resources"].items()) {
            if (!records.is_array())
                throw std::runtime_error("Records of " + name + " must be an array");
            // Unknown names get a store resource first; for every name the loaded array replaces
            // all earlier records.
            if (!s.store.Knows(name)) AddStoreResource(name);
            s.store.SetRecords(name, records.get<std::vector<Json>>());
        }
    }
    if (data.contains("documents")) {
        for (const auto& [id, content] : data["documents"].items()) {
            // JSON object keys are always strings, so document IDs are parsed back into numbers.
            const auto number = ParseId(id);
            if (!number) throw std::runtime_error("Document ID is not a number: " + id);
            s.documents[*number] = content.get<std::string>();
        }
    }
    if (data.contains("providers"))
        for (const auto& [name, value] : data["providers"].items()) SetProviderData(name, value);
    if (data.contains("installVersion")) {
        const Json& version = data["installVersion"];
        // An explicit null clears the version, and GetScorelonjeInstallVersion then answers null.
        s.installVersion =
            version.is_null() ? std::nullopt : std::optional(version.get<std::string>());
    }
    if (data.contains("login")) {
        const Json& login = data["login"];
        ReadMember(login, "user", s.options.user);
        ReadMember(login, "password", s.options.password);
        ReadMember(login, "userid", s.options.userId);
        ReadMember(login, "name", s.options.userName);
        ReadMember(login, "lastlogin", s.options.lastLogin);
        ReadMember(login, "sessiontimeout", s.options.sessionTimeOut);
    }
}

void FakeSite::LoadDataFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot read site data file " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    try {
        // Json errors from parsing or from LoadData's get calls are rethrown with the file name;
        // runtime_errors from LoadData pass through unchanged.
        LoadData(Json::parse(text.str()));
    } catch (const Json::exception& e) {
        throw std::runtime_error("Site data file " + file.string() + ": " + e.what());
    }
}

}  // namespace fakesite

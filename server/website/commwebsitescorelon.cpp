/*
 * Talks to the website's "scorelon" resource for TWebSiteComm. It lists the grade books and passes
 * the deleted ones back by name only, creates one by POST, updates one or marks it deleted by PUT,
 * and reads one back into a model object. It also asks the website's API for the grade-book
 * installer version. Each list read pushes a status text that stays for the whole read, and each
 * element shows its own progress.
 */
#include "model/configuratie.h"
#include "model/scorelon.h"
#include "model/util/statusstack.h"
#include "model/util/wautils.h"
#include "opf/exceptions.h"
#include "opf/log.h"
#include "server/web/jsonutil.h"
#include "server/website/commwebsite.h"
#include "server/website/websitelists.h"

namespace server {

namespace {

// Resource name used by every call in this file.
constexpr const char* kScorelonResource = "scorelon";

/// The pushed status text of a list fetch; popped when the scope ends, also
/// on failure.
class ProgressScope {
public:
    explicit ProgressScope(const std::string& title) : scope_(title + ": website contacteren.") {}

private:
    model::StatusScope scope_;
};

}  // namespace

// The list is cleared first, but `deleted` is not: names are appended to what it already holds. If
// an element fails partway, the list keeps the books mapped before it. Example: {ID 42, Naam "A",
// Deleted false} becomes a TServerScorelon with OID "42", description "A" and file name
// "remote42".
void TWebSiteComm::GetScorelonList(TServerScorelonList& list, std::vector<std::string>& deleted) {
    static const std::string title = "Ophalen lijst scorelonjes van website";
    list.Clear();
    ProgressScope progress(title);
    // ShowDeleted=1 makes the website return deleted books too, so their names can be sorted into
    // `deleted`.
    const Json items = GetResourceList(kScorelonResource, "", "ShowDeleted=1");
    const int count = static_cast<int>(items.size());
    for (int i = 0; i < count; ++i) {
        ShowProgress(title, i + 1, count);
        const Json& item = items[static_cast<std::size_t>(i)];
        // A single non-object element stops the whole read with EScorelon, which quotes that
        // element's JSON text.
        if (!item.is_object()) {
            throw model::EScorelon("Element " + std::to_string(i) +
                                   " in lijst scorelonjes is ongeldig: " + JSONText(item));
        }
        const std::int64_t id = JSONAsInt64(JSONMember(item, "ID"));
        const std::string naam = JSONAsString(JSONMember(item, "Naam"));
        if (JSONAsBoolean(JSONMember(item, "Deleted"))) {
            deleted.push_back(naam);
            continue;
        }
        auto* scorelon = new TServerScorelon();
        list.Add(scorelon);
        scorelon->SetOID(std::to_string(id));
        scorelon->SetDescription(naam);
        // The file name is built from the OID, so SetOID must run first.
        scorelon->SetFileName("remote" + scorelon->OID());
        // The school year falls back to 0 when the member is missing.
        scorelon->SetSchooljaar(GetInt32(item, "Schooljaar", 0));
    }
}

// The POST body takes the name, the school year of today's date, and the sort and row height from
// the book's configuratie. That configuratie must exist, because it is dereferenced. The ID that
// PostRecord answers is returned.
std::int64_t TWebSiteComm::PostScorelon(const model::TScorelon& scorelon) {
    const model::TConfiguratie& config = *scorelon.Configuratie();
    Json object;
    object["Naam"] = scorelon.Name();
    object["Schooljaar"] = model::DateToSchooljaar(opf::Today());
    object["LeerlingSort"] = static_cast<int>(config.LeerlingSort());
    object["Rowheight"] = config.RowHeight();
    opf::LogDebug("TWebSiteComm.PostScorelon: " + JSONText(object));
    bool notStored = false;
    try {
        return PostRecord(kScorelonResource, object, 0, &notStored);
    } catch (const std::exception& error) {
        // Only a POST the web client marks as unconfirmed gets special handling; any other failure
        // is rethrown unchanged.
        if (!webClient_->LastPostUnconfirmed()) throw;
        opf::LogError(std::string("TWebSiteComm.PostScorelon: ") + error.what());
        const std::string what =
            "Het scorelonje \"" + scorelon.Name() + "\" kon niet aangemaakt worden op de website: ";
        // PostRecord sets notStored when the website surely did not keep the record, so the
        // message can ask for a plain retry.
        if (notStored) {
            throw model::EScorelon(what +
                                   "de verbinding viel weg en de website heeft het niet bewaard. "
                                   "Probeer het opnieuw.");
        }
        throw model::EScorelon(what +
                               "de verbinding viel weg en er kon niet nagekeken worden of de "
                               "website het toch bewaard heeft. Bij een nieuwe poging wordt dat "
                               "eerst nagekeken.");
    }
}

// The PUT sends no school year, so the one set at creation stays.
void TWebSiteComm::PutScorelon(const model::TScorelon& scorelon) {
    const model::TConfiguratie& config = *scorelon.Configuratie();
    Json object;
    object["Naam"] = scorelon.Name();
    object["Rowheight"] = config.RowHeight();
    object["LeerlingSort"] = static_cast<int>(config.LeerlingSort());
    opf::LogDebug("TWebSiteComm.PutScorelon: " + JSONText(object));
    PutObject(kScorelonResource, scorelon.OIDAsInt64(), object);
}

// Deleting only flags the record, with a PUT of Deleted=true. GetScorelonList then reports the
// book through `deleted`.
void TWebSiteComm::DeleteScorelon(std::int64_t id) {
    Json object;
    object["Deleted"] = true;
    opf::LogDebug("TWebSiteComm.DeleteScorelon " + std::to_string(id));
    PutObject(kScorelonResource, id, object);
}

void TWebSiteComm::ReadScorelon(model::TScorelon& scorelon) {
    // An OID of 0 (or none) is a grade book the website does not know yet.
    if (scorelon.OID().empty() || scorelon.OIDAsInt64() == 0) return;
    const Json items =
        GetResourceList(kScorelonResource, std::to_string(scorelon.OIDAsInt64()), "");
    // The read is by ID, so more than one answer is refused. An empty answer leaves the book
    // unchanged.
    if (items.size() > 1) throw model::EScorelon("Meerdere scorelonen met zelfde ID op de server");
    if (items.empty()) return;
    const Json& item = items[0];
    if (!item.is_object()) throw opf::EConvertError("Invalid type cast");
    model::TConfiguratie& config = *scorelon.Configuratie();
    // Missing members fall back to the current name, sort 0 and row height 20.
    scorelon.SetName(GetString(item, "Naam", scorelon.Name()));
    config.SetLeerlingSort(static_cast<model::TLeerlingSort>(GetInt32(item, "LeerlingSort", 0)));
    config.SetRowHeight(GetInt32(item, "RowHeight", 20));
}

std::string TWebSiteComm::GetScorelonjeInstallVersion() {
    // The API is checked for the method before the call, so an older website gets a readable
    // EScorelon instead of an RPC failure.
    if (webClient_->API().IndexOfMethod("UlvoPuntenAPI", "GetScorelonjeInstallVersion") < 0) {
        throw model::EScorelon(
            "De website kan get versienummer van de scorelonje installer niet doorgeven");
    }
    const Json result =
        webClient_->CallRPC("UlvoPuntenAPI", "GetScorelonjeInstallVersion", Json::array());
    // A null result gives an empty string.
    return result.is_null() ? std::string() : JSONAsString(result);
}

}  // namespace server

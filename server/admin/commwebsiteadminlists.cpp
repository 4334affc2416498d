// The administration's pupils, report periods, report subject parts and
// subjects of one source or group.

#include <algorithm>
#include <iterator>
#include <memory>

#include "model/bron.h"
#include "model/groep.h"
#include "model/util/idlist.h"
#include "model/util/statusstack.h"
#include "model/util/wautils.h"
#include "opf/exceptions.h"
#include "opf/log.h"
#include "opf/text.h"
#include "server/admin/commwebsiteadmin.h"
#include "server/web/jsonutil.h"
#include "server/website/adminmembers.h"
#include "server/website/commwebsite.h"

namespace server {

namespace {

using opf::Format;

// True only for the three types that BronFilter can turn into a filter. The fetches test it first
// so that they never send an empty filter, which would widen the query to the whole school.
bool IsGroepBron(TBronDataType type) {
    return type == bdtKlas || type == bdtKlasGroep || type == bdtLesEenheid;
}

void LogQuery(const char* resource, const std::string& query) {
    opf::LogDebug(std::string("REST call for \"") + resource + "\" with filter: " + query);
}

// Fetches a resource list and turns each element into a TGroepVak, in reply order. Both the
// group-subject fetch and the candidate-subject fetch use it. The caller owns the returned list,
// which is empty, not null, when the reply has no elements.
std::unique_ptr<TGroepVakList> ReadGroepVakken(TWebSiteComm& comm, const char* resource,
                                               const std::string& query) {
    LogQuery(resource, query);
    const Json elements = comm.GetResourceList(resource, "", query);
    auto result = std::make_unique<TGroepVakList>();
    for (const Json& item : elements) {
        const Json& element = members::AsObject(item);
        TGroepVak* vak = result->AddNew();
        // Only the ID is read with an explicit -1 argument; the other numbers use the helper's own
        // default.
        vak->SetID(members::Number(element, "ID", -1));
        vak->SetCode(members::Text(element, "Code"));
        vak->SetOmschrijving(members::Text(element, "Omschrijving"));
        vak->SetInstellingID(members::Number(element, "InstellingID"));
    }
    return result;
}

// Shared status line of GetRapportVakOnderdelen and GetScorelonKandidaatVakken. For a type outside
// the three group types, the source text is empty.
std::string VakOnderdelenStatus(TBronDataType type, std::int32_t bronID) {
    return Format("Kandidaat vakken voor groep (bron %s, ID %d) ophalen",
                  BronDataTypeText(type).c_str(), bronID);
}

}  // namespace

// For example, bdtKlasGroep with 42 gives "Klasgroep=42". An unknown type gives an empty string
// rather than "=42", so callers test IsGroepBron before appending further parameters.
std::string BronFilter(TBronDataType type, std::int32_t bronID) {
    const std::string name = BronDataTypeText(type);
    return name.empty() ? std::string() : name + "=" + std::to_string(bronID);
}

// These words are both the query field names that BronFilter uses and the words of the status
// lines.
std::string BronDataTypeText(TBronDataType type) {
    switch (type) {
        case bdtKlas: return "Klas";
        case bdtKlasGroep: return "Klasgroep";
        case bdtLesEenheid: return "Leseenheid";
        default: return {};
    }
}

// Indexes the array by the enumeration ordinal, so the names must keep the enumeration's order. An
// ordinal outside it, such as 9 cast from administration data, returns "9" instead of reading past
// the array.
std::string BronDataTypeName(TBronDataType type) {
    static const char* const names[] = {"bdtKlas",    "bdtKlasGroep",    "bdtLesEenheid",
                                        "bdtPeriode", "bdtIngerichtVak", "bdtVakOnderdeel"};
    const auto ordinal = static_cast<int>(type);
    if (ordinal < 0 || ordinal >= static_cast<int>(std::size(names)))
        return std::to_string(ordinal);
    return names[ordinal];
}

// For example, (12, 7, 5, 1) gives "LeraarID=12&Schooljaar=7&ISID=5&TypeID=1".
std::string KandidaatQuery(std::int32_t leraarID, std::int32_t schooljaar, std::int32_t isid,
                           std::int32_t typeID) {
    return Format("LeraarID=%d&Schooljaar=%d&ISID=%d&TypeID=%d", leraarID, schooljaar, isid,
                  typeID);
}

// Appends a copy without checking for duplicates. A later Add may reallocate the vector and
// invalidate the returned reference.
TBronGroepItem& TBronGroepItems::Add(const TBronGroepItem& item) {
    return items_.emplace_back(item);
}

const TBronGroepItem& TBronGroepItems::Items(int index) const {
    if (index < 0 || index >= Count()) {
        throw opf::Exception("List index (" + std::to_string(index) + ") out of bounds");
    }
    return items_[static_cast<std::size_t>(index)];
}

// Looks up each item of this list in the other list by linear search. Counts of duplicates are not
// compared, so {A, A} against {A, B} answers true.
bool TBronGroepItems::SameAs(const TBronGroepItems& other) const {
    if (Count() != other.Count()) return false;
    for (const TBronGroepItem& item : items_) {
        if (std::find(other.items_.begin(), other.items_.end(), item) == other.items_.end()) {
            return false;
        }
    }
    return true;
}

// Returns nullptr, not an empty list, for a non-group type or when the reply lacks a "data" array,
// so callers must test for null. The status scope is opened before the type test, so the status
// line appears even on that early return.
std::unique_ptr<TBronLeerlingList> TWebSiteComm::GetBronLeerlingen(std::int32_t bronID,
                                                                   TBronDataType type) {
    model::StatusScope status(
        Format("Leerlingen in %s %d ophalen", BronDataTypeText(type).c_str(), bronID));
    // Without a source filter the query would ask for every pupil of the school.
    if (!IsGroepBron(type)) return nullptr;
    // For example, class 3 gives "Klas=3&view=klas".
    const std::string query = BronFilter(type, bronID) + "&view=klas";
    LogQuery("Leerling", query);
    const std::optional<Json> reply = GetResourceJSON("Leerling", "", query);
    // A missing reply, a missing "data" member or a "data" member that is not an array all lead to
    // the nullptr return below.
    const Json* data = reply ? FindMember(*reply, "data") : nullptr;
    if (data == nullptr || !data->is_array()) return nullptr;
    auto result = std::make_unique<TBronLeerlingList>();
    for (const Json& item : *data) {
        const Json& element = members::AsObject(item);
        TBronLeerling* leerling = result->AddNew();
        leerling->SetLLID(members::Number(element, "ID"));
        leerling->SetGeboorteDatum(members::ISODate(element, "GeboorteDatum"));
        leerling->SetNaam(members::Text(element, "Naam"));
        leerling->SetVoornaam(members::Text(element, "Voornaam"));
        leerling->SetIUID(members::DigitsText(element, "InschrijvingID"));
        leerling->SetLBID(members::DigitsText(element, "LoopbaanID"));
        leerling->SetStamboekNummer(members::Text(element, "StamboekNummer"));
        leerling->SetKlasCode(members::Text(element, "KlasCode"));
        leerling->SetKlasNummer(members::DigitsText(element, "KlasNummer"));
        leerling->SetKlasID(members::DigitsText(element, "KlasID"));
        leerling->SetKlasgroepCode(members::Text(element, "KlasgroepCode"));
        leerling->SetVan(members::ISODate(element, "LoopbaanVan"));
        leerling->SetTot(members::ISODate(element, "LoopbaanTot"));
        // result->Count() is read after AddNew, so the first pupil is logged as 01.
        opf::LogDebug(Format(
            "Leerling %.2d : (%d %d %d) %s %s - %s (%s - %s)", result->Count(), leerling->LLID(),
            leerling->LBID(), leerling->IUID(), leerling->Naam().c_str(),
            leerling->Voornaam().c_str(), leerling->StamboekNummer().c_str(),
            model::DateToISO(leerling->Van()).c_str(), model::DateToISO(leerling->Tot()).c_str()));
    }
    return result;
}

// Clears ids before the call, so if the fetch throws, the caller is left with an empty list rather
// than stale IDs. Only the "ID" member of each element is read.
void TWebSiteComm::GetKlasPeriodeIDs(std::int32_t klasID, model::TIDList& ids) {
    ids.Clear();
    model::StatusScope status(Format("Periodes voor %s %d ophalen", "klas", klasID));
    const std::string query = Format("&Klas=%d&PeriodeType=ptPunt&pl=ID", klasID);
    LogQuery("RapportPeriode", query);
    const Json elements = GetResourceList("RapportPeriode", "", query);
    for (const Json& item : elements) ids.Add(members::Number(members::AsObject(item), "ID"));
}

// Unlike GetBronLeerlingen, this returns an empty list, never nullptr, for a non-group type.
std::unique_ptr<TRapportPeriodeDataList> TWebSiteComm::GetRapportPeriodes(std::int32_t bronID,
                                                                          TBronDataType type) {
    model::StatusScope status(
        Format("Periodes voor %s %d ophalen", BronDataTypeText(type).c_str(), bronID));
    auto result = std::make_unique<TRapportPeriodeDataList>();
    // Without a source filter the query would ask for every period of the school.
    if (!IsGroepBron(type)) return result;
    const std::string query =
        BronFilter(type, bronID) + "&DatumInSchooljaar=1&PeriodeType=ptPunt&NietInScorelon=0";
    LogQuery("RapportPeriode", query);
    const Json elements = GetResourceList("RapportPeriode", "", query);
    for (const Json& item : elements) {
        const Json& element = members::AsObject(item);
        TRapportPeriodeData* periode = result->AddNew();
        periode->SetID(members::Number(element, "ID"));
        periode->SetCode(members::Text(element, "Code"));
        periode->SetOmschrijving(members::Text(element, "Omschrijving"));
        periode->SetInstellingID(members::Number(element, "InstellingID"));
        periode->SetDatum(members::ISODate(element, "DatumDitSchoolJaar"));
        // 100 when "RelatieveSchaal" is set; otherwise "AfdrukSchaal". For example, a flag of
        // false with AfdrukSchaal 20 gives a maximum of 20.
        periode->SetMaximum(members::Flag(element, "RelatieveSchaal")
                                ? 100
                                : members::Number(element, "AfdrukSchaal"));
    }
    return result;
}

// The out-parameters are reset first, so they stay 0 and empty for a non-group type or when no
// subject part has a positive class ID. The period ID is not used.
std::unique_ptr<TVakOnderDeelDataList> TWebSiteComm::GetRapportVakOnderdelen(
    std::int32_t /*periodeID*/, std::int32_t bronID, TBronDataType type, std::int32_t& klasID,
    std::string& klasCode) {
    klasID = 0;
    klasCode.clear();
    model::StatusScope status(VakOnderdelenStatus(type, bronID));
    auto result = std::make_unique<TVakOnderDeelDataList>();
    if (!IsGroepBron(type)) return result;
    const std::string query =
        BronFilter(type, bronID) + "&V=Klas&DatumInSchooljaar=1&MijnVakonderdelen=1";
    LogQuery("RapportVakOnderdeel", query);
    const Json elements = GetResourceList("RapportVakOnderdeel", "", query);
    for (const Json& item : elements) {
        const Json& element = members::AsObject(item);
        TVakOnderdeelData* onderdeel = result->AddNew();
        onderdeel->SetID(members::Number(element, "ID"));
        onderdeel->SetCode(members::Text(element, "Code"));
        onderdeel->SetOmschrijving(members::Text(element, "Omschrijving"));
        onderdeel->SetKlasID(members::Number(element, "KlasID"));
        onderdeel->SetInstellingID(members::Number(element, "InstellingID"));
        onderdeel->SetKlasCode(members::Text(element, "KlasCode"));
        // The first part with a positive KlasID sets both out-values, and later parts never
        // overwrite them. For example, KlasIDs 0, 14, 15 give 14 and the code of that second part.
        if (klasID == 0 && onderdeel->KlasID() > 0) {
            klasID = onderdeel->KlasID();
            klasCode = onderdeel->KlasCode();
        }
    }
    return result;
}

// Builds BronList from the class, class-group and teaching-unit sources of the group as pairs of
// "subtype ordinal minus one" and source ID, all joined by "_". For example, subtype ordinals 1
// and 3 with IDs 7 and 9 give "BronList=0_7_2_9". Other subtypes are skipped.
std::unique_ptr<TGroepVakList> TWebSiteComm::GetLeerlingGroepVakken(std::int32_t /*schooljaar*/,
                                                                    const model::TGroep& groep) {
    model::StatusScope status("Vakken voor groep leerlingen ophalen");
    std::string bronList;
    for (const model::TBron* bron : groep.Bronnen()) {
        const model::TBronSubType subType = bron->BronSubType();
        if (subType != model::bstKlas && subType != model::bstKlasgroep &&
            subType != model::bstLesEenheid) {
            continue;
        }
        if (!bronList.empty()) bronList += "_";
        bronList +=
            std::to_string(static_cast<int>(subType) - 1) + "_" + std::to_string(bron->BronID());
    }
    // A group without class, class-group or teaching-unit sources has no
    // pupils to ask the subjects of: no call for the whole school.
    if (bronList.empty()) return std::make_unique<TGroepVakList>();
    return ReadGroepVakken(*this, "LeerlingGroepVakken", "BronList=" + bronList);
}

// The first argument is ignored. A non-group type gives an empty list without any call.
std::unique_ptr<TGroepVakList> TWebSiteComm::GetScorelonKandidaatVakken(std::int32_t /*unused*/,
                                                                        TBronDataType type,
                                                                        std::int32_t bronID) {
    model::StatusScope status(VakOnderdelenStatus(type, bronID));
    if (!IsGroepBron(type)) return std::make_unique<TGroepVakList>();
    return ReadGroepVakken(*this, "ScorelonKandidaatVak", BronFilter(type, bronID));
}

}  // namespace server

// The administration's schools, candidate sources and proposed lesson groups.

#include "server/admin/commwebsiteadmin.h"
#include "opf/text.h"

#include <memory>

#include "model/bron.h"
#include "model/util/statusstack.h"
#include "opf/log.h"
#include "server/web/jsonutil.h"
#include "server/web/serverexceptions.h"
#include "server/web/urlutil.h"
#include "server/website/adminmembers.h"
#include "server/website/commwebsite.h"
#include "server/website/schooldata.h"

namespace server {

namespace {

using opf::Format;

/// How the candidates of a school are found. A school's ISFlags choose
/// exactly one kind (see KandidaatSoort).
struct TKandidaatSoort {
    // Sent as the kind's number in the candidate query.
    std::int32_t typeID;
    /// Given to every candidate of the kind.
    model::TBronType bronType;
    /// The element's "BronType" gives the source data type (else a class).
    bool typeFromReply;
    /// Class groups and teaching units of a teaching assignment carry their
    /// detail code.
    bool lesverdeling;
    // Shown through a StatusScope while the kind's candidates are fetched; logName brackets that
    // fetch in the debug log.
    const char* status;
    const char* logName;
};

// For a teaching assignment, each element gives its own data type, and non-class candidates get
// the assignment's detail code.
constexpr TKandidaatSoort kLesverdeling{1,
                                        model::btLesverdeling,
                                        true,
                                        true,
                                        "kandidaat groepen ophalen uit lesverdeling",
                                        "TWebSiteComm.GetLesverdelingBronnen"};
constexpr TKandidaatSoort kKlasTitularis{2,
                                         model::btKlastitularis,
                                         false,
                                         false,
                                         "Kandidaat groepen ophalen uit Klastitularis",
                                         "TWebSiteComm.GetKlasTitularisBronnen"};
constexpr TKandidaatSoort kMijnGroepen{3,
                                       model::btMijnleerlingen,
                                       true,
                                       false,
                                       "Kandidaat groepen ophalen uit mijn groepen.",
                                       "TWebSiteComm.GetMijnGroepenBronnen"};
constexpr TKandidaatSoort kVakTitularis{4,
                                        model::btRapport,
                                        false,
                                        false,
                                        "Kandidaat groepen ophalen uit vaktitularissen.",
                                        "TWebSiteComm.GetVakTitularisBronnen"};

/// The kind of a school, the flags tested in this order.
const TKandidaatSoort& KandidaatSoort(std::int32_t isFlags) {
    // The flags are tested in this order, so a school with both 0x800 and 0x2000 set gets
    // kLesverdeling, and a school with none of the three tested bits gets kVakTitularis.
    if ((isFlags & 0x800) != 0) return kLesverdeling;
    if ((isFlags & 0x2000) != 0) return kKlasTitularis;
    if ((isFlags & 0x10000) != 0) return kMijnGroepen;
    return kVakTitularis;
}

/// Appends " (" + school code + ")" to the code and " (School: " + school
/// code + ")" to the description.
void AddSchoolSuffix(TQSBronData& bron, const std::string& isCode) {
    // With school code "ABC", code "1A" becomes "1A (ABC)" and description "X" becomes "X (School:
    // ABC)".
    bron.SetCode(bron.Code() + " (" + isCode + ")");
    bron.SetOmschrijving(bron.Omschrijving() + " (School: " + isCode + ")");
}

/// One candidate from an element of "LesGroepKandidaatDeel", added to the list.
TQSBronData& AddQSBronData(TQSBronDataList& list, const Json& element, model::TBronType bronType,
                           bool severalSchools) {
    // The item is added to the list before it is filled, and the reference answered lets the
    // caller keep adjusting it in place.
    auto* bron = new TQSBronData();
    list.Add(bron);
    bron->SetBronType(bronType);
    bron->SetID(members::Number(element, "THEID"));
    bron->SetOmschrijving(members::Text(element, "Omschrijving"));
    bron->SetCode(members::Text(element, "KLCode"));
    bron->SetInstellingID(members::Number(element, "InstellingID"));
    // The suffix is added only when the caller found more than one school, so that the same class
    // code from two schools can be told apart.
    if (severalSchools) AddSchoolSuffix(*bron, members::Text(element, "ISCode"));
    return *bron;
}

/// Fetches the candidates of one school of the kind; answers how many
/// elements the administration returned.
int GetKandidaatBronnen(TWebSiteComm& comm, const TKandidaatSoort& soort, std::int32_t psid,
                        std::int32_t isid, std::int32_t schooljaar, TQSBronDataList& list,
                        bool severalSchools) {
    opf::LogDebug(std::string("Entering ") + soort.logName);
    int count = 0;
    {
        // The status text holds for the fetch and the whole loop, and ends before the exit line is
        // logged.
        model::StatusScope status(soort.status);
        const Json elements = comm.GetResourceList(
            "LesGroepKandidaatDeel", "", KandidaatQuery(psid, schooljaar, isid, soort.typeID));
        // Each element adds exactly one candidate, so the count equals the number of elements
        // returned.
        for (const Json& item : elements) {
            const Json& element = members::AsObject(item);
            TQSBronData& bron = AddQSBronData(list, element, soort.bronType, severalSchools);
            if (!soort.typeFromReply) {
                bron.SetBronDataType(TQSBronDataType::bdtKlas);
            } else {
                bron.SetBronDataType(
                    static_cast<TQSBronDataType>(members::Number(element, "BronType")));
            }
            // For a teaching assignment, KLCode "3B" with DetailCode "WI" gives the code "3B/WI";
            // a DetailDescr of "Wiskunde" then gives the description "3B/WI/Wiskunde", while a
            // DetailDescr equal to "3B/WI" keeps the element's Omschrijving.
            if (soort.lesverdeling && bron.BronDataType() != TQSBronDataType::bdtKlas) {
                // Only the description that the detail replaces is rebuilt, so
                // the school suffix is added once in either case.
                const std::string code =
                    members::Text(element, "KLCode") + "/" + members::Text(element, "DetailCode");
                const std::string detail = members::Text(element, "DetailDescr");
                bron.SetCode(code);
                bron.SetOmschrijving(code != detail ? code + "/" + detail
                                                    : members::Text(element, "Omschrijving"));
                if (severalSchools) AddSchoolSuffix(bron, members::Text(element, "ISCode"));
            }
            ++count;
        }
    }
    opf::LogDebug(std::string("Exiting ") + soort.logName);
    return count;
}

TLesgroepType LesgroepTypeVan(model::TBronType bronType) {
    switch (bronType) {
        case model::btRapport: return ltRapport;
        case model::btMijnleerlingen: return ltMijnLeerlingen;
        case model::btKlastitularis: return ltKlasTitularis;
        // Any other source type, btLesverdeling included, maps to ltLesverdeling.
        default: return ltLesverdeling;
    }
}

/// One proposed group: the ID it was found under and its sources.
struct TVoorstel {
    std::int32_t id;
    std::unique_ptr<TBronGroepItems> items;
};

/// Proposals of a teaching assignment: the elements are visited from the
/// last to the first, and a run of equal "LTD_ID"s makes one proposal. An
/// element without an assignment ID (absent or -1) is a proposal of its own.
void AddLesverdelingVoorstellen(const Json& elements, std::vector<TVoorstel>& voorstellen) {
    // -1 also marks an element without an assignment, so `previous` starts as "none".
    std::int32_t previous = -1;
    TBronGroepItems* current = nullptr;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        const Json& element = members::AsObject(*it);
        const std::int32_t ltdID = members::Number(element, "LTD_ID", -1);
        // A proposal starts at the first element, at every element without an assignment ID, and
        // wherever the ID changes; LTD_IDs visited as 5, 5, -1, -1, 7 give four proposals: {5,5},
        // {-1}, {-1} and {7}.
        if (current == nullptr || ltdID == -1 || ltdID != previous) {
            voorstellen.push_back({ltdID, std::make_unique<TBronGroepItems>()});
            // The pointer refers to an object owned through the vector entry's unique_ptr, so it
            // stays valid when push_back reallocates the vector.
            current = voorstellen.back().items.get();
        }
        previous = ltdID;
        TBronGroepItem item;
        const std::int32_t klasgroep = members::Number(element, "LVG_KLASGROEP_FK", -1);
        const std::int32_t leseenheid = members::Number(element, "LVG_LESEENHEID_FK", -1);
        // A positive class-group key wins, then a positive teaching-unit key; otherwise the class
        // key is used, which is -1 when absent.
        if (klasgroep > 0) {
            item = {klasgroep, static_cast<std::int32_t>(bdtKlasGroep), 0};
        } else if (leseenheid > 0) {
            item = {leseenheid, static_cast<std::int32_t>(bdtLesEenheid), 0};
        } else {
            item = {members::Number(element, "LVG_KLAS_FK", -1), static_cast<std::int32_t>(bdtKlas),
                    0};
        }
        // The item's third field, zero in the braces above, gets the element's school.
        item.InstellingID = members::Number(element, "InstellingID");
        current->Add(item);
    }
}

/// Proposals of one source each: classes, or (my groups) the type the element names.
void AddEnkeleVoorstellen(const Json& elements, bool typeFromReply,
                          std::vector<TVoorstel>& voorstellen) {
    // Here every element makes its own proposal, taken in the reply's order.
    for (const Json& item : elements) {
        const Json& element = members::AsObject(item);
        const std::int32_t theID = members::Number(element, "THEID", -1);
        // For the class-teacher and subject-teacher kinds the source is always a class; only the
        // "my groups" kind reads the type from the element.
        const std::int32_t type = typeFromReply ? members::Value(element, "BronType")
                                                : static_cast<std::int32_t>(bdtKlas);
        voorstellen.push_back({theID, std::make_unique<TBronGroepItems>()});
        voorstellen.back().items->Add({theID, type, members::Number(element, "InstellingID")});
    }
}

}  // namespace

void TWebSiteComm::GetSchoolData(TSchoolDataList& list) {
    opf::LogDebug("Calling WebClient.RESTGetJSON with SchoolData resource");
    try {
        const std::optional<Json> reply =
            GetResourceJSON("SchoolData", "", "Username=" + EncodeQueryValue(schoolDataUser_));
        const Json* data = reply ? FindMember(*reply, "data") : nullptr;
        if (data == nullptr || !data->is_array()) return;
        for (const Json& item : *data) {
            const Json& element = members::AsObject(item);
            // The unique_ptr frees the item if a member read throws before the list receives it.
            auto school = std::make_unique<TSchoolData>();
            school->SetDVID(members::Value(element, "DVID"));
            school->SetISFlags(members::Value(element, "ISFlags"));
            school->SetISID(members::Value(element, "ISID"));
            school->SetSCID(members::Value(element, "SCID"));
            school->SetPSID(members::Value(element, "PSID"));
            list.Add(school.release());
        }
    } catch (const EUlvoWebClient& error) {
        opf::LogError(Format("Error %s getting school data: %s", error.ClassName(), error.what()));
        throw;
    }
}

std::unique_ptr<TBronDataList> TWebSiteComm::GetBronnen(std::int32_t schooljaar) {
    opf::LogDebug("Calling TWebSiteComm.GetBronnen");
    model::StatusScope status(Format("Leerling groepen ophalen voor schooljaar %d", schooljaar));
    TQSBronDataList kandidaten;
    {
        // The school list lives only in this block and is freed before the candidates are
        // converted.
        TSchoolDataList scholen;
        GetSchoolData(scholen);
        // This is decided once for all schools, so every candidate, even one from the first
        // school, carries the school suffix whenever there are two or more schools.
        const bool severalSchools = scholen.Count() > 1;
        for (int i = 0; i < scholen.Count(); ++i) {
            const TSchoolData& school = *scholen.GetItems(i);
            GetKandidaatBronnen(*this, KandidaatSoort(school.ISFlags()), school.PSID(),
                                school.ISID(), schooljaar, kandidaten, severalSchools);
        }
    }
    if (kandidaten.Count() == 0) opf::LogDebug("GetBronnen returned 0 elements");
    auto result = std::make_unique<TBronDataList>();
    // Candidates become TBronData items in list order; the data type is cast across the enums by
    // its number, and the group type comes from LesgroepTypeVan.
    for (int i = 0; i < kandidaten.Count(); ++i) {
        const TQSBronData& kandidaat = *kandidaten.GetItems(i);
        TBronData* bron = result->AddNew();
        bron->SetBronDataType(static_cast<TBronDataType>(kandidaat.BronDataType()));
        bron->SetLesgroepType(LesgroepTypeVan(kandidaat.BronType()));
        bron->SetID(kandidaat.ID());
        bron->SetCode(kandidaat.Code());
        bron->SetOmschrijving(kandidaat.Omschrijving());
        bron->SetInstellingID(kandidaat.InstellingID());
        // %.2d pads the 1-based position to at least two digits, so the first item logs as "01".
        opf::LogDebug(Format("Bron %.2d : %d [%s] %s (%s)", i + 1, bron->ID(), bron->Code().c_str(),
                             bron->Omschrijving().c_str(),
                             BronDataTypeName(bron->BronDataType()).c_str()));
    }
    return result;
}

std::unique_ptr<TLesGroepList> TWebSiteComm::GetGroepen(std::int32_t schooljaar) {
    opf::LogDebug("Calling TWebSiteComm.GetGroepen");
    model::StatusScope status(Format("Voorstel lesgroepen ophalen voor schooljaar %d", schooljaar));
    std::vector<TVoorstel> voorstellen;
    {
        TSchoolDataList scholen;
        GetSchoolData(scholen);
        for (int i = 0; i < scholen.Count(); ++i) {
            const TSchoolData& school = *scholen.GetItems(i);
            const TKandidaatSoort& soort = KandidaatSoort(school.ISFlags());
            // Unlike GetBronnen, this fetches the LesGroepKandidaat resource, and a school whose
            // reply has no array "data" is skipped while the loop goes on.
            const std::optional<Json> reply = GetResourceJSON(
                "LesGroepKandidaat", "",
                KandidaatQuery(school.PSID(), schooljaar, school.ISID(), soort.typeID));
            const Json* data = reply ? FindMember(*reply, "data") : nullptr;
            if (data == nullptr || !data->is_array()) continue;
            if (soort.lesverdeling) {
                AddLesverdelingVoorstellen(*data, voorstellen);
            } else {
                AddEnkeleVoorstellen(*data, soort.typeFromReply, voorstellen);
            }
        }
    }
    if (voorstellen.empty()) opf::LogDebug("GetGroepen returned 0 elements");
    // Duplicates are removed from the back: each proposal i, from the last down to index 1, is
    // compared with every earlier one and erased at its first SameAs match, so the earliest of
    // several equal proposals stays. The erase shifts only later entries, which have already been
    // checked.
    for (std::size_t i = voorstellen.size(); i-- > 1;) {
        for (std::size_t j = 0; j < i; ++j) {
            if (voorstellen[i].items->SameAs(*voorstellen[j].items)) {
                voorstellen.erase(voorstellen.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }
    auto result = std::make_unique<TLesGroepList>();
    for (std::size_t i = 0; i < voorstellen.size(); ++i) {
        TLesGroep* groep = result->AddNew();
        // Every proposed group gets ltLesverdeling as its type, whatever kind of school it came
        // from.
        groep->SetLesgroepType(ltLesverdeling);
        opf::LogDebug(
            Format("+--Groep %.2d : [%s]", static_cast<int>(i) + 1, groep->Omschrijving().c_str()));
        const TBronGroepItems& items = *voorstellen[i].items;
        for (int j = 0; j < items.Count(); ++j) {
            TBronData* bron = groep->Bronnen().AddNew();
            // Only the ID, data type and school are set here; code and description are not filled
            // in.
            bron->SetID(items.Items(j).BronID);
            bron->SetBronDataType(static_cast<TBronDataType>(items.Items(j).BronDataType));
            bron->SetInstellingID(items.Items(j).InstellingID);
            opf::LogDebug(Format("     +-- Bron %.2d (%p): %d [%s] %s (%s)", j + 1,
                                 static_cast<const void*>(bron), bron->ID(), bron->Code().c_str(),
                                 bron->Omschrijving().c_str(),
                                 BronDataTypeName(bron->BronDataType()).c_str()));
        }
    }
    return result;
}

}  // namespace server

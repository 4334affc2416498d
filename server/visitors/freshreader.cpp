/*
 * Runs one fresh read against the website and merges the replies into the grade book. Run picks
 * one of five reads by the read's scope. Each read fetches whole lists by query, maps every record
 * either over the held object with the same ID (MapNewestWithOwnChanges) or onto a new object, and
 * reports to read_ each object that came from the website but is missing from the reply. read_ is
 * shared state: its Gone list, filled as the reads go, limits which columns later mark reads
 * cover. Pupils are read before memberships and marks, because those look pupils up by ID.
 */
#include "server/visitors/freshreader.h"

#include <charconv>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "model/berekentoets.h"
#include "model/freshread.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/punt.h"
#include "model/puntlist.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "model/vak.h"
#include "opf/log.h"
#include "opf/object.h"
#include "server/rest/newestcopy.h"
#include "server/rest/ownchanges.h"
#include "server/rest/restjson.h"
#include "server/visitors/bron_visitors.h"
#include "server/visitors/groep_visitors.h"
#include "server/visitors/idindex.h"
#include "server/visitors/leerling_visitors.h"
#include "server/visitors/lid_visitors.h"
#include "server/visitors/punt_visitors.h"
#include "server/visitors/recordcheck.h"
#include "server/visitors/toets_visitors.h"
#include "server/visitors/vak_visitors.h"
#include "server/web/jsonutil.h"
#include "server/web/serverexceptions.h"
#include "server/website/commwebsite.h"

namespace server {

namespace {

// Resource names passed unchanged to Fetch and, as the resource of each record, to RecordID and
// PassOver.
constexpr const char* kGroepResource = "scorelongroep";
constexpr const char* kVakResource = "scorelonvak";
constexpr const char* kBronResource = "scorelonbron";
constexpr const char* kPersoonResource = "scorelonpersoon";
constexpr const char* kLidResource = "ScorelonLid";
constexpr const char* kToetsResourceName = "scorelontoets";
constexpr const char* kPuntResourceName = "ScorelonPunt";

// Logs a warning with the reason and the record's text. Callers skip the record after this, but
// they have already counted its ID as held, so no held object with that ID is reported gone.
void PassOver(const char* resource, const Json& record, const std::string& why) {
    opf::LogWarning("Fresh read: a record of \"" + std::string(resource) + "\" is passed over (" +
                    why + "): " + JSONText(record));
}

/// Groups by ID: the few of a book, indexed once per read.
IDIndex<model::TGroep> GroepenByID(const model::TScorelon& scorelon) {
    // Sized for the book's groups; AddIfAbsent keeps the first group when two share an OID.
    IDIndex<model::TGroep> index;
    index.Reset(static_cast<std::size_t>(scorelon.Groepen().Count()));
    for (model::TGroep* groep : scorelon.Groepen()) index.AddIfAbsent(groep->OIDAsInt64(), groep);
    return index;
}

}  // namespace

// New objects (posCreate) and those outside the listed states are excluded, as is any object
// without a positive OID. So a column added here and not yet saved is never reported gone, while a
// saved one with OID 31 in posUpdate can be.
bool FromWebsite(const opf::Object& object) {
    const opf::TPerObjectState state = object.ObjectState();
    return (state == opf::posClean || state == opf::posUpdate || state == opf::posDelete ||
            state == opf::posPK) &&
           object.OIDAsInt64() > 0;
}

// An integer member is returned as it is. A text member counts only when it parses to its very
// end: "42" gives 42, "42x" gives 0 because from_chars stops before the x. A missing member, a
// non-integral number or any other type also gives 0.
std::int64_t ReferenceID(const Json& record, const char* member) {
    const auto it = record.find(member);
    if (it == record.end()) return 0;
    if (it->is_number_integer()) return it->get<std::int64_t>();
    if (!it->is_string()) return 0;
    const std::string& text = it->get_ref<const std::string&>();
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    return error == std::errc() && end == text.data() + text.size() ? id : 0;
}

FreshReader::FreshReader(TWebSiteComm& comm, model::TScorelon& scorelon, model::TFreshRead& read)
    : comm_(comm), scorelon_(scorelon), read_(read) {}

// The Toets and Punten scopes dereference read_.Toets(), the Toets-list and Groep scopes
// read_.Groep(), so the read must hold that object for its scope.
void FreshReader::Run() {
    switch (read_.GetScope()) {
        case model::TFreshRead::Scope::Toets: ReadToets(*read_.Toets()); break;
        case model::TFreshRead::Scope::Toetsen: ReadToetsenOnly(*read_.Groep()); break;
        case model::TFreshRead::Scope::Groep: ReadGroep(*read_.Groep()); break;
        case model::TFreshRead::Scope::Scorelon: ReadScorelon(); break;
        case model::TFreshRead::Scope::Punten: ReadPuntenOnly(*read_.Toets()); break;
    }
}

// A non-empty id asks for one record; an empty one asks for a list filtered by query.
Json FreshReader::Fetch(const char* resource, const std::string& id, const std::string& query) {
    if (opf::IsLogging(opf::lsSQL))
        opf::Log(opf::lsSQL, "Fresh read: " + std::string(resource) + "/" + id + " -> " + query);
    // The marks a save read of the website, in the save's scope: with what
    // it wrote, they are what the website holds.
    if (read_.GetScope() == model::TFreshRead::Scope::Punten && id.empty() &&
        GNewestCopies().HasList(resource, query)) {
        Json kept = Json::array();
        for (const Json& record : GNewestCopies().List(comm_, resource, query))
            kept.push_back(record);
        return kept;
    }
    Json data = comm_.GetResourceList(resource, id, query);
    // A reply that is not an array is treated as an empty list, so every held object in scope that
    // came from the website is then reported gone.
    if (!data.is_array()) data = Json::array();
    for (std::size_t i = 0; i < data.size(); ++i) {
        // Throws EJSON naming the index of the first element that is not a JSON object; earlier
        // elements are not mapped either.
        if (!data[i].is_object()) {
            throw EJSON("Element " + std::to_string(i) + " of the reply of \"" + resource +
                        "\" is not a JSON object: " + JSONText(data[i]));
        }
    }
    return data;
}

// For a grade book with ID 7 this gives "Scorelon=7".
std::string FreshReader::ScorelonQuery() const {
    return "Scorelon=" + std::to_string(scorelon_.GetID());
}

// One column ------------------------------------------------------------------

void FreshReader::ReadToets(model::TBaseToets& toets) {
    // A column never saved is on no website.
    if (!FromWebsite(toets)) return;
    // The request by ID still answers a list, so the record is matched by ID; with no match the
    // column is reported gone.
    const Json data = Fetch(kToetsResourceName, std::to_string(toets.OIDAsInt64()), "");
    for (const Json& record : data) {
        if (RecordID(record, kToetsResourceName, "ID") != toets.OIDAsInt64()) continue;
        // The mapper is finished right after this single record, before any marks are read.
        ToetsRecordMapper mapper(scorelon_, true);
        mapper.MapOver(record, toets);
        mapper.Finish();
        // Marks are read only when the read asks for some, and only for a column that has a group.
        if (!read_.Punten().empty() && toets.Groep()) ReadPunten(*toets.Groep(), {&toets});
        return;
    }
    read_.AddGone(toets);
}

void FreshReader::ReadPuntenOnly(model::TBaseToets& toets) {
    // A column not from the website, or without a group, reads nothing.
    if (FromWebsite(toets) && toets.Groep()) ReadPunten(*toets.Groep(), {&toets});
}

// A group's columns -----------------------------------------------------------

void FreshReader::ReadToetsenOnly(model::TGroep& groep) {
    // The group is not re-read here; a group never saved reads nothing.
    if (!FromWebsite(groep)) return;
    const std::vector<model::TBaseToets*> made = ReadToetsen(groep);
    // What a column made elsewhere brings along: its sources and its marks.
    std::vector<model::TBronList*> lists;
    // Only columns made elsewhere need their sources now; the period and subject-part lists of
    // each calculated one are mapped from one request for the book's sources.
    for (model::TBaseToets* toets : made)
        if (auto* bereken = dynamic_cast<model::TBerekenToets*>(toets)) {
            lists.push_back(&bereken->PeriodeBronnen());
            lists.push_back(&bereken->VakOnderdeelBronnen());
        }
    if (!lists.empty()) MapBronnen(Fetch(kBronResource, "", ScorelonQuery()), lists);
    // The marks the window needs too, of the columns the website still holds.
    std::vector<model::TBaseToets*> kolommen = made;
    // Gone now holds the columns ReadToetsen just found missing, so their marks are not asked for.
    const std::unordered_set<const opf::Object*> gone(read_.Gone().begin(), read_.Gone().end());
    for (model::TBaseToets* toets : read_.Punten())
        if (groep.Toetsen().Contains(toets) && FromWebsite(*toets) && gone.count(toets) == 0)
            kolommen.push_back(toets);
    // Once more than one column is listed, ReadPunten reads the whole group's marks.
    ReadPunten(groep, kolommen);
}

// A group's sheet -------------------------------------------------------------

void FreshReader::ReadGroep(model::TGroep& groep) {
    // When the group itself is gone, nothing else of it is read.
    if (!FromWebsite(groep) || !ReadGroepRecord(groep)) return;
    ReadVakken(groep);
    // Every source of the book in one request: those of the group and its
    // subjects now, those of its calculated columns once the columns are known.
    const Json bronnen = Fetch(kBronResource, "", ScorelonQuery());
    std::vector<model::TBronList*> lists{&groep.Bronnen()};
    for (model::TVak* vak : groep.Vakken()) lists.push_back(&vak->Bronnen());
    MapBronnen(bronnen, lists);
    // Pupils first, so that ReadLeden and ReadPunten can place records of pupils made elsewhere.
    ReadLeerlingen();
    ReadLeden(&groep);
    const std::vector<model::TBaseToets*> made = ReadToetsen(groep);
    // The second pass covers every calculated column of the group, not only those just made; the
    // group's and subjects' lists are not checked again.
    lists.clear();
    for (model::TBaseToets* toets : groep.Toetsen())
        if (auto* bereken = dynamic_cast<model::TBerekenToets*>(toets)) {
            lists.push_back(&bereken->PeriodeBronnen());
            lists.push_back(&bereken->VakOnderdeelBronnen());
        }
    MapBronnen(bronnen, lists);
    // The marks the window needs, and those of the columns made elsewhere.
    std::vector<model::TBaseToets*> kolommen;
    // A gone object that is not a column adds a null pointer, which no column in Punten matches.
    std::unordered_set<const model::TBaseToets*> gone;
    for (const opf::Object* object : read_.Gone())
        gone.insert(dynamic_cast<const model::TBaseToets*>(object));
    for (model::TBaseToets* toets : read_.Punten())
        if (groep.Toetsen().Contains(toets) && FromWebsite(*toets) && gone.count(toets) == 0)
            kolommen.push_back(toets);
    // The columns made elsewhere come after the ones the read asked for.
    kolommen.insert(kolommen.end(), made.begin(), made.end());
    ReadPunten(groep, kolommen);
}

bool FreshReader::ReadGroepRecord(model::TGroep& groep) {
    // Read by ID and matched by ID, as in ReadToets; with no match the group is reported gone and
    // false stops ReadGroep.
    const Json data = Fetch(kGroepResource, std::to_string(groep.OIDAsInt64()), "");
    for (const Json& record : data) {
        if (RecordID(record, kGroepResource, "ID") != groep.OIDAsInt64()) continue;
        MapNewestWithOwnChanges(groep, record,
                                [&groep](const Json& newest) { MapGroepRecord(newest, groep); });
        return true;
    }
    read_.AddGone(groep);
    return false;
}

void FreshReader::ReadVakken(model::TGroep& groep) {
    // The list read's query: the subjects of the whole book, of which those
    // of this group count.
    const Json data = Fetch(kVakResource, "", ScorelonQuery());
    const std::int64_t groepId = groep.OIDAsInt64();
    std::unordered_set<std::int64_t> held;
    for (const Json& record : data) {
        const std::int64_t id = RecordID(record, kVakResource, "ID");
        if (ReferenceID(record, "GroepID") != groepId) continue;
        held.insert(id);
        model::TVak* vak = groep.Vakken().FindByID(id);
        if (!vak) {
            // A subject made elsewhere takes the record's ID and this group, then the record as it
            // is, with no own changes to weigh.
            vak = groep.Vakken().AddNew(false);
            vak->SetOID(std::to_string(id));
            vak->SetGroep(&groep);
            MapVakRecord(record, *vak);
            continue;
        }
        MapNewestWithOwnChanges(*vak, record,
                                [vak](const Json& newest) { MapVakRecord(newest, *vak); });
    }
    // Only this group's subjects that came from the website can be gone.
    for (model::TVak* vak : groep.Vakken())
        if (FromWebsite(*vak) && held.count(vak->OIDAsInt64()) == 0) read_.AddGone(*vak);
    groep.Vakken().SetObjectState(opf::posClean);
}

void FreshReader::ReadLeerlingen() {
    // Every pupil of the book is read. A pupil missing from the reply is never reported gone.
    const Json data = Fetch(kPersoonResource, "", ScorelonQuery());
    model::TGlobalLeerlingList& leerlingen = scorelon_.Leerlingen();
    IDIndex<model::TLeerling> byID;
    byID.Reset(static_cast<std::size_t>(leerlingen.Count()));
    for (model::TLeerling* leerling : leerlingen)
        byID.AddIfAbsent(leerling->OIDAsInt64(), leerling);
    // Pupils are never let go: marks refer to them.
    for (const Json& record : data) {
        const std::int64_t id = RecordID(record, kPersoonResource, "ID");
        if (model::TLeerling* leerling = byID.Find(id)) {
            MapNewestWithOwnChanges(*leerling, record, [leerling](const Json& newest) {
                MapLeerlingRecord(newest, *leerling);
            });
            continue;
        }
        model::TLeerling* leerling = leerlingen.AddNew(false);
        leerling->SetOID(std::to_string(id));
        MapLeerlingRecord(record, *leerling);
        // Indexing the new pupil makes a second record with the same ID map over it instead of
        // adding another.
        byID.Set(id, leerling);
    }
    leerlingen.SetObjectState(opf::posClean);
}

void FreshReader::ReadLeden(model::TGroep* groep) {
    // Every membership of the book is fetched; with a group given, only that group's are mapped.
    const Json data = Fetch(kLidResource, "", ScorelonQuery());
    IDIndex<model::TLeerling> leerlingen;
    leerlingen.Reset(static_cast<std::size_t>(scorelon_.Leerlingen().Count()));
    for (model::TLeerling* leerling : scorelon_.Leerlingen())
        leerlingen.AddIfAbsent(leerling->OIDAsInt64(), leerling);
    const IDIndex<model::TGroep> groepen = GroepenByID(scorelon_);
    model::TGlobalLidList& all = scorelon_.Leden();
    IDIndex<model::TLid> byID;
    byID.Reset(static_cast<std::size_t>(all.Count()));
    for (model::TLid* lid : all) byID.AddIfAbsent(lid->OIDAsInt64(), lid);
    std::unordered_set<std::int64_t> held;
    for (const Json& record : data) {
        const std::int64_t id = RecordID(record, kLidResource, "ID");
        // Counted as held before the group filter and the pass-over, so a membership that cannot
        // be placed is not reported gone.
        held.insert(id);
        model::TGroep* lidGroep = groepen.Find(ReferenceID(record, "GroepID"));
        if (groep && lidGroep != groep) continue;
        model::TLeerling* leerling = leerlingen.Find(ReferenceID(record, "PersoonID"));
        if (!lidGroep || !leerling) {
            PassOver(kLidResource, record, "its group or pupil is unknown");
            continue;
        }
        model::TLid* lid = byID.Find(id);
        // Captures lid by reference so that a membership made just below is the one set. The group
        // and pupil are set before the record is mapped.
        const auto map = [&lid, lidGroep, leerling](const Json& newest) {
            lid->SetGroep(lidGroep);
            lid->SetLeerling(leerling);
            MapLidRecord(newest, *lid);
        };
        if (!lid) {
            lid = all.AddNew(false);
            lid->SetOID(std::to_string(id));
            byID.Set(id, lid);
            map(record);
            continue;
        }
        MapNewestWithOwnChanges(*lid, record, map);
    }
    std::vector<model::TLid*> scope;
    // The gone check covers the group's memberships, or with no group every membership of the
    // book.
    if (groep)
        for (model::TLid* lid : groep->Leden()) scope.push_back(lid);
    else
        for (model::TLid* lid : all) scope.push_back(lid);
    for (model::TLid* lid : scope)
        if (FromWebsite(*lid) && held.count(lid->OIDAsInt64()) == 0) read_.AddGone(*lid);
    if (groep)
        groep->Leden().SetObjectState(opf::posClean);
    else
        all.SetObjectState(opf::posClean);
}

std::vector<model::TBaseToets*> FreshReader::ReadToetsen(model::TGroep& groep) {
    // The group's own columns: a year's book holds many more.
    const Json data = Fetch(kToetsResourceName, "", "Groep=" + std::to_string(groep.OIDAsInt64()));
    std::vector<model::TBaseToets*> made;
    std::unordered_set<std::int64_t> held;
    ToetsRecordMapper mapper(scorelon_, true);
    for (const Json& record : data) {
        // Counted as held even when the mapper cannot place the record.
        held.insert(RecordID(record, kToetsResourceName, "ID"));
        bool isNew = false;
        model::TBaseToets* toets = mapper.Map(record, &isNew);
        // Only columns the mapper made are answered and recorded as made in the read.
        if (toets && isNew) {
            made.push_back(toets);
            read_.AddMade(*toets);
        }
    }
    // Finish runs once, after every record is mapped.
    mapper.Finish();
    for (model::TBaseToets* toets : groep.Toetsen())
        if (FromWebsite(*toets) && held.count(toets->OIDAsInt64()) == 0) read_.AddGone(*toets);
    groep.Toetsen().SetObjectState(opf::posClean);
    return made;
}

void FreshReader::MapBronnen(const Json& records, const std::vector<model::TBronList*>& lists) {
    if (lists.empty()) return;
    // A calculated column owns two lists, so one owner ID can lead to several lists.
    std::unordered_multimap<std::int64_t, model::TBronList*> byOwner;
    for (model::TBronList* list : lists)
        if (const opf::Object* owner = BronListOwner(*list))
            byOwner.emplace(owner->OIDAsInt64(), list);
    std::unordered_set<std::int64_t> held;
    for (const Json& record : records) {
        const std::int64_t id = RecordID(record, kBronResource, "ID");
        held.insert(id);
        // A record without "SubType" is taken as "bstOnbekend".
        const std::string subType = GetString(record, "SubType", "bstOnbekend");
        model::TBronList* list = nullptr;
        // The record's "Source" is its owner's ID; the first list of that owner that takes the
        // subtype gets the source. A record no list takes is skipped.
        const auto [from, to] = byOwner.equal_range(ReferenceID(record, "Source"));
        for (auto it = from; it != to && !list; ++it)
            if (BronListTakes(*it->second, subType)) list = it->second;
        if (!list) continue;
        bool made = false;
        // PlaceBron sets made when it created the source, which then takes the record as it is.
        model::TBron& bron = PlaceBron(id, *list, scorelon_, made);
        if (made) {
            MapBronRecord(record, bron);
            continue;
        }
        MapNewestWithOwnChanges(bron, record,
                                [&bron](const Json& newest) { MapBronRecord(newest, bron); });
    }
    // Each list passed is checked for gone sources and then set clean; lists not passed are left
    // alone.
    for (model::TBronList* list : lists) {
        for (model::TBron* bron : *list)
            if (FromWebsite(*bron) && held.count(bron->OIDAsInt64()) == 0) read_.AddGone(*bron);
        list->SetObjectState(opf::posClean);
    }
}

void FreshReader::ReadPunten(model::TGroep& groep,
                             const std::vector<model::TBaseToets*>& kolommen) {
    if (kolommen.empty()) return;
    // One column's marks by "Toets=", those of several in one request by the
    // group's: then every column of the group counts.
    const bool one = kolommen.size() == 1;
    std::vector<model::TBaseToets*> scope = kolommen;
    if (!one) {
        std::unordered_set<const opf::Object*> gone(read_.Gone().begin(), read_.Gone().end());
        scope.clear();
        for (model::TBaseToets* toets : groep.Toetsen())
            if (FromWebsite(*toets) && gone.count(toets) == 0) scope.push_back(toets);
    }
    const Json data = Fetch(kPuntResourceName, "",
                            one ? "Toets=" + std::to_string(kolommen.front()->OIDAsInt64())
                                : "Groep=" + std::to_string(groep.OIDAsInt64()));
    // Columns in scope by ID, their existing marks by ID, and the book's pupils by ID.
    IDIndex<model::TBaseToets> toetsen;
    toetsen.Reset(scope.size());
    IDIndex<model::TBasePunt> byID;
    for (model::TBaseToets* toets : scope) {
        toetsen.AddIfAbsent(toets->OIDAsInt64(), toets);
        model::TBasePunt::ForEachOfToets(*toets, [&byID](model::TBasePunt& punt) {
            byID.AddIfAbsent(punt.OIDAsInt64(), &punt);
        });
    }
    IDIndex<model::TLeerling> leerlingen;
    leerlingen.Reset(static_cast<std::size_t>(scorelon_.Leerlingen().Count()));
    for (model::TLeerling* leerling : scorelon_.Leerlingen())
        leerlingen.AddIfAbsent(leerling->OIDAsInt64(), leerling);
    // Keeps a mark from being added twice to the group's list.
    std::unordered_set<const model::TBasePunt*> inGroep;
    inGroep.reserve(static_cast<std::size_t>(groep.Punten().Count()));
    for (const model::TBasePunt* punt : groep.Punten()) inGroep.insert(punt);
    std::unordered_set<std::int64_t> held;
    for (const Json& record : data) {
        const std::int64_t id = RecordID(record, kPuntResourceName, "ID");
        const std::int64_t persoonId = RecordID(record, kPuntResourceName, "PersoonID");
        const std::int64_t toetsId = RecordID(record, kPuntResourceName, "ToetsID");
        model::TBaseToets* toets = toetsen.Find(toetsId);
        // A record of a column outside the scope is skipped and not counted as held.
        if (!toets) continue;
        held.insert(id);
        model::TBasePunt* punt = byID.Find(id);
        if (!punt) {
            // A mark ID not held yet: the pupil is needed to find or make the mark for this
            // column.
            model::TLeerling* leerling = leerlingen.Find(persoonId);
            if (!leerling) {
                PassOver(kPuntResourceName, record, "its pupil is unknown");
                continue;
            }
            // known tells whether the column already had a live mark for the pupil before
            // FindOrMakePunt.
            const bool known = model::TBasePunt::FindLive(*toets, *leerling) != nullptr;
            punt = &FindOrMakePunt(scorelon_, toets, toetsId, *leerling);
            // The pupil's mark that the program holds is another record.
            if (FromWebsite(*punt) && punt->OIDAsInt64() != id) continue;
            // The mark takes the website's ID and is indexed by it.
            punt->SetOID(std::to_string(id));
            byID.Set(id, punt);
            // A mark made just now maps the record as it is.
            if (!known) {
                MapPuntRecord(record, *punt);
                if (inGroep.insert(punt).second) groep.Punten().Add(punt);
                continue;
            }
            // The teacher's new mark, not yet saved, goes over the one the
            // other computer made for the pupil instead of beside it.
            if (punt->ObjectState() == opf::posCreate) punt->SetObjectState(opf::posUpdate);
        }
        MapNewestWithOwnChanges(*punt, record,
                                [punt](const Json& newest) { MapPuntRecord(newest, *punt); });
        if (inGroep.insert(punt).second) groep.Punten().Add(punt);
    }
    // Only marks of the columns in scope can be gone.
    for (model::TBaseToets* toets : scope)
        model::TBasePunt::ForEachOfToets(*toets, [this, &held](model::TBasePunt& punt) {
            if (FromWebsite(punt) && held.count(punt.OIDAsInt64()) == 0) read_.AddGone(punt);
        });
    // The group's marks list is set clean only after a whole-group read, since a one-column read
    // sees only part of it.
    if (!one) groep.Punten().SetObjectState(opf::posClean);
}

// The book --------------------------------------------------------------------

void FreshReader::ReadScorelon() {
    // Groups first: sources are mapped only for groups that came from the website and are not
    // gone.
    ReadGroepen();
    std::vector<model::TBronList*> lists;
    const std::unordered_set<const opf::Object*> gone(read_.Gone().begin(), read_.Gone().end());
    for (model::TGroep* groep : scorelon_.Groepen())
        if (FromWebsite(*groep) && gone.count(groep) == 0) lists.push_back(&groep->Bronnen());
    MapBronnen(Fetch(kBronResource, "", ScorelonQuery()), lists);
    // Pupils and every membership of the book are read only when the read asks for memberships.
    if (!read_.Leden()) return;
    ReadLeerlingen();
    ReadLeden(nullptr);
}

void FreshReader::ReadGroepen() {
    // Every group of the book; a group made elsewhere takes the record's ID and its record as it
    // is.
    const Json data = Fetch(kGroepResource, "", ScorelonQuery());
    model::TGlobalGroepList& groepen = scorelon_.Groepen();
    IDIndex<model::TGroep> byID = GroepenByID(scorelon_);
    std::unordered_set<std::int64_t> held;
    for (const Json& record : data) {
        const std::int64_t id = RecordID(record, kGroepResource, "ID");
        held.insert(id);
        if (model::TGroep* groep = byID.Find(id)) {
            MapNewestWithOwnChanges(
                *groep, record, [groep](const Json& newest) { MapGroepRecord(newest, *groep); });
            continue;
        }
        model::TGroep* groep = groepen.AddNew(false);
        groep->SetOID(std::to_string(id));
        MapGroepRecord(record, *groep);
        byID.Set(id, groep);
    }
    // A held group missing from the reply is reported gone, and then the list is set clean.
    for (model::TGroep* groep : groepen)
        if (FromWebsite(*groep) && held.count(groep->OIDAsInt64()) == 0) read_.AddGone(*groep);
    groepen.SetObjectState(opf::posClean);
}

}  // namespace server

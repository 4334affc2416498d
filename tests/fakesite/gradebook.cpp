// The grade-book resources of the fake website, member by member. What the
// website answers differs from what it is sent in a few places, as on the
// real site: "PublicatieDatum" of a column is sent as a number of days and
// answered as a date text, "ValueType" is sent as an ordinal and answered as
// the value name, a membership's "GroepID" and "PersoonID" may be sent as
// texts and are answered as numbers. A mark's PUT names its record by "ID"
// in the body too, as the mark mapping sends it; one without is refused.
//
// Every resource filters its list by "Scorelon" (the grade book, followed
// through the records a record refers to) and by its own member names;
// other query keys are refused with 400, so a mapping that sends a wrong
// key notices. References to other records are checked on POST and PUT.
// Deleting never cascades: each record is deleted by its own call.

#include <memory>
#include <set>

#include "fakesite/gradebook.h"
#include "fakesite/textutil.h"

namespace fakesite {
namespace {

using T = MemberType;

const std::string kZeroDate = "0000-00-00 00:00:00";

MemberRule M(std::string name, MemberType type, Json initial, std::vector<std::string> names = {}) {
    return MemberRule{std::move(name), type, std::move(initial), std::move(names)};
}

Filter ByGradeBook(std::string resource) {
    return [resource](const Store& store, std::int64_t value) -> Predicate {
        return [&store, resource, value](const Json& record) {
            return GradeBookOf(store, resource, record) == value;
        };
    };
}

Filter ByMember(std::string member) {
    return [member](const Store&, std::int64_t value) -> Predicate {
        return [member, value](const Json& record) { return NumberOf(record, member) == value; };
    };
}

// The IDs of a group's columns.
std::vector<std::int64_t> ColumnsOf(const Store& store, std::int64_t groep) {
    std::vector<std::int64_t> columns;
    store.VisitWhere("scorelontoets", "GroepID", {groep},
                     [&](const Json& column) { columns.push_back(RecordId(column)); });
    return columns;
}

// A mark's group is its column's.
Predicate MarkInGroup(const Store& store, std::int64_t groep) {
    const std::vector<std::int64_t> found = ColumnsOf(store, groep);
    auto columns = std::make_shared<const std::set<std::int64_t>>(found.begin(), found.end());
    return [columns](const Json& record) {
        const auto toets = NumberOf(record, "ToetsID");
        return toets && columns->count(*toets) > 0;
    };
}

Narrowing MarksOfGroup(const Store& store, std::int64_t groep) {
    return Narrowing{"ToetsID", ColumnsOf(store, groep)};
}

// The records whose member holds the value, found through the member's index.
Narrow OnMember(std::string member) {
    return [member](const Store&, std::int64_t value) { return Narrowing{member, {value}}; };
}

// The pupils of a grade book are those with a membership in it (or, when
// seeded so, their own "ScorelonID").
Predicate PersonInGradeBook(const Store& store, std::int64_t scorelon) {
    auto members = std::make_shared<std::set<std::int64_t>>();
    store.Visit("ScorelonLid", [&](const Json& lid) {
        const auto person = NumberOf(lid, "PersoonID");
        if (person && GradeBookOf(store, "ScorelonLid", lid) == scorelon) members->insert(*person);
    });
    return [members, scorelon](const Json& record) {
        if (const auto own = NumberOf(record, "ScorelonID"); own && *own > 0)
            return *own == scorelon;
        const auto id = NumberOf(record, "ID");
        return id && members->count(*id) > 0;
    };
}

// The website keeps a person for every pupil of the administration: a search
// by "LeerlingID" finds one also when no grade book used the pupil yet.
void AddPupilFromAdministration(Store& store, const Query& query) {
    if (!query.Has("LeerlingID")) return;
    const auto llid = ParseId(query.Get("LeerlingID"));
    if (!llid) return;
    for (const Json& person : store.Records("scorelonpersoon"))
        if (NumberOf(person, "LeerlingID") == llid) return;
    for (const Json& pupil : store.Records("Leerling")) {
        if (RecordId(pupil) != *llid) continue;
        const auto text = [&](const char* name) {
            const auto it = pupil.find(name);
            return it != pupil.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        std::string born = text("GeboorteDatum");
        if (born.size() == 10) born += " 00:00:00";
        store.Add("scorelonpersoon", Json{{"LeerlingID", *llid},
                                          {"Naam", text("Naam")},
                                          {"Voornaam", text("Voornaam")},
                                          {"Geslacht", text("Geslacht")},
                                          {"Geboortedatum", born.empty() ? kZeroDate : born}});
        return;
    }
}

std::vector<GradeResource> Resources() {
    const std::vector<std::string> owners = {"scorelongroep", "scorelontoets", "scorelonvak"};
    const Reference gradeBook{"ScorelonID", {"scorelon"}};
    return {
        {"scorelongroep",
         {M("Omschrijving", T::Text, ""), M("ScorelonID", T::Integer, 0)},
         {gradeBook},
         {{"Scorelon", ByGradeBook("scorelongroep")}},
         {}},
        {"scorelonvak",
         {M("GroepID", T::Integer, 0), M("Naam", T::Text, ""), M("Code", T::Text, ""),
          M("OrigineelVakID", T::Integer, 0), M("PubliekeNaam", T::Text, "")},
         {{"GroepID", {"scorelongroep"}}},
         {{"Scorelon", ByGradeBook("scorelonvak")}, {"Groep", ByMember("GroepID")}},
         {}},
        {"scorelonbron",
         {M("ExterneID", T::Integer, 0),
          M("BronType", T::Name, "btOnbekend",
            {"btOnbekend", "btMijnleerlingen", "btRapport", "btLesverdeling", "btKlastitularis"}),
          M("SubType", T::Name, "bstOnbekend",
            {"bstOnbekend", "bstKlas", "bstKlasgroep", "bstLesEenheid", "bstPeriode",
             "bstIngerichtVak", "bstVakOnderdeel"}),
          M("Code", T::Text, ""), M("Omschrijving", T::Text, ""), M("InstellingID", T::Integer, 0),
          M("Source", T::Text, ""), M("ScorelonID", T::Integer, 0)},
         {gradeBook, {"Source", owners}},
         {{"Scorelon", ByGradeBook("scorelonbron")}},
         {}},
        {"scorelonpersoon",
         {M("LeerlingID", T::Integer, 0), M("Naam", T::Text, ""), M("Voornaam", T::Text, ""),
          M("Geslacht", T::Text, ""), M("Geboortedatum", T::Date, kZeroDate)},
         {},
         {{"Scorelon", PersonInGradeBook}},
         AddPupilFromAdministration},
        {"ScorelonLid",
         {M("GroepID", T::IntegerOrText, 0), M("PersoonID", T::IntegerOrText, 0),
          M("DatumIn", T::Date, kZeroDate), M("DatumUit", T::Date, kZeroDate),
          M("KlasNummer", T::Integer, 0), M("KlasCode", T::Text, ""), M("KlasID", T::Integer, 0),
          M("LoopbaanID", T::Integer, 0), M("InstellingID", T::Integer, 0),
          M("Flags", T::Integer, 0), M("ScorelonID", T::Integer, 0)},
         {gradeBook, {"GroepID", {"scorelongroep"}}, {"PersoonID", {"scorelonpersoon"}}},
         {{"Scorelon", ByGradeBook("ScorelonLid")},
          {"Groep", ByMember("GroepID")},
          {"Persoon", ByMember("PersoonID")}},
         {}},
        {"scorelontoets",
         {M("GroepID", T::Integer, 0),
          M("VakID", T::Integer, 0),
          M("BronType", T::Name, "btOnbekend", {"btOnbekend", "btIngave", "btBerekend"}),
          M("Code", T::Text, ""),
          M("Omschrijving", T::Text, ""),
          M("Datum", T::Date, kZeroDate),
          M("Maximum", T::Number, 0),
          M("Flags", T::Integer, 0),
          M("PublicatieDatum", T::DateNumber, kZeroDate),
          M("ValueType", T::Ordinal, "vtUnknown",
            {"vtUnknown", "vtNumerical", "vtCharacter", "vtSymbol"}),
          M("Synchronisatieop", T::Date, kZeroDate),
          M("Competenties", T::Text, ""),
          M("Gewenst", T::Number, 0),
          M("VolgendeToetsID", T::Integer, 0),
          M("Formule", T::Text, ""),
          M("Periodecode", T::Text, ""),
          M("Periodeomschrijving", T::Text, ""),
          M("TypeBeoordelingID", T::Integer, 0),
          M("AangemaaktDoor", T::Integer, 0),
          M("ScorelonID", T::Integer, 0)},
         {gradeBook,
          {"GroepID", {"scorelongroep"}},
          {"VakID", {"scorelonvak"}},
          {"VolgendeToetsID", {"scorelontoets"}, true},
          {"TypeBeoordelingID", {"ScorelonParameter"}, true}},
         {{"Scorelon", ByGradeBook("scorelontoets")},
          {"Groep", ByMember("GroepID")},
          {"Vak", ByMember("VakID")}},
         {},
         {{"Groep", OnMember("GroepID")}}},
        {"ScorelonPunt",
         {M("PersoonID", T::Integer, 0), M("ToetsID", T::Integer, 0),
          M("Afwezigheidscode", T::Text, ""), M("Commentaar", T::Text, ""),
          M("EmptyValue", T::Boolean, false), M("Numeriek", T::Number, {}), M("Tekst", T::Text, {}),
          M("SymboolID", T::Integer, {}), M("ScorelonID", T::Integer, 0)},
         {gradeBook, {"PersoonID", {"scorelonpersoon"}}, {"ToetsID", {"scorelontoets"}}},
         {{"Scorelon", ByGradeBook("ScorelonPunt")},
          {"Groep", MarkInGroup},
          {"Toets", ByMember("ToetsID")},
          {"Persoon", ByMember("PersoonID")}},
         {},
         {{"Groep", MarksOfGroup}, {"Toets", OnMember("ToetsID")}},
         true},
        {"ScorelonParameter",
         {M("Code", T::Text, ""), M("Omschrijving", T::Text, ""), M("Extra", T::Integer, 0),
          M("ParameterType", T::Name, "", {"KLEUR", "AFWCO", "TPBEO"}),
          M("ScorelonID", T::Integer, 0)},
         {gradeBook},
         {{"Scorelon", ByGradeBook("ScorelonParameter")}},
         {}},
    };
}

}  // namespace

void RegisterGradeBook(FakeSite::Impl& site) {
    for (GradeResource& resource : Resources()) {
        // The defaults give new records every member (those without an initial
        // value only when sent) and the member names their capitalisation.
        Json defaults = Json::object();
        for (const MemberRule& rule : resource.members)
            if (!rule.initial.is_null()) defaults[rule.name] = rule.initial;
        site.store.Declare(resource.name, ResourceSchema{std::move(defaults)});
        const std::string key = Lower(resource.name);
        site.resources[key] = GradeResourceHandler(std::move(resource));
    }
}

}  // namespace fakesite

/*
 * Moves grade-book columns between the model and the website's "scorelontoets" resource.
 * ToetsRecordMapper turns records into columns. It indexes the existing columns by ID once,
 * updates a column it finds, creates an unknown one in the group and subject the record names, and
 * resolves next-column links only in Finish. The list read owns a mapper for a single ExecuteREST,
 * and the update visitor takes its served record back through a fresh mapper. The delete visitor
 * first refuses when a website total names the column, then deletes the column's marks on the
 * website.
 */
#include "server/visitors/toets_visitors.h"
#include "opf/text.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "model/berekentoets.h"
#include "model/codetabel.h"
#include "model/configuratie.h"
#include "model/formula/qsexpression_parser.h"
#include "model/groep.h"
#include "model/punt.h"
#include "model/refusedcolumns.h"
#include "model/settings/config.h"
#include "model/toets.h"
#include "model/toetslist.h"
#include "model/util/wautils.h"
#include "opf/log.h"
#include "server/rest/baseline.h"
#include "server/rest/ownchanges.h"
#include "server/rest/restregistration.h"
#include "server/visitors/recordcheck.h"
#include "server/web/jsonutil.h"
#include "server/website/commwebsite.h"

namespace server {

namespace {

// The members every record maps, whatever the column's kind; the record's "Flags" lands on
// DoorgestuurdFlags. The table is built once, on the first call.
const TJSONFields& ToetsReadFields() {
    static const TJSONFields fields = {
        ReadField("Code", "Code", jkText),
        ReadField("Omschrijving", "Omschrijving", jkText),
        ReadField("Datum", "Datum", jkDateWeb),
        ReadField("Maximum", "Maximum", jkFixed),
        ReadField("Flags", "DoorgestuurdFlags", jkInteger),
        ReadField("PublicatieDatum", "PublicatieDatum", jkDateWeb),
    };
    return fields;
}

// Only entered columns take these as well; "ValueType" is given "vtUnknown" as its default.
const TJSONFields& IngaveReadFields() {
    static const TJSONFields fields = {
        ReadField("ValueType", "ValueType", jkEnumName).Default("vtUnknown"),
        ReadField("Synchronisatieop", "SynchronisatieOp", jkDateWeb),
        ReadField("Competenties", "Competenties", jkText),
        ReadField("Gewenst", "Gewenst", jkFixed),
    };
    return fields;
}

// The pattern with each "%d" replaced by the next value.
std::string FormatIDs(std::string text, std::initializer_list<std::int64_t> values) {
    // Each search starts after the number just inserted, so its digits are never searched again.
    // Example: "groep ID (%d) en groep ID (%d)" with {5, 12} becomes "groep ID (5) en groep ID
    // (12)".
    std::size_t from = 0;
    for (std::int64_t value : values) {
        from = text.find("%d", from);
        const std::string number = std::to_string(value);
        text.replace(from, 2, number);
        from += number.size();
    }
    return text;
}

// A calculated column is mapped while Synchronizing, also when the mapping
// fails, so its formula is never left unrecompiled for good.
class SynchronizingGuard {
public:
    // The flag is set here and cleared in the destructor, so an exception thrown while mapping
    // still clears it. A null pointer, as for an entered column, does nothing.
    explicit SynchronizingGuard(model::TBerekenToets* toets) : toets_(toets) {
        if (toets_) toets_->SetSynchronizing(true);
    }
    ~SynchronizingGuard() {
        if (toets_) toets_->SetSynchronizing(false);
    }
    // Copying is deleted so that a single guard clears the flag exactly once.
    SynchronizingGuard(const SynchronizingGuard&) = delete;
    SynchronizingGuard& operator=(const SynchronizingGuard&) = delete;

private:
    model::TBerekenToets* toets_;
};

// The group and subject a new column's record names; nullptr when either
// is missing and `lenient` (logged), else EScorelon.
model::TGroep* PlaceToets(std::int64_t groepId, std::int64_t vakId, model::TScorelon& scorelon,
                          bool lenient, model::TVak*& vak) {
    // A group that is found but whose 64-bit OID differs from the record's "GroepID" is treated as
    // missing.
    model::TGroep* groep = scorelon.Groepen().FindByID(groepId);
    std::string missing;
    if (!groep) {
        missing = FormatIDs("Toets remote groep ID (%d) bestaat niet", {groepId});
    } else if (groep->OIDAsInt64() != groepId) {
        // The OID read 64 bits wide, as the reply's IDs are.
        missing = FormatIDs("Toets remote groep ID (%d) en groep ID (%d) verschillen",
                            {groepId, groep->OIDAsInt64()});
    } else {
        // The subject is only looked up inside the group that was found; `vak` is set only on this
        // path.
        vak = groep->Vakken().FindByID(vakId);
        if (!vak) missing = FormatIDs("Toets remote vak ID (%d) bestaat niet", {vakId});
    }
    if (missing.empty()) return groep;
    // Without `lenient`, the message is raised as EScorelon; with it, the record is logged and
    // skipped.
    if (!lenient) model::RaiseScorelonError(missing);
    opf::LogWarning("A column record is passed over: " + missing);
    return nullptr;
}

model::TBaseToets* CreateToets(const Json& json, std::int64_t id, model::TGroep& groep,
                               model::TVak& vak) {
    // "BronType" is compared without regard to case, so "BtIngave" makes an entered column. Any
    // other value raises before anything is added to the group.
    const std::string bronType = GetString(json, "BronType", "");
    const std::string lower = opf::AsciiLowerCase(bronType);
    std::unique_ptr<model::TBaseToets> toets;
    if (lower == "btingave") {
        toets = std::make_unique<model::TIngaveToets>();
    } else if (lower == "btberekend") {
        toets = std::make_unique<model::TBerekenToets>();
    } else {
        model::RaiseScorelonError("Onbekend toets type: " + bronType);
    }
    toets->SetOID(std::to_string(id));
    toets->SetGroep(&groep);
    toets->SetVak(&vak);
    const model::TEnvironment* settings = model::GetEnvironment();
    // AangemaaktDoor is 0 when there is no environment.
    toets->SetAangemaaktDoor(settings ? settings->SyncUserID() : 0);
    model::TBaseToets* result = toets.get();
    // The group's list takes ownership on release; the raw pointer is taken first because the
    // unique_ptr is empty afterwards.
    groep.Toetsen().Add(toets.release());
    return result;
}

void ReadTypeBeoordeling(const Json& json, model::TBaseToets& toets, model::TScorelon& scorelon) {
    model::TConfiguratie* configuratie = scorelon.Configuratie();
    if (!configuratie) return;
    model::TTypeBeoordelingList& types = configuratie->TypeBeoordelingen();
    // The assessment types are read from the website only while the list is empty, so this happens
    // at most once per grade book.
    if (types.Empty()) types.Read();
    const std::int64_t typeId = GetInt64(json, "TypeBeoordelingID", 0);
    // A missing or non-positive ID, or one not in the list, leaves the column's type as it was.
    if (typeId <= 0) return;
    if (model::TTypeBeoordeling* type = types.FindByID(typeId)) toets.SetTypeBeoordeling(type);
}

// Gives the names CreateToets reads back; any PuntBron outside the three raises instead of sending
// an unknown name.
const char* BronTypeName(const model::TBaseToets& toets) {
    switch (toets.PuntBron()) {
        case model::pbOnbekend: return "btOnbekend";
        case model::pbIngegeven: return "btIngave";
        case model::pbBerekend: return "btBerekend";
    }
    model::RaiseScorelonError("Unknown bron type : " +
                              std::to_string(static_cast<int>(toets.PuntBron())));
}

// The references a column cannot be stored without on the website.
void CheckReferences(const model::TBaseToets& toets) {
    std::string missing;
    // The names are joined with ", ": a column lacking its subject and its type reports "vak, type
    // beoordeling".
    const auto add = [&missing](const char* name) {
        missing += (missing.empty() ? "" : ", ") + std::string(name);
    };
    if (!toets.Groep()) add("groep");
    if (!toets.Vak()) add("vak");
    if (!toets.TypeBeoordeling()) add("type beoordeling");
    // Raised before ObjectToJSON dereferences Groep(), Vak() and TypeBeoordeling().
    if (!missing.empty()) {
        model::RaiseScorelonError("De toets \"" + toets.Code() +
                                  "\" kan niet naar de website gestuurd worden zonder " + missing +
                                  ".");
    }
}

}  // namespace

void IndexToetsenByID(const model::TScorelon& scorelon, IDIndex<model::TBaseToets>& index) {
    // Because of Reset and AddIfAbsent, when a later group holds the same ID, the column that came
    // first stays.
    index.Reset(0);
    for (model::TGroep* groep : scorelon.Groepen())
        for (opf::Object* item : groep->Toetsen()) {
            auto* toets = static_cast<model::TBaseToets*>(item);
            index.AddIfAbsent(toets->GetID(), toets);
        }
}

bool TVisToets_ReadList::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TBaseToetsList>(visited, {opf::posEmpty});
}

// The query names the whole grade book, not the visited group, so every group's columns come back.
std::string TVisToets_ReadList::GetQuery() { return "Scorelon=" + std::to_string(GetScorelonID()); }

ToetsRecordMapper::ToetsRecordMapper(model::TScorelon& scorelon, bool lenient)
    : scorelon_(scorelon), lenient_(lenient) {}

void ToetsRecordMapper::Finish() {
    // The next column usually comes later in the reply than the column that
    // links to it: only now are they all there.
    for (const auto& [ingave, volgende] : links_) {
        // The state is saved and put back around SetLinkedToets, so linking does not change the
        // state the mapping left.
        const opf::TPerObjectState state = ingave->ObjectState();
        // The link is looked up only in the entered column's own group; when it is missing there,
        // the link is cleared to nullptr.
        ingave->SetLinkedToets(ingave->Groep() ? ingave->Groep()->Toetsen().FindByID(volgende)
                                               : nullptr);
        ingave->SetObjectState(state);
    }
    // Clearing the list keeps a second Finish from linking again.
    links_.clear();
}

model::TBaseToets* ToetsRecordMapper::Map(const Json& json, bool* made) {
    // Builds the index on the first Map, so columns added to the grade book after construction are
    // still included.
    const std::int64_t id = RecordID(json, "scorelontoets", "ID");
    if (!indexed_) {
        // Each record is looked up by ID in an index, not against every
        // column of every group.
        IndexToetsenByID(scorelon_, byID_);
        indexed_ = true;
    }
    model::TBaseToets* toets = byID_.Find(id);
    if (made) *made = !toets;
    // Example: a column in posCreate or posEmpty is overwritten by MapFields, while a clean or
    // changed one goes through MapOver.
    if (toets) {
        // The reply may hold every column of the book, also when one group is
        // read: a column whose change the website has not taken yet (a total
        // whose unsent flag it refused) keeps that change, to be saved later.
        // One that never held a copy of the website's takes the record.
        if (toets->ObjectState() == opf::posCreate || toets->ObjectState() == opf::posEmpty)
            MapFields(json, *toets);
        else
            MapOver(json, *toets);
        return toets;
    }
    model::TVak* vak = nullptr;
    model::TGroep* groep = PlaceToets(GetInt64(json, "GroepID", 0), GetInt64(json, "VakID", 0),
                                      scorelon_, lenient_, vak);
    // Only reached when `lenient`; otherwise PlaceToets has already raised.
    if (!groep) return nullptr;
    toets = CreateToets(json, id, *groep, *vak);
    // Indexing the new column lets a later record with the same ID in this reply find it instead
    // of making a second one.
    byID_.AddIfAbsent(id, toets);
    MapFields(json, *toets);
    return toets;
}

void ToetsRecordMapper::MapOver(const Json& json, model::TBaseToets& toets) {
    MapNewestWithOwnChanges(toets, json,
                            [this, &toets](const Json& newest) { MapFields(newest, toets); });
}

void ToetsRecordMapper::MapFields(const Json& json, model::TBaseToets& toets) {
    auto* bereken = dynamic_cast<model::TBerekenToets*>(&toets);
    // The guard is taken before any member is set, so the formula below is set while the column is
    // Synchronizing.
    SynchronizingGuard synchronizing(bereken);
    ReadJSONFields(json, toets, ToetsReadFields());
    if (auto* ingave = dynamic_cast<model::TIngaveToets*>(&toets)) {
        ReadJSONFields(json, *ingave, IngaveReadFields());
        const std::int64_t volgende = GetInt64(json, "VolgendeToetsID", 0);
        // Stored for Finish instead of resolved now, since the next column may not be mapped yet.
        if (volgende > 0) links_.emplace_back(ingave, volgende);
    }
    if (bereken) {
        // An absent "Formule" sets an empty formula.
        bereken->SetFormule(GetString(json, "Formule", ""));
        const std::string periodeCode = GetString(json, "Periodecode", "");
        // An empty "Periodecode" leaves any existing report period untouched; a non-empty one
        // creates the period when needed.
        if (!periodeCode.empty()) {
            if (!bereken->HasRapportPeriode())
                bereken->SetRapportPeriode(new model::TRapportPeriode());
            bereken->RapportPeriode()->SetCode(periodeCode);
            bereken->RapportPeriode()->SetOmschrijving(GetString(json, "Periodeomschrijving", ""));
        }
    }
    ReadTypeBeoordeling(json, toets, scorelon_);
    // Set last, so the column is clean whatever state the setters above left it in.
    toets.SetObjectState(opf::posClean);
}

void TVisToets_ReadList::ExecuteREST(TWebSiteComm& comm) {
    // The mapper exists only for this call; JSONToObject dereferences it, so it must only run
    // inside this ExecuteREST.
    mapper_ = std::make_unique<ToetsRecordMapper>(Scorelon());
    TRESTVisitorSelect::ExecuteREST(comm);
    // Runs after the base select has mapped every record, so links to columns later in the reply
    // resolve.
    mapper_->Finish();
    mapper_.reset();
}

void TVisToets_ReadList::JSONToObject(const Json& json) { mapper_->Map(json); }

bool TVisToets_Update::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TBaseToets>(visited, {opf::posUpdate});
}

void TVisToets_Update::ObjectToJSON(Json& json) {
    const auto& toets = static_cast<const model::TBaseToets&>(*GetVisitedObject());
    // The checks run first, so the dereferences below never meet a null group, subject or type.
    // BronTypeName also runs before any member is written, so an unknown kind raises with `json`
    // still empty.
    CheckReferences(toets);
    const char* bronType = BronTypeName(toets);
    // "ScorelonID" is sent only on a POST, which makes a column; a PUT leaves it out.
    if (Verb() == rvPost) json["ScorelonID"] = GetScorelonID();
    json["GroepID"] = ParseItemID(toets.Groep()->OID());
    json["VakID"] = ParseItemID(toets.Vak()->OID());
    json["Code"] = toets.Code();
    json["Omschrijving"] = toets.Omschrijving();
    json["BronType"] = bronType;
    json["Datum"] = model::DateTimeToISO(toets.Datum());
    json["Maximum"] = FixedToJSON(toets.Maximum());
    json["TypeBeoordelingID"] = ParseItemID(toets.TypeBeoordeling()->OID());
    json["Flags"] = toets.DoorgestuurdFlags();
    // The value type goes as its ordinal and the publication date as a number from
    // DateToJSONNumber; ToServedForm turns both into the website's text form.
    json["ValueType"] = static_cast<int>(toets.ValueType());
    json["AangemaaktDoor"] = toets.AangemaaktDoor();
    json["PublicatieDatum"] = DateToJSONNumber(toets.PublicatieDatum());
    if (const auto* ingave = dynamic_cast<const model::TIngaveToets*>(&toets)) {
        json["Gewenst"] = FixedToJSON(ingave->Gewenst());
        json["Competenties"] = ingave->Competenties();
        if (ingave->LinkedToets())
            json["VolgendeToetsID"] = ParseItemID(ingave->LinkedToets()->OID());
    }
    if (const auto* bereken = dynamic_cast<const model::TBerekenToets*>(&toets)) {
        json["Formule"] = bereken->Formule();
        if (const model::TRapportPeriode* periode = bereken->RapportPeriode()) {
            json["Periodecode"] = periode->Code();
            json["Periodeomschrijving"] = periode->Omschrijving();
        }
    }
}

bool TVisToets_Update::MapRecord(const Json& served) {
    // A fresh, non-lenient mapper maps the served record straight over the visited column with
    // MapFields, not MapOver, so the column becomes clean. Finish then resolves its
    // "VolgendeToetsID" within its group.
    ToetsRecordMapper mapper(Scorelon());
    mapper.MapFields(served, static_cast<model::TBaseToets&>(*GetVisitedObject()));
    mapper.Finish();
    return true;
}

void TVisToets_Update::ToServedForm(Json& members) const {
    // The value type travels as its ordinal and the publication date as a
    // number of days; the website answers both as text.
    static const char* const kValueTypes[] = {"vtUnknown", "vtNumerical", "vtCharacter",
                                              "vtSymbol"};
    if (const auto type = members.find("ValueType");
        type != members.end() && type->is_number_integer()) {
        const std::int64_t ordinal = type->get<std::int64_t>();
        // Example: ValueType 2 becomes "vtCharacter"; 7 or -1 is left as a number.
        if (ordinal >= 0 && ordinal < 4) *type = kValueTypes[ordinal];
    }
    if (const auto datum = members.find("PublicatieDatum");
        datum != members.end() && datum->is_number())
        *datum = model::DateTimeToISO(opf::DateTime(datum->get<double>()));
}

std::vector<std::vector<std::string>> TVisToets_Update::MemberGroups() const {
    // The report period's code and description are handed to the base update as a single group.
    return {{"Periodecode", "Periodeomschrijving"}};
}

bool TVisToets_Update::TakesSameRecord(const Json& found) const {
    const auto* rapport = dynamic_cast<const model::TBerekenToets*>(GetVisitedObject());
    // Only the POST of a calculated column that has a report period can take a found record.
    if (!rapport || !rapport->HasRapportPeriode() || Verb() != rvPost) return false;
    // "BronType" is compared without regard to case, the period code exactly: a found "BtBerekend"
    // record with code "P1" matches a column whose period code is "P1", but not one with "p1".
    return opf::AsciiLowerCase(GetString(found, "BronType", "")) == "btberekend" &&
           GetString(found, "Periodecode", "") == rapport->RapportPeriode()->Code();
}

opf::Object* TVisToets_Update::HeldRecord(std::int64_t id) {
    const auto& toets = static_cast<const model::TBaseToets&>(*GetVisitedObject());
    // The record is looked up only in the visited column's own group.
    model::TBaseToets* held = toets.Groep() ? toets.Groep()->Toetsen().FindByID(id) : nullptr;
    // The visited column itself is not reported as holding the record.
    return held != &toets ? held : nullptr;
}

std::string TVisToets_Update::SameRecordText(const Json& found) const {
    // The text depends on whether the found record is taken in the column's place or refused.
    if (TakesSameRecord(found))
        return "De kolom " + GetString(found, "Code", "") +
               " werd intussen op een andere computer gemaakt en wordt niet een tweede keer "
               "gemaakt.";
    return "De kolom " + GetString(found, "Code", "") +
           " werd intussen op een andere computer gemaakt.\r\nCode komt reeds voor bij deze "
           "groep en dit vak";
}

void TVisToets_Update::RefuseSameRecord(const Json& found) {
    // A column dialog saving its own column refuses the code: nothing saved.
    if (!model::RefusedColumnsLeftOut()) {
        TRESTVisitorUpdate::RefuseSameRecord(found);
        return;
    }
    // While refused columns are left out, the column is noted with the same text instead of being
    // refused through the base update.
    model::NoteRefusedColumn(SameRecordText(found),
                             static_cast<model::TBaseToets&>(*GetVisitedObject()));
}

bool TVisToets_Create::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TBaseToets>(visited, {opf::posCreate});
}

bool TVisToets_Delete::AcceptVisitor(opf::Object& visited) {
    return AcceptsState<model::TBaseToets>(visited, {opf::posDelete});
}

void TVisToets_Delete::BeforeDelete(TWebSiteComm& comm) {
    const auto& toets = static_cast<const model::TBaseToets&>(*GetVisitedObject());
    // A column without a group skips the check for totals and goes straight to deleting its marks.
    if (toets.Groep()) {
        // A total on the website that names this column in its formula.
        const std::string groep = "Groep=" + std::to_string(ParseItemID(toets.Groep()->OID()));
        // A column without a subject compares against subject ID 0.
        const std::int64_t vakID = toets.Vak() ? toets.Vak()->OIDAsInt64() : 0;
        std::vector<std::string> totalen;
        for (const Json& record : Newest().List(comm, Resource(), groep)) {
            // The column's own record, records of another subject and non-calculated records are
            // skipped.
            if (RecordIDOf(record) == toets.OIDAsInt64() || GetInt64(record, "VakID", 0) != vakID ||
                opf::AsciiLowerCase(GetString(record, "BronType", "")) != "btberekend")
                continue;
            std::vector<std::string> names;
            try {
                names = model::FormulaNames(GetString(record, "Formule", ""));
            } catch (const std::exception&) {
                continue;  // a formula no column can stand in
            }
            // Each total is listed once, at its first formula name that matches the column's code.
            for (const std::string& name : names) {
                if (!opf::SameText(name, toets.Code())) continue;
                totalen.push_back(GetString(record, "Code", ""));
                break;
            }
        }
        // One total gives the singular message; several give their count and codes joined by ",",
        // as in "2 kolommen (T1,T2)".
        if (totalen.size() == 1) {
            model::RaiseScorelonError(
                "Deze kolom kan niet worden verwijderd:\r\nEr is nog een andere kolom (" +
                totalen.front() + ") gebaseerd op deze kolom.");
        } else if (!totalen.empty()) {
            std::string codes;
            for (const std::string& code : totalen) codes += (codes.empty() ? "" : ",") + code;
            model::RaiseScorelonError("Deze kolom kan niet worden verwijderd:\r\nEr zijn nog " +
                                      std::to_string(totalen.size()) + " kolommen (" + codes +
                                      ") gebaseerd op deze kolom.");
        }
    }
    // The marks go with their column, also those made on another computer.
    const std::string punten = "Toets=" + std::to_string(toets.OIDAsInt64());
    std::vector<std::int64_t> ids;
    for (const Json& punt : Newest().List(comm, "ScorelonPunt", punten))
        ids.push_back(RecordIDOf(punt));
    std::map<std::int64_t, model::TBasePunt*> eigen;
    model::TBasePunt::ForEachOfToets(toets, [&eigen](model::TBasePunt& punt) {
        // Only marks with a positive OID are kept; one that has never been stored cannot match a
        // website record.
        if (punt.OIDAsInt64() > 0) eigen[punt.OIDAsInt64()] = &punt;
    });
    for (const std::int64_t id : ids) {
        comm.WebClient().RESTDelete("ScorelonPunt", std::to_string(id));
        // Newest() is told of each removal as soon as that record is deleted.
        Newest().Removed("ScorelonPunt", id);
        // This program's mark of that record is deleted now: it is not sent
        // again.
        if (const auto found = eigen.find(id); found != eigen.end())
            found->second->SetObjectState(opf::posDeleted);
    }
}

void RegisterToetsVisitors() {
    // All three column kinds share these members, with OID as the key on "ID"; entered columns
    // also map "Competenties" and "Gewenst".
    const std::vector<TAttrColMap> base = {{"OID", "ID", true},
                                           {"Code", "Code"},
                                           {"Omschrijving", "Omschrijving"},
                                           {"Datum", "Datum"},
                                           {"Maximum", "Maximum"}};
    std::vector<TAttrColMap> ingave = base;
    ingave.push_back({"Competenties", "Competenties"});
    ingave.push_back({"Gewenst", "Gewenst"});
    GRESTMappings().RegisterClass("TBaseToets", "scorelontoets", base);
    GRESTMappings().RegisterClass("TIngaveToets", "scorelontoets", ingave);
    GRESTMappings().RegisterClass("TBerekenToets", "scorelontoets", base);
    GRESTMappings().RegisterCollection("TBaseToetsList", "TBaseToets");
    GRESTMappings().RegisterCollection("TIngaveToetsList", "TIngaveToets");
    GRESTMappings().RegisterCollection("TBerekenToetsList", "TBerekenToets");
    GRESTVisitorClasses().Add<TVisToets_ReadList>();
    GRESTVisitorClasses().Add<TVisToets_Update>();
    GRESTVisitorClasses().Add<TVisToets_Create>();
    GRESTVisitorClasses().Add<TVisToets_Delete>();
    // The leading `+` turns the lambda into a function pointer; the factory gives TBaseToets an
    // update visitor as its record writer.
    RegisterRecordWriter(
        "TBaseToets", +[]() -> std::unique_ptr<TRESTVisitorUpdate> {
            return std::make_unique<TVisToets_Update>();
        });
}

}  // namespace server

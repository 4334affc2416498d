// Direct creates and updates of the grade book's resources.

#include "model/berekentoets.h"
#include "model/codetabel.h"
#include "model/groep.h"
#include "model/ingavetoets.h"
#include "model/leerling.h"
#include "model/util/wautils.h"
#include "opf/log.h"
#include "opf/text.h"
#include "server/web/jsonutil.h"
#include "server/website/adminmembers.h"
#include "server/website/commwebsite.h"
#include "server/website/commwebsitegradebook.h"

namespace server {

namespace {

// Absence codes, colours and assessment types share this resource. The website tells them apart by
// the "ParameterType" member that CodeKleurToJSON adds.
constexpr const char* kParameterPost = "scorelonparameter";
constexpr const char* kToetsPost = "scorelontoets";

/// Logs the label with the JSON text (when there is a label) and posts; a
/// record whose earlier POST may have been stored is looked up in the grade
/// book first (see TWebSiteComm::PostObject).
std::int64_t Post(TWebSiteComm& comm, const char* resource, const Json& object, const char* label,
                  std::int64_t scorelonID) {
    // A null label skips the log line; PostVak passes none. The whole JSON text goes into the
    // debug log after the label.
    if (label != nullptr) opf::LogDebug(label + JSONText(object));
    return comm.PostObject(resource, object, scorelonID);
}

void Put(TWebSiteComm& comm, const char* resource, std::int64_t id, const Json& object,
         const char* label) {
    if (label != nullptr) opf::LogDebug(label + JSONText(object));
    comm.PutObject(resource, id, object);
}

// Answers -1 for a null owner or one without an ID, since dynamic_cast of a null pointer yields
// null. BronToJSON sends this -1 as the text "-1".
std::int64_t IDOf(const opf::Object* object) {
    const auto* withID = dynamic_cast<const model::TBaseWithIDObject*>(object);
    return withID != nullptr ? withID->GetID() : -1;
}

Json VakToJSON(const model::TVak& vak) {
    // Checked before anything is built, so both PostVak and PutVak throw for a subject without a
    // group and send nothing.
    if (vak.Groep() == nullptr)
        throw model::EScorelon("Vak \"" + vak.Code() + "\" hoort bij geen groep");
    Json object;
    object["Code"] = vak.Code();
    object["Naam"] = vak.Naam();
    object["GroepID"] = vak.Groep()->GetID();
    object["PubliekeNaam"] = vak.PubliekeOmschrijving();
    return object;
}

const char* BronTypeName(model::TBronType type) {
    // The names are indexed by the enum's numeric value, so they must stay in the enum's order.
    // For example, value 2 gives "btRapport".
    static const char* const names[] = {"btOnbekend", "btMijnleerlingen", "btRapport",
                                        "btLesverdeling", "btKlastitularis"};
    return names[static_cast<int>(type)];
}

const char* BronSubTypeName(model::TBronSubType type) {
    // The same rule applies here: value 3 gives "bstLesEenheid".
    static const char* const names[] = {"bstOnbekend",    "bstKlas",    "bstKlasgroep",
                                        "bstLesEenheid",  "bstPeriode", "bstIngerichtVak",
                                        "bstVakOnderdeel"};
    return names[static_cast<int>(type)];
}

Json BronToJSON(const model::TBron& bron, const std::int64_t* scorelonID) {
    Json object;
    object["BronType"] = BronTypeName(bron.BronType());
    object["Code"] = bron.Code();
    object["ExterneID"] = bron.BronID();
    // A non-null grade book means a create. It sends the code as description when the description
    // is empty, plus ScorelonID and the owner's ID as "Source". For example, an owner group with
    // ID 12 gives "Source": "12". An update sends the description as it is and no owner.
    if (scorelonID != nullptr) {
        object["Omschrijving"] = bron.Omschrijving().empty() ? bron.Code() : bron.Omschrijving();
        object["ScorelonID"] = *scorelonID;
        object["Source"] = std::to_string(IDOf(bron.Owner()));
    } else {
        object["Omschrijving"] = bron.Omschrijving();
    }
    object["SubType"] = BronSubTypeName(bron.BronSubType());
    // "InstellingID" is sent only when it is positive, both here and in LidToJSON.
    if (bron.InstellingID() > 0) object["InstellingID"] = bron.InstellingID();
    return object;
}

/// The membership's own members; a new one also names its grade book,
/// group and pupil first.
Json LidToJSON(const model::TLid& lid, const std::int64_t* scorelonID) {
    Json object;
    if (scorelonID != nullptr) {
        // Only a create needs group and pupil; an update sends neither. So PutLid never throws for
        // a membership without them.
        if (lid.Groep() == nullptr || lid.Leerling() == nullptr) {
            throw model::EScorelon(
                "Een groepslid zonder groep of leerling kan niet bewaard worden");
        }
        object["ScorelonID"] = *scorelonID;
        object["GroepID"] = lid.Groep()->GetID();
        object["PersoonID"] = lid.Leerling()->GetID();
    }
    object["DatumIn"] = model::DateTimeToISO(lid.Van());
    object["DatumUit"] = model::DateTimeToISO(lid.Tot());
    object["KlasNummer"] = lid.KlasNummer();
    object["LoopbaanID"] = lid.LB_ID();
    object["KlasID"] = lid.KL_ID();
    object["KlasCode"] = lid.Klas();
    if (lid.InstellingID() > 0) object["InstellingID"] = lid.InstellingID();
    // This is the reverse of the decoding in GetLidList: Tonen plus Verbergen gives 3.
    object["Flags"] = (lid.Tonen() ? 1 : 0) + (lid.Verbergen() ? 2 : 0);
    return object;
}

Json PersoonToJSON(const model::TPersoon& persoon) {
    Json object;
    object["Naam"] = persoon.Naam();
    object["Voornaam"] = persoon.Voornaam();
    object["Geslacht"] = persoon.Geslacht() == model::man ? "M" : "V";
    object["Geboortedatum"] = model::DateTimeToISO(persoon.Geboortedatum());
    // Always 0, so the person is sent without an administration ID. PostPersoon therefore gives no
    // grade book for a resend lookup.
    object["LeerlingID"] = 0;
    return object;
}

// The switch has no default, so a value outside the three cases falls through to the throw. The
// number is formatted into the message.
const char* PuntBronName(model::TPuntBron bron) {
    switch (bron) {
        case model::pbOnbekend: return "btOnbekend";
        case model::pbIngegeven: return "btIngave";
        case model::pbBerekend: return "btBerekend";
    }
    throw model::EScorelon(opf::Format("Unknown bron type : %d", static_cast<int>(bron)));
}

}  // namespace

Json CodeKleurToJSON(const model::TCodeKleur& entry, std::int64_t scorelonID) {
    Json object;
    object["Code"] = entry.Code();
    object["Omschrijving"] = entry.Omschrijving();
    object["Extra"] = entry.Kleur();
    object["ParameterType"] = entry.TableKey();
    // Updates also pass their grade book here, so a Put sends "ScorelonID" unless the ID is 0.
    if (scorelonID != 0) object["ScorelonID"] = scorelonID;
    return object;
}

Json ToetsToJSON(const model::TBaseToets& toets, std::int64_t scorelonID, bool create) {
    // The check runs before any member is set, so PostToets and PutToets send nothing for such a
    // column.
    if (toets.Groep() == nullptr || toets.Vak() == nullptr) {
        throw model::EScorelon("Toets \"" + toets.Code() + "\" heeft geen groep of vak");
    }
    Json object;
    if (create) object["ScorelonID"] = scorelonID;
    object["GroepID"] = toets.Groep()->GetID();
    object["VakID"] = toets.Vak()->GetID();
    object["Code"] = toets.Code();
    object["Omschrijving"] = toets.Omschrijving();
    object["BronType"] = PuntBronName(toets.PuntBron());
    object["Datum"] = model::DateTimeToISO(toets.Datum());
    object["Maximum"] = toets.Maximum().ToDouble();
    object["TypeBeoordelingID"] =
        toets.TypeBeoordeling() != nullptr ? toets.TypeBeoordeling()->GetID() : 0;
    object["Flags"] = toets.DoorgestuurdFlags();
    object["ValueType"] = static_cast<int>(toets.ValueType());
    object["AangemaaktDoor"] = toets.AangemaaktDoor();
    // The publication date is sent as its day count, not as an ISO date like "Datum".
    object["PublicatieDatum"] = toets.PublicatieDatum().Days();
    // Only input and calculated columns add members of their own. "VolgendeToetsID" is sent only
    // with a linked column, and the period members only when a report period is set.
    if (const auto* ingave = dynamic_cast<const model::TIngaveToets*>(&toets)) {
        object["Gewenst"] = ingave->Gewenst().ToDouble();
        object["Competenties"] = ingave->Competenties();
        if (ingave->LinkedToets() != nullptr)
            object["VolgendeToetsID"] = ingave->LinkedToets()->GetID();
    } else if (const auto* bereken = dynamic_cast<const model::TBerekenToets*>(&toets)) {
        object["Formule"] = bereken->Formule();
        if (bereken->HasRapportPeriode()) {
            object["Periodecode"] = bereken->RapportPeriode()->Code();
            object["Periodeomschrijving"] = bereken->RapportPeriode()->Omschrijving();
        }
    }
    return object;
}

std::int64_t PostAfwezigCode(TWebSiteComm& comm, const model::TAfwezigCode& code,
                             std::int64_t scorelonID) {
    return Post(comm, kParameterPost, CodeKleurToJSON(code, scorelonID),
                "TWebSiteComm.PostAfwezigCode: ", scorelonID);
}

std::int64_t PostCodekleur(TWebSiteComm& comm, const model::TKleur& kleur,
                           std::int64_t scorelonID) {
    return Post(comm, kParameterPost, CodeKleurToJSON(kleur, scorelonID),
                "TWebSiteComm.PostCodekleur: ", scorelonID);
}

std::int64_t PostTypeBeoordeling(TWebSiteComm& comm, const model::TTypeBeoordeling& type,
                                 std::int64_t scorelonID) {
    return Post(comm, kParameterPost, CodeKleurToJSON(type, scorelonID),
                "TWebSiteComm.PostTypeBeoordeling: ", scorelonID);
}

void PutAfwezigCode(TWebSiteComm& comm, const model::TAfwezigCode& code, std::int64_t scorelonID) {
    Put(comm, kParameterPost, code.GetID(), CodeKleurToJSON(code, scorelonID),
        "TWebSiteComm.PutAfwezigCode: ");
}

void PutCodekleur(TWebSiteComm& comm, const model::TKleur& kleur, std::int64_t scorelonID) {
    // With no label, this update is not logged, unlike the other two parameter updates.
    Put(comm, kParameterPost, kleur.GetID(), CodeKleurToJSON(kleur, scorelonID), nullptr);
}

void PutTypeBeoordeling(TWebSiteComm& comm, const model::TTypeBeoordeling& type,
                        std::int64_t scorelonID) {
    Put(comm, kParameterPost, type.GetID(), CodeKleurToJSON(type, scorelonID),
        "TWebSiteComm.PutTypeBeoordeling: ");
}

std::int64_t PostGroep(TWebSiteComm& comm, const model::TGroep& groep, std::int64_t scorelonID) {
    Json object;
    // A group create sends only its grade book and description, and the update sends only the
    // description.
    object["ScorelonID"] = scorelonID;
    object["Omschrijving"] = groep.Omschrijving();
    return Post(comm, "scorelongroep", object, "TWebSiteComm.PostGroep: ", scorelonID);
}

void PutGroep(TWebSiteComm& comm, const model::TGroep& groep) {
    Json object;
    object["Omschrijving"] = groep.Omschrijving();
    Put(comm, "scorelongroep", groep.GetID(), object, nullptr);
}

std::int64_t PostVak(TWebSiteComm& comm, const model::TVak& vak, std::int64_t scorelonID) {
    // With the default scorelonID of 0, the subject is posted without a grade book to look it up
    // in.
    return Post(comm, "scorelonvak", VakToJSON(vak), nullptr, scorelonID);
}

void PutVak(TWebSiteComm& comm, const model::TVak& vak) {
    Put(comm, "scorelonvak", vak.GetID(), VakToJSON(vak), nullptr);
}

std::int64_t PostBron(TWebSiteComm& comm, const model::TBron& bron, std::int64_t scorelonID) {
    return Post(comm, "scorelonbron", BronToJSON(bron, &scorelonID),
                "TWebSiteComm.PostBron: ", scorelonID);
}

void PutBron(TWebSiteComm& comm, const model::TBron& bron) {
    Put(comm, "scorelonbron", bron.GetID(), BronToJSON(bron, nullptr), "TWebSiteComm.PutBron: ");
}

std::int64_t PostLid(TWebSiteComm& comm, const model::TLid& lid, std::int64_t scorelonID) {
    return Post(comm, "scorelonlid", LidToJSON(lid, &scorelonID),
                "TWebSiteComm.PostLid: ", scorelonID);
}

void PutLid(TWebSiteComm& comm, const model::TLid& lid) {
    Put(comm, "scorelonlid", lid.GetID(), LidToJSON(lid, nullptr), "TWebSiteComm.PutLid: ");
}

std::int64_t PostPersoon(TWebSiteComm& comm, const model::TPersoon& persoon) {
    // Passes 0 as grade book, in line with the header's rule that a person is never looked up.
    return Post(comm, "scorelonpersoon", PersoonToJSON(persoon), "TWebSiteComm.PostPersoon: ", 0);
}

void PutPersoon(TWebSiteComm& comm, const model::TPersoon& persoon) {
    Put(comm, "scorelonpersoon", persoon.GetID(), PersoonToJSON(persoon),
        "TWebSiteComm.PutPersoon: ");
}

std::int64_t PostToets(TWebSiteComm& comm, const model::TBaseToets& toets,
                       std::int64_t scorelonID) {
    return Post(comm, kToetsPost, ToetsToJSON(toets, scorelonID, true),
                "TWebSiteComm.PostToets: ", scorelonID);
}

void PutToets(TWebSiteComm& comm, const model::TBaseToets& toets) {
    // With create false, "ScorelonID" is never part of a column update; the 0 passed is unused.
    Put(comm, kToetsPost, toets.GetID(), ToetsToJSON(toets, 0, false), "TWebSiteComm.PutToets: ");
}

}  // namespace server

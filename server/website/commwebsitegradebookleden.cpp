// Direct reads of the grade book's memberships, pupils and marks.

#include <algorithm>

#include "model/groep.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/toets.h"
#include "opf/log.h"
#include "opf/text.h"
#include "server/website/commwebsitegradebook.h"
#include "server/website/gradebookread.h"

namespace server {

namespace {

using gradebookread::FindOrAddRecord;
using gradebookread::FinishRecord;
using gradebookread::ReadResource;
using gradebookread::ScorelonQuery;
using opf::Format;

// Any text whose first letter is 'M' or 'm' gives man, and everything else gives vrouw, including
// an empty or missing "Geslacht". For example, "m" and "Man" give man, while "V" and "" give
// vrouw. This is the read-side mirror of the "M"/"V" that PersoonToJSON writes.
model::TGeslacht GeslachtVan(const std::string& text) {
    return !text.empty() && (text[0] == 'M' || text[0] == 'm') ? model::man : model::vrouw;
}

// Copies the four person members from the element onto the pupil. GetPersoonList calls it after
// setting LL_ID, so it never touches the administration ID.
void MapPersoon(model::TPersoon& persoon, const Json& element) {
    persoon.SetNaam(members::Text(element, "Naam"));
    persoon.SetVoornaam(members::Text(element, "Voornaam"));
    persoon.SetGeslacht(GeslachtVan(members::Text(element, "Geslacht")));
    persoon.SetGeboortedatum(members::ISODate(element, "Geboortedatum"));
}

/// The membership's group, added with its placeholder name (and saved) when
/// the list lacks it.
model::TGroep& LidGroep(model::TGroepList& groepen, std::int64_t groepID) {
    // Only a group that FindOrAddRecord had to add gets the placeholder name. An existing group
    // keeps its own description, even when the website record says nothing about it.
    bool created = false;
    model::TGroep* groep = FindOrAddRecord(groepen, groepID, created);
    if (created) {
        groep->SetOmschrijving("Onbekende groep met ID " + std::to_string(groepID));
        // The added group is saved at once, before the membership that points to it is finished.
        groep->Save();
    }
    return *groep;
}

/// The membership's pupil, added with placeholder texts (and saved) when the
/// list lacks it; `created` tells which.
model::TLeerling& LidLeerling(model::TLeerlingList& leerlingen, std::int64_t persoonID,
                              bool& created) {
    // The placeholders are built from the website ID. PersoonID 42 gives "Naam 42" and "Voornaam
    // 42", with birth date 2000-01-01 and gender man. An existing pupil is returned unchanged.
    model::TLeerling* leerling = FindOrAddRecord(leerlingen, persoonID, created);
    if (created) {
        const std::string id = std::to_string(persoonID);
        leerling->SetNaam("Naam " + id);
        leerling->SetVoornaam("Voornaam " + id);
        leerling->SetGeboortedatum(opf::DateTime::Encode(2000, 1, 1));
        leerling->SetGeslacht(model::man);
        leerling->Save();
    }
    return *leerling;
}

/// A mark that the lists lack, made for the pupil in the column.
model::TBasePunt& NewPunt(model::TScorelon& scorelon, model::TLeerling* leerling,
                          model::TBaseToets* toets) {
    // A mark for this pupil and column is looked up or created first. Only when that answers null
    // is a bare mark created for the column. The pupil is set in both cases, so the returned mark
    // always belongs to `leerling`.
    model::TBasePunt* punt = scorelon.Punten().FindOrCreatePunt(leerling, toets);
    if (punt == nullptr) punt = scorelon.Punten().CreatePunt(toets, false);
    punt->SetLeerling(leerling);
    return *punt;
}

// Builds the message by appending the ID to the prefix: ("Ongekend lid: ", 42) throws "Ongekend
// lid: 42". Because it is [[noreturn]], callers can use the looked-up pointer right after the null
// check.
[[noreturn]] void Ongekend(const char* what, std::int64_t id) {
    throw model::EScorelon(std::string(what) + std::to_string(id));
}

}  // namespace

std::vector<model::TLeerling*> GetLidList(TWebSiteComm& comm, model::TGroepList& groepen,
                                          model::TLeerlingList& leerlingen, model::TLidList& leden,
                                          std::int64_t scorelonID) {
    opf::LogDebug(Format("TWebSiteComm.GetLidList(%lld)", static_cast<long long>(scorelonID)));
    // Holds each pupil at most once, even when the pupil has several memberships in the read. The
    // std::find below is a linear scan over the pupils gathered so far.
    std::vector<model::TLeerling*> zonderID;
    ReadResource(comm, "ScorelonLid", ScorelonQuery(scorelonID), "Groepsleden ophalen van website",
                 [&](const Json& element) {
                     // The group and pupil are resolved before the membership, so the membership
                     // can link to them even when either had to be added just now.
                     model::TGroep& groep = LidGroep(groepen, members::Value64(element, "GroepID"));
                     bool newLeerling = false;
                     model::TLeerling& leerling = LidLeerling(
                         leerlingen, members::Value64(element, "PersoonID"), newLeerling);
                     // A pupil counts as lacking an administration ID when it was just added, or
                     // when its LL_ID is negative. GetPersoonList stores -1 there when
                     // "LeerlingID" is missing.
                     if ((newLeerling || leerling.LL_ID() < 0) &&
                         std::find(zonderID.begin(), zonderID.end(), &leerling) == zonderID.end()) {
                         zonderID.push_back(&leerling);
                     }
                     bool created = false;
                     model::TLid* lid =
                         FindOrAddRecord(leden, members::Value64(element, "ID"), created);
                     lid->SetGroep(&groep);
                     lid->SetLeerling(&leerling);
                     lid->SetVan(members::ISODate(element, "DatumIn"));
                     lid->SetTot(members::ISODate(element, "DatumUit"));
                     lid->SetKlasNummer(members::Number(element, "KlasNummer"));
                     lid->SetKL_ID(members::Number(element, "KlasID"));
                     lid->SetKlas(members::Text(element, "KlasCode"));
                     lid->SetLB_ID(members::Number(element, "LoopbaanID"));
                     lid->SetInstellingID(members::Number(element, "InstellingID"));
                     // Bit 1 of "Flags" sets Tonen and bit 2 sets Verbergen. For example, 3 sets
                     // both and 2 sets only Verbergen. LidToJSON writes the same encoding back.
                     const std::int32_t flags = members::Number(element, "Flags");
                     lid->SetTonen((flags & 1) != 0);
                     lid->SetVerbergen((flags & 2) != 0);
                     FinishRecord(*lid, created);
                 });
    return zonderID;
}

void GetPersoonList(TWebSiteComm& comm, model::TLeerlingList& leerlingen, std::int64_t scorelonID) {
    opf::LogDebug(Format("TWebSiteComm.GetPersoonList(%lld)", static_cast<long long>(scorelonID)));
    ReadResource(comm, "ScorelonPersoon", ScorelonQuery(scorelonID), "Personen ophalen van website",
                 [&](const Json& element) {
                     bool created = false;
                     model::TLeerling* leerling =
                         FindOrAddRecord(leerlingen, members::Value64(element, "ID"), created);
                     // A missing "LeerlingID" becomes -1. That makes GetLidList later report this
                     // pupil as one without an administration ID.
                     leerling->SetLL_ID(members::Number(element, "LeerlingID", -1));
                     MapPersoon(*leerling, element);
                     FinishRecord(*leerling, created);
                 });
}

void GetPuntList(TWebSiteComm& comm, model::TScorelon& scorelon) {
    ReadResource(comm, "ScorelonPunt", ScorelonQuery(scorelon.GetID()),
                 "Puntenlijst ophalen voor scorelon", [&](const Json& element) {
                     const std::int64_t id = members::Number64(element, "ID");
                     const std::int64_t persoonID = members::Number64(element, "PersoonID");
                     const std::int64_t toetsID = members::Number64(element, "ToetsID");
                     // A mark with a non-positive ID, pupil or column is skipped silently. It
                     // neither raises the "Ongekend" errors nor changes any mark.
                     if (id <= 0 || persoonID <= 0 || toetsID <= 0) return;
                     // The pupil is checked before the mark is looked up. So even a mark that
                     // already exists throws when its pupil is missing from the grade book.
                     model::TLeerling* leerling = scorelon.Leerlingen().FindByID(persoonID);
                     if (leerling == nullptr) Ongekend("Ongekend persoon: ", persoonID);
                     model::TBasePunt* punt = scorelon.Punten().FindByID(id);
                     const bool created = punt == nullptr;
                     if (created) {
                         // The column is looked up only for a new mark. An existing mark keeps its
                         // column whatever "ToetsID" says.
                         model::TBaseToets* toets = scorelon.Groepen().FindToetsByID(toetsID);
                         if (toets == nullptr) Ongekend("Ongekende toets: ", toetsID);
                         punt = &NewPunt(scorelon, leerling, toets);
                     }
                     // The website ID becomes the OID of both new and existing marks, so a new
                     // mark is the website record and not a fresh object.
                     punt->SetOID(std::to_string(id));
                     JSONToPunt(element, *punt);
                     FinishRecord(*punt, created);
                 });
}

void GetGroepPuntList(TWebSiteComm& comm, model::TScorelon& scorelon, model::TGroep* groep,
                      model::TBaseToets* toets) {
    // Without a group nothing happens: no status text and no request.
    if (groep == nullptr) return;
    // The group's stored marks are read first so that FindByID below finds them. Without this
    // read, every website mark would be made as a new mark.
    groep->Punten().Read();
    const std::string title =
        toets != nullptr ? "Puntenlijst ophalen voor toets \"" + toets->Omschrijving() + "\""
                         : "Puntenlijst ophalen voor groep \"" + groep->Omschrijving() + "\"";
    // The request is filtered by the one column if given, otherwise by the group. For example, a
    // column with ID 17 gives "Toets=17".
    const std::string query = toets != nullptr ? "Toets=" + std::to_string(toets->GetID())
                                               : "Groep=" + std::to_string(groep->GetID());
    // The status text stays shown for the whole read and is removed when the scope ends, also when
    // a mark throws.
    model::StatusScope status(title);
    ReadResource(comm, "ScorelonPunt", query, title, [&](const Json& element) {
        const std::int64_t id = members::Number64(element, "ID");
        model::TBasePunt* punt = groep->Punten().FindByID(id);
        const bool created = punt == nullptr;
        if (created) {
            const std::int64_t toetsID = members::Number64(element, "ToetsID");
            // The given column is used only when its ID matches. Any other "ToetsID" is searched
            // among the group's columns, and one the group lacks throws.
            model::TBaseToets* kolom = toets != nullptr && toets->GetID() == toetsID
                                           ? toets
                                           : groep->Toetsen().FindByID(toetsID);
            if (kolom == nullptr) Ongekend("Ongekende toets: ", toetsID);
            const std::int64_t lidID = members::Number64(element, "LidID");
            // The mark's pupil comes from the group's membership named by "LidID", not from a
            // person ID in the element.
            const model::TLid* lid = groep->Leden().FindByID(lidID);
            if (lid == nullptr) Ongekend("Ongekend lid: ", lidID);
            punt = &NewPunt(scorelon, lid->Leerling(), kolom);
            punt->SetOID(std::to_string(id));
            // NewPunt may hand back a mark that the group's list already holds. The check keeps it
            // from being added twice.
            if (!groep->Punten().Contains(punt)) groep->Punten().Add(punt);
        }
        // New and existing marks alike get the element's absence code, comment and value.
        JSONToPunt(element, *punt);
        FinishRecord(*punt, created);
    });
}

void JSONToPunt(const Json& element, model::TBasePunt& punt) {
    punt.SetAfwezigheidsCode(members::Text(element, "Afwezigheidscode"));
    punt.SetCommentaar(members::Text(element, "Commentaar"));
    // Absence code and comment are set before this check. An "EmptyValue" mark therefore keeps
    // them and only loses its value.
    if (members::Flag(element, "EmptyValue")) {
        punt.ClearValue();
        return;
    }
    const Json* numeriek = FindMember(element, "Numeriek");
    // Only a JSON number counts, so a "Numeriek" given as a string leaves the value unchanged.
    const bool hasNumeriek = numeriek != nullptr && numeriek->is_number();
    if (auto* bereken = dynamic_cast<model::TBerekenPunt*>(&punt)) {
        // A calculated mark is entered by hand only when "Tekst" is "+". A missing "Tekst"
        // defaults to "-", giving false. When it is not entered by hand, its value is left as it
        // was.
        bereken->SetTochIngegeven(members::Text(element, "Tekst", "-") == "+");
        if (bereken->TochIngegeven() && hasNumeriek) {
            bereken->GetValue()->SetAsFloat(opf::Fixed::FromDouble(numeriek->get<double>()));
        }
        return;
    }
    const Json* tekst = FindMember(element, "Tekst");
    // For the other kinds, the member matching the mark's value type is used. A member that is
    // missing or of the wrong JSON type leaves the value as it was.
    switch (punt.ValueType()) {
        case model::vtNumerical:
            if (hasNumeriek)
                punt.GetValue()->SetAsFloat(opf::Fixed::FromDouble(numeriek->get<double>()));
            break;
        case model::vtCharacter:
            if (tekst != nullptr && tekst->is_string())
                punt.GetValue()->SetAsString(tekst->get<std::string>());
            break;
        case model::vtSymbol:
            // Written as "SymboolID", so read back from it.
            if (const Json* symbool = FindMember(element, "SymboolID");
                symbool != nullptr && symbool->is_number())
                punt.GetValue()->SetAsSymbol(members::Number(element, "SymboolID"));
            break;
        default: break;
    }
}

}  // namespace server

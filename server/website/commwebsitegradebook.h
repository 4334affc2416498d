#pragma once

#include <cstdint>
#include <vector>

#include "model/modelfwd.h"
#include "server/web/jsonfwd.h"

/// The grade book's resources handled directly through a website operations
/// object, beside the REST visitor groups that read and save the open grade
/// book: a read per resource that maps the fetched list straight into the
/// model, a create (POST) and an update (PUT). Nothing in the program calls
/// them except GetToetsBronList, which the test-column synchronisation uses.
///
/// Every read logs its name with the grade book's ID, shows its progress
/// ("<title>: website contacteren." and "<title>: verwerking i/n"), pops the
/// status text also on failure, and saves each mapped object that is dirty
/// afterwards through its own save. An object the read had to create for a
/// website record is that record: it takes the record's ID as OID and is
/// clean after mapping, so saving never sends it back as a new object.
/// Web-client errors, JSON member errors and the EScorelon texts below reach
/// the caller; objects mapped before the failing element stay mapped.
namespace server {

class TWebSiteComm;

// Reads ---------------------------------------------------------------------

/// Absence codes, colours and assessment types of the grade book, by "ID" in
/// the given list (colours also by code); missing ones are added to it.
void GetAfwezigCodeList(TWebSiteComm& comm, model::TAfwezigCodeList& list, std::int64_t scorelonID);
void GeTCodeKleurList(TWebSiteComm& comm, model::TKleurList& list, std::int64_t scorelonID);
void GetTypeBeoordelingList(TWebSiteComm& comm, model::TTypeBeoordelingList& list,
                            std::int64_t scorelonID);
/// Groups, found or added by "ID" in the list.
void GetGroepList(TWebSiteComm& comm, model::TGroepList& groepen, std::int64_t scorelonID);
/// Subjects, in the subject list of their group (found or added by
/// "GroepID" in the given groups; an added group is named "Onbekende groep
/// met ID " + the ID and saved at once).
void GetVakList(TWebSiteComm& comm, model::TGroepList& groepen, std::int64_t scorelonID);
/// Class, class-group and teaching-unit sources of the given groups, found
/// or added by "ID" in their group's sources. A source whose group the list
/// does not hold is skipped: it is neither added nor deleted on the website.
void GetBronList(TWebSiteComm& comm, model::TGroepList& groepen, std::int64_t scorelonID);
/// The report-period and report-subject sources of a calculated column.
void GetToetsBronList(TWebSiteComm& comm, model::TBerekenToets& toets, std::int64_t scorelonID);
/// Memberships of the grade book, found or added by "ID" in `leden` and
/// linked to their group (found or added in `groepen`) and pupil (found or
/// added in `leerlingen`; an added pupil gets placeholder texts and is saved
/// at once). Answers the pupils without an administration ID: the added
/// ones and those whose LL_ID is negative, each once.
std::vector<model::TLeerling*> GetLidList(TWebSiteComm& comm, model::TGroepList& groepen,
                                          model::TLeerlingList& leerlingen, model::TLidList& leden,
                                          std::int64_t scorelonID);
/// Pupils, found or added by "ID" in the list.
void GetPersoonList(TWebSiteComm& comm, model::TLeerlingList& leerlingen, std::int64_t scorelonID);
/// Every mark of the grade book into its mark list. Throws EScorelon
/// "Ongekend persoon: " / "Ongekende toets: " + the ID for a mark whose pupil
/// or column the grade book lacks.
void GetPuntList(TWebSiteComm& comm, model::TScorelon& scorelon);
/// The marks of a group, or of one of its columns, after the group's own
/// mark list was read. Nothing without a group. Throws EScorelon "Ongekende
/// toets: " / "Ongekend lid: " + the ID for a mark whose column or membership
/// the group lacks.
void GetGroepPuntList(TWebSiteComm& comm, model::TScorelon& scorelon, model::TGroep* groep,
                      model::TBaseToets* toets = nullptr);

// Creates (answer the new ID) and updates ----------------------------------------
//
// A create never makes a record twice: through TWebSiteComm::PostObject, a
// record whose POST may have reached the website without a usable reply is
// looked up by its resend key in the grade book `scorelonID` (at once, and
// again before its next create) and the ID of the record found is answered.
// A subject is looked up only when its grade book is given; a person is
// never (it is sent without administration ID, which is its key).

std::int64_t PostAfwezigCode(TWebSiteComm& comm, const model::TAfwezigCode& code,
                             std::int64_t scorelonID);
std::int64_t PostCodekleur(TWebSiteComm& comm, const model::TKleur& kleur, std::int64_t scorelonID);
std::int64_t PostTypeBeoordeling(TWebSiteComm& comm, const model::TTypeBeoordeling& type,
                                 std::int64_t scorelonID);
void PutAfwezigCode(TWebSiteComm& comm, const model::TAfwezigCode& code, std::int64_t scorelonID);
void PutCodekleur(TWebSiteComm& comm, const model::TKleur& kleur, std::int64_t scorelonID);
void PutTypeBeoordeling(TWebSiteComm& comm, const model::TTypeBeoordeling& type,
                        std::int64_t scorelonID);
std::int64_t PostGroep(TWebSiteComm& comm, const model::TGroep& groep, std::int64_t scorelonID);
void PutGroep(TWebSiteComm& comm, const model::TGroep& groep);
/// Throws EScorelon when the subject has no group.
std::int64_t PostVak(TWebSiteComm& comm, const model::TVak& vak, std::int64_t scorelonID = 0);
void PutVak(TWebSiteComm& comm, const model::TVak& vak);
/// "Source" is the ID (as text) of the owner of the list that holds the
/// source: a group, subject or calculated column; -1 without one.
std::int64_t PostBron(TWebSiteComm& comm, const model::TBron& bron, std::int64_t scorelonID);
void PutBron(TWebSiteComm& comm, const model::TBron& bron);
/// Throws EScorelon when the membership has no group or no pupil.
std::int64_t PostLid(TWebSiteComm& comm, const model::TLid& lid, std::int64_t scorelonID);
void PutLid(TWebSiteComm& comm, const model::TLid& lid);
std::int64_t PostPersoon(TWebSiteComm& comm, const model::TPersoon& persoon);
void PutPersoon(TWebSiteComm& comm, const model::TPersoon& persoon);
/// Throws EScorelon when the column has no group or no subject, and
/// "Unknown bron type : %d" for a column of neither kind.
std::int64_t PostToets(TWebSiteComm& comm, const model::TBaseToets& toets, std::int64_t scorelonID);
void PutToets(TWebSiteComm& comm, const model::TBaseToets& toets);

// Converters ------------------------------------------------------------------

/// "Code", "Omschrijving", "Extra" (the colour), "ParameterType" (the
/// entry's table key) and "ScorelonID" unless the ID is 0.
Json CodeKleurToJSON(const model::TCodeKleur& entry, std::int64_t scorelonID);
/// Sets Code, Omschrijving and Kleur from "Code", "Omschrijving", "Extra".
void JSONToCodeKleur(const Json& element, model::TCodeKleur& entry);
/// The column as the website stores it; with `create` "ScorelonID" comes first.
Json ToetsToJSON(const model::TBaseToets& toets, std::int64_t scorelonID, bool create);
/// Absence code, comment and value of a mark. A calculated mark takes the
/// value members only when it ends up entered by hand; a symbol mark takes
/// "SymboolID" when the element holds it as a number.
void JSONToPunt(const Json& element, model::TBasePunt& punt);

}  // namespace server

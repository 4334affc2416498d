#pragma once
// Memberships (a pupil in a group, with class data and dates) on the
// website's "ScorelonLid" resource.

#include <cstdint>
#include <string>

#include "model/lid.h"
#include "server/rest/restupdate.h"

namespace server {

/// Maps a "ScorelonLid" record's members over the membership as the list
/// read does (its group and pupil are the caller's); it becomes clean.
void MapLidRecord(const Json& json, model::TLid& lid);

/// Reads memberships ("Scorelon=<grade book ID>") into the current grade
/// book's lists. "ID", "GroepID" and "PersoonID" must be positive IDs
/// (RecordID), and the group and the pupil must be in the grade book: an
/// element that fails either raises EScorelon naming the resource and the
/// record's ID, and ends the read. The membership is found or added by ID
/// in the grade book's membership list, linked to its group and pupil,
/// filled and made posClean.
class TVisLid_ReadList : public TRESTVisitorSelect {
public:
    std::string VisitorName() const override { return "TVisLid_ReadList"; }
    bool AcceptVisitor(opf::Object& visited) override;
    std::string GetQuery() override;
    void JSONToObject(const Json& json) override;
};

/// Sends "DatumIn", "DatumUit", "KlasNummer", "KlasCode", "KlasID",
/// "LoopbaanID", "InstellingID" (only when greater than 0), "Flags" (1
/// `Tonen`, 2 `Verbergen`), "GroepID" and "PersoonID" (OIDs as texts) and
/// "ScorelonID" (only when not 0). A membership without its group or pupil
/// throws ERESTMapping before any call.
///
/// One gone from the website is told as `leerling "<Voornaam Naam>" in groep
/// "<Omschrijving>"`.
class TVisLid_Write : public TRESTVisitorUpdate {
public:
    /// Accepts only new, changed or deleted objects.
    bool VisitsOnlyDirty() const override { return true; }
    void ObjectToJSON(Json& json) override;

protected:
    bool MapRecord(const Json& served) override;
    /// The book's membership read from the record `id` (a POST sent again
    /// finds the record its earlier POST stored, which a read took in).
    opf::Object* HeldRecord(std::int64_t id) override;
};

class TVisLid_Update : public TVisLid_Write {
public:
    std::string VisitorName() const override { return "TVisLid_Update"; }
    bool AcceptVisitor(opf::Object& visited) override;
};
class TVisLid_Create : public TVisLid_Write {
public:
    std::string VisitorName() const override { return "TVisLid_Create"; }
    bool AcceptVisitor(opf::Object& visited) override;
};
class TVisLid_Delete : public TVisLid_Write {
public:
    std::string VisitorName() const override { return "TVisLid_Delete"; }
    bool AcceptVisitor(opf::Object& visited) override;
};

/// Registers TLid (and TLidList, TGlobalLidList) on "ScorelonLid" and the
/// membership visitors. Calling it again is harmless.
void RegisterLidVisitors();

}  // namespace server

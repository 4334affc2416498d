#pragma once
// The colours of a grade book's configuration on "ScorelonParameter", and
// the pieces that the three code tables (colours, absence codes, assessment
// types) share: one resource told apart by "ParameterType".

#include <cstdint>
#include <string>

#include "model/codetabel.h"
#include "server/rest/restupdate.h"

namespace server {

/// The read members of a code-table entry: "Code", "Omschrijving" and
/// "Extra" (the colour; missing or not a number reads as 0).
const TJSONFields& CodeKleurReadFields();

/// "ParameterType=<key>&Scorelon=<grade book ID>".
std::string CodeKleurQuery(const std::string& tableKey, std::int64_t scorelonId);

/// Sets the entry's members from the element and makes it posClean.
void ReadCodeKleurEntry(const Json& json, model::TCodeKleur& entry);

/// Registers a code-table class and its list class on "ScorelonParameter".
void RegisterCodeKleurMapping(const std::string& className, const std::string& listClassName);

/// Sends one code-table entry: "Code", "Omschrijving", "Extra" (the colour
/// as a number), "ParameterType" (the entry's table key) and, when the
/// current grade book's ID is not 0, "ScorelonID". The call follows the
/// entry's state (POST, PUT or DELETE on its OID).
class TVisCodeKleur_Write : public TRESTVisitorUpdate {
public:
    /// Accepts only new, changed or deleted objects.
    bool VisitsOnlyDirty() const override { return true; }
    void ObjectToJSON(Json& json) override;

protected:
    bool MapRecord(const Json& served) override;
};

/// The read of a code table: the visited list of type L in posEmpty.
template <class L>
class TVisCodeKleur_ReadList : public TRESTVisitorSelect {
public:
    bool AcceptVisitor(opf::Object& visited) override {
        return AcceptsState<L>(visited, {opf::posEmpty});
    }
    std::string GetQuery() override {
        return CodeKleurQuery(static_cast<const L&>(*GetVisitedObject()).TableKey(),
                              GetScorelonID());
    }

protected:
    /// Finds the entry of "ID" in the visited list, or adds a plain one with
    /// that ID as OID (no look-up by code), and reads the element into it.
    void ReadIntoVisitedList(const Json& json) {
        L& list = static_cast<L&>(*GetVisitedObject());
        const std::int64_t id = GetInt64(json, "ID", 0);
        auto* entry = list.FindByID(id);
        if (!entry) {
            entry = list.AddNew(false);
            entry->SetOID(std::to_string(id));
        }
        ReadCodeKleurEntry(json, *entry);
    }
};

/// Accepts entries of type E in one state.
template <class E, opf::TPerObjectState State>
class TVisCodeKleur_WriteState : public TVisCodeKleur_Write {
public:
    bool AcceptVisitor(opf::Object& visited) override { return AcceptsState<E>(visited, {State}); }
};

/// Reads colours into the current grade book's colour list (whatever
/// colour list was visited): an entry is found by "ID", else by "Code"
/// (keeping its OID), else added plainly with the ID as OID. Entries not in
/// the reply stay as they are.
class TVisKleur_ReadList : public TVisCodeKleur_ReadList<model::TKleurList> {
public:
    std::string VisitorName() const override { return "TVisKleur_ReadList"; }
    void JSONToObject(const Json& json) override;
};

class TVisKleur_Update : public TVisCodeKleur_WriteState<model::TKleur, opf::posUpdate> {
public:
    std::string VisitorName() const override { return "TVisKleur_Update"; }
};
class TVisKleur_Create : public TVisCodeKleur_WriteState<model::TKleur, opf::posCreate> {
public:
    std::string VisitorName() const override { return "TVisKleur_Create"; }
};
class TVisKleur_Delete : public TVisCodeKleur_WriteState<model::TKleur, opf::posDelete> {
public:
    std::string VisitorName() const override { return "TVisKleur_Delete"; }
};

/// Registers TKleur (and TKleurList) on "ScorelonParameter" and the colour
/// visitors. Calling it again is harmless.
void RegisterKleurVisitors();

}  // namespace server

#pragma once
// The absence codes of a grade book's configuration on "ScorelonParameter".

#include <string>

#include "model/codetabel.h"
#include "server/visitors/kleur_visitors.h"

namespace server {

/// Reads the absence codes into the visited list: an entry is found by "ID" or
/// added plainly with the ID as OID, even when another entry has the same
/// code. Entries not in the reply stay as they are.
class TVisAfwezigCode_ReadList : public TVisCodeKleur_ReadList<model::TAfwezigCodeList> {
public:
    std::string VisitorName() const override { return "TVisAfwezigCode_ReadList"; }
    void JSONToObject(const Json& json) override { ReadIntoVisitedList(json); }
};

class TVisAfwezigCode_Update
    : public TVisCodeKleur_WriteState<model::TAfwezigCode, opf::posUpdate> {
public:
    std::string VisitorName() const override { return "TVisAfwezigCode_Update"; }
};
class TVisAfwezigCode_Create
    : public TVisCodeKleur_WriteState<model::TAfwezigCode, opf::posCreate> {
public:
    std::string VisitorName() const override { return "TVisAfwezigCode_Create"; }
};
class TVisAfwezigCode_Delete
    : public TVisCodeKleur_WriteState<model::TAfwezigCode, opf::posDelete> {
public:
    std::string VisitorName() const override { return "TVisAfwezigCode_Delete"; }
};

/// Registers TAfwezigCode (and TAfwezigCodeList) on "ScorelonParameter" and its
/// visitors. Calling it again is harmless.
void RegisterAfwezigCodeVisitors();

}  // namespace server

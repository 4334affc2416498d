#pragma once
// The assessment types of a grade book's configuration on "ScorelonParameter".

#include <string>

#include "model/codetabel.h"
#include "server/visitors/kleur_visitors.h"

namespace server {

/// Reads the assessment types into the visited list: an entry is found by "ID" or
/// added plainly with the ID as OID, even when another entry has the same
/// code. Entries not in the reply stay as they are.
class TVisTypeBeoordeling_ReadList : public TVisCodeKleur_ReadList<model::TTypeBeoordelingList> {
public:
    std::string VisitorName() const override { return "TVisTypeBeoordeling_ReadList"; }
    void JSONToObject(const Json& json) override { ReadIntoVisitedList(json); }
};

class TVisTypeBeoordeling_Update
    : public TVisCodeKleur_WriteState<model::TTypeBeoordeling, opf::posUpdate> {
public:
    std::string VisitorName() const override { return "TVisTypeBeoordeling_Update"; }
};
class TVisTypeBeoordeling_Create
    : public TVisCodeKleur_WriteState<model::TTypeBeoordeling, opf::posCreate> {
public:
    std::string VisitorName() const override { return "TVisTypeBeoordeling_Create"; }
};
class TVisTypeBeoordeling_Delete
    : public TVisCodeKleur_WriteState<model::TTypeBeoordeling, opf::posDelete> {
public:
    std::string VisitorName() const override { return "TVisTypeBeoordeling_Delete"; }
};

/// Registers TTypeBeoordeling (and TTypeBeoordelingList) on "ScorelonParameter" and its
/// visitors. Calling it again is harmless.
void RegisterTypeBeoordelingVisitors();

}  // namespace server

#pragma once

#include <string>

#include "model/bron.h"
#include "server/admin/scorelonsynchro.h"

/// The mappings between the grade book's source kinds and the
/// administration's, written once for the planners and the report upload.
namespace server {

/// The administration's type of a local source's sub type: bstOnbekend and
/// bstKlas give bdtKlas, every other sub type its namesake.
TBronDataType BronSubTypeToBronDataType(model::TBronSubType subType);
/// The local sub type of an administration source type (namesakes).
model::TBronSubType BronDataTypeToBronSubType(TBronDataType type);
/// The local source type of a lesson-group type: ltLesverdeling
/// btLesverdeling, ltRapport btRapport, ltMijnLeerlingen btMijnleerlingen,
/// ltKlasTitularis btKlastitularis.
model::TBronType LesgroepTypeToBronType(TLesgroepType type);

/// "Klas", "Klasgroep" or "Leseenheid"; empty for every other type.
std::string SourceTypeName(TBronDataType type);

/// The administration type of a group's sub type: class, class group or
/// teaching unit. Throws model::EScorelon ("Interne fout: onbekend groep type
/// %d") for any other sub type.
TBronDataType GroepTypeToBronType(model::TBronSubType subType);

/// Whether a local source stands for the administration source: the same ID
/// and the sub type mapped to the same type.
bool SameBron(const model::TBron& local, const TBronData& admin);

/// A new source (posCreate) in the owning list of a group, subject or
/// calculated column, also put at once in the current grade book's own
/// source list (a view), as a read of the website would have put it.
model::TBron* AddNewBron(model::TBronList& list);

}  // namespace server

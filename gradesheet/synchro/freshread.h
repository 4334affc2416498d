#pragma once

// The grade book read again from the website before a synchronisation plan is
// built over it: another computer may have made, changed or deleted groups,
// sources, pupils and memberships since this program read them.

#include <string>
#include <vector>

namespace opf {
class Object;
}
namespace model {
class TBaseObjectList;
class TScorelon;
}  // namespace model

namespace gradesheet {

/// Reads `list` again from the website. Its read finds the objects the
/// program holds by ID and brings them up to date in place (pointers held
/// elsewhere stay valid) and adds the records it lacks. `held`: the objects
/// that came from the website, which the read is to find again; one that
/// carries a change the website has not taken yet (changed or to be deleted)
/// keeps its values and its state. Answers the held objects the website no
/// longer holds, each left as it was. A failed read puts every held object
/// and the list's state back and throws on.
std::vector<opf::Object*> ReadAfresh(model::TBaseObjectList& list,
                                     const std::vector<opf::Object*>& held);
/// ReadAfresh with every object of the list that came from the website held.
std::vector<opf::Object*> ReadAfresh(model::TBaseObjectList& list);

/// Reads the book's groups and the sources of each again (see ReadAfresh), in
/// remote mode only (a local book is not shared). A group or source the
/// website no longer holds is let go, with the group's memberships and marks,
/// unless it holds work not saved yet (then it stays as it is). Appends one
/// line per record gone to `gone`, to tell the teacher (also when a later
/// read fails); throws what the read throws.
void ReadGroepenAfresh(model::TScorelon& book, std::vector<std::string>& gone);

/// Reads the book's pupils and memberships again (see ReadAfresh), in remote
/// mode only, so that the memberships another computer made are known with
/// their pupils. A membership the website no longer holds is let go unless it
/// was changed here (then it stays as it is); a pupil is never let go (marks
/// refer to it). Appends one line per membership gone to `gone`; throws what
/// the read throws.
void ReadLedenAfresh(model::TScorelon& book, std::vector<std::string>& gone);

/// The message that tells the lines of ReadGroepenAfresh and ReadLedenAfresh;
/// empty without lines.
std::string GoneMessage(const std::vector<std::string>& lines);

}  // namespace gradesheet

#pragma once
// Records the program held that the website no longer holds. The grade book
// may be open on two computers: a record deleted on the other one is found
// gone when this program next writes or reads it. It is not written again:
// it becomes posDeleted and is noted here once, with a Dutch line that
// names it, for the window to tell the teacher once and to let it go.

#include <string>
#include <vector>

namespace opf {
class Object;
}

namespace model {

/// One record found gone. `object` becomes nullptr when it is freed before
/// the note is taken.
struct TGoneRecord {
    opf::Object* object = nullptr;
    std::string line;
};

/// Makes the object posDeleted and notes it with its line (once: an object
/// noted before and not yet taken keeps its first line).
void NoteGone(opf::Object& object, std::string line);

/// Whether a record was noted and not yet taken.
bool AnyGone();

/// The records noted since the last call, in the order they were found, and
/// forgets them.
std::vector<TGoneRecord> TakeGone();

/// Forgets the note of `object`, which a window tells and lets go itself;
/// answers whether it was noted.
bool TakeGone(const opf::Object& object);

/// The message that tells the lines: empty without lines.
std::string GoneMessage(const std::vector<TGoneRecord>& gone);

}  // namespace model

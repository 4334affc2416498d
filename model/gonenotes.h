#pragma once
// Records found gone from the website by a save. The grade book may be open
// on two computers: a record deleted on the other one is found gone when
// this program next writes it. It is not written again: it becomes
// posDeleted and is noted here, for the window to let it go and tell the
// teacher once (model/gonerecords.h).

#include <vector>

namespace opf {
class Object;
}

namespace model {

/// Makes the object posDeleted and notes it (once).
void NoteGone(opf::Object& object);

/// Whether a record was noted and not yet taken.
bool AnyGone();

/// The objects noted since the last call, in the order they were found (one
/// freed meanwhile is left out), and forgets them.
std::vector<opf::Object*> TakeGone();

/// Forgets the note of `object`, which a window lets go and tells itself;
/// answers whether it was noted.
bool TakeGone(const opf::Object& object);

/// Whether a TGoneNotesHeld lives now (the records made twice wait then as
/// well, model/madeelsewhere.h).
bool GoneNotesHeld();

/// While one lives, the notes stay noted: AnyGone answers false and
/// TakeGone() nothing, so no record is let go while a window that may show
/// it is open (a column dialog's formula list names other columns). The
/// first step after the last one ends lets them go. Main thread only; nests.
class TGoneNotesHeld {
public:
    TGoneNotesHeld();
    ~TGoneNotesHeld();
    TGoneNotesHeld(const TGoneNotesHeld&) = delete;
    TGoneNotesHeld& operator=(const TGoneNotesHeld&) = delete;
};

}  // namespace model

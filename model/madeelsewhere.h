#pragma once
// Records made twice: a group, a subject or a report column that this
// program made while another computer made the same record. The website
// keeps one: when this program's create finds it there, the object made here
// is not posted; it takes the website's record in its place, and the rest of
// the save goes on. The teacher is told once, after the step that saved it.

#include <string>

namespace opf {
class Object;
}

namespace model {

class TScorelon;

/// Notes that `ours` was not made on the website because `text` (a Dutch
/// sentence) says another computer made the same record meanwhile. `ours`
/// has that record's ID by now. `held` is the object of the book that stood
/// for the record already (read from the website before the save), or
/// nullptr when `ours` took the record itself; with one, `ours` is let go
/// by SettleMadeElsewhere and what hangs on it goes to `held`.
void NoteMadeElsewhere(std::string text, opf::Object& ours, opf::Object* held);

/// Whether a note waits, a refused column's too (model/refusedcolumns.h;
/// while model::TGoneNotesHeld lives: false).
bool AnyMadeElsewhere();

/// Settles the notes taken so far: the refused columns are let go first
/// (LetGoRefusedColumns), then each object made here that a held record
/// stands for is let go, and its sources, memberships, subjects, columns and
/// their marks go to that record. Of a source the record holds already the
/// record's stays; of a pupil's membership or mark the one made here stays
/// (the save wrote it over the record's). Answers the noted texts, one a
/// line, each once, the refused columns' last; empty when there are none.
/// While model::TGoneNotesHeld lives it does nothing and answers nothing.
/// `book` may be null (the book closed): the texts only.
std::string SettleMadeElsewhere(TScorelon* book);

}  // namespace model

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

/// Notes that `ours` and `held`, the book's object of the record already,
/// stand for one record: the create of `ours` stored it without a reply
/// that said so, and a read took it in since. Settled as the pairs of
/// NoteMadeElsewhere; nothing is told.
void NoteReadTwice(opf::Object& ours, opf::Object& held);

/// Whether a note waits, a refused column's too (model/refusedcolumns.h;
/// while model::TGoneNotesHeld lives: false).
bool AnyMadeElsewhere();

/// Settles the notes taken so far: the refused columns are let go first
/// (LetGoRefusedColumns), then each object made here that a held record
/// stands for is let go, and its sources, memberships, subjects, columns and
/// their marks go to that record, one with what the record holds under the
/// same key: of a source (its administration ID) the record's stays; a
/// subject or column that is the same record (or, not saved yet, a subject
/// of the same code, a report column of the same code and period) takes
/// those made here in the same way; of a pupil's membership (the same
/// record, or, not saved yet, the same period) or mark the record's stays
/// when it holds a change not saved yet, else the one made here (the save
/// wrote it over the record's). Of a pair NoteReadTwice noted, `held`
/// stays. Answers the noted texts, one a line, each once, the refused
/// columns' last; empty when there are none. While model::TGoneNotesHeld
/// lives it does nothing and answers nothing. `book` may be null (the book
/// closed): the texts only.
std::string SettleMadeElsewhere(TScorelon* book);

}  // namespace model

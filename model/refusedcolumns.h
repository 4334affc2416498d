#pragma once
// New columns the website refused because another computer made a column
// with their code in their group and subject meanwhile. A save that writes
// more than the column (the save of the whole book, a plan that makes report
// columns) does not stop on one: the column is left out of the save with
// what hangs on it (its marks and sources), the rest is saved, and the
// teacher is told once which column was not saved, why, and what was typed
// in it; then the column leaves the book. The notes are told and settled
// with the records made twice (model/madeelsewhere.h).

#include <string>

namespace model {

class TBaseToets;
class TScorelon;

/// While one lives, a save leaves a refused new column out
/// (NoteRefusedColumn) and goes on. Without one (a column dialog saving its
/// own column) the refusal fails the save: the dialog refuses the code and
/// nothing is saved. Main thread only; nests.
class TRefusedColumnsLeftOut {
public:
    TRefusedColumnsLeftOut();
    ~TRefusedColumnsLeftOut();
    TRefusedColumnsLeftOut(const TRefusedColumnsLeftOut&) = delete;
    TRefusedColumnsLeftOut& operator=(const TRefusedColumnsLeftOut&) = delete;
};

/// Whether a TRefusedColumnsLeftOut lives now.
bool RefusedColumnsLeftOut();

/// Leaves the new column `toets` out of the save: it, its marks and its
/// sources become posDeleted, so nothing sends them, now or later. Notes it
/// with `refusal` (the Dutch reason) to be told once as "<refusal>\nDe kolom
/// <Code> werd niet bewaard en verdwijnt van het puntenblad." and, when
/// marks were typed in it, " Deze punten waren erin ingegeven:" with a line
/// per pupil in name order ("- Baert Jan: 7"; an absence code and a comment
/// follow as "afwezigheidscode Z" and "commentaar \"ziek\"", parts joined by
/// "; "; of a calculated column only marks entered by hand).
void NoteRefusedColumn(const std::string& refusal, TBaseToets& toets);

/// Whether a refused column is noted and not yet let go.
bool AnyRefusedColumn();

/// Lets the noted columns go with their marks and sources (each leaves its
/// group and is freed; a column freed meanwhile is passed over) and answers
/// their texts, one a line, in the order noted; empty when none. `book` may
/// be null (the book closed): the texts only.
std::string LetGoRefusedColumns(TScorelon* book);

}  // namespace model

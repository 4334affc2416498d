#pragma once

// The rules of copying entered columns into other groups and subjects,
// without widgets: the group/subject tree offered, which subjects cannot
// receive the copies, and the copies themselves.

#include <string>
#include <vector>

#include "gradesheet/sheet/displayselect.h"
#include "model/scorelon.h"
#include "model/toets.h"

namespace gradesheet {

class Prompts;

/// A copy of `source` in `groep` and `vak`: a new entered column (posCreate,
/// a fresh OID) with the creator `aangemaaktDoor` and the source's report
/// flags, norm flag, code, description, date, maximum, value type, desired
/// mark, assessment type and competences; the publication date, the
/// synchronisation fields and the marks are not copied. Saved at once
/// ("SaveToets") and then appended to the group's columns. Errors while
/// saving pass to the caller (the copy is then freed).
model::TIngaveToets* CopyIngaveToets(const model::TIngaveToets& source, model::TGroep& groep,
                                     model::TVak& vak, std::int32_t aangemaaktDoor);

class CopyKolomPresenter {
public:
    /// toetsen: the columns to copy (not owned), in order.
    explicit CopyKolomPresenter(std::vector<model::TIngaveToets*> toetsen);

    const std::vector<model::TIngaveToets*>& Toetsen() const { return toetsen_; }

    /// Builds the tree from the grade book's groups in order. A group's
    /// subjects and columns are read first when their lists are not clean
    /// ("ReadVakList", "ReadToetsList"); a group without subjects is left
    /// out. A subject row cannot be chosen when the subject already has a
    /// column with the code of any column to copy.
    void BuildTree(const model::TScorelon& scorelon);
    TDisplaySelectGroepen& Tree() { return tree_; }

    /// "&Aanmaken": copies every column, in order, into every chosen subject
    /// row that may be chosen, group by group in tree order, each checked
    /// again against the target's columns by its own code (a column whose
    /// code is there already is not copied, and the teacher is told which).
    /// The target groups' columns are read afresh from the website first
    /// (under the busy window): another computer may have made the same
    /// copies meanwhile. When copies were made, shows "De toetsen is
    /// aangemaakt in de aangeduide vak/groep combinaties." Answers the number
    /// of copies made. Errors while reading or saving pass to the caller;
    /// copies saved before stay.
    int Copy(Prompts& prompts, std::int32_t aangemaaktDoor);

private:
    std::vector<model::TIngaveToets*> toetsen_;
    TDisplaySelectGroepen tree_;
};

}  // namespace gradesheet

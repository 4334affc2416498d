#pragma once

// The rules of the small dialog that edits one code-table entry (code,
// description, colour), without widgets, and the one way to run it.

#include <functional>
#include <memory>
#include <string>

#include "model/codetabel.h"
#include "model/undo/memento.h"

namespace gradesheet {
class Prompts;
}

namespace app {

/// The caption and text of the warning for an entry that does not pass its
/// validity check; the check's texts follow the text.
inline constexpr const char* kVerkeerdeGegevensCaption = "Verkeerde gegevens";
inline constexpr const char* kVerkeerdeGegevensText =
    "De ingebrachte gegevens zijn niet correct:\n";

/// One use of the entry dialog. It takes a snapshot of the entry when made;
/// the dialog edits the entry directly.
class EditParameterPresenter {
public:
    /// entry and prompts are not owned and must outlive the form.
    EditParameterPresenter(model::TCodeKleur& entry, gradesheet::Prompts& prompts);
    ~EditParameterPresenter();

    model::TCodeKleur& Entry() const { return entry_; }

    /// The OK button: answers true when the entry is valid (the dialog may
    /// close with OK); otherwise shows the warning "Verkeerde gegevens" with
    /// the entry's error texts and answers false.
    bool Accept();

    /// Ends the use: with ok the entry is marked changed; without it the
    /// entry gets its code, description and colour back from the snapshot
    /// and the state it had, so a cancelled dialog leaves nothing to save.
    /// Answers ok.
    bool Finish(bool ok);

private:
    model::TCodeKleur& entry_;
    gradesheet::Prompts& prompts_;
    std::unique_ptr<model::TCodeKleurMemento> snapshot_;
    opf::TPerObjectState state_;
};

/// Shows the entry dialog for a form and answers whether it closed with OK.
/// The dialog calls EditParameterPresenter::Accept on OK. The program passes
/// the Qt dialog (QtEditParameterDialog); tests script it.
using EditParameterDialogFn = std::function<bool(EditParameterPresenter& presenter)>;

/// Runs the entry dialog on entry: snapshot, dialog, then Finish with its
/// result. Answers true when the entry was confirmed with OK.
bool ExecuteEditParameter(model::TCodeKleur& entry, gradesheet::Prompts& prompts,
                          const EditParameterDialogFn& dialog);

/// Sends one code-table entry at once. In remote mode the save group of the
/// entry's own kind runs ("SaveTypeBeoordeling", "SaveAfwezigCode",
/// "SaveKleur"), so a new entry is created, a changed one updated and one
/// marked for deletion deleted on the website; in local mode the entry saves
/// itself. Exceptions of the save reach the caller; the entry's state is then
/// as it was.
void SaveCodeKleur(model::TCodeKleur& entry);

}  // namespace app

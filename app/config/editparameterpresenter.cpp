/*
 * Runs one edit of a code-table entry with the means to undo it. At construction the presenter
 * takes a memento and the object state. Accept validates the entry and warns on failure. Finish
 * either marks the entry dirty or restores both the memento and the state. ExecuteEditParameter
 * ties these steps to the dialog function and restores the entry even when the dialog throws.
 * SaveCodeKleur saves locally or, in remote mode, runs the website save group chosen by the
 * entry's table key.
 */
#include "app/config/editparameterpresenter.h"

#include "gradesheet/base/prompts.h"
#include "model/scorelon.h"

namespace app {

EditParameterPresenter::EditParameterPresenter(model::TCodeKleur& entry,
                                               gradesheet::Prompts& prompts)
    : entry_(entry),
      prompts_(prompts),
      snapshot_(entry.CreateMemento()),
      state_(entry.ObjectState()) {}

EditParameterPresenter::~EditParameterPresenter() = default;

bool EditParameterPresenter::Accept() {
    opf::ErrorList errors;
    if (entry_.IsValid(errors)) return true;
    prompts_.Choose(gradesheet::MessageKind::Warning, kVerkeerdeGegevensCaption,
                    kVerkeerdeGegevensText + errors.AsText(), {"&OK"}, 0);
    return false;
}

bool EditParameterPresenter::Finish(bool ok) {
    if (ok) {
        entry_.MarkDirty();
    } else {
        entry_.RestoreMemento(*snapshot_);
        // The state is set back separately because the memento holds only the fields.
        entry_.SetObjectState(state_);
    }
    return ok;
}

bool ExecuteEditParameter(model::TCodeKleur& entry, gradesheet::Prompts& prompts,
                          const EditParameterDialogFn& dialog) {
    EditParameterPresenter presenter(entry, prompts);
    bool ok = false;
    try {
        ok = dialog(presenter);
    } catch (...) {
        presenter.Finish(false);
        throw;
    }
    return presenter.Finish(ok);
}

namespace {

/// The save group of an entry's kind on the website.
const char* SaveGroupOf(const model::TCodeKleur& entry) {
    const std::string key = entry.TableKey();
    // Example: an absence-code entry yields "SaveAfwezigCode". Any key not listed here falls
    // through to "SaveKleur".
    if (key == model::TTypeBeoordeling::kTableKey) return "SaveTypeBeoordeling";
    if (key == model::TAfwezigCode::kTableKey) return "SaveAfwezigCode";
    return "SaveKleur";
}

}  // namespace

void SaveCodeKleur(model::TCodeKleur& entry) {
    if (!model::RemoteMode()) {
        entry.Save();
        return;
    }
    // As the entry's own save would: the grade book notes its use first.
    if (entry.Dirty()) {
        // The hook runs only for a dirty entry and only when one is registered.
        if (const model::BeforeSaveHook& hook = model::GetBeforeSaveHook()) hook(entry);
    }
    model::ExecuteVisitorGroup(SaveGroupOf(entry), entry);
}

}  // namespace app

/*
 * Holds the subject together with a snapshot taken when it is set, so Cancel can restore it;
 * Accept validates the subject before saving it.
 */
#include "gradesheet/columns/vakpresenter.h"

#include "gradesheet/base/prompts.h"
#include "gradesheet/base/statusform.h"

namespace gradesheet {

void VakPresenter::SetVak(model::TVak* vak) {
    if (vak == vak_) return;
    vak_ = vak;
    memento_ = vak_ ? vak_->CreateMemento() : nullptr;
}

bool VakPresenter::Accept(Prompts& prompts) {
    if (!vak_) return false;
    opf::ErrorList errors;
    if (!vak_->IsValid(errors)) {
        prompts.Message(MessageKind::Error, "Kan het vak niet bewaren:\n" + errors.AsText());
        return false;
    }
    ProcessingScope busy("Puntenblad bewaren");
    vak_->Save();
    return true;
}

void VakPresenter::Cancel() {
    // A subject still in posCreate is left as edited; without a subject or a snapshot, nothing
    // happens.
    if (vak_ && memento_ && vak_->ObjectState() != opf::posCreate) vak_->RestoreMemento(*memento_);
}

}  // namespace gradesheet

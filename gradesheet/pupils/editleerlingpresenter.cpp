/*
 * Holds one membership and its pupil and records a snapshot of each when set: a memento, the
 * object state and the membership's class number. Accept validates both, saves the pupil and then
 * the membership, and takes new snapshots afterwards. Cancel restores the last snapshot, so a
 * Cancel after a successful Accept brings back the saved values.
 */
#include "gradesheet/pupils/editleerlingpresenter.h"

#include <exception>

#include "gradesheet/base/prompts.h"
#include "gradesheet/pupils/leerlingsave.h"
#include "model/groep.h"
#include "model/scorelon.h"

namespace gradesheet {

EditLeerlingPresenter::~EditLeerlingPresenter() = default;

void EditLeerlingPresenter::SetLid(model::TLid* lid) {
    if (lid == lid_) return;
    lid_ = lid;
    leerling_ = lid ? lid->Leerling() : nullptr;
    Snapshot();
}

void EditLeerlingPresenter::Snapshot() {
    lidMemento_ = lid_ ? lid_->CreateMemento() : nullptr;
    lidState_ = lid_ ? lid_->ObjectState() : opf::posEmpty;
    // The class number is recorded apart from the memento and set back on Cancel.
    klasNummer_ = lid_ ? lid_->KlasNummer() : 0;
    leerlingMemento_ = leerling_ ? leerling_->CreateMemento() : nullptr;
    leerlingState_ = leerling_ ? leerling_->ObjectState() : opf::posEmpty;
}

std::string EditLeerlingPresenter::LidCaption() const {
    if (!lid_) return {};
    return "Lid van " + (lid_->Groep() ? lid_->Groep()->Omschrijving() : std::string());
}

std::string EditLeerlingPresenter::KlasText() const { return lid_ ? lid_->Klas() : std::string(); }

bool EditLeerlingPresenter::LeerlingFieldsEnabled() const {
    return !model::RemoteMode() || (leerling_ && leerling_->ObjectState() == opf::posCreate);
}

bool EditLeerlingPresenter::Accept(Prompts& prompts) {
    // Without a membership or a pupil, Accept refuses without showing a message.
    if (!lid_ || !leerling_) return false;
    opf::ErrorList leerlingErrors;
    opf::ErrorList lidErrors;
    leerling_->IsValid(leerlingErrors);
    lid_->IsValid(lidErrors);
    std::string errors = leerlingErrors.AsText();
    // Errors of both objects are shown together, the pupil's first, joined by a newline.
    if (!lidErrors.Empty()) errors += (errors.empty() ? "" : "\n") + lidErrors.AsText();
    if (!errors.empty()) {
        prompts.Message(MessageKind::Error, "Kan de leerling niet bewaren:\n" + errors);
        return false;
    }
    try {
        RunBusy(busy_, "Leerling bewaren", [this] {
            SaveLeerling(*leerling_);
            // The pupil's snapshot is retaken right after its save, so if the membership's save
            // then throws, a Cancel keeps the saved pupil and restores only the membership.
            leerlingMemento_ = leerling_->CreateMemento();
            leerlingState_ = leerling_->ObjectState();
            lid_->Save();
        });
    } catch (const std::exception& e) {
        ReportFailure(prompts, "De leerling kon niet bewaard worden.", e);
        return false;
    }
    lidMemento_ = lid_->CreateMemento();
    lidState_ = lid_->ObjectState();
    klasNummer_ = lid_->KlasNummer();
    return true;
}

void EditLeerlingPresenter::Cancel() {
    // Only objects that have a memento are restored. The object state is reset as well, so a pupil
    // that was never saved returns to the state it had when set.
    if (leerling_ && leerlingMemento_) {
        leerling_->RestoreMemento(*leerlingMemento_);
        leerling_->SetObjectState(leerlingState_);
    }
    if (lid_ && lidMemento_) {
        lid_->RestoreMemento(*lidMemento_);
        lid_->SetKlasNummer(klasNummer_);
        lid_->SetObjectState(lidState_);
    }
}

}  // namespace gradesheet

#include "gradesheet/pupils/leerlingpresenter.h"

#include "gradesheet/base/busyhook.h"
#include "gradesheet/sheet/groepenwatch.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "opf/log.h"

namespace gradesheet {

/// Watches the grade book's group list, the current group and its member
/// list (the first thing a group frees).
class LeerlingPresenter::Watch : public GroepenWatch {
public:
    explicit Watch(LeerlingPresenter& presenter)
        : GroepenWatch([&presenter](const opf::Object* object) { presenter.Forget(object); },
                       [&presenter] {
                           presenter.FillGroepen();
                           presenter.Changed();
                       }) {}

    /// The current group's member list, kept apart: while the group is being
    /// freed it can no longer be reached through the group.
    opf::Object* groepLeden = nullptr;
};

LeerlingPresenter::LeerlingPresenter(model::TEnvironment& settings, Prompts& prompts,
                                     LeerlingDialogs dialogs)
    : settings_(settings),
      prompts_(prompts),
      dialogs_(std::move(dialogs)),
      watch_(std::make_unique<Watch>(*this)) {
    if (model::TScorelon* book = model::GetScorelon()) {
        watch_->bookGroepen = &book->Groepen();
        book->Groepen().AttachObserver(*watch_);
    }
    FillGroepen();
}

LeerlingPresenter::~LeerlingPresenter() {
    OnChanged = nullptr;
    watch_.reset();  // detaches itself from what it still watches
}

void LeerlingPresenter::FillGroepen() {
    FillShownGroepen(groepen_, watch_->bookGroepen);
    opf::LogDebug("Calling endupdate, debug rebuildlist is ok");
}

void LeerlingPresenter::Forget(const opf::Object* object) {
    bool changed = false;
    if (object == watch_->bookGroepen) {
        watch_->bookGroepen = nullptr;
        groepen_.Clear();
        changed = true;
    }
    // A group frees its members first: either sign means the group is going.
    if (groep_ && (object == groep_ || object == watch_->groepLeden)) {
        groep_ = nullptr;
        watch_->groepLeden = nullptr;
        selected_ = nullptr;
        rows_.Clear();
        changed = true;
    }
    if (changed) Changed();
}

void LeerlingPresenter::Changed() {
    if (OnChanged) OnChanged();
}

bool VakkenBekend(const model::TGroep& groep) {
    return groep.ObjectState() == opf::posCreate || groep.Vakken().ObjectState() == opf::posClean;
}

bool LeerlingPresenter::Busy() const { return dialogs_.busyShown && dialogs_.busyShown(); }

void LeerlingPresenter::FormShow() {
    if (!groepen_.Empty()) SelectGroep(groepen_.Items(0));
    Changed();
}

// Groups and pupils ---------------------------------------------------------

void LeerlingPresenter::SelectGroep(model::TGroep* groep) {
    if (groep && !groepen_.Contains(groep)) return;
    ShowGroep(groep);
}

void LeerlingPresenter::ShowGroep(model::TGroep* groep) {
    selected_ = nullptr;
    {
        opf::BulkLoad bulk(rows_);
        rows_.Clear();
    }
    watch_->Swap(watch_->groepLeden, nullptr);
    watch_->Swap(groep_, nullptr);
    groep_ = nullptr;
    watch_->groepLeden = nullptr;
    if (groep) {
        // A failed read leaves no group shown rather than a half-read one.
        // A group made here and not sent yet has nothing on the website. The
        // subjects are read too: only then can the delete be offered.
        if (groep->ObjectState() != opf::posCreate) {
            RunBusy(dialogs_.busy, "Ophalen leerlingen en vakken van de groep", [groep] {
                if (groep->Leden().ObjectState() != opf::posClean) groep->Leden().Read();
                if (groep->Vakken().ObjectState() != opf::posClean) groep->Vakken().Read();
            });
        }
        watch_->Swap(nullptr, groep);
        watch_->Swap(nullptr, &groep->Leden());
        groep_ = groep;
        watch_->groepLeden = &groep->Leden();
        FillDisplayLeden(groep->Leden(), rows_);
    }
    Changed();
}

TDisplayLid* LeerlingPresenter::SelectedRow() const {
    return selected_ && rows_.Contains(selected_) ? selected_ : nullptr;
}

void LeerlingPresenter::SelectRow(TDisplayLid* row) {
    selected_ = row && rows_.Contains(row) ? row : nullptr;
}

std::string LeerlingPresenter::LeerlingenCaption() const {
    return groep_ ? "Leerlingen in groep " + groep_->Omschrijving()
                  : "Selecteer een groep om leerlingen te tonen";
}

// Enabling ------------------------------------------------------------------

bool LeerlingPresenter::Enabled(LeerlingAction action) const {
    if (Busy()) return false;
    const bool handmatig = !settings_.HasSyncLogin();
    switch (action) {
        case LeerlingAction::LLInsert: return groep_ && handmatig && dialogs_.editLeerling;
        case LeerlingAction::LLDelete: return false;
        case LeerlingAction::LLEdit:
            return groep_ && SelectedRow() && SelectedRow()->Leerling() && dialogs_.editLeerling;
        case LeerlingAction::GRInsert: return handmatig;
        case LeerlingAction::GREdit: return groep_ != nullptr;
        case LeerlingAction::GRDelete:
            return groep_ && VakkenBekend(*groep_) && groep_->Vakken().Empty() &&
                   groep_->Leden().Empty();
        case LeerlingAction::GroepSync:
        case LeerlingAction::LLSync: return settings_.HasSyncLogin() && bool(dialogs_.synchronize);
        case LeerlingAction::LLPrint: return bool(dialogs_.printGroep);
    }
    return false;
}

}  // namespace gradesheet

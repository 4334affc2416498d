#pragma once

// The rules of the pupil card ("Leerling fiche") without widgets: what may be
// edited, the undo snapshots, OK validates and saves, Cancel undoes.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "gradesheet/base/busyhook.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/undo/memento.h"

namespace gradesheet {

class Prompts;

class EditLeerlingPresenter {
public:
    /// The saves of OK run under `busy` (the dialog gives the busy window).
    explicit EditLeerlingPresenter(BusyHook busy = {}) : busy_(std::move(busy)) {}
    ~EditLeerlingPresenter();
    EditLeerlingPresenter(const EditLeerlingPresenter&) = delete;
    EditLeerlingPresenter& operator=(const EditLeerlingPresenter&) = delete;

    /// Shows the membership and its pupil and takes the undo snapshots of
    /// both (their fields and their states); nothing when it is the one set.
    void SetLid(model::TLid* lid);
    model::TLid* Lid() const { return lid_; }
    model::TLeerling* Leerling() const { return leerling_; }

    /// "Lid van <the group's description>" (empty without membership).
    std::string LidCaption() const;
    /// The membership's class.
    std::string KlasText() const;
    /// Whether the pupil's name, first name, register number, gender and
    /// birth date may be edited: not in remote mode, where the administration
    /// owns them, unless the pupil is new (typed in here, nobody else fills
    /// them in). The membership's fields may always be edited.
    bool LeerlingFieldsEnabled() const;

    /// OK: the pupil and then the membership are checked into one list of
    /// errors; when there is any, "Kan de leerling niet bewaren:\n" with the
    /// errors is shown and false answered. Otherwise the pupil is saved
    /// first (SaveLeerling), so that the membership saved next carries the
    /// pupil's ID; both under the busy window. A save that fails is told in
    /// Dutch with the model's own text (the cause to the log), false is
    /// answered and nothing is lost: what was saved stays saved and becomes
    /// the state Cancel goes back to.
    bool Accept(Prompts& prompts);
    /// Cancel: both get their snapshot's fields and state back, the class
    /// number (which the membership's snapshot leaves out) too.
    void Cancel();

private:
    void Snapshot();

    BusyHook busy_;
    model::TLid* lid_ = nullptr;
    model::TLeerling* leerling_ = nullptr;
    std::unique_ptr<model::TLidMemento> lidMemento_;
    std::unique_ptr<model::TLeerlingMemento> leerlingMemento_;
    std::int32_t klasNummer_ = 0;
    opf::TPerObjectState lidState_ = opf::posEmpty;
    opf::TPerObjectState leerlingState_ = opf::posEmpty;
};

}  // namespace gradesheet

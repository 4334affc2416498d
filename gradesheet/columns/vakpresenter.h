#pragma once

// The rules of the subject dialog ("Eigenschappen puntenblad") without
// widgets: the undo snapshot, OK validates and saves, Cancel undoes.

#include <memory>

#include "model/undo/memento.h"
#include "model/vak.h"

namespace gradesheet {

class Prompts;

class VakPresenter {
public:
    VakPresenter() = default;
    explicit VakPresenter(model::TVak* vak) { SetVak(vak); }

    /// Takes the undo snapshot; nothing when the subject is the one set.
    void SetVak(model::TVak* vak);
    model::TVak* Vak() const { return vak_; }

    /// OK: a valid subject is saved ("SaveVak") and true answered; otherwise
    /// "Kan het vak niet bewaren:\n" with the error texts is shown and
    /// nothing saved. Errors while saving pass to the caller.
    bool Accept(Prompts& prompts);
    /// Cancel: restores the subject, unless it is new (posCreate): the
    /// caller takes a new subject away again.
    void Cancel();

private:
    model::TVak* vak_ = nullptr;
    std::unique_ptr<model::TVakMemento> memento_;
};

}  // namespace gradesheet

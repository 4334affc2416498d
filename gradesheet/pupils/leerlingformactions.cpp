// The groups and pupils window's actions: groups added, renamed and deleted,
// pupils added, edited, dragged into a group and taken out of one, the
// synchronisation and the print of a group's pupil list.

#include <exception>
#include <optional>
#include <string>

#include "gradesheet/base/busyhook.h"
#include "gradesheet/base/prompts.h"
#include "gradesheet/pupils/leerlingpresenter.h"
#include "gradesheet/pupils/leerlingsave.h"
#include "model/bron.h"
#include "model/leerling.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "model/undo/memento.h"
#include "opf/text.h"

namespace gradesheet {

namespace {

/// Whether the object was never sent: deleting it needs no call.
bool NeverSaved(const opf::Object& object) {
    // posCreate and posEmpty both count as never sent; any other state counts as saved.
    return object.ObjectState() == opf::posCreate || object.ObjectState() == opf::posEmpty;
}

/// Frees a membership after taking it out of its group's and its pupil's
/// member lists, so that neither list is left pointing at it.
void FreeLid(model::TScorelon* book, model::TLid* lid) {
    // Each step is skipped when its link is null, so a membership that is only half built can be
    // freed too. The book's member list is handled last, after both other lists dropped it.
    if (model::TGroep* groep = lid->Groep()) groep->RemoveLid(lid);
    if (model::TLeerling* leerling = lid->Leerling()) leerling->RemoveLid(lid);
    if (book) book->Leden().Remove(lid);
}

/// Frees a pupil typed in by hand and not kept, with its membership.
void DiscardNieuweLeerling(model::TScorelon* book, model::TLeerling* leerling, model::TLid* lid) {
    // The membership goes first because the pupil's member list still points at it; the pupil
    // leaves the book last.
    if (lid) FreeLid(book, lid);
    if (book) book->Leerlingen().Remove(leerling);
}

}  // namespace

void LeerlingPresenter::Execute(LeerlingAction action, bool design) {
    // Enabled is checked again here, so a call from code or from a stale button cannot run a
    // disabled action. design reaches only Print.
    if (!Enabled(action)) return;
    switch (action) {
        case LeerlingAction::LLInsert: AddLeerling(); break;
        case LeerlingAction::LLDelete: RemoveFromGroep(); break;
        case LeerlingAction::LLEdit: EditLeerling(); break;
        case LeerlingAction::GRInsert: AddGroep(); break;
        case LeerlingAction::GREdit: EditGroep(); break;
        case LeerlingAction::GRDelete: DeleteGroep(); break;
        case LeerlingAction::GroepSync: Synchronize(false); break;
        case LeerlingAction::LLSync: Synchronize(true); break;
        case LeerlingAction::LLPrint: Print(design); break;
    }
}

// Groups --------------------------------------------------------------------

void LeerlingPresenter::AddGroep() {
    model::TScorelon* book = model::GetScorelon();
    if (!book) return;
    const std::optional<std::string> naam =
        prompts_.Input("Nieuwe groep", "Geef de naam voor de nieuwe groep:", "");
    // Cancelling the input adds nothing. Any typed name, with its blanks trimmed, is left to
    // IsValid.
    if (!naam) return;
    model::TGroep* groep = book->Groepen().AddNew(true);
    groep->SetOmschrijving(std::string(opf::TrimBlanks(*naam)));
    opf::ErrorList errors;
    if (!groep->IsValid(errors)) {
        // An invalid group is taken out of the book again before it was ever sent.
        book->Groepen().Remove(groep);
        prompts_.Message(MessageKind::Error, "Kan de groep niet bewaren:\n" + errors.AsText());
        return;
    }
    try {
        RunBusy(dialogs_.busy, "Groep bewaren", [groep] { groep->Save(); });
    } catch (const std::exception& e) {
        ReportFailure(prompts_, "De nieuwe groep kon niet bewaard worden.", e);
    }
    FillGroepen();
    ShowGroep(groep);
}

void LeerlingPresenter::EditGroep() {
    // Kept in a local because groep_ may change while the input dialog is open; the check below
    // stops the rename if it did.
    model::TGroep* groep = groep_;
    const std::optional<std::string> typed = prompts_.Input(
        "Bewerken groep", "Geef de nieuwe naam voor de groep:", groep->Omschrijving());
    if (!typed || groep_ != groep) return;
    const std::string naam(opf::TrimBlanks(*typed));
    // For example, "  Klas 3A " typed over "Klas 3A" trims to the same name, so nothing is saved.
    if (naam == groep->Omschrijving()) return;
    // Fields and state are taken before the change, so an invalid name gives the group back both
    // its old name and its old state.
    const std::unique_ptr<model::TGroepMemento> memento = groep->CreateMemento();
    const opf::TPerObjectState state = groep->ObjectState();
    groep->SetOmschrijving(naam);
    opf::ErrorList errors;
    if (!groep->IsValid(errors)) {
        groep->RestoreMemento(*memento);
        groep->SetObjectState(state);
        prompts_.Message(MessageKind::Error, "Kan de groep niet bewaren:\n" + errors.AsText());
        return;
    }
    try {
        RunBusy(dialogs_.busy, "Groep bewaren", [groep] { groep->Save(); });
    } catch (const std::exception& e) {
        ReportFailure(prompts_, "De nieuwe naam van de groep kon niet bewaard worden.", e);
    }
    FillGroepen();
    Changed();
}

bool LeerlingPresenter::DeleteBronnen(model::TGroep& groep) {
    model::TBronList& bronnen = groep.Bronnen();
    std::vector<std::pair<opf::Object*, opf::TPerObjectState>> states;
    try {
        RunBusy(dialogs_.busy, "Bronnen van de groep verwijderen", [&] {
            // An empty source list of a saved group may simply be unread, so it is read first;
            // this way sources held only on the website are deleted too.
            if (bronnen.Empty() && !NeverSaved(groep)) bronnen.Read();
            // States are recorded before marking, so a failure can take the marks back.
            for (opf::Object* bron : bronnen) states.emplace_back(bron, bron->ObjectState());
            bronnen.MarkListItemsForDeletion();
            bronnen.Save();
        });
    } catch (const std::exception& e) {
        // Only sources still marked posDelete get their old state back; ones already posDeleted
        // keep that state.
        for (auto& [bron, state] : states)
            if (bron->ObjectState() == opf::posDelete) bron->SetObjectState(state);
        ReportFailure(prompts_, "De bronnen van de groep konden niet verwijderd worden.", e);
        return false;
    }
    opf::BulkLoad bulk(bronnen);
    // Walked backwards, so deleting item i does not shift the indices still to be visited. Only
    // sources in state posDeleted are taken out.
    for (int i = bronnen.Count() - 1; i >= 0; --i)
        if (bronnen.Items(i)->ObjectState() == opf::posDeleted) bronnen.Delete(i);
    return true;
}

void LeerlingPresenter::DeleteGroep() {
    model::TScorelon* book = model::GetScorelon();
    model::TGroep* groep = groep_;
    if (!book || !groep) return;
    // Never on what is in memory alone: the website may hold subjects (with
    // their columns and marks) that were never read.
    if (!NeverSaved(*groep)) {
        // Only lists that are not clean are read.
        RunBusy(dialogs_.busy, "Controleren van de vakken van de groep", [groep] {
            if (groep->Vakken().ObjectState() != opf::posClean) groep->Vakken().Read();
            if (groep->Leden().ObjectState() != opf::posClean) groep->Leden().Read();
        });
    }
    // A group with subjects or members is refused, and nothing has been changed at this point.
    if (!groep->Vakken().Empty() || !groep->Leden().Empty()) {
        prompts_.Message(MessageKind::Warning,
                         "De groep " + groep->Omschrijving() +
                             " heeft nog vakken of leerlingen en kan niet verwijderd worden.");
        Changed();
        return;
    }
    // Sources go first; if that fails, the group is left alone.
    if (!DeleteBronnen(*groep)) return;
    // The group is deselected before it is deleted, and shown again if the deletion fails.
    ShowGroep(nullptr);
    // A group that was never sent needs no call and is only removed from memory.
    if (!NeverSaved(*groep)) {
        const opf::TPerObjectState state = groep->ObjectState();
        groep->MarkForDeletion();
        try {
            RunBusy(dialogs_.busy, "Groep verwijderen", [groep] { groep->Save(); });
        } catch (const std::exception& e) {
            groep->SetObjectState(state);
            ReportFailure(prompts_, "De groep kon niet verwijderd worden.", e);
            ShowGroep(groep);
            return;
        }
    }
    // Freeing it tells every window that shows it (they watch the group list).
    book->Groepen().Remove(groep);
    FillGroepen();
    Changed();
}

// Pupils --------------------------------------------------------------------

void LeerlingPresenter::AddLeerling() {
    model::TScorelon* book = model::GetScorelon();
    model::TGroep* groep = groep_;
    if (!book || !groep) return;
    model::TLeerling* leerling = book->Leerlingen().AddNew(true);
    model::TLid* lid = nullptr;
    bool confirmed = false;
    try {
        // The membership is made with an empty DateTime and then looked up in the pupil's own
        // member list.
        leerling->AddToGroep(groep, opf::DateTime());
        lid = leerling->Leden().FindByGroep(groep);
        // If no membership is found, confirmed stays false and the new pupil is discarded below.
        confirmed = lid && dialogs_.editLeerling(*lid);
    } catch (...) {
        DiscardNieuweLeerling(book, leerling, lid);
        Changed();
        throw;
    }
    // Cancel discards both. On OK, a row is added and selected only when the same group is still
    // current and the membership is not hidden.
    if (!confirmed) {
        DiscardNieuweLeerling(book, leerling, lid);
    } else if (groep_ == groep && !lid->Verbergen()) {
        SelectRow(AddDisplayLid(rows_, lid));
    }
    Changed();
}

void LeerlingPresenter::EditLeerling() {
    TDisplayLid* row = SelectedRow();
    if (!row || !row->Lid() || !row->Leerling()) return;
    model::TLid* lid = row->Lid();
    // If the card was cancelled, or no group is current any more, the rows stay as they are.
    if (!dialogs_.editLeerling(*lid) || !groep_) return;
    // Names, order and the hidden flag may have changed.
    FillDisplayLeden(groep_->Leden(), rows_);
    // The rows were rebuilt, so the old row pointer may be gone. The selection is found again by
    // its membership and stays null when no row shows it.
    selected_ = nullptr;
    for (TDisplayLid* shown : rows_)
        if (shown->Lid() == lid) selected_ = shown;
    Changed();
}

bool LeerlingPresenter::CanDrop(const model::TLeerling* leerling,
                                const model::TGroep* groep) const {
    // Refused while busy, when either argument is null, when the group is not in this window's
    // list, or when the pupil already has a membership in that group.
    return !Busy() && leerling && groep && groepen_.Contains(groep) &&
           !groep->Leden().FindByLeerling(leerling);
}

bool LeerlingPresenter::Drop(model::TLeerling* leerling, model::TGroep* groep) {
    if (!CanDrop(leerling, groep)) return false;
    // As in AddLeerling, the membership gets an empty date. A failed save is reported, but the
    // membership stays in memory and Drop still answers true.
    leerling->AddToGroep(groep, opf::DateTime());
    if (model::TLid* lid = leerling->Leden().FindByGroep(groep)) {
        try {
            RunBusy(dialogs_.busy, "Leerling in groep " + groep->Omschrijving() + " bewaren",
                    [lid] { lid->Save(); });
        } catch (const std::exception& e) {
            ReportFailure(prompts_,
                          "De leerling kon niet bewaard worden als lid van de groep " +
                              groep->Omschrijving() + ".",
                          e);
        }
    }
    Changed();
    return true;
}

bool LeerlingPresenter::RemoveFromGroep() {
    TDisplayLid* row = SelectedRow();
    model::TGroep* groep = groep_;
    if (!row || !groep || !row->Lid() || !row->Leerling() || !dialogs_.leerlingUitGroep)
        return false;
    model::TLid* lid = row->Lid();
    const std::optional<UitGroepKeuze> keuze = dialogs_.leerlingUitGroep(*row->Leerling(), *groep);
    // The row and its membership are checked again after the dialog, since the rows may have been
    // rebuilt while it was open.
    if (!keuze || !rows_.Contains(row) || row->Lid() != lid) return false;
    const opf::TPerObjectState state = lid->ObjectState();
    const bool volledig = !keuze->opDatum;
    // A membership that leaves completely and was never sent is set to posDeleted directly, with
    // no call.
    if (volledig && NeverSaved(*lid)) {
        lid->SetObjectState(opf::posDeleted);
    } else {
        if (volledig)
            lid->MarkForDeletion();
        else
            lid->SetTot(keuze->datum);
        try {
            RunBusy(dialogs_.busy, "Leerling uit groep " + groep->Omschrijving() + " halen",
                    [lid] { lid->Save(); });
        } catch (const std::exception& e) {
            // A deletion that did not reach the website is not done here either;
            // a new end date stays, marked for the next save.
            if (volledig) lid->SetObjectState(state);
            ReportFailure(prompts_, "De leerling kon niet uit de groep gehaald worden.", e);
            Changed();
            return false;
        }
    }
    // Only a finished deletion removes the row and frees the membership; with an end date, the row
    // stays.
    if (volledig && lid->ObjectState() == opf::posDeleted) {
        RemoveDisplayLid(rows_, *lid);
        selected_ = nullptr;
        FreeLid(model::GetScorelon(), lid);
    }
    Changed();
    return true;
}

// Synchronisation and print -------------------------------------------------

void LeerlingPresenter::Synchronize(bool startOnLeerlingen) {
    // In local mode, only a message is shown.
    if (settings_.IsLocal()) {
        prompts_.Message(MessageKind::Information,
                         "Synchronization is only allowed in Online Mode.");
        return;
    }
    dialogs_.synchronize(startOnLeerlingen);
    model::TScorelon* book = model::GetScorelon();
    // The group list is refilled only when the book's group count differs from the window's.
    if (book && book->Groepen().Count() != groepen_.Count()) FillGroepen();
    // The synchronisation may have put pupils into the group or taken them out.
    if (groep_) FillDisplayLeden(groep_->Leden(), rows_);
    // The rows may have been rebuilt, so the selection is cleared.
    selected_ = nullptr;
    Changed();
}

void LeerlingPresenter::Print(bool design) {
    // Without a current group, only a message is shown and nothing is printed.
    if (!groep_) {
        prompts_.Message(MessageKind::Information,
                         "Gelieve eerst een groep leerlingen te selecteren.");
        return;
    }
    dialogs_.printGroep(*groep_, design);
}

}  // namespace gradesheet

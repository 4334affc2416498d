// The grade-sheet window's actions: subjects and columns made, edited and
// deleted, marks entered, columns copied, and the filters.

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gradesheet/base/prompts.h"
#include "gradesheet/base/statusform.h"
#include "gradesheet/columns/unsendtotals.h"
#include "gradesheet/window/groepdetails.h"
#include "gradesheet/window/puntenpresenter.h"
#include "model/bron.h"
#include "model/configuratie.h"
#include "model/punt.h"
#include "model/puntlist.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "model/toets.h"
#include "model/vak.h"
#include "opf/log.h"
#include "opf/oid.h"

namespace gradesheet {

namespace {

/// Marks the column and its marks for deletion and saves the column, then
/// its marks: the website deletes nothing along with a column, so marks left
/// behind would stay there without their column (those the column's own
/// deletion took from the website are deleted already). Marks the website never had
/// (computed marks only shown, new marks never saved) are dropped without a
/// call. When the column's save fails, the column and its marks get their
/// states back, so nothing is lost from the sheet, and the failure passes
/// on. Answers whether every mark's deletion was saved; a mark whose deletion
/// failed leaves the sheet with its column all the same.
bool SaveDeletion(model::TBaseToets& toets, model::TGroep* groep) {
    std::vector<model::TBasePunt*> punten;
    std::vector<model::TBasePunt*> nooitBewaard;
    if (groep)
        for (model::TBasePunt* punt : groep->Punten()) {
            if (punt->Toets() != &toets) continue;
            const opf::TPerObjectState state = punt->ObjectState();
            if (state == opf::posEmpty || state == opf::posCreate)
                nooitBewaard.push_back(punt);
            else
                punten.push_back(punt);
        }
    std::vector<std::pair<opf::Object*, opf::TPerObjectState>> states{
        {&toets, toets.ObjectState()}};
    for (model::TBasePunt* punt : punten) states.emplace_back(punt, punt->ObjectState());
    for (model::TBasePunt* punt : nooitBewaard) states.emplace_back(punt, punt->ObjectState());
    toets.MarkForDeletion();
    try {
        ProcessingScope busy("Kolom " + toets.Code() + " verwijderen");
        toets.Save();
    } catch (...) {
        for (auto& [object, state] : states) object->SetObjectState(state);
        throw;
    }
    for (model::TBasePunt* punt : nooitBewaard) punt->SetObjectState(opf::posDeleted);
    bool allSaved = true;
    ProcessingScope busy("Punten van kolom " + toets.Code() + " verwijderen");
    for (model::TBasePunt* punt : punten) {
        if (punt->ObjectState() != opf::posDelete) continue;
        try {
            punt->Save();
        } catch (const std::exception& e) {
            // The column is gone: the mark cannot stay on the sheet without it.
            opf::LogError(std::string("Deleting a mark of a deleted column failed: ") + e.what());
            punt->SetObjectState(opf::posDeleted);
            allSaved = false;
        }
    }
    return allSaved;
}

/// The calculated columns that read the column (and the column itself when it
/// is calculated) no longer match what was sent to the report: each becomes
/// unsent and is saved. Answers those the website refused, with why.
std::vector<UnsendFailure> UnsendTotals(model::TBaseToets& toets) {
    ProcessingScope busy("Totalen bijwerken");
    return UnsendDependentTotals(toets, true);
}

/// Gives a new object a fresh OID and the create state.
void MakeNew(opf::Object& object) {
    object.SetOID(opf::DefaultOIDGenerator().NextOIDAsString());
    object.SetObjectState(opf::posCreate);
}

}  // namespace

void PuntenPresenter::Execute(SheetAction action) {
    if (!Enabled(action)) return;
    switch (action) {
        case SheetAction::AddVak: AddVak(); break;
        case SheetAction::EditVak: EditVak(); break;
        case SheetAction::DeleteVak: DeleteVak(); break;
        case SheetAction::AddIngaveToets: AddToets<model::TIngaveToets>(); break;
        case SheetAction::AddTotaalToets: AddToets<model::TBerekenToets>(); break;
        case SheetAction::DeleteToets: DeleteToets(); break;
        case SheetAction::IngavePunten: IngavePunten(); break;
        case SheetAction::EditToets: EditSelectedToets(); break;
        case SheetAction::CopyIngaveToets: CopyIngaveToets(); break;
        case SheetAction::UploadPunten: UploadPunten(); break;
        case SheetAction::ImportToetsen:
            // The report-column dialog plans from the group as read here.
            if (ReadAfresh(nullptr, false) && groep_ && vak_ &&
                dialogs_.importToetsen(*groep_, *vak_)) {
                FillVakToetsen();
                Rebuild(selected_);
            }
            break;
        case SheetAction::Export: dialogs_.exportSheet(*groep_, vakToetsen_, rows_); break;
        case SheetAction::Print: {
            // The flag is cleared whatever the print does.
            const bool design = printDesign_;
            printDesign_ = false;
            dialogs_.print(kolommen_, selected_, design);
            break;
        }
        case SheetAction::FilterTrimester1:
        case SheetAction::FilterTrimester2:
        case SheetAction::FilterTrimester3: ToggleTrimester(action); break;
        case SheetAction::FilterIngaveToets:
        case SheetAction::FilterBerekenToets: TogglePuntBron(action); break;
        case SheetAction::FilterTypeBeoordeling: FilterTypeBeoordeling(); break;
        case SheetAction::Exit: break;
    }
}

// Subjects ------------------------------------------------------------------

void PuntenPresenter::AddVak() {
    // The subject dialog refuses a name the group's subjects have already.
    if (!ReadAfresh(nullptr, false)) return;
    model::TGroep* groep = groep_;
    if (!groep) return;
    model::TVak* vak = groep->Vakken().AddNew(true);
    vak->SetGroep(groep);
    bool confirmed = false;
    try {
        confirmed = dialogs_.editVak(*vak);
    } catch (...) {
        if (groep_ == groep) groep->Vakken().Remove(vak);
        throw;
    }
    // A group freed meanwhile took the new subject with it.
    if (groep_ != groep) return;
    if (!confirmed) {
        groep->Vakken().Remove(vak);
        return;
    }
    {
        ProcessingScope busy("Puntenblad bewaren");
        vak->Save();
    }
    SelectVak(vak);
}

void PuntenPresenter::EditVak() {
    model::TVak* vak = vak_;
    if (!ReadAfresh(nullptr, false) || !vak_ || vak_ != vak) return;
    if (dialogs_.editVak(*vak) && vak_ == vak) {
        ProcessingScope busy("Puntenblad bewaren");
        vak->Save();
        Changed();
    }
}

void PuntenPresenter::DeleteVak() {
    model::TVak* vak = vak_;
    // Planned from the website: a subject that holds a column there stays.
    if (!ReadAfresh(nullptr, false) || !vak_ || vak_ != vak) return;
    if (!vakToetsen_.Empty()) {
        prompts_.Message(MessageKind::Warning,
                         "Dit puntenblad kan niet verwijderd worden: er zijn nog toetsen aanwezig");
        return;
    }
    std::optional<ProcessingScope> busy;
    busy.emplace("Puntenblad verwijderen");
    // The subject before its sources: the website refuses it while it holds
    // a column of it (another computer may have made one since the read
    // above), and then the sources stay with it.
    const opf::TPerObjectState state = vak->ObjectState();
    vak->MarkForDeletion();
    try {
        vak->Save();
    } catch (const model::EScorelon& e) {
        vak->SetObjectState(state);
        busy.reset();
        prompts_.Message(MessageKind::Warning, e.what());
        return;
    } catch (...) {
        vak->SetObjectState(state);
        throw;
    }
    bool bronnenVerwijderd = true;
    model::TBronList& bronnen = vak->Bronnen();
    try {
        opf::UpdateBracket bracket(bronnen);
        if (bronnen.Empty()) bronnen.Read();
        bronnen.MarkListItemsForDeletion();
        bronnen.Save();
    } catch (const std::exception& e) {
        // The subject is gone: its sources name nothing any more.
        opf::LogError(std::string("Deleting the sources of a deleted subject failed: ") + e.what());
        bronnenVerwijderd = false;
    }
    busy.reset();
    // Only a subject whose deletion was saved leaves the group (and is
    // freed, with its sources).
    model::TGroep* groep = groep_;
    for (int i = groep->Vakken().Count() - 1; i >= 0; --i)
        if (groep->Vakken().Items(i)->ObjectState() == opf::posDeleted) groep->Vakken().Delete(i);
    SelectVak(groep->Vakken().Empty() ? nullptr : groep->Vakken().Items(0));
    if (!bronnenVerwijderd)
        prompts_.Message(MessageKind::Warning,
                         "Het puntenblad is verwijderd, maar niet al zijn bronnen konden van de "
                         "website verwijderd worden.");
}

// Columns -------------------------------------------------------------------

template <class T>
void PuntenPresenter::AddToets() {
    // The dialog refuses a code the subject has already, and the formula
    // list offers the columns the website holds.
    if (!ReadAfresh(nullptr, false) || !vak_) return;
    model::TGroep* groep = groep_;
    model::TVak* vak = vak_;
    auto toets = std::make_unique<T>();
    MakeNew(*toets);
    toets->SetDatum(opf::Today());
    if constexpr (std::is_same_v<T, model::TBerekenToets>) {
        if (model::TScorelon* book = model::GetScorelon())
            toets->SetTypeBeoordeling(
                book->Configuratie()->TypeBeoordelingen().FindByCode("TOTAAL"));
    } else {
        toets->SetValueType(model::vtNumerical);
    }
    toets->SetAangemaaktDoor(settings_.SyncUserID());
    toets->SetGroep(groep);
    toets->SetVak(vak);
    const bool confirmed = EditToets(*toets);
    if (groep_ != groep) return;
    // The dialog may have read the group's columns afresh (a code another
    // computer took meanwhile): the sheet shows them as read.
    T* added = confirmed ? toets.get() : nullptr;
    if (confirmed) groep->Toetsen().Add(toets.release());
    FillVakToetsen();
    Rebuild(added ? added : selected_);
    LetGoNotedToetsen();
}

bool PuntenPresenter::EditToets(model::TBaseToets& toets) {
    if (auto* bereken = dynamic_cast<model::TBerekenToets*>(&toets))
        return dialogs_.editBerekenToets(*bereken, kolommen_);
    if (auto* ingave = dynamic_cast<model::TIngaveToets*>(&toets))
        return dialogs_.editIngaveToets(*ingave);
    return false;
}

void PuntenPresenter::EditSelectedToets() {
    model::TBaseToets* toets = selected_;
    // A new maximum of an entered column rescales its marks: the website's.
    if (!ReadAfresh(toets, dynamic_cast<model::TIngaveToets*>(toets) != nullptr)) return;
    model::TGroep* groep = groep_;
    const int kolommen = groep ? groep->Toetsen().Count() : 0;
    // The dialogs make the totals their change reaches unsent themselves.
    const bool confirmed = EditToets(*toets);
    // Deleted on the website while the dialog was open: the sheet lets it go.
    if (selected_ == toets && toets->ObjectState() == opf::posDeleted) {
        LetGo(*toets, true);
        return;
    }
    // The dialog may have read the group's columns afresh (a code another
    // computer took meanwhile): the sheet shows them as read.
    const bool read = groep && groep_ == groep && groep->Toetsen().Count() != kolommen;
    if (read) FillVakToetsen();
    if (confirmed || read) {
        // A changed date moves the column; the list is built again.
        Rebuild(selected_ == toets ? toets : nullptr);
    }
    LetGoNotedToetsen();
}

void PuntenPresenter::DeleteToets() {
    model::TBaseToets* toets = selected_;
    // Planned from the website: the totals that use the column there, and
    // every mark it holds for the column.
    if (!ReadAfresh(toets, true)) return;
    std::string reason;
    if (!toets->CanDelete(reason)) {
        prompts_.Message(MessageKind::Information,
                         "Deze kolom kan niet worden verwijderd:\r\n" + reason);
        return;
    }
    const int choice = prompts_.Choose(MessageKind::Warning, "Bevestig verwijderen",
                                       "Wilt u de kolom " + toets->Code() + " \"" +
                                           toets->Omschrijving() + "\" werkelijk verwijderen ?",
                                       {"Nee, de kolom laten staan", "Ja, verwijder de kolom"}, 0);
    if (choice != 1) return;
    model::TGroep* groep = toets->Groep();
    bool puntenVerwijderd = true;
    try {
        puntenVerwijderd = SaveDeletion(*toets, groep);
    } catch (const model::EScorelon& e) {
        // Refused by the website as the sheet refuses it: a total another
        // computer made there meanwhile uses the column. It stays, as it was.
        Rebuild(toets);
        prompts_.Message(MessageKind::Information, e.what());
        return;
    }
    // The deletion is saved: the column leaves the sheet and is freed, and
    // so are its marks.
    vakToetsen_.Remove(toets);
    if (groep) {
        DropDeletedPunten(*groep);
        if (toets->ObjectState() == opf::posDeleted) groep->Toetsen().Remove(toets);
    }
    Rebuild(nullptr);
    if (!puntenVerwijderd)
        prompts_.Message(MessageKind::Warning,
                         "De kolom is verwijderd, maar niet al haar punten konden van de website "
                         "verwijderd worden.");
}

void PuntenPresenter::IngavePunten() {
    if (!CheckIngavePunten(true)) return;
    model::TBaseToets* toets = selected_;
    if (!ReadAfresh(toets, true)) return;
    const bool saved = dialogs_.ingavePunten(*toets);
    // Deleted on the website while the marks were typed: the sheet lets it go.
    if (selected_ == toets && toets->ObjectState() == opf::posDeleted) {
        LetGo(*toets, true);
        return;
    }
    if (!saved) return;
    if (groep_) DropDeletedPunten(*groep_);
    // A column freed meanwhile has nothing more to update.
    if (selected_ != toets) {
        Changed();
        return;
    }
    // The calculated columns over this column now show other results than
    // the ones sent to the report.
    const std::vector<UnsendFailure> failed = UnsendTotals(*toets);
    Changed();
    if (!failed.empty())
        prompts_.Message(MessageKind::Warning, UnsendFailureText(failed, "De punten zijn bewaard"));
}

void PuntenPresenter::UploadPunten() {
    auto* bereken = dynamic_cast<model::TBerekenToets*>(selected_);
    if (!bereken || !ReadAfresh(bereken, true)) return;
    model::TGroep* groep = groep_;
    const int kolommen = groep ? groep->Toetsen().Count() : 0;
    dialogs_.uploadPunten(*bereken);
    // Deleted on the website while the window was open: the window told
    // the teacher, and the column leaves the sheet.
    if (selected_ == bereken && bereken->ObjectState() == opf::posDeleted) {
        LetGo(*bereken, false);
        return;
    }
    // The send read the group's columns and marks afresh: the sheet shows
    // them as read (with a column another computer made meanwhile).
    if (groep && groep_ == groep && groep->Toetsen().Count() != kolommen) FillVakToetsen();
    Rebuild(selected_);
    LetGoNotedToetsen();
}

void PuntenPresenter::CopyIngaveToets() {
    if (!ReadAfresh(selected_, false)) return;
    const std::vector<model::TBaseToets*> chosen = dialogs_.selectToetsen(vakToetsen_);
    if (!chosen.empty()) dialogs_.copyKolommen(chosen);
}

// Filters -------------------------------------------------------------------

void PuntenPresenter::ToggleTrimester(SheetAction action) {
    const model::TToetsFilterTrimester trimester =
        action == SheetAction::FilterTrimester1   ? model::tftTrimester1
        : action == SheetAction::FilterTrimester2 ? model::tftTrimester2
                                                  : model::tftTrimester3;
    model::TToetsFilterTrimesters set = filter_.Trimesters();
    if (set.Contains(trimester))
        set.Exclude(trimester);
    else
        set.Include(trimester);
    filter_.SetTrimesters(set);
    Rebuild(nullptr);
}

void PuntenPresenter::TogglePuntBron(SheetAction action) {
    const model::TPuntBron bron =
        action == SheetAction::FilterIngaveToets ? model::pbIngegeven : model::pbBerekend;
    model::TPuntBronnen set = filter_.PuntBronnen();
    if (set.Contains(bron))
        set.Exclude(bron);
    else
        set.Include(bron);
    filter_.SetPuntBronnen(set);
    Rebuild(nullptr);
}

void PuntenPresenter::FilterTypeBeoordeling() {
    if (dialogs_.filterTypeBeoordeling(filter_.TypeBeoordelingen())) Rebuild(selected_);
}

}  // namespace gradesheet

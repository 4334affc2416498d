/*
 * Holds the grade-sheet window's state: the shown groups, the current group and its member list,
 * the current subject, that subject's columns, the filtered columns and the selected column. A
 * Watch follows these objects, and when one is freed, Forget clears it and every pointer that
 * depends on it, then calls Changed so the view redraws. SelectGroep reads the group whole before
 * anything changes, then ShowGroep fills the rows and picks the first subject. SelectVak fills
 * vakToetsen_, and Rebuild filters that into kolommen_ and selects a column. FormShow installs the
 * status hook that the destructor later restores.
 */
#include "gradesheet/window/puntenpresenter.h"

#include <exception>

#include "gradesheet/base/prompts.h"
#include "gradesheet/base/statusform.h"
#include "gradesheet/base/version.h"
#include "gradesheet/sheet/groepenwatch.h"
#include "gradesheet/window/groepdetails.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "model/toets.h"
#include "opf/log.h"

namespace gradesheet {

/// Watches the grade book's group list, the current group (and its member
/// list, the first thing a group frees), the current subject and the
/// selected column.
class PuntenPresenter::Watch : public GroepenWatch {
public:
    // The first callback sends each freed object to Forget; the second refills the shown groups
    // and notifies the view when the book's group list changes.
    explicit Watch(PuntenPresenter& presenter)
        : GroepenWatch([&presenter](const opf::Object* object) { presenter.Forget(object); },
                       [&presenter] {
                           presenter.FillGroepen();
                           presenter.Changed();
                       }) {}
};

PuntenPresenter::PuntenPresenter(model::TEnvironment& settings, Prompts& prompts,
                                 SheetDialogs dialogs)
    : settings_(settings),
      prompts_(prompts),
      dialogs_(std::move(dialogs)),
      watch_(std::make_unique<Watch>(*this)) {
    // The filter builds kolommen_ from vakToetsen_; the destructor detaches it again.
    filter_.SetToetsen(&vakToetsen_);
    // Without a grade book nothing is attached, and FillGroepen gets whatever bookGroepen holds.
    if (model::TScorelon* book = model::GetScorelon()) {
        watch_->bookGroepen = &book->Groepen();
        book->Groepen().AttachObserver(*watch_);
    }
    FillGroepen();
}

PuntenPresenter::~PuntenPresenter() {
    // previousStatus_ is set only by FormShow; restoring it takes away the installed handler,
    // which captures this presenter.
    if (previousStatus_) model::SetOnStatus(*previousStatus_);
    filter_.SetToetsen(nullptr);
}

void PuntenPresenter::FillGroepen() { FillShownGroepen(groepen_, watch_->bookGroepen); }

void PuntenPresenter::Forget(const opf::Object* object) {
    // Losing the book's group list clears only that pointer and does not call Changed.
    if (object == watch_->bookGroepen) {
        watch_->bookGroepen = nullptr;
        return;
    }
    // A group frees its members first: either sign means the group is going.
    const bool groepGoing = groep_ && (object == groep_ || object == groepLeden_);
    if (groepGoing) {
        groep_ = nullptr;
        groepLeden_ = nullptr;
        vak_ = nullptr;
        selected_ = nullptr;
        rows_.Clear();
        vakToetsen_.Clear();
        kolommen_.Clear();
    } else if (object == vak_) {
        vak_ = nullptr;
        selected_ = nullptr;
        vakToetsen_.Clear();
        kolommen_.Clear();
    } else if (object == selected_) {
        selected_ = nullptr;
    } else {
        return;
    }
    Changed();
}

void PuntenPresenter::Changed() {
    if (OnChanged) OnChanged();
}

// True only when a busyShown callback is set and it reports true.
bool PuntenPresenter::Busy() const { return dialogs_.busyShown && dialogs_.busyShown(); }

void PuntenPresenter::FormShow() {
    // Selecting the first group reads it from its source before the form shows it.
    if (!groepen_.Empty()) SelectGroep(groepen_.Items(0));
    versionText_ = GetVersionCaption();
    // The hook is installed once, so a second FormShow keeps the first saved handler to restore.
    if (!previousStatus_) {
        previousStatus_ = model::GetOnStatus();
        model::SetOnStatus([this](const std::string& text) { DisplayStatus(text); });
    }
    Changed();
}

void PuntenPresenter::DisplayStatus(const std::string& text) {
    opf::LogDebug("Puntenform Displaying status : " + text);
    statusText_ = text;
    if (OnStatus) OnStatus(text);
}

// Groups and subjects -------------------------------------------------------

void PuntenPresenter::ReadGroep(model::TGroep& groep) {
    // The status text stays set while the group details are read and is removed when busy leaves
    // scope.
    ProcessingScope busy("Gegevens van groep \"" + groep.Omschrijving() + "\" ophalen");
    ReadGroepDetails(groep);
}

void PuntenPresenter::ReadFirstGroep() {
    if (!groepen_.Empty()) ReadGroep(*groepen_.Items(0));
}

void PuntenPresenter::SelectGroep(model::TGroep* groep) {
    // A group not in the shown list is ignored. If ReadGroep throws, no pointer has moved yet and
    // the form keeps its old group.
    if (!groep || !groepen_.Contains(groep)) return;
    // Nothing of the form changes before the group was read whole.
    ReadGroep(*groep);
    // The member list is watched along with the group because a group frees its members first (see
    // Forget).
    watch_->Swap(groepLeden_, &groep->Leden());
    watch_->Swap(groep_, groep);
    groep_ = groep;
    groepLeden_ = &groep->Leden();
    ShowGroep();
}

void PuntenPresenter::ShowGroep() {
    FillDisplayLeden(groep_->Leden(), rows_);
    // The grid shows whatever happens below, also when a dialog throws.
    struct Refresh {
        PuntenPresenter& presenter;
        ~Refresh() {
            try {
                presenter.Changed();
            } catch (const std::exception& e) {
                opf::LogError(std::string("Puntenform refresh: ") + e.what());
            }
        }
    } refresh{*this};
    const bool noVak = groep_->Vakken().Empty();
    SelectVak(noVak ? nullptr : groep_->Vakken().Items(0));
    // The teacher sees the group before being asked what to do with it.
    if (OnGroepShown) OnGroepShown();
    // groep_ is checked again because OnGroepShown may have let the group go, and Forget then sets
    // it to null.
    if (noVak && groep_) AskForVak();
}

void PuntenPresenter::AskForVak() {
    model::TGroep* groep = groep_;
    const bool canImport = settings_.HasSyncLogin() && dialogs_.importVakken;
    std::vector<std::string> buttons;
    // With the import button the order is import 0, create 1, none 2. Without it the order is
    // create 0, none 1. The default button is "create" in both cases.
    if (canImport) buttons.emplace_back("Importeer puntenbladen");
    buttons.emplace_back("Maak een puntenblad aan");
    buttons.emplace_back("Geen puntenblad aanmaken");
    const std::string naam = groep->Omschrijving();
    const std::string text =
        canImport ? "Voor de groep \"" + naam +
                        "\" werden nog geen puntenbladen aangemaakt.\nWenst u puntenbladen uit de "
                        "administratie te importeren of\neen nieuw puntenblad aan te maken ?"
                  : "Voor de groep \"" + naam +
                        "\" werden nog geen puntenbladen aangemaakt.\nWenst u een nieuw puntenblad "
                        "aan te maken ?";
    const int choice = prompts_.Choose(MessageKind::Information, "Geen puntenblad beschikbaar",
                                       text, buttons, canImport ? 1 : 0);
    // Example: with the import button a choice of 1 means create; without it a choice of 0 means
    // create.
    const int create = canImport ? 1 : 0;
    if (canImport && choice == 0) {
        if (settings_.IsLocal())
            model::RaiseScorelonError("Kan geen vakken ophalen zonder verbinding met server");
        // Another computer may have imported them meanwhile, also while the
        // teacher logs in: the import plans from the subjects the website
        // holds, read after the login.
        const auto afresh = [this, groep] { return ReadAfresh(nullptr, false) && groep_ == groep; };
        // The first subject is selected only if the import succeeded, the group is still current
        // and it now has subjects.
        if (dialogs_.importVakken(*groep, afresh) && groep_ == groep && !groep->Vakken().Empty())
            SelectVak(groep->Vakken().Items(0));
    } else if (choice == create && dialogs_.editVak) {
        AddVak();
    }
}

void PuntenPresenter::SelectVak(model::TVak* vak) {
    // A null subject is accepted and clears the sheet. A non-null one must belong to the current
    // group.
    if (vak && (!groep_ || !groep_->Vakken().Contains(vak))) return;
    watch_->Swap(vak_, vak);
    vak_ = vak;
    FillVakToetsen();
    // Passing nullptr leaves no column selected after a subject change.
    Rebuild(nullptr);
}

void PuntenPresenter::FillVakToetsen() {
    // BulkLoad wraps the clear and the adds. Deleted columns and those of other subjects are left
    // out.
    opf::BulkLoad bulk(vakToetsen_);
    vakToetsen_.Clear();
    if (!groep_ || !vak_) return;
    for (model::TBaseToets* toets : groep_->Toetsen())
        if (toets->Vak() == vak_ && !toets->Deleted()) vakToetsen_.Add(toets);
}

void PuntenPresenter::Rebuild(model::TBaseToets* keep) {
    // keep stays selected only if the rebuilt filter still lists it; otherwise SelectToets clears
    // the selection.
    filter_.BuildList(kolommen_);
    SelectToets(keep);
}

void PuntenPresenter::SelectToets(model::TBaseToets* toets) {
    // Example: a column hidden by a trimester filter is not in kolommen_, so nothing is selected.
    if (toets && !kolommen_.Contains(toets)) toets = nullptr;
    watch_->Swap(selected_, toets);
    selected_ = toets;
    Changed();
}

// Enabling ------------------------------------------------------------------

bool PuntenPresenter::Enabled(SheetAction action) const {
    // Most actions need an idle sheet and the matching dialog callback. The filter actions need
    // only a group with columns, not an idle sheet.
    const bool idle = !Busy();
    const bool canFilter = groep_ && !groep_->Toetsen().Empty();
    auto* bereken = dynamic_cast<model::TBerekenToets*>(selected_);
    switch (action) {
        case SheetAction::AddVak: return idle && groep_ && dialogs_.editVak;
        case SheetAction::EditVak: return idle && vak_ && dialogs_.editVak;
        case SheetAction::DeleteVak: return idle && vak_;
        case SheetAction::AddIngaveToets: return idle && vak_ && dialogs_.editIngaveToets;
        case SheetAction::AddTotaalToets: return idle && vak_ && dialogs_.editBerekenToets;
        case SheetAction::DeleteToets: return idle && selected_;
        case SheetAction::EditToets:
            // Calculated columns use the calculated-column dialog and entry columns use the entry
            // dialog. A selected column of any other kind cannot be edited.
            return idle && selected_ &&
                   (bereken ? bool(dialogs_.editBerekenToets)
                            : dynamic_cast<model::TIngaveToets*>(selected_) &&
                                  bool(dialogs_.editIngaveToets));
        case SheetAction::IngavePunten:
            // Asks CheckIngavePunten without a message, so enabling never shows a prompt.
            return idle && dialogs_.ingavePunten && CheckIngavePunten(false);
        case SheetAction::CopyIngaveToets:
            return idle && dynamic_cast<model::TIngaveToets*>(selected_) &&
                   dialogs_.selectToetsen && dialogs_.copyKolommen;
        case SheetAction::UploadPunten:
            return idle && dialogs_.uploadPunten && settings_.HasSyncLogin() && bereken &&
                   bereken->HasRapportPeriode();
        case SheetAction::ImportToetsen:
            return idle && dialogs_.importToetsen && groep_ && vak_ && settings_.HasSyncLogin();
        case SheetAction::Export: return idle && selected_ && dialogs_.exportSheet;
        case SheetAction::Print: return idle && selected_ && dialogs_.print;
        case SheetAction::FilterTrimester1:
        case SheetAction::FilterTrimester2:
        case SheetAction::FilterTrimester3:
        case SheetAction::FilterIngaveToets:
        case SheetAction::FilterBerekenToets: return canFilter;
        case SheetAction::FilterTypeBeoordeling: return canFilter && dialogs_.filterTypeBeoordeling;
        case SheetAction::Exit: return idle;
    }
    // Reached only for a value outside the listed actions.
    return false;
}

bool PuntenPresenter::Checked(SheetAction action) const {
    // Each menu entry is checked when its kind is among the filter's active sets; the
    // assessment-type entry is checked when any type is set.
    switch (action) {
        case SheetAction::FilterTrimester1:
            return filter_.Trimesters().Contains(model::tftTrimester1);
        case SheetAction::FilterTrimester2:
            return filter_.Trimesters().Contains(model::tftTrimester2);
        case SheetAction::FilterTrimester3:
            return filter_.Trimesters().Contains(model::tftTrimester3);
        case SheetAction::FilterIngaveToets:
            return filter_.PuntBronnen().Contains(model::pbIngegeven);
        case SheetAction::FilterBerekenToets:
            return filter_.PuntBronnen().Contains(model::pbBerekend);
        case SheetAction::FilterTypeBeoordeling: return !filter_.TypeBeoordelingen().Empty();
        default: return false;
    }
}

bool PuntenPresenter::CheckIngavePunten(bool showMessage) const {
    // An entry column always allows marks. A calculated one needs a report period, a formula and a
    // maximum above 0. The reason is shown only when showMessage is true.
    if (!selected_) return false;
    if (dynamic_cast<const model::TIngaveToets*>(selected_)) return true;
    std::string reason;
    if (auto* bereken = dynamic_cast<const model::TBerekenToets*>(selected_)) {
        if (!bereken->HasRapportPeriode())
            reason = "Voor deze beoordeling kunnen geen punten aangepast worden.";
        else if (bereken->Formule().empty())
            reason =
                "Er is nog geen formule toegekend aan deze beoordeling.\nVul de eigenschappen voor "
                "deze kolom in via de knop 'Eigenschappen beoordeling wijzigen'.";
        else if (bereken->Maximum() <= opf::Fixed(0))
            reason =
                "Er is geen maximum ingesteld voor deze beoordeling.\nVul de eigenschappen voor "
                "deze kolom in via de knop 'Eigenschappen beoordeling wijzigen'.";
        else
            return true;
    } else {
        reason = "Deze kolom toont geen beoordeling.";
    }
    if (showMessage) prompts_.Message(MessageKind::Information, reason);
    return false;
}

// Closing -------------------------------------------------------------------

bool PuntenPresenter::CloseQuery() {
    // In local mode, or when the setting is off, the window closes without asking.
    if (settings_.IsLocal() || !settings_.ShowNotSentOnChange()) return true;
    std::string lines;
    for (model::TBaseToets* toets : vakToetsen_) {
        auto* bereken = dynamic_cast<model::TBerekenToets*>(toets);
        // Lists each calculated column of the current subject that has a formula and was not yet
        // sent, one "Omschrijving (Code)" line each.
        if (!bereken || bereken->Formule().empty() || bereken->Doorgestuurd()) continue;
        if (!lines.empty()) lines += "\n";
        lines += bereken->Omschrijving() + " (" + bereken->Code() + ")";
    }
    if (lines.empty()) return true;
    const int choice = prompts_.Choose(
        MessageKind::Warning, "Gewijzigde punten nog niet doorgestuurd.",
        "Er zijn nog totalen die niet zijn doorgestuurd:\n" + lines +
            "\nWilt U het venster sluiten zonder deze gewijzigde totalen door te sturen?",
        {"Venster sluiten", "Venster nog niet sluiten."}, 1);
    // The default button 1 keeps the window open; only choosing 0 closes it.
    return choice == 0;
}

}  // namespace gradesheet

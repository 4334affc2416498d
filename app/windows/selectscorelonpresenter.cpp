/*
 * Backs the grade-book selection window without widgets. Show() refills the full list through the
 * injected read function, and Filter() builds shown_ from it as pointers into all_, keeping the
 * current selection where it can. SetNew(), SetSelected() and SetToonAlle() change isNew_,
 * selected_ and the filter, and Filter() keeps them consistent. Delete() asks first, then calls
 * the injected delete and removes the grade book from all_. Validate() checks a new name against
 * the settings, the whole list and earlier deletes before Choice() reports the result.
 * ScorelonSourceFor() supplies the read and delete functions: settings definitions with no delete
 * in local mode, or the website list with a login-then-delete in remote mode.
 */
#include "app/windows/selectscorelonpresenter.h"

#include "gradesheet/base/guard.h"
#include "gradesheet/base/prompts.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "opf/log.h"
#include "opf/text.h"
#include "server/web/serverexceptions.h"
#include "server/website/commwebsite.h"

namespace app {

namespace {

// Handed to ConnectedComm as the reason for logging in when a delete finds no connection.
const char* const kDeleteLoginReason =
    "Om de lijst van scorelonjes op te halen, moet er worden aangemeld op de "
    "website.\nGelieve de website, de naam van de databank op de client, uw "
    "gebruikersnaam en wachtwoord in te vullen.";

using gradesheet::Button;
using gradesheet::MessageKind;

/// Deletes the grade book on the website. When the website says why it
/// refuses, its own text is what the teacher is told; the HTTP details go to
/// the log.
void DeleteOnWebsite(server::TWebSiteComm& comm, std::int64_t id) {
    try {
        comm.DeleteScorelon(id);
    } catch (const server::EUlvoWebClient& e) {
        // When the website gave no message, the original exception passes on unchanged; only an
        // explained refusal becomes a grade-book error.
        if (e.WebsiteMessage().empty()) throw;
        opf::LogError("Deleting grade book " + std::to_string(id) + ": " + e.what());
        // Only the website's text goes into the error; the line above keeps the exception's full
        // text in the log.
        model::RaiseScorelonError(e.WebsiteMessage());
    }
}

}  // namespace

void BuildAvailableScorelonList(const model::TEnvironment& settings,
                                server::TAvailableScorelonList& list) {
    // Held for the whole rebuild, so the clear and every add happen inside one bracket.
    opf::UpdateBracket bracket(list);
    list.Clear();
    const model::TDatabanken& definitions = settings.Databanken();
    for (int i = 0; i < definitions.Count(); ++i) {
        const model::TDatabank& definition = *definitions.GetItem(i);
        auto item = std::make_unique<server::TAvailableScorelon>();
        // The OID is the definition's position, so definition 2 gets OID "2"; that is why local
        // mode offers no delete.
        item->SetOID(std::to_string(i));
        item->SetOwnerID(0);
        std::string description = definition.Name();
        // Blank names only: a name of spaces with school year 2023 becomes "*2023", while a
        // non-blank name is kept untrimmed.
        if (opf::TrimWhiteSpace(description).empty())
            description = "*" + std::to_string(definition.Schooljaar());
        item->SetDescription(description);
        item->SetSchooljaar(definition.Schooljaar());
        list.Add(std::move(item));
    }
}

SelectScorelonPresenter::SelectScorelonPresenter(model::TEnvironment& settings,
                                                 gradesheet::Prompts& prompts, ReadListFn readList,
                                                 DeleteFn deleteOnWebsite,
                                                 gradesheet::BusyHook busy)
    : settings_(settings),
      prompts_(prompts),
      readList_(std::move(readList)),
      deleteOnWebsite_(std::move(deleteOnWebsite)),
      busy_(std::move(busy)),
      all_(std::make_unique<server::TAvailableScorelonList>()) {}

SelectScorelonPresenter::Start SelectScorelonPresenter::Show() {
    // A fresh list each time: a list that was read once does not read again.
    shown_.clear();
    selected_ = -1;
    // A new list each time, because readList_ expects an empty one; the old pointers in shown_
    // were dropped just above.
    all_ = std::make_unique<server::TAvailableScorelonList>();
    // The website's list is waited for under the busy window; the settings'
    // definitions are at hand.
    if (settings_.IsRemote()) {
        gradesheet::RunBusy(busy_, "Lijst van scorelonjes ophalen", [this] { readList_(*all_); });
    } else {
        readList_(*all_);
    }
    // For example, 0 shown gives NameNew, 1 selects it and gives CloseWithOk, and 3 select the
    // first and give Choose.
    Filter();
    if (shown_.empty()) {
        SetNew(true);
        return Start::NameNew;
    }
    SetNew(false);
    SetSelected(0);
    return shown_.size() == 1 ? Start::CloseWithOk : Start::Choose;
}

void SelectScorelonPresenter::SetToonAlle(bool value) {
    toonAlle_ = value;
    Filter();
}

void SelectScorelonPresenter::Filter() {
    // Taken before shown_ is cleared, because SelectedScorelon reads shown_; the same grade book
    // stays selected if it is still shown.
    server::TAvailableScorelon* before = SelectedScorelon();
    shown_.clear();
    const int year = model::TEnvironment::CurrentSchooljaar();
    for (server::TAvailableScorelon* item : *all_) {
        if (toonAlle_ || item->Schooljaar() == year) shown_.push_back(item);
    }
    selected_ = -1;
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        if (shown_[i] == before) selected_ = static_cast<int>(i);
    }
    // In existing mode a lost selection falls back to the first shown, for example when a
    // last-year grade book was selected and ToonAlle is switched off.
    if (!isNew_ && selected_ < 0 && !shown_.empty()) selected_ = 0;
    if (shown_.empty()) isNew_ = true;
}

void SelectScorelonPresenter::SetNew(bool value) {
    // An empty shown list forces new mode whatever the caller asks.
    isNew_ = value || shown_.empty();
    if (!isNew_ && selected_ < 0) selected_ = 0;
}

void SelectScorelonPresenter::SetSelected(int index) {
    // Any index outside shown_ becomes -1 instead of being clamped.
    selected_ = index >= 0 && index < static_cast<int>(shown_.size()) ? index : -1;
}

server::TAvailableScorelon* SelectScorelonPresenter::SelectedScorelon() const {
    return selected_ >= 0 && selected_ < static_cast<int>(shown_.size()) ? shown_[selected_]
                                                                         : nullptr;
}

std::string SelectScorelonPresenter::Name() const {
    return std::string(opf::TrimWhiteSpace(name_));
}

void SelectScorelonPresenter::Delete() {
    if (!DeleteEnabled()) return;
    server::TAvailableScorelon* item = SelectedScorelon();
    if (!item) {
        prompts_.Choose(MessageKind::Information, "Opmerking",
                        "Kies eerst een scorelon om te verwijderen", {"&OK"}, 0);
        return;
    }
    const std::string question = "Alle gegevens van scorelon \"" + item->Description() +
                                 "\" zullen verwijderd worden! Bent u zeker dat u deze scorelon "
                                 "wilt verwijderen ?";
    // No is the default answer, so dismissing the question deletes nothing.
    if (prompts_.Ask(MessageKind::Confirmation, question, {Button::Yes, Button::No}, Button::No) !=
        Button::Yes) {
        return;
    }
    bool connected = false;
    // If Guard answers false, the grade book stays in all_ and shown_ unchanged.
    if (!gradesheet::Guard(prompts_,
                           "De scorelon \"" + item->Description() + "\" werd niet verwijderd.",
                           [&] { connected = deleteOnWebsite_(item->OIDAsInt64(), busy_); })) {
        return;
    }
    // Only a delete that went through records the name, which Validate then refuses for a new
    // grade book.
    if (connected) {
        deleted_.push_back(item->Description());
    } else {
        prompts_.Message(MessageKind::Error,
                         "Er is geen connectie met de server gevonden. Probeer het later opnieuw.");
    }
    opf::LogDebug("Grade book taken out of the selection: " + item->Description());
    all_->Remove(item);
    // Cleared before Filter so its remembered pointer is null and it never compares against the
    // removed item.
    selected_ = -1;
    Filter();
}

bool SelectScorelonPresenter::Validate() {
    std::string error;
    if (isNew_) {
        const std::string name = Name();
        const int year = model::TEnvironment::CurrentSchooljaar();
        // Compared without regard to case against every grade book read, all school years
        // included; the settings are checked only for the current year.
        const bool onWebsite = all_->FindIf([&](const server::TAvailableScorelon& item) {
            return opf::SameText(item.Description(), name);
        }) != nullptr;
        bool deleted = false;
        // Exact comparison, unlike the case-insensitive one above.
        for (const std::string& gone : deleted_) deleted = deleted || gone == name;
        // Rules in order: an empty name, then a name that exists, then a deleted name; only the
        // first failing one is shown.
        if (name.empty()) {
            error = "Gelieve een naam in te geven voor het nieuwe scorelonje";
        } else if (settings_.Databanken().FindDatabank(name, year) || onWebsite) {
            error = "De gekozen naam bestaat reeds. Gelieve een andere naam te kiezen.";
        } else if (deleted) {
            error =
                "De gekozen naam is reeds een verwijderde scorelon. Gelieve een andere naam te "
                "kiezen.";
        }
    } else if (!SelectedScorelon()) {
        error = "Gelieve een scorelon selecteren";
    }
    if (error.empty()) return true;
    prompts_.Message(MessageKind::Warning, error);
    return false;
}

ScorelonChoice SelectScorelonPresenter::Choice() const {
    ScorelonChoice choice;
    choice.isNew = isNew_;
    if (isNew_) {
        choice.name = Name();
        choice.schooljaar = model::TEnvironment::CurrentSchooljaar();
    } else if (const server::TAvailableScorelon* item = SelectedScorelon()) {
        choice.name = item->Description();
        choice.schooljaar = item->Schooljaar();
        choice.id = item->OIDAsInt64();
    }
    return choice;
}

ScorelonSource ScorelonSourceFor(model::TEnvironment& settings, gradesheet::Prompts& prompts,
                                 const gradesheet::LoginDialogFn& loginDialog,
                                 gradesheet::CommFactory factory) {
    // The delete function is null here, so DeleteEnabled() is false for the presenter.
    if (!settings.IsRemote())
        return {[&settings](server::TAvailableScorelonList& list) {
                    BuildAvailableScorelonList(settings, list);
                },
                nullptr};
    // settings and prompts are captured by reference, so they must outlive the returned function;
    // loginDialog and factory are copied.
    auto remove = [&settings, &prompts, loginDialog, factory](std::int64_t id,
                                                              const gradesheet::BusyHook& busy) {
        auto comm = gradesheet::ConnectedComm(factory, kDeleteLoginReason, settings, prompts,
                                              loginDialog, {}, busy);
        // No connection means nothing is sent, and the presenter reports it as a missing
        // connection.
        if (!comm) return false;
        gradesheet::RunBusy(busy, "Scorelon verwijderen", [&] { DeleteOnWebsite(*comm, id); });
        return true;
    };
    return {[](server::TAvailableScorelonList& list) { list.Read(); }, std::move(remove)};
}

}  // namespace app

/*
 * Holds the main window's state and rules without any widgets: captions, status text, whether a
 * grade book is opening or the run has ended, and which actions are enabled or visible. All
 * outside work goes through the MainServices callbacks, several of which are tested for emptiness
 * before use. GUIOpenScorelon is reached from FormShow through CheckOpenScorelon, from
 * OpenScorelon and from NewScorelon. It creates the grade book on the website when needed, loads
 * it under a busy window and offers a synchronisation. Every state change ends in Changed, which
 * calls OnChanged so the window can refresh.
 */
#include "app/windows/mainpresenter.h"

#include <algorithm>

#include "app/core/startup.h"
#include "gradesheet/base/busyhook.h"
#include "gradesheet/base/prompts.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "model/util/statusstack.h"
#include "opf/log.h"
#include "opf/text.h"
#include "server/website/commwebsite.h"
#include "server/website/websitelists.h"

namespace app {

namespace {

using gradesheet::MessageKind;

constexpr const char* kNoScorelon = "(geen scorelonje open)";
constexpr const char* kCannotCreate = "Kan scorelonje niet aanmaken";
constexpr const char* kCannotReadList = "Kan de lijst van scorelonjes niet ophalen van de website.";
constexpr const char* kOpenReason = "Scorelon openen";
constexpr const char* kReadingList = "Lijst van scorelonjes ophalen";
constexpr const char* kCreating = "Scorelonje aanmaken";
constexpr const char* kListReason =
    "Om de lijst van scorelonjes op te halen, moet er worden aangemeld op de website.\nGelieve "
    "de website, de naam van de databank op de client, uw gebruikersnaam en wachtwoord in te "
    "vullen.";

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

/// The error-on-close simulation of the crash report happens once per run.
bool simulatedCloseError = false;

}  // namespace

// prompts_ binds to the prompts pointer of the moved-in services_, so services.prompts must be
// non-null.
MainPresenter::MainPresenter(model::TEnvironment& settings, MainServices services)
    : settings_(settings),
      services_(std::move(services)),
      prompts_(*services_.prompts),
      scorelonCaption_(kNoScorelon),
      userCaption_("(geen gebruiker)") {}

void MainPresenter::Changed() {
    if (OnChanged) OnChanged();
}

std::string MainPresenter::WindowCaption() const {
    return std::string(kProductName) + (settings_.IsLocal() ? " (lokaal)" : "");
}

void MainPresenter::DisplayStatus(const std::string& text) {
    opf::LogDebug("Displaying status : " + text);
    status_ = text;
    Changed();
}

bool MainPresenter::Online() const { return !settings_.IsLocal(); }

std::string MainPresenter::WorkModeHint() const {
    return Online() ? "online modus" : "offline modus";
}

bool MainPresenter::ScorelonActive() const {
    // True only with a current grade book and no busy window shown; an empty currentDatabank
    // service counts as no book, an empty busyShown as not busy.
    const bool busy = services_.busyShown && services_.busyShown();
    return services_.currentDatabank && services_.currentDatabank() && !busy;
}

// New and Open are refused while a book is opening, while a busy window shows, and while the
// current definition reports AddedAtStart.
bool MainPresenter::NotForced() const {
    if (opening_) return false;
    if (services_.busyShown && services_.busyShown()) return false;
    const model::TDatabank* current =
        services_.currentDatabank ? services_.currentDatabank() : nullptr;
    return !(current && current->AddedAtStart());
}

bool MainPresenter::Enabled(MainAction action) const {
    // Once EndRun has set ended_, every action is disabled, Close included.
    if (ended_) return false;
    const bool busy = services_.busyShown && services_.busyShown();
    switch (action) {
        case MainAction::Leerlingen: return services_.showPupils && ScorelonActive();
        case MainAction::Toetsen: return services_.showGradeSheet && ScorelonActive();
        case MainAction::New:
        case MainAction::Open: return NotForced();
        case MainAction::Config: return services_.showConfig && !opening_ && !busy;
        case MainAction::Close: return !busy;
        case MainAction::SQL: return Visible(MainAction::SQL) && ScorelonActive();
    }
    return false;
}

bool MainPresenter::Visible(MainAction action) const {
    // sqlVisible_ stays false until FormShow runs, and it turns true only for a local run with SQL
    // allowed. Even then SQL shows only if a showSQL service exists.
    if (action == MainAction::SQL) return sqlVisible_ && static_cast<bool>(services_.showSQL);
    return true;
}

void MainPresenter::Execute(MainAction action) {
    // The Enabled check is repeated here, so a button that has not yet refreshed cannot run a
    // disabled action. Close does nothing here because the window closes itself.
    if (!Enabled(action)) return;
    switch (action) {
        case MainAction::Leerlingen: services_.showPupils(); break;
        case MainAction::Toetsen: services_.showGradeSheet(); break;
        case MainAction::New: NewScorelon(); break;
        case MainAction::Open: OpenScorelon(false); break;
        case MainAction::Config: services_.showConfig(); break;
        case MainAction::SQL: services_.showSQL(); break;
        case MainAction::Close: break;
    }
    Changed();
}

void MainPresenter::UpdateCaptions() {
    const model::TDatabank* current =
        services_.currentDatabank ? services_.currentDatabank() : nullptr;
    // With no current definition, the caption falls back to the no-book text set in the
    // constructor.
    scorelonCaption_ =
        current ? opf::Format("%s (schooljaar: %d)", current->Name().c_str(), current->Schooljaar())
                : kNoScorelon;
    Changed();
}

void MainPresenter::ShowWelcome() {
    const std::string& name = settings_.AdminUserName();
    // An empty admin user name gives the fallback greeting.
    userCaption_ = "Welkom, " + (name.empty() ? std::string("Onbekende gebruiker") : name) + ".";
    Changed();
}

void MainPresenter::FormShow() {
    opf::LogDebug("Enter TMainForm.FormShow");
    CheckNewConfig();
    // Set before CheckOpenScorelon, so the grade book that opens next already sees the SQL
    // action's visibility.
    sqlVisible_ = settings_.AllowSQL() && settings_.IsLocal();
    CheckOpenScorelon();
    opf::LogDebug("Persistence Mode: " + model::PersistenceModeToStr(settings_.Persistence()));
    Changed();
    opf::LogDebug("Exit TMainForm.FormShow");
}

void MainPresenter::CheckNewConfig() {
    opf::LogDebug("Entering TMainForm.CheckNewConfig");
    opf::LogDebug(std::string("New config ? ") + (settings_.IsNewFile() ? "true" : "false"));
    // Only a new settings file asks the first-start question.
    if (!settings_.IsNewFile()) {
        opf::LogDebug("Exiting : New config ");
        return;
    }
    const int answer = prompts_.Choose(
        MessageKind::Confirmation, "Eerste start scorelonje",
        "Dit is de eerste start van het scorelonje.\nWenst u de ULVO Administratie server "
        "locatie op te halen van de leerkrachten website?\nDeze gegevens zijn nodig om de "
        "leerlingen en punten te kunnen synchroniseren.",
        {"&Download servergegevens van website", "&Geen servergegevens ophalen"}, 0);
    // Answer 0 is the first button. In local mode nothing is fetched even then, and the greeting
    // is not refreshed.
    if (answer == 0) {
        opf::LogDebug("Persistence Mode ? " + model::PersistenceModeToStr(settings_.Persistence()));
        if (settings_.IsLocal()) return;
        // A fresh connection from newComm, separate from sharedComm.
        std::unique_ptr<server::TWebSiteComm> comm = services_.newComm();
        gradesheet::TryConnectToWebSite(
            *comm,
            "Het scorelon programma moet de servergegevens van de ULVO Administratie\nophalen van "
            "de website.",
            true, settings_, prompts_, services_.loginDialog, services_.busy);
        ShowWelcome();
    }
    opf::LogDebug("Exiting TMainForm.CheckNewConfig");
}

void MainPresenter::CheckOpenScorelon() {
    opf::LogDebug("Entering TMainForm.CheckOpenScorelon");
    // force starts false and is handed to selectDatabank; GUIOpenScorelon then receives whatever
    // value it holds.
    bool force = false;
    model::TDatabank* definition =
        services_.selectDatabank ? services_.selectDatabank(force) : nullptr;
    opf::LogDebug(std::string("Have configured scorelon: ") + TrueFalse(definition != nullptr));
    // In local mode the configured book opens at once. In remote mode it opens only if the website
    // list could be read; FindOnWebsite also sets its ID.
    if (definition && (settings_.IsLocal() || FindOnWebsite(*definition)))
        GUIOpenScorelon(*definition, force);
    opf::LogDebug("Exiting TMainForm.CheckOpenScorelon");
}

bool MainPresenter::FindOnWebsite(model::TDatabank& definition) {
    if (!LoginShared()) return false;
    server::TServerScorelonList onWebsite;
    std::vector<std::string> deleted;
    try {
        gradesheet::RunBusy(services_.busy, kReadingList,
                            [&] { services_.sharedComm().GetScorelonList(onWebsite, deleted); });
    } catch (const std::exception& e) {
        opf::LogError(std::string("Reading the website's grade books failed: ") + e.what());
        prompts_.Message(MessageKind::Error, std::string(kCannotReadList) + "\nScorelonje \"" +
                                                 definition.Name() + "\" is niet geopend.");
        return false;
    }
    // The oldest grade book of that name and school year, as the website
    // names them (letters compared without case, as a new name is checked).
    std::int64_t found = 0;
    // With two books of the same name and year at IDs 12 and 7, found goes 0, then 12, then 7; a
    // non-positive ID is skipped.
    for (const server::TServerScorelon* book : onWebsite) {
        const std::int64_t id = book->OIDAsInt64();
        if (id > 0 && book->Schooljaar() == definition.Schooljaar() &&
            opf::SameText(book->Description(), definition.Name()) && (found == 0 || id < found))
            found = id;
    }
    opf::LogDebug("Grade book \"" + definition.Name() + "\" on the website: " +
                  (found > 0 ? std::to_string(found) : std::string("none, it is created")));
    // ID 0, when no book matched, makes GUIOpenScorelon treat the definition as new and create it.
    definition.SetID(found);
    return true;
}

// Logs in on the shared connection, then connects the database if that service exists and
// refreshes the greeting. A login that does not succeed returns false and runs none of this.
bool MainPresenter::LoginShared() {
    if (!gradesheet::TryConnectToWebSite(services_.sharedComm(), kOpenReason, false, settings_,
                                         prompts_, services_.loginDialog, services_.busy)) {
        return false;
    }
    if (services_.connectDatabase) services_.connectDatabase();
    ShowWelcome();
    return true;
}

void MainPresenter::OpenScorelon(bool showAll) {
    // An open grade book is closed first; if one of its windows stays open, the whole opening
    // stops.
    if (services_.currentDatabank && services_.currentDatabank() && !CloseAndClear()) return;
    if (settings_.IsRemote() && !LoginShared()) return;

    std::optional<ScorelonChoice> choice;
    try {
        choice = services_.selectScorelon(showAll);
    } catch (const std::exception& e) {
        opf::LogError(std::string("Reading the grade books on offer failed: ") + e.what());
        prompts_.Message(MessageKind::Error, kCannotReadList);
        return;
    }
    // An existing choice with an empty name returns before the greeting is refreshed. No choice at
    // all refreshes it and then returns.
    if (choice && !choice->isNew && choice->name.empty()) return;
    ShowWelcome();
    if (!choice) return;
    model::TDatabank definition;
    definition.SetName(choice->name);
    // A new book always takes the current school year; an existing one keeps the chosen year and
    // ID.
    definition.SetSchooljaar(choice->isNew ? model::TEnvironment::CurrentSchooljaar()
                                           : choice->schooljaar);
    if (!choice->isNew) definition.SetID(choice->id);
    GUIOpenScorelon(definition, choice->isNew);
}

void MainPresenter::NewScorelon() {
    // Remote work first needs a stored sync login or a successful login dialog.
    if (!settings_.IsLocal() && !settings_.HasSyncLogin() &&
        !services_.loginDialog(settings_, "Aanmaken nieuw scorelonje.")) {
        prompts_.Message(MessageKind::Error, kCannotCreate);
        return;
    }

    server::TServerScorelonList onWebsite;
    std::vector<std::string> deleted;
    if (settings_.IsRemote()) {
        std::unique_ptr<server::TWebSiteComm> comm = services_.newComm();
        // When this login does not succeed, the website lists stay empty and a new name is checked
        // only against the local definitions.
        if (gradesheet::TryConnectToWebSite(*comm, kListReason, false, settings_, prompts_,
                                            services_.loginDialog, services_.busy)) {
            // Without the list a new name cannot be checked against the
            // website's grade books: better no grade book than a double one.
            try {
                gradesheet::RunBusy(services_.busy, kReadingList,
                                    [&] { comm->GetScorelonList(onWebsite, deleted); });
            } catch (const std::exception& e) {
                opf::LogError(std::string("Reading the website's grade books failed: ") + e.what());
                prompts_.Message(MessageKind::Error, kCannotReadList);
                return;
            }
            ShowWelcome();
        }
    }

    const int year = model::TEnvironment::CurrentSchooljaar();
    std::string name;
    // Loops until a name passes. Cancelling returns, and a blank name asks again. A name already
    // used locally in the current year, on the website or among the deleted names is refused with
    // a warning.
    for (;;) {
        const std::optional<std::string> answer =
            prompts_.Input("Nieuw scorelon", "Geef de naam voor een nieuw scorelon:", "");
        if (!answer) return;
        name = std::string(opf::TrimWhiteSpace(*answer));
        if (name.empty()) continue;
        std::string refusal;
        if (settings_.Databanken().FindDatabank(name, year)) {
            refusal = opf::Format(
                "Er bestaat reeds een scorelonje met naam \"%s\" in schooljaar %d.\r\nGelieve "
                "een andere naam te kiezen.",
                name.c_str(), year);
        } else if (onWebsite.IndexOfDescription(name) >= 0) {
            refusal =
                "\"" + name + "\" bestaat reeds op de server. Gelieve een andere naam te kiezen.";
        } else if (std::find(deleted.begin(), deleted.end(), name) != deleted.end()) {
            refusal = "\"" + name +
                      "\" is reeds een verwijderde scorelon. Gelieve een andere naam te kiezen.";
        }
        if (refusal.empty()) break;
        prompts_.Message(MessageKind::Warning, refusal);
    }

    model::TDatabank definition;
    definition.SetName(name);
    definition.SetSchooljaar(year);
    // The shared login comes only after a name is accepted; if it fails, nothing has been created.
    if (settings_.IsRemote() && !LoginShared()) return;
    GUIOpenScorelon(definition, true);
}

bool MainPresenter::CreateScorelonOnServer() {
    model::TScorelon* book = model::GetScorelon();
    if (!book) return false;
    // A book that already has pupils returns true without posting anything.
    if (book->Leerlingen().Count() > 0) return true;
    std::unique_ptr<server::TWebSiteComm> comm = services_.newComm();
    if (!gradesheet::TryConnectToWebSite(
            *comm, "Het scorelon programma moet een scorelonje overbrengen naar de server", false,
            settings_, prompts_, services_.loginDialog, services_.busy)) {
        opf::LogDebug("No website login: the grade book is not created");
        return false;
    }
    ShowWelcome();
    try {
        std::int64_t id = 0;
        gradesheet::RunBusy(services_.busy, kCreating, [&] { id = comm->PostScorelon(*book); });
        // A non-positive ID from the website counts as failure, and the book's OID is set only for
        // a positive one.
        if (id <= 0) {
            opf::LogError("The website answered no usable ID for the new grade book: " +
                          std::to_string(id));
            return false;
        }
        book->SetOID(std::to_string(id));
    } catch (const std::exception& e) {
        opf::LogError(std::string("Creating the grade book on the website failed: ") + e.what());
        return false;
    }
    return true;
}

void MainPresenter::GUIOpenScorelon(model::TDatabank& definition, bool force) {
    opf::LogDebug(std::string("Entering TMainForm.GUIOpenScorelon (force: ") + TrueFalse(force) +
                  ")");
    // The windows of the grade book open now go first; one that stays open
    // keeps that grade book open.
    if (services_.closeBookWindows && !services_.closeBookWindows()) return;
    // opening_ disables New, Open and Config until finish runs. The early return, the catch and
    // the normal end each call finish.
    opening_ = true;
    Changed();
    model::PushStatus("Scorelonje openen");
    auto finish = [this] {
        opening_ = false;
        model::PopStatus();
        Changed();
    };
    try {
        // An ID of 0 or less means a new grade book. It is built in memory, and in remote mode it
        // is posted to the website, and the definition takes that ID before loading.
        const bool create = definition.ID() <= 0;
        if (create) {
            auto book = std::make_unique<model::TScorelon>();
            book->SetName(definition.Name());
            model::SetScorelon(std::move(book));
            if (settings_.IsRemote()) {
                if (!CreateScorelonOnServer()) {
                    // On failure the new book is dropped and the opening state cleared before the
                    // message, so the captions show no book.
                    model::SetScorelon(nullptr);
                    finish();
                    UpdateCaptions();
                    prompts_.Message(MessageKind::Error, kCannotCreate);
                    return;
                }
                definition.SetID(model::GetScorelon()->GetID());
            }
        }
        gradesheet::RunBusy(services_.busy, create ? kCreating : "Scorelonje openen", [&] {
            services_.loadDatabank(definition);
            if (create) services_.createDefaultConfiguratie();
        });
        // Marked clean after loading and the default configuration, so what was just read or
        // created does not count as unsaved changes.
        if (model::TScorelon* book = model::GetScorelon()) book->SetObjectState(opf::posClean);
        UpdateCaptions();
        MaybeSynchronizeWithAdministration();
    } catch (...) {
        // Never leave a half-opened grade book behind: what was read or
        // created so far is closed without saving.
        opf::LogError("Opening the grade book failed; it is closed again");
        try {
            services_.closeDatabank();
        } catch (const std::exception& e) {
            opf::LogError(std::string("Closing after the failed opening failed: ") + e.what());
        }
        finish();
        UpdateCaptions();
        // Rethrown so the caller's guard reports it; the opening state has already been cleared.
        throw;
    }
    finish();
    // What is happening now, wherever the status is shown.
    constexpr const char* kReady = "Klaar om met scorelonje te werken.";
    // With a status hook set, the status goes through the model, which the main window routes back
    // to DisplayStatus; without a hook it is set directly.
    if (model::GetOnStatus()) {
        model::SetStatus(kReady);
    } else {
        DisplayStatus(kReady);
    }
    if (settings_.OpenPuntenDefault() && services_.showGradeSheet) services_.showGradeSheet();
    opf::LogDebug(std::string("Exiting TMainForm.GUIOpenScorelon (force: ") + TrueFalse(force) +
                  ")");
}

void MainPresenter::MaybeSynchronizeWithAdministration() {
    opf::LogDebug("Entering TMainForm.MaybeSynchronizeWithAdministration");
    if (settings_.IsLocal()) return;
    model::TScorelon* book = model::GetScorelon();
    // The question is only asked when the synchronisation can follow.
    if (services_.synchronize && book && book->Leerlingen().Count() == 0 &&
        settings_.HasSyncLogin()) {
        const int answer = prompts_.Choose(
            MessageKind::Information, "Geen leerlingen in scorelon",
            "Er zitten geen leerlingen en groepen in dit scorelonje\r\nWilt u leerlingen ophalen "
            "uit de ULVO Administratie toepassing?",
            {"&Ja, leerlingen ophalen.", "&Neen, niets ophalen."}, 0);
        // The synchronisation window opens as it does from the groups and
        // pupils window: over the window in use, its own website work under
        // busy windows of its own. A busy window around it would stand under
        // it, and every step inside would reuse that hidden one.
        if (answer == 0) services_.synchronize(book->Groepen().Count() > 0);
    }
    opf::LogDebug("Exiting TMainForm.MaybeSynchronizeWithAdministration");
}

bool MainPresenter::CloseAndClear() {
    opf::LogDebug("CloseScorelon - Persistence Mode: " +
                  model::PersistenceModeToStr(settings_.Persistence()));
    // If one of the book's windows stays open, nothing is closed and false is returned.
    if (services_.closeBookWindows && !services_.closeBookWindows()) return false;
    services_.closeDatabank();
    UpdateCaptions();
    return true;
}

bool MainPresenter::CloseQuery() {
    // With error reports and the close-error simulation both on, the first close raises an error.
    // Later closes go on because the flag stays set for the rest of the run.
    if (settings_.SendErrorReport() && settings_.SimulateErrorOnClose() && !simulatedCloseError) {
        simulatedCloseError = true;
        model::RaiseScorelonError("Some exception");
    }
    // Any other window of the program keeps the main window open (the log
    // window is not counted).
    const int open = services_.openWindowCount ? services_.openWindowCount() : 1;
    // With no openWindowCount service the count is taken as 1, the main window alone.
    if (open > 1) return false;
    const model::TDatabank* current =
        services_.currentDatabank ? services_.currentDatabank() : nullptr;
    // No book, or one whose definition reports AddedAtStart, closes without CloseAndClear.
    if (!current || current->AddedAtStart()) return true;
    return CloseAndClear();
}

bool MainPresenter::EndRun() {
    // Without an endRun service this returns false and the close goes ahead. Otherwise ended_
    // disables every action before endRun is called.
    if (!services_.endRun) return false;
    ended_ = true;
    Changed();
    services_.endRun();
    return true;
}

void MainPresenter::DoResolveToetsConflict(server::TToetsConflictList& conflicts,
                                           bool& continueSync) {
    // With no resolver service, continueSync is false.
    continueSync = services_.resolveToetsConflicts && services_.resolveToetsConflicts(conflicts);
}

}  // namespace app

/*
 * A presenter that holds two plans, one of groups to create from the administration's sources and
 * lesson groups and one of pupil steps from each source's pupils, together with the list and tree
 * models that show them. Start prepares one page; Synchronize then runs the group plan, moves on
 * to pupils, or runs the pupil plan, and each run is followed by a save and by settling what
 * another computer made meanwhile. Each preparation connects, saves waiting groups and reads the
 * book again before it fetches. Changed lets the window follow each new state, and noAnswer_ holds
 * back long website steps after a timeout.
 */
#include "gradesheet/synchro/synchronizepresenter.h"

#include <exception>
#include <string>
#include <vector>

#include "gradesheet/base/failuretext.h"
#include "gradesheet/base/guard.h"
#include "gradesheet/base/prompts.h"
#include "gradesheet/synchro/groepwaits.h"
#include "model/freshread.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/madeelsewhere.h"
#include "model/scorelon.h"
#include "model/scorelonstore.h"
#include "model/settings/config.h"
#include "model/util/statusstack.h"
#include "opf/log.h"
#include "opf/text.h"
#include "server/synchro/nothingoffered.h"
#include "server/synchro/synchrobrontypes.h"
#include "server/website/commwebsite.h"
#include "server/website/websitewords.h"

namespace gradesheet {

namespace {

const char* const kLoginReason = "Verbinding met de website testen.";
const char* const kNoConnection =
    "Er is geen verbinding met de website: de gegevens van de administratie worden niet "
    "opgehaald.";
// The NotRead texts report a failed read of the book, and the NotSaved texts go to
// SaveWaitingGroepen; the Groepen pair serves the group page and the Leden pair the pupil page.
const char* const kGroepenNotRead =
    "Kan de groepen van het scorelonje niet opnieuw van de website lezen: er wordt niets "
    "aangemaakt.";
const char* const kLedenNotRead =
    "Kan de groepen en leerlingen van het scorelonje niet opnieuw van de website lezen: er wordt "
    "niets aangepast.";
const char* const kGroepenNotSaved =
    "Kan de nieuwe groepen van het scorelonje niet op de website bewaren: er wordt niets "
    "aangemaakt.";
const char* const kLedenNotSaved =
    "Kan de nieuwe groepen van het scorelonje niet op de website bewaren: er wordt niets "
    "aangepast.";

using model::StatusScope;
using opf::Format;

/// Says that the administration offers nothing, when so (after the busy window).
void TellNothingOffered(Prompts& prompts, const server::TBronDataList* bronnen,
                        const std::string& text) {
    if (server::AdministrationListsNothing(bronnen))
        prompts.Message(MessageKind::Information, text);
}

/// Says that the administration offers nothing, or else that the pupil plan has
/// no steps, when so (after the busy window).
void TellLeerlingPlan(Prompts& prompts, const server::TUpdateLeerlingen* plan,
                      const std::string& nothingOffered) {
    // An administration that offers nothing is told in place of the empty-plan message, so the
    // teacher hears at most one of the two.
    if (!plan) return;
    if (plan->AdministrationListsNothing()) {
        TellNothingOffered(prompts, plan->Bronnen(), nothingOffered);
    } else if (plan->Actions().Count() == 0) {
        prompts.Message(MessageKind::Information,
                        "De leerlinggegevens in het scorelonje zijn correct,\ner is geen "
                        "bijkomende synchronizatie nodig.");
    }
}

}  // namespace

// A school year is named by the year it starts in, from month 9: month 10 of year Y gives Y, and
// month 3 gives Y minus 1.
int SynchronizeSchoolYear(opf::DateTime today) {
    int y = 0, m = 0, d = 0;
    today.DecodeDate(y, m, d);
    return m >= 9 ? y : y - 1;
}

// An empty group plan is made at once, so ButtonCaption can count its steps before any
// preparation; an empty factory falls back to NewWebSiteComm.
SynchronizePresenter::SynchronizePresenter(model::TEnvironment& settings, Prompts& prompts,
                                           LoginDialogFn dialog, CommFactory factory, BusyHook busy)
    : settings_(settings),
      prompts_(prompts),
      dialog_(std::move(dialog)),
      factory_(std::move(factory)),
      busy_(std::move(busy)),
      groepPlan_(std::make_unique<server::TCreateGroepen>()),
      bronList_(std::make_unique<TObjectListModel>(std::vector<TListColumn>{
          {"BronType", "Soort", 85}, {"Code", "Code", 80}, {"Omschrijving", "Omschrijving", 200}})),
      groepTree_(std::make_unique<TUpdateActionMediator>()),
      bronTree_(std::make_unique<TBronWithleerlingDataMediator>()),
      leerlingTree_(std::make_unique<TUpdateActionMediator>()) {
    if (!factory_) factory_ = NewWebSiteComm;
}

SynchronizePresenter::~SynchronizePresenter() {
    // The models stop observing before the steps and rows they show go.
    leerlingTree_->SetSubject(nullptr);
    bronTree_->SetSubject(nullptr);
    groepTree_->SetSubject(nullptr);
    bronList_->SetSubject(nullptr);
}

void SynchronizePresenter::Changed() {
    if (onChanged) onChanged();
}

void SynchronizePresenter::Start(bool startOnLeerlingen) {
    if (startOnLeerlingen) {
        PrepareLeerlingen();
    } else {
        PrepareGroepen();
    }
}

std::unique_ptr<server::TWebSiteComm> SynchronizePresenter::Connect() {
    return ConnectedComm(factory_, kLoginReason, settings_, prompts_, dialog_, kNoConnection,
                         busy_);
}

// noAnswer_ turns true here or in SaveWaitingGroepen and stays true until Synchronize clears it.
void SynchronizePresenter::ReportFailure(const char* what, const std::exception& e) {
    noAnswer_ = noAnswer_ || server::NoAnswerInTime(e);
    prompts_.Message(MessageKind::Error, FailureText(what, e));
}

// The page is shown before connecting, so the window follows even when the connection fails.
// bookRead tells where an exception came from: before it, from the book's read; after it, from the
// administration's fetch. The records gone are told in both cases.
bool SynchronizePresenter::PrepareGroepen() {
    page_ = Page::Groepen;
    Changed();
    StatusScope status("Ophalen klassen en groepen");
    auto comm = Connect();
    if (!comm) return false;
    if (!SaveWaitingGroepen(busy_, prompts_, kGroepenNotSaved, noAnswer_)) return false;
    const int year = SynchronizeSchoolYear(opf::Now());
    model::TGoneRecords gone;
    bool bookRead = false;
    try {
        RunBusy(busy_, "Ophalen klassen en groepen", [&] {
            // Another computer may have made these groups since the book was read.
            if (model::TScorelon* book = model::GetScorelon())
                gone = model::ReadScorelonAfresh(*book, false);
            bookRead = true;
            auto bronnen = comm->GetBronnen(year);
            auto lesGroepen = comm->GetGroepen(year);
            TakeGroepData(std::move(bronnen), std::move(lesGroepen));
        });
    } catch (const std::exception& e) {
        TellGone(prompts_, gone);
        ReportFailure(bookRead ? "Kan de klassen en groepen van de administratie niet ophalen."
                               : kGroepenNotRead,
                      e);
        return false;
    }
    TellGone(prompts_, gone);
    TellNothingOffered(prompts_, bronnen_.get(),
                       server::NoGroupsOfferedText(comm->SchoolDataUser(), year));
    return true;
}

// Both models are detached before the plan and rows they show are replaced. Without sources the
// bron list stays detached, and without lesson groups the plan is not built. The group tree is
// attached again in every case and the page counts as prepared, so the button can lead on to
// pupils.
void SynchronizePresenter::TakeGroepData(std::unique_ptr<server::TBronDataList> bronnen,
                                         std::unique_ptr<server::TLesGroepList> lesGroepen) {
    page_ = Page::Groepen;
    groepTree_->SetSubject(nullptr);
    bronList_->SetSubject(nullptr);
    groepPlan_ = std::make_unique<server::TCreateGroepen>();
    bronnen_ = std::move(bronnen);
    lesGroepen_ = std::move(lesGroepen);
    if (bronnen_) {
        groepPlan_->AddBronnen(*bronnen_);
        bronRows_ = std::make_unique<TDisplayBronDataList>(bronnen_.get());
        bronList_->SetSubject(bronRows_.get());
    }
    if (lesGroepen_) {
        groepPlan_->AddLesGroepen(*lesGroepen_);
        groepPlan_->Build();
    }
    groepTree_->SetSubject(&groepPlan_->Actions());
    groepenPrepared_ = true;
    Changed();
}

// leerlingenPrepared_ turns false first, so the main button stays off through the preparation and
// after any failure.
bool SynchronizePresenter::PrepareLeerlingen() {
    page_ = Page::Leerlingen;
    leerlingenPrepared_ = false;
    Changed();
    StatusScope status("Ophalen groepen en leerlingen");
    auto comm = Connect();
    if (!comm) return false;
    // No plan stays over what the book held before it is read again.
    leerlingTree_->SetSubject(nullptr);
    bronTree_->SetSubject(nullptr);
    leerlingPlan_.reset();
    if (!SaveWaitingGroepen(busy_, prompts_, kLedenNotSaved, noAnswer_)) {
        Changed();
        return false;
    }
    model::TGoneRecords gone;
    bool bookRead = false;
    const int year = SynchronizeSchoolYear(opf::Now());
    try {
        std::unique_ptr<server::TBronDataList> bronnen;
        std::vector<std::unique_ptr<server::TBronLeerlingList>> leerlingen;
        RunBusy(busy_, "Ophalen groepen en leerlingen", [&] {
            // Another computer may have made groups and memberships since.
            if (model::TScorelon* book = model::GetScorelon())
                gone = model::ReadScorelonAfresh(*book, true);
            bookRead = true;
            // The sources the group page fetched serve the pupil page as well.
            if (!bronnen_) bronnen = comm->GetBronnen(year);
            // When the sources are reused, the local list stays empty and bronnen_ is read;
            // PlanLeerlingen then keeps bronnen_ as it is.
            const server::TBronDataList* list = bronnen ? bronnen.get() : bronnen_.get();
            // One pupil list per source, fetched in source order, each under its own status text;
            // PlanLeerlingen pairs the lists with the sources by position.
            for (int i = 0; list && i < list->Count(); ++i) {
                const server::TBronData& bron = *list->GetItem(i);
                StatusScope fetching("Ophalen leerlingen voor " +
                                     server::SourceTypeName(bron.BronDataType()) + " " +
                                     bron.Omschrijving());
                leerlingen.push_back(comm->GetBronLeerlingen(bron.ID(), bron.BronDataType()));
            }
            // Planning may read group lists and look pupils up on the website.
            PlanLeerlingen(std::move(bronnen), std::move(leerlingen));
        });
        TellGone(prompts_, gone);
        TellLeerlingPlan(prompts_, leerlingPlan_.get(),
                         server::NoGroupsOfferedText(comm->SchoolDataUser(), year));
    } catch (const std::exception& e) {
        TellGone(prompts_, gone);
        ReportFailure(
            bookRead ? "Kan de leerlingen van de administratie niet ophalen." : kLedenNotRead, e);
        Changed();
        return false;
    }
    return true;
}

// Plans from data the caller gives, without website calls; the nothing-offered text names the
// settings' synchronisation user.
void SynchronizePresenter::TakeLeerlingData(
    std::unique_ptr<server::TBronDataList> bronnen,
    std::vector<std::unique_ptr<server::TBronLeerlingList>> leerlingen) {
    PlanLeerlingen(std::move(bronnen), std::move(leerlingen));
    TellLeerlingPlan(
        prompts_, leerlingPlan_.get(),
        server::NoGroupsOfferedText(settings_.SyncUser(), SynchronizeSchoolYear(opf::Now())));
}

// A null source list keeps the earlier bronnen_. Source i is paired with list i, and a source past
// the end of the lists gets null: three sources and two lists leave the third without pupils. The
// trees are attached only when the plan has steps, so an empty plan leaves them blank and the
// button off.
void SynchronizePresenter::PlanLeerlingen(
    std::unique_ptr<server::TBronDataList> bronnen,
    std::vector<std::unique_ptr<server::TBronLeerlingList>> leerlingen) {
    page_ = Page::Leerlingen;
    leerlingenPrepared_ = false;
    leerlingTree_->SetSubject(nullptr);
    bronTree_->SetSubject(nullptr);
    leerlingPlan_.reset();
    if (bronnen) bronnen_ = std::move(bronnen);
    leerlingen_ = std::move(leerlingen);
    leerlingPlan_ = std::make_unique<server::TUpdateLeerlingen>();
    leerlingPlan_->SetBronnen(bronnen_.get());
    if (bronnen_) {
        for (int i = 0; i < bronnen_->Count(); ++i) {
            const auto at = static_cast<std::size_t>(i);
            leerlingPlan_->BronWithLeerlingen().AddBron(
                bronnen_->GetItem(i), at < leerlingen_.size() ? leerlingen_[at].get() : nullptr);
        }
    }
    leerlingPlan_->Build();
    leerlingenPrepared_ = true;
    if (leerlingPlan_->Actions().Count() > 0) {
        bronTree_->SetSubject(&leerlingPlan_->BronWithLeerlingen());
        leerlingTree_->SetSubject(&leerlingPlan_->Actions());
    }
    Changed();
}

// On the group page the button leads on to pupils once the groups ran or when the plan has no
// steps; a plan of two groups not yet run reads Synchroniseren.
QString SynchronizePresenter::ButtonCaption() const {
    if (page_ == Page::Groepen && (groepenRun_ || groepPlan_->Actions().Count() == 0))
        return "Naar leerlingen";
    return "Synchroniseren";
}

// The group page is ready once its data were taken; the pupil page needs a built plan that has not
// run and has at least one step.
bool SynchronizePresenter::ButtonEnabled() const {
    if (page_ == Page::Groepen) return groepenPrepared_;
    return leerlingenPrepared_ && !leerlingenRun_ && leerlingPlan_ &&
           leerlingPlan_->Actions().Count() > 0;
}

// Answers true only when the pupil run ended without errors, which closes the window. The group
// branch answers false, so the window stays open on the new page; the book is not saved when the
// preparation met a request that went unanswered in time.
bool SynchronizePresenter::Synchronize() {
    if (!ButtonEnabled()) return false;
    // A request the website did not answer in time is followed by nothing
    // that would wait as long again: what waits is saved at the next save.
    noAnswer_ = false;
    if (page_ == Page::Groepen) {
        if (!groepenRun_ && groepPlan_->Actions().Count() > 0) return RunGroepen();
        PrepareLeerlingen();
        if (!noAnswer_) Save();
        return false;
    }
    return RunLeerlingen();
}

bool SynchronizePresenter::Save() {
    try {
        RunBusy(busy_, "Bewaren van het scorelonje", [] { model::SaveAllScorelonData(); });
        return true;
    } catch (const std::exception& e) {
        ReportFailure("Kan de wijzigingen niet bewaren op de website.", e);
        return false;
    }
}

// groepenRun_ is set before executing, so drops, renames and toggles stop even when the execution
// throws; the save follows in either case. The question takes the first that holds: errors counted
// by the plan, a failed save, groups made elsewhere, plain success.
bool SynchronizePresenter::RunGroepen() {
    groepTree_->SetShowStateImages(true);
    groepenRun_ = true;
    try {
        RunBusy(busy_, "Aanmaken van de groepen", [this] { groepPlan_->Execute(); });
    } catch (const std::exception& e) {
        ReportFailure("Kan de groepen niet aanmaken.", e);
    }
    // Saved at once, so the new groups are kept whatever the pupils bring.
    const bool saved = Save();
    // A group another computer made meanwhile is not made twice: the book
    // holds the website's, and the teacher reads that instead of a success.
    const std::string elders = model::SettleMadeElsewhere(model::GetScorelon());
    Changed();
    const int errors = groepPlan_->ErrorCount();
    std::string question;
    if (errors > 0) {
        question = Format(
            "Er traden %d fouten op bij het aanmaken van de groepen.\nWenst u toch "
            "leerlingen te synchroniseren ?",
            errors);
    } else if (!saved) {
        question = "Wenst u toch leerlingen te synchroniseren ?";
    } else if (!elders.empty()) {
        question = "Wenst u de leerlingen te synchroniseren ?";
    } else {
        question =
            "De groepen werden met succes aangemaakt.\nWenst u de leerlingen te "
            "synchroniseren ?";
    }
    // Also beside a failure: the group the teacher sees is the other computer's.
    if (!elders.empty()) question = elders + "\n" + question;
    if (prompts_.Ask(MessageKind::Information, question, {Button::Yes, Button::No}, Button::Yes) ==
        Button::Yes) {
        PrepareLeerlingen();
    }
    return false;
}

// Save is called before failed is read in that expression, so the book is saved even after the
// execution threw. result stays 0 when Execute throws. The window closes only when the plan
// counted no errors and neither the execution nor the save threw.
bool SynchronizePresenter::RunLeerlingen() {
    leerlingTree_->SetShowStateImages(true);
    leerlingenRun_ = true;
    int result = 0;
    bool failed = false;
    try {
        RunBusy(busy_, "Leerlingen in de groepen plaatsen",
                [&] { result = leerlingPlan_->Execute(); });
    } catch (const std::exception& e) {
        ReportFailure("Kan de leerlingen niet in de groepen plaatsen.", e);
        failed = true;
    }
    failed = !Save() || failed;
    // What another computer made meanwhile is told before the outcome.
    if (const std::string elders = model::SettleMadeElsewhere(model::GetScorelon());
        !elders.empty())
        prompts_.Message(MessageKind::Information, elders);
    // The sources the website deleted leave their groups: no later plan, here
    // or in another window, offers their removal again.
    leerlingPlan_->LetGoRemovedBronnen();
    if (result >= 1 && !noAnswer_) SynchronizeLeerlingIDs();
    Changed();
    const int errors = leerlingPlan_->ErrorCount();
    if (errors > 0) {
        // The tree shows which steps failed and why: the window stays open.
        prompts_.Message(
            MessageKind::Information,
            Format("Er traden %d fouten op bij het aanpassen van de leerlinggroepen.", errors));
        return false;
    }
    if (failed) return false;
    if (result >= 1)
        prompts_.Message(MessageKind::Information,
                         "De leerlingen werden met succes in de groepen geplaatst.");
    return true;
}

// Opens its own connection and does nothing without one; a failure is reported and not thrown on,
// so RunLeerlingen goes on to its outcome.
void SynchronizePresenter::SynchronizeLeerlingIDs() {
    StatusScope status("Synchroniseren leerling IDs");
    auto comm = Connect();
    if (!comm) return;
    try {
        if (model::TScorelon* scorelon = model::GetScorelon())
            RunBusy(busy_, "Synchroniseren leerling IDs",
                    [&] { comm->SynchronizeLeerlingIDs(scorelon->Leerlingen()); });
    } catch (const std::exception& e) {
        ReportFailure("Kan de leerling IDs niet synchroniseren.", e);
    }
}

// Walks from the target up through its parents, so a drop on a source line under a group finds
// that group's step; null when no group step is above it.
server::TAddGroepAction* SynchronizePresenter::GroepStep(const QModelIndex& target) const {
    for (QModelIndex index = target; index.isValid(); index = index.parent()) {
        if (auto* step = dynamic_cast<server::TAddGroepAction*>(groepTree_->ActionFromIndex(index)))
            return step;
    }
    return nullptr;
}

// Refused for a missing row or row data, after the group run, off a group step, on a group already
// executed, or when the group already has that source, matched by ID and source type together.
bool SynchronizePresenter::CanDrop(const TDisplayBronData* row, const QModelIndex& target) const {
    if (!row || !row->BronData() || groepenRun_) return false;
    const server::TAddGroepAction* groep = GroepStep(target);
    if (!groep || groep->Executed()) return false;
    const server::TBronData& dragged = *row->BronData();
    // A proposal's steps carry the proposal's own records: compare the
    // sources, not the records.
    for (const server::TBronAction* action : groep->Bronnen()) {
        const auto* bron = dynamic_cast<const server::TAddBronAction*>(action);
        if (!bron || !bron->BronData()) continue;
        if (bron->BronData()->ID() == dragged.ID() &&
            bron->BronData()->BronDataType() == dragged.BronDataType())
            return false;
    }
    return true;
}

bool SynchronizePresenter::Drop(const TDisplayBronData* row, const QModelIndex& target) {
    if (!CanDrop(row, target)) return false;
    server::TAddGroepAction* groep = GroepStep(target);
    auto* step = new server::TAddBronAction();
    step->SetBronData(row->BronData());
    step->SetGroep(groep);
    groep->Bronnen().Add(step);
    groepTree_->Rebuild();
    Changed();
    return true;
}

// A cancelled input gives no value and adds nothing. An empty name, or one of only spaces and
// tabs, is refused, since find_first_not_of then answers npos.
bool SynchronizePresenter::AddGroep() {
    if (!CanAddGroep()) return false;
    const auto naam =
        prompts_.Input("Nieuwe groep", "Geef de naam voor de nieuwe groep:", std::string());
    if (!naam) return false;
    if (naam->find_first_not_of(" \t") == std::string::npos) {
        prompts_.Message(MessageKind::Warning, "Een groep zonder naam kan niet aangemaakt worden.");
        return false;
    }
    auto* step = new server::TAddGroepAction();
    step->SetGroepNaam(*naam);
    groepPlan_->Actions().Add(step);
    groepTree_->Rebuild();
    Changed();
    return true;
}

bool SynchronizePresenter::CanRename(const QModelIndex& target) const {
    const auto* step = dynamic_cast<server::TAddGroepAction*>(groepTree_->ActionFromIndex(target));
    return step && !groepenRun_;
}

bool SynchronizePresenter::Rename(const QModelIndex& target) {
    if (!CanRename(target)) return false;
    // The static_cast rests on CanRename having found a TAddGroepAction at this index by
    // dynamic_cast.
    auto* step = static_cast<server::TAddGroepAction*>(groepTree_->ActionFromIndex(target));
    const auto naam =
        prompts_.Input("scorelon leerlinggroep hernoemen.",
                       "Geef de nieuwe naam voor de leerlinggroep:", step->GroepNaam());
    if (!naam) return false;
    if (naam->find_first_not_of(" \t") == std::string::npos) {
        prompts_.Message(MessageKind::Warning, "Een groep zonder naam kan niet aangemaakt worden.");
        return false;
    }
    step->SetGroepNaam(*naam);
    return true;
}

// The index's model picks the plan, and a plan that has run is not toggled; an index of any other
// model, or an invalid one, changes nothing.
void SynchronizePresenter::Toggle(const QModelIndex& target) {
    server::TSynchronizeAction* step = nullptr;
    if (target.model() == groepTree_.get() && !groepenRun_) {
        step = groepTree_->ActionFromIndex(target);
    } else if (target.model() == leerlingTree_.get() && !leerlingenRun_) {
        step = leerlingTree_->ActionFromIndex(target);
    }
    if (step) step->SetSelected(!step->Selected());
}

}  // namespace gradesheet

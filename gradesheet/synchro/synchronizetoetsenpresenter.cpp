#include "gradesheet/synchro/synchronizetoetsenpresenter.h"

#include <cstdio>
#include <string>
#include <vector>

#include "gradesheet/base/failuretext.h"
#include "gradesheet/base/prompts.h"
#include "model/baseopf.h"
#include "model/berekentoets.h"
#include "model/bron.h"
#include "model/groep.h"
#include "model/madeelsewhere.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "opf/log.h"
#include "server/synchro/steptexts.h"
#include "server/synchro/synchrobrontypes.h"
#include "server/synchro/synchroleerlingacties.h"
#include "server/website/commwebsite.h"

namespace gradesheet {

namespace {

const char* const kNoWebsite = "Kan de website niet contacteren.";
const char* const kNoPeriodes =
    "Kan geen kolommen ophalen voor rapportpunten:\nEr zijn geen klasgegevens beschikbaar voor "
    "deze groep.";
const char* const kFetchFailed = "Kan de rapportperiodes van de administratie niet ophalen.";

/// Whether the administration lists report periods for a source of this kind.
bool HasRapportPeriodes(model::TBronSubType type) {
    return type == model::bstKlas || type == model::bstKlasgroep || type == model::bstLesEenheid;
}

/// Reads the list unless it was read whole before. In remote mode the grade
/// sheet has read the group afresh right before it opened the dialog (the
/// book may be open on two computers): the lists are the website's newest.
void ReadUnlessClean(model::TBaseObjectList& list) {
    if (list.ObjectState() != opf::posClean) list.Read();
}

/// Whether the column is stored on the website (so it has sources to read).
bool OnTheWebsite(const model::TBaseToets& toets) {
    return toets.ObjectState() == opf::posClean || toets.ObjectState() == opf::posUpdate;
}

/// The column steps of the plan's groups, in plan order.
std::vector<server::TToetsAction*> KolomStappen(server::TUpdateToetsPeriodes& plan) {
    std::vector<server::TToetsAction*> steps;
    for (opf::Object* action : plan.Actions())
        if (auto* groepStep = dynamic_cast<server::TUpdateGroepAction*>(action))
            for (server::TToetsAction* step : groepStep->ToetsActies()) steps.push_back(step);
    return steps;
}

/// The codes of the columns that stayed on the website without all their
/// period sources, in plan order: with `undeleted` those whose deletion was
/// not tried (the website did not answer their sources in time), else those
/// whose deletion failed.
std::vector<std::string> OnvolledigeKolommen(server::TUpdateToetsPeriodes& plan, bool undeleted) {
    std::vector<std::string> codes;
    for (server::TToetsAction* step : KolomStappen(plan)) {
        auto* add = dynamic_cast<server::TAddToetsAction*>(step);
        if (add && add->LeftIncomplete() && add->LeftUndeleted() == undeleted && add->Toets())
            codes.push_back(add->Toets()->Code());
    }
    return codes;
}

/// The lines of the column steps the run passed over after a request the
/// website did not answer in time, in plan order.
std::vector<std::string> NietUitgevoerd(server::TUpdateToetsPeriodes& plan) {
    std::vector<std::string> lines;
    for (server::TToetsAction* step : KolomStappen(plan))
        if (step->Executed() && step->ExecuteError() == server::kNotRunAfterNoAnswer)
            lines.push_back(step->Description());
    return lines;
}

/// `kop`, a line per code, then `staart`; empty when there are no codes.
std::string KolommenText(const std::string& kop, const std::vector<std::string>& codes,
                         const std::string& staart) {
    if (codes.empty()) return {};
    std::string text = kop;
    for (const std::string& code : codes) text += "\n" + code;
    return text + "\n" + staart;
}

}  // namespace

SynchronizeToetsenPresenter::SynchronizeToetsenPresenter(model::TEnvironment& settings,
                                                         Prompts& prompts, CommFactory factory,
                                                         BusyHook busy)
    : settings_(settings),
      prompts_(prompts),
      factory_(std::move(factory)),
      busy_(std::move(busy)),
      plan_(std::make_unique<server::TUpdateToetsPeriodes>()),
      tree_(std::make_unique<TUpdateActionMediator>()) {
    if (!factory_) factory_ = NewWebSiteComm;
}

SynchronizeToetsenPresenter::~SynchronizeToetsenPresenter() {
    // The tree stops observing before the steps it shows go.
    tree_->SetSubject(nullptr);
}

void SynchronizeToetsenPresenter::Changed() {
    if (onChanged) onChanged();
}

bool SynchronizeToetsenPresenter::Refuse(const std::string& text) {
    prompts_.Message(MessageKind::Information, text);
    return false;
}

bool SynchronizeToetsenPresenter::Prepare(model::TGroep* groep, model::TVak* vak) {
    if (!groep || !vak)
        throw model::EScorelon("Moet een vak en scorelon hebben om te synchroniseren");
    // Only the stored settings: a missing or refused login must not read as
    // a group without class data.
    auto comm = factory_();
    server::TConnectResult connected = server::crConnectFailed;
    RunBusy(busy_, "Aanmelden op de website", [&] { connected = comm->ConnectWebSite(settings_); });
    if (connected != server::crOK) {
        opf::LogError("Report columns: no login to the website (" +
                      std::to_string(static_cast<int>(connected)) + ")");
        prompts_.Message(MessageKind::Error, kNoWebsite);
        return false;
    }
    std::vector<std::unique_ptr<server::TRapportPeriodeDataList>> periodes;
    try {
        RunBusy(busy_, "Ophalen rapportperiodes", [&] {
            // The plan is built on the group's sources and the report columns
            // with their period sources.
            ReadUnlessClean(groep->Bronnen());
            for (model::TBaseToets* toets : groep->Toetsen()) {
                auto* rapport = dynamic_cast<model::TBerekenToets*>(toets);
                if (rapport && rapport->Vak() == vak && rapport->HasRapportPeriode() &&
                    OnTheWebsite(*rapport))
                    ReadUnlessClean(rapport->PeriodeBronnen());
            }
            for (model::TBron* bron : groep->Bronnen()) {
                if (!HasRapportPeriodes(bron->BronSubType())) {
                    periodes.push_back(nullptr);
                    continue;
                }
                periodes.push_back(comm->GetRapportPeriodes(
                    bron->BronID(), server::GroepTypeToBronType(bron->BronSubType())));
            }
        });
    } catch (const std::exception& e) {
        prompts_.Message(MessageKind::Error, FailureText(kFetchFailed, e));
        return false;
    }
    return TakePeriodes(*groep, *vak, std::move(periodes));
}

bool SynchronizeToetsenPresenter::TakePeriodes(
    model::TGroep& groep, model::TVak& vak,
    std::vector<std::unique_ptr<server::TRapportPeriodeDataList>> periodes) {
    tree_->SetSubject(nullptr);
    prepared_ = false;
    ran_ = false;
    plan_ = std::make_unique<server::TUpdateToetsPeriodes>();
    periodes_ = std::move(periodes);
    plan_->SetGroep(&groep);
    plan_->SetVak(&vak);
    int i = 0;
    for (model::TBron* bron : groep.Bronnen()) {
        const auto at = static_cast<std::size_t>(i++);
        if (at >= periodes_.size()) break;
        // An empty list is no class data either.
        if (periodes_[at] && periodes_[at]->Count() > 0)
            plan_->PeriodeData().AddBron(bron, periodes_[at].get());
    }
    if (plan_->PeriodeData().Count() == 0) return Refuse(kNoPeriodes);
    plan_->Build();
    if (!plan_->DubbeleCodes().empty()) {
        std::string text =
            "De volgende kolom(men) bestaan reeds, en kunnen niet aangemaakt worden:";
        for (const std::string& code : plan_->DubbeleCodes()) text += "\n" + code;
        return Refuse(text);
    }
    if (plan_->Actions().Count() == 0)
        return Refuse("Er moeten geen kolommen voor rapportpunten worden toegevoegd.");
    tree_->SetSubject(&plan_->Actions());
    prepared_ = true;
    Changed();
    return true;
}

bool SynchronizeToetsenPresenter::Create() {
    if (!CanCreate()) return false;
    // Whatever happens, the columns made so far are saved: never run twice.
    ran_ = true;
    tree_->SetShowStateImages(true);
    bool ok = false;
    try {
        // Each column is saved as it is made, and deleted again when its
        // period sources fail: all of it under the busy window.
        RunBusy(busy_, "Aanmaken kolommen voor rapportpunten", [this] { plan_->Execute(); });
        // A column another computer made meanwhile is not made twice: the
        // group holds the website's, and the teacher reads that, not a
        // success. One whose code another computer gave another column
        // meanwhile is not made: the teacher reads which and why.
        const std::string elders = model::SettleMadeElsewhere(model::GetScorelon());
        if (!elders.empty()) prompts_.Message(MessageKind::Information, elders);
        if (plan_->ErrorCount() > 0) {
            char count[128];
            std::snprintf(count, sizeof count,
                          "Er waren %d fouten bij het toevoegen van de kolommen.",
                          plan_->ErrorCount());
            std::string text = count;
            // After a request the website did not answer in time the run sent
            // nothing more: the teacher reads what was not done and why.
            const std::vector<std::string> niet = NietUitgevoerd(*plan_);
            if (!niet.empty()) {
                text += "\n" + plan_->NoAnswerWhy() + " Daarom werd het volgende niet uitgevoerd:";
                for (const std::string& line : niet) text += "\n" + line;
                text += "\nKies later opnieuw \"Rapportkolommen\" om het alsnog te doen.";
            }
            prompts_.Message(MessageKind::Information, text);
            const char* const later =
                "Kies later opnieuw \"Rapportkolommen\" om hun rapportperiode toe te voegen.";
            const std::string onzeker = KolommenText(
                "Van de volgende kolom(men) is niet zeker of hun rapportperiode op de website "
                "bewaard is; ze werden niet verwijderd:",
                OnvolledigeKolommen(*plan_, true), later);
            if (!onzeker.empty()) prompts_.Message(MessageKind::Warning, onzeker);
            const std::string zonder = KolommenText(
                "De volgende kolom(men) staan op de website zonder hun rapportperiode en "
                "konden niet verwijderd worden:",
                OnvolledigeKolommen(*plan_, false),
                std::string("Met deze kolom(men) kunnen geen punten naar het rapport gestuurd "
                            "worden.\n") +
                    later);
            if (!zonder.empty()) prompts_.Message(MessageKind::Warning, zonder);
        } else {
            if (elders.empty())
                prompts_.Message(MessageKind::Information,
                                 "De kolommen werden met succes toegevoegd.");
            ok = true;
        }
    } catch (const std::exception& e) {
        prompts_.Message(MessageKind::Error,
                         FailureText("Niet alle kolommen voor rapportpunten konden worden "
                                     "aangemaakt.",
                                     e));
    }
    Changed();
    return ok;
}

}  // namespace gradesheet

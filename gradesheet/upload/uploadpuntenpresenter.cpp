/*
 * Gathers what an upload of a calculated column's marks to the report needs, and keeps the state
 * the upload window shows. Prepare connects and logs in when needed, reads the group's sources and
 * pupils, and asks the server for each source's report subject parts, grouped per class.
 * TakeKlassen then resets all state, chooses or preselects parts, computes each pupil's mark and
 * comment into puntData_, and builds the sorted display rows. The tree, the rows and puntData_ are
 * owned here; RequestPage and ToggleVakOnderdeel change the state and report through Changed. The
 * report period of each class is fetched only when first needed and then cached.
 */
#include "gradesheet/upload/uploadpuntenpresenter.h"

#include <QString>
#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "gradesheet/base/failuretext.h"
#include "gradesheet/base/prompts.h"
#include "model/berekentoets.h"
#include "model/bron.h"
#include "model/configuratie.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/punt.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "model/vak.h"
#include "opf/text.h"
#include "server/admin/rapportpunten.h"
#include "server/admin/scorelonsynchrorapport.h"
#include "server/synchro/synchrobrontypes.h"
#include "server/website/commwebsite.h"

namespace gradesheet {

namespace {

const char* const kNoPeriode = "Geen rapport periode beschikbaar. Kan geen punten overbrengen";
const char* const kNoKlassen =
    "Geen vakken beschikbaar voor deze periode. Kan geen punten overbrengen";
// Used when the column's maximum is not positive; marks are then reckoned against 100.
const char* const kNoMaximum =
    "Het programma kon het maximum van de punten niet bepalen.\nEen standaard waarde van 100 "
    "wordt gebruikt.";

std::string VakNaam(const model::TBerekenToets& toets) {
    // A column without a subject gives an empty name in the labels.
    return toets.Vak() ? toets.Vak()->Naam() : std::string();
}

template <class List>
void ReadWhenEmpty(List& list) {
    // Reads a list only while it is empty, so data already loaded is not read again.
    if (list.Empty()) list.Read();
}

/// The sort key of a pupil's row by the grade book's pupil order.
std::string SortKey(const model::TLid& lid, model::TLeerlingSort order) {
    // Zero-padded to five digits so that text order matches number order: 7 gives "00007", which
    // sorts before "00012".
    if (order == model::lsNummer) return opf::Format("%.5d", lid.KlasNummer());
    const model::TLeerling* leerling = lid.Leerling();
    // A member without a pupil gets an empty key and sorts first.
    if (!leerling) return {};
    // The surname is lowercased through QString so that non-ASCII letters fold too, then a blank
    // and the first name as it is: "Aa" and "Bo" give "aa Bo".
    return QString::fromStdString(leerling->Naam()).toLower().toStdString() + " " +
           leerling->Voornaam();
}

/// Takes over the subject parts of one source, each under its own class (its
/// KlasID and KlasCode): a class met for the first time is appended, a part
/// its class holds already is left out, and so is a part of a class outside
/// `klassen` (when not empty).
void AddVakOnderdelen(TDisplaySelectKlasVakken& klassenLijst, server::TVakOnderDeelDataList& list,
                      const std::set<std::int32_t>& klassen) {
    // Drains the list: each item is extracted into a unique_ptr, so a skipped item is destroyed at
    // the continue and the list ends empty.
    while (!list.Empty()) {
        std::unique_ptr<opf::Object> taken = list.Extract(list.Items(0));
        std::unique_ptr<server::TVakOnderdeelData> data(
            static_cast<server::TVakOnderdeelData*>(taken.release()));
        const std::int32_t klasID = data->KlasID();
        // An empty set filters nothing.
        if (!klassen.empty() && klassen.count(klasID) == 0) continue;
        int at = klassenLijst.IndexOfKlasID(klasID);
        if (at < 0) {
            // A new class is appended, so its index is Count() - 1.
            klassenLijst.Add(new TDisplayKlasVakonderdelen({}, data->KlasCode(), klasID));
            at = klassenLijst.Count() - 1;
        }
        klassenLijst.Items(at)->AddVakOnderdeel(std::move(data));
    }
}

}  // namespace

UploadPuntenPresenter::UploadPuntenPresenter(model::TEnvironment& settings, Prompts& prompts,
                                             LoginDialogFn dialog, CommFactory factory,
                                             BusyHook busy)
    : settings_(settings),
      prompts_(prompts),
      dialog_(std::move(dialog)),
      factory_(std::move(factory)),
      busy_(std::move(busy)),
      puntData_(std::make_unique<server::TPuntDataList>()),
      rows_(std::make_unique<TDisplayUploadPuntList>()),
      tree_(std::make_unique<TSelectKlasVakOnderdelenMediator>()) {
    // Without a factory the website connection is used. Without a login dialog, every login is
    // declined.
    if (!factory_) factory_ = NewWebSiteComm;
    if (!dialog_) dialog_ = [](model::TEnvironment&, const std::string&) { return false; };
}

// The mediator stops observing the class list before the presenter's members are destroyed.
UploadPuntenPresenter::~UploadPuntenPresenter() { tree_->SetSubject(nullptr); }

void UploadPuntenPresenter::Changed() {
    if (onChanged) onChanged();
}

// Always false, so callers can return Refuse(...) directly; it also ends the loading state.
bool UploadPuntenPresenter::Refuse(const std::string& text) {
    prompts_.Message(MessageKind::Information, text);
    loading_ = false;
    return false;
}

std::string UploadPuntenPresenter::ToetsAantalCaption() const {
    return opf::Format("Aantal toetsen/taken waarop punt gebaseerd is (%d), doorsturen.",
                       toetsAantal_);
}

bool UploadPuntenPresenter::Prepare(model::TBerekenToets* toets) {
    // No column, report period or group: nothing is asked of the server.
    if (!toets || !toets->HasRapportPeriode() || !toets->Groep()) return Refuse(kNoPeriode);
    // A refused login must not read as a group without class data.
    auto comm =
        ConnectedComm(factory_, kLoginReason, settings_, prompts_, dialog_, kNoWebsite, busy_);
    // A failed connection or declined login ends here, before any class data is read.
    if (!comm) return false;
    auto klassen = std::make_unique<TDisplaySelectKlasVakken>();
    try {
        RunBusy(busy_, "Ophalen rapportvakonderdelen", [&] {
            model::TGroep& groep = *toets->Groep();
            // The sources are read again unless clean; the other lists are read only when empty.
            if (groep.Bronnen().ObjectState() != opf::posClean) groep.Bronnen().Read();
            ReadWhenEmpty(groep.Leden());
            ReadWhenEmpty(toets->PeriodeBronnen());
            ReadWhenEmpty(toets->VakOnderdeelBronnen());
            const std::int32_t periodeID = toets->RapportPeriode()->PE_ID();
            // Only the classes of the group's pupils are asked for, each with its
            // own parts: a class group or teaching unit can span several classes.
            std::set<std::int32_t> klassenVanLeden;
            // Members without a pupil add no class.
            for (const model::TLid* lid : groep.Leden())
                if (lid->Leerling()) klassenVanLeden.insert(lid->KL_ID());
            for (model::TBron* bron : groep.Bronnen()) {
                std::int32_t klasID = 0;
                std::string klasNaam;
                // klasID and klasNaam are filled by the call but not used; each part carries its
                // own class.
                auto list = comm->GetRapportVakOnderdelen(
                    periodeID, bron->BronID(), server::GroepTypeToBronType(bron->BronSubType()),
                    klasID, klasNaam);
                // A class without subject parts could never be given one.
                if (list) AddVakOnderdelen(*klassen, *list, klassenVanLeden);
            }
        });
    } catch (const std::exception& e) {
        prompts_.Message(MessageKind::Error,
                         FailureText("Kan de rapportvakonderdelen van de administratie niet "
                                     "ophalen.",
                                     e));
        return false;
    }
    // The connection is kept only after success; PeriodeVoorKlas uses it later.
    comm_ = std::move(comm);
    return TakeKlassen(*toets, std::move(klassen));
}

bool UploadPuntenPresenter::TakeKlassen(model::TBerekenToets& toets,
                                        std::unique_ptr<TDisplaySelectKlasVakken> klassen) {
    // While loading_ is set, RequestPage lets any page change through.
    loading_ = true;
    // The tree lets go of the old list before klassen_ frees it.
    tree_->SetSubject(nullptr);
    rows_->Clear();
    puntData_->Clear();
    klassen_.reset();
    klasIDs_.Clear();
    klasPeriodes_.Clear();
    sent_ = false;
    page_ = Page::Vakonderdelen;
    toets_ = &toets;
    // Checked again because TakeKlassen takes the column on its own.
    if (!toets.HasRapportPeriode() || !toets.Groep()) return Refuse(kNoPeriode);
    // Counted before the class check, so the count is current even when no classes came back.
    CountToetsen();
    if (!klassen || klassen->Count() == 0) return Refuse(kNoKlassen);

    klassen_ = std::move(klassen);
    tree_->SetSubject(klassen_.get());
    UpdateSelectLabel();
    // One class with one part needs no choice: that part is selected and the window opens on the
    // marks page. In all other cases Preselect proposes parts.
    if (klassen_->Count() == 1) {
        TDisplayKlasVakonderdelen& klas = *klassen_->Items(0);
        if (klas.Count() == 1) {
            klas.SetSelected(klas.Items(0)->VakOnderdeelData());
            page_ = Page::Punten;
            UpdatePuntenLabel();
        }
    }
    if (page_ == Page::Vakonderdelen) Preselect();

    // The exact maximum: a full mark is 100.
    gone_ = false;
    berekend_.clear();
    maximum_ = toets.Maximum();
    // A maximum of 0 or less falls back to 100, with a warning.
    if (maximum_.Raw() <= 0) {
        prompts_.Message(MessageKind::Warning, kNoMaximum);
        maximum_ = opf::Fixed(100);
    }
    try {
        // FillPuntData raises when the column has no periods or a class period needs the server
        // without a connection.
        FillPuntData();
    } catch (const std::exception& e) {
        // A list that cannot be filled must never be offered for sending.
        tree_->SetSubject(nullptr);
        klassen_.reset();
        puntData_->Clear();
        prompts_.Message(
            MessageKind::Error,
            dynamic_cast<const model::EScorelon*>(&e)
                ? std::string(e.what())
                : FailureText("Kan de rapportperiodes van de klassen niet ophalen.", e));
        loading_ = false;
        return false;
    }
    // Built after puntData_ is complete, because BuildRows pairs each pupil with its data by
    // position.
    BuildRows();
    loading_ = false;
    Changed();
    return true;
}

// Counts the group's other, non-calculated columns that this column uses; a column using 3 tests
// and one calculated column gives 3. The checkbox is shown only when the setting allows it and the
// count is above 0.
void UploadPuntenPresenter::CountToetsen() {
    toetsAantal_ = 0;
    toetsAantalVisible_ = settings_.ShowCalcToetsAantal();
    if (!toetsAantalVisible_) return;
    for (model::TBaseToets* column : toets_->Groep()->Toetsen()) {
        if (column == toets_ || dynamic_cast<model::TBerekenToets*>(column)) continue;
        if (toets_->UsesToets(*column)) ++toetsAantal_;
    }
    toetsAantalVisible_ = toetsAantal_ > 0;
}

// For each class, parts are scanned from last to first, and the first whose ID is among the
// column's subject-part sources is selected; with several matches the last one in class order
// wins.
void UploadPuntenPresenter::Preselect() {
    const model::TBronList& bronnen = toets_->VakOnderdeelBronnen();
    for (TDisplayKlasVakonderdelen* klas : *klassen_) {
        for (int i = klas->Count() - 1; i >= 0; --i) {
            server::TVakOnderdeelData* data = klas->Items(i)->VakOnderdeelData();
            if (bronnen.IndexOfBronID(data->ID()) >= 0) {
                klas->SetSelected(data);
                break;
            }
        }
    }
}

std::int32_t UploadPuntenPresenter::PeriodeVoorKlas(std::int32_t klasID) {
    // klasIDs_ and klasPeriodes_ are parallel lists, so one index finds the cached period.
    const int known = klasIDs_.IndexOf(klasID);
    if (known >= 0) return klasPeriodes_.IDs(known);
    if (!comm_) model::RaiseScorelonError(kNoWebsite);
    model::TIDList periodes;
    comm_->GetKlasPeriodeIDs(klasID, periodes);
    std::int32_t chosen = -1;
    const model::TBronList& bronnen = toets_->PeriodeBronnen();
    // Walks the column's period sources from last to first and takes the last one the server lists
    // for the class. The result is -1 when none matches, and it is cached too, so the server is
    // asked once per class.
    for (int i = bronnen.Count() - 1; i >= 0 && chosen < 0; --i)
        if (periodes.IndexOf(bronnen.Items(i)->BronID()) >= 0) chosen = bronnen.Items(i)->BronID();
    klasIDs_.Add(klasID);
    klasPeriodes_.Add(chosen);
    return chosen;
}

void UploadPuntenPresenter::FillPuntData() {
    const model::TBronList& periodes = toets_->PeriodeBronnen();
    // Caught in TakeKlassen, which then drops the classes and the data.
    if (periodes.Count() == 0) model::RaiseScorelonError("Geen periodes bij deze toets gevonden");
    for (model::TLid* lid : toets_->Groep()->Leden()) {
        model::TLeerling* leerling = lid->Leerling();
        if (!leerling) continue;
        server::TPuntData* data = puntData_->AddNew();
        data->SetLeerlingID(leerling->LL_ID());
        data->SetLoopbaanID(lid->LB_ID());
        // With one period every pupil gets it; otherwise each pupil gets the period of their own
        // class.
        data->SetPeriodeID(periodes.Count() == 1 ? periodes.Items(0)->BronID()
                                                 : PeriodeVoorKlas(lid->KL_ID()));
        const Berekend berekend = Bereken(*lid);
        data->SetPunt(berekend.punt);
        data->SetCommentaar(berekend.commentaar);
        berekend_[data] = berekend;
    }
}

UploadPuntenPresenter::Berekend UploadPuntenPresenter::Bereken(const model::TLid& lid) {
    Berekend berekend;
    const model::TBasePunt* punt =
        toets_->Groep()->Punten().FindOrCreatePunt(lid.Leerling(), toets_);
    // Without a mark the result keeps the defaults of Berekend.
    if (!punt) return berekend;
    berekend.commentaar = punt->Commentaar();
    // An absence code takes precedence over any value.
    if (!punt->AfwezigheidsCode().empty()) {
        berekend.punt = AfwezigheidsWaarde(punt->AfwezigheidsCode());
    } else if (!punt->IsEmpty()) {
        if (const model::TPuntValue* value = punt->GetValue())
            berekend.punt = server::RapportPercentage(value->GetAsFloat(), maximum_).ToDouble();
    }
    return berekend;
}

void UploadPuntenPresenter::BuildRows() {
    const model::TScorelon* scorelon = model::GetScorelon();
    // The configured pupil order is used, or name order when there is no configuration.
    const model::TLeerlingSort order = scorelon && scorelon->Configuratie()
                                           ? scorelon->Configuratie()->LeerlingSort()
                                           : model::lsNaam;
    struct Row {
        std::string key;
        model::TLid* lid;
        server::TPuntData* data;
    };
    std::vector<Row> rows;
    int at = 0;
    for (model::TLid* lid : toets_->Groep()->Leden()) {
        if (!lid->Leerling()) continue;
        // puntData_ holds one item per member with a pupil, in group order, because FillPuntData
        // skipped the same members; so at stays in step.
        rows.push_back({SortKey(*lid, order), lid, puntData_->GetItem(at++)});
    }
    // The stable sort keeps group order among equal keys, such as members without a pupil.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.key < b.key; });
    for (const Row& row : rows) rows_->Add(new TDisplayUploadPunt(row.lid, row.data));
}

void UploadPuntenPresenter::UpdateSelectLabel() {
    // With one class the label names it; with several it addresses every class.
    if (klassen_ && klassen_->Count() == 1) {
        selectLabel_ = "Selecteer voor klas \"" + klassen_->Items(0)->KlasNaam() +
                       "\"\nhet vakonderdeel dat hoort bij \"" + VakNaam(*toets_) + "\"";
    } else {
        selectLabel_ =
            "Selecteer voor elk van de klassen in de groep\nhet vakonderdeel dat hoort "
            "bij \"" +
            VakNaam(*toets_) + "\"";
    }
}

void UploadPuntenPresenter::UpdatePuntenLabel() {
    std::string parts;
    if (klassen_) {
        // With several classes each chosen part is followed by its class's name in parentheses.
        const bool several = klassen_->Count() > 1;
        for (TDisplayKlasVakonderdelen* klas : *klassen_) {
            if (!parts.empty()) parts += ", ";
            if (!klas->HasSelection()) {
                parts += "Geen vak voor " + klas->KlasNaam();
            } else if (several) {
                parts += klas->Selected()->Omschrijving() + " (" + klas->KlasNaam() + ")";
            } else {
                parts += klas->Selected()->Omschrijving();
            }
        }
    }
    puntenLabel_ = "Punten van \"" + (toets_ ? VakNaam(*toets_) : std::string()) +
                   "\" worden doorgestuurd\nnaar vak \"" + parts + "\" van het Orn@t-rapport";
}

bool UploadPuntenPresenter::RequestPage(Page page) {
    if (page == page_) return true;
    // Leaving the marks page is always allowed. Leaving the subject-part page needs a part for
    // every class, unless loading or without classes.
    const bool mayLeave = loading_ || !klassen_ || page_ == Page::Punten || klassen_->AllSelected();
    if (!mayLeave) {
        // The warning names the classes that still have no part.
        prompts_.Message(MessageKind::Warning, kMissing + klassen_->GetMissingKlassen());
        return false;
    }
    page_ = page;
    UpdatePuntenLabel();
    Changed();
    return true;
}

void UploadPuntenPresenter::ToggleVakOnderdeel(TDisplayVakOnderdeelData& row) {
    // Toggles the part and rebuilds the marks label, which lists the choice.
    row.SetSelected(!row.IsSelected());
    UpdatePuntenLabel();
    Changed();
}

}  // namespace gradesheet

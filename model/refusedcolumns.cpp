#include "model/refusedcolumns.h"

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "model/berekentoets.h"
#include "model/bron.h"
#include "model/gonerecords.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/puntvalue.h"
#include "model/toets.h"
#include "opf/log.h"
#include "opf/object.h"
#include "opf/observer.h"

namespace model {

namespace {

int leftOutScopes = 0;

/// The noted columns with their texts; watching them, it forgets a column
/// that is freed (its text stays to be told).
class RefusedColumns final : public opf::Observer {
public:
    RefusedColumns() : opf::Observer(false) {}

    void Note(std::string text, TBaseToets& toets) {
        for (const Entry& entry : entries_)
            if (entry.toets == &toets) return;
        toets.AttachObserver(*this);
        entries_.push_back({std::move(text), &toets});
    }

    bool Any() const { return !entries_.empty(); }

    /// The notes, forgotten; a column freed meanwhile is nullptr.
    std::vector<std::pair<std::string, TBaseToets*>> Take() {
        std::vector<std::pair<std::string, TBaseToets*>> taken;
        for (Entry& entry : entries_) {
            if (entry.toets) entry.toets->DetachObserver(*this);
            taken.emplace_back(std::move(entry.text), entry.toets);
        }
        entries_.clear();
        return taken;
    }

    void ObjectNotify(const opf::Notification& notification) override {
        if (notification.operation != opf::noFree) return;
        for (Entry& entry : entries_)
            if (entry.toets == notification.subject) entry.toets = nullptr;
    }

private:
    struct Entry {
        std::string text;
        TBaseToets* toets;
    };
    std::vector<Entry> entries_;
};

RefusedColumns& TheRefused() {
    // Never freed: columns freed while the program ends still tell it.
    static auto* refused = new RefusedColumns();
    return *refused;
}

/// What the teacher typed in the mark, as the parts of its line; empty when
/// nothing.
std::string Ingegeven(const TBasePunt& punt) {
    std::vector<std::string> parts;
    const auto* bereken = dynamic_cast<const TBerekenPunt*>(&punt);
    // A calculated mark not entered by hand is the column's computation.
    if (!bereken || bereken->TochIngegeven()) {
        const TPuntValue* value = punt.Value();
        if (value && !punt.IsEmpty()) parts.push_back(value->GetAsString());
    }
    if (!punt.AfwezigheidsCode().empty())
        parts.push_back("afwezigheidscode " + punt.AfwezigheidsCode());
    if (!punt.Commentaar().empty()) parts.push_back("commentaar \"" + punt.Commentaar() + "\"");
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
    return text;
}

/// The lines of the marks typed in the column, in name order.
std::string PuntenRegels(const TBaseToets& toets) {
    std::vector<std::tuple<std::string, std::string, std::string>> regels;
    TBasePunt::ForEachOfToets(toets, [&regels](TBasePunt& punt) {
        const TLeerling* leerling = punt.Leerling();
        if (!leerling || punt.Deleted()) return;
        std::string text = Ingegeven(punt);
        if (!text.empty()) regels.emplace_back(leerling->Naam(), leerling->Voornaam(), text);
    });
    std::sort(regels.begin(), regels.end());
    std::string text;
    for (const auto& [naam, voornaam, punt] : regels)
        text += "\n- " + naam + " " + voornaam + ": " + punt;
    return text;
}

/// Nothing of it is sent any more: a source that waits goes with it.
void LeaveOutBronnen(TBronList& bronnen) {
    for (TBron* bron : bronnen)
        if (bron->SelfDirty()) bron->SetObjectState(opf::posDeleted);
}

}  // namespace

TRefusedColumnsLeftOut::TRefusedColumnsLeftOut() { ++leftOutScopes; }

TRefusedColumnsLeftOut::~TRefusedColumnsLeftOut() { --leftOutScopes; }

bool RefusedColumnsLeftOut() { return leftOutScopes > 0; }

void NoteRefusedColumn(const std::string& refusal, TBaseToets& toets) {
    opf::LogWarning("Column " + toets.Code() + " (" + toets.OID() +
                    ") was refused: another computer made its code meanwhile; it is left out of "
                    "the save");
    std::string text = refusal + "\nDe kolom " + toets.Code() +
                       " werd niet bewaard en verdwijnt van het puntenblad.";
    const std::string regels = PuntenRegels(toets);
    if (!regels.empty()) text += " Deze punten waren erin ingegeven:" + regels;
    TBasePunt::ForEachOfToets(toets, [](TBasePunt& punt) {
        if (punt.SelfDirty()) punt.SetObjectState(opf::posDeleted);
    });
    if (auto* bereken = dynamic_cast<TBerekenToets*>(&toets)) {
        LeaveOutBronnen(bereken->PeriodeBronnen());
        LeaveOutBronnen(bereken->VakOnderdeelBronnen());
    }
    toets.SetObjectState(opf::posDeleted);
    TheRefused().Note(std::move(text), toets);
}

bool AnyRefusedColumn() { return TheRefused().Any(); }

std::string LetGoRefusedColumns(TScorelon* book) {
    std::string text;
    for (auto& [line, toets] : TheRefused().Take()) {
        text += (text.empty() ? "" : "\n") + line;
        if (!book || !toets) continue;
        TGoneRecords told;
        LetGoToets(*book, *toets, told);
    }
    return text;
}

}  // namespace model

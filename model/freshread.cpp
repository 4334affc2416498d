#include "model/freshread.h"

#include <memory>
#include <utility>

#include "model/berekentoets.h"
#include "model/bron.h"
#include "model/configuratie.h"
#include "model/groep.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "model/util/wautils.h"
#include "opf/visitor.h"

namespace model {

namespace {

const char* const kGroup = "ReadAfresh";

}  // namespace

const opf::ClassInfo& TFreshRead::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TFreshRead>("TFreshRead", &TBaseObject::StaticClassInfo()).Build();
    return info;
}

TFreshRead::TFreshRead(TBaseToets& toets) : scope_(Scope::Toets), toets_(&toets) {}

TFreshRead::TFreshRead(TGroep& groep, std::vector<TBaseToets*> punten)
    : scope_(Scope::Groep), groep_(&groep), punten_(std::move(punten)) {}

TFreshRead::TFreshRead(TScorelon& scorelon, bool leden)
    : scope_(Scope::Scorelon), scorelon_(&scorelon), leden_(leden) {}

bool FreshReadOffered() { return RemoteMode() && opf::GVisitorManager().IsGroupRegistered(kGroup); }

TGoneRecords ReadGroepAfresh(TGroep& groep, const std::vector<TBaseToets*>& punten) {
    TGoneRecords told;
    TScorelon* scorelon = GetScorelon();
    if (!FreshReadOffered() || !scorelon) return told;
    TFreshRead read(groep, punten);
    ExecuteVisitorGroup(kGroup, read);
    // A column another computer made brings its report period along.
    for (TBaseToets* toets : read.Made())
        if (auto* bereken = dynamic_cast<TBerekenToets*>(toets)) TakeRapportPeriode(*bereken, true);
    LetGoGone(*scorelon, read.Gone(), told);
    return told;
}

TGoneRecords ReadScorelonAfresh(TScorelon& scorelon, bool leden) {
    TGoneRecords told;
    if (!FreshReadOffered()) return told;
    TFreshRead read(scorelon, leden);
    ExecuteVisitorGroup(kGroup, read);
    LetGoGone(scorelon, read.Gone(), told);
    return told;
}

bool ReadToetsAfresh(TBaseToets& toets) {
    if (!FreshReadOffered()) return true;
    if (toets.ObjectState() == opf::posDeleted) return false;
    TFreshRead read(toets);
    ExecuteVisitorGroup(kGroup, read);
    if (read.Gone().empty()) return true;
    toets.SetObjectState(opf::posDeleted);
    return false;
}

void TakeRapportPeriode(TBerekenToets& toets, bool unread) {
    if ((!unread && toets.HasRapportPeriode()) || toets.PeriodeBronnen().Count() != 1) return;
    const TBron& bron = *toets.PeriodeBronnen().Items(0);
    auto periode = std::make_unique<TRapportPeriode>();
    periode->SetCode(UTF8Left(bron.Code(), 10));
    periode->SetOmschrijving(UTF8Left(bron.Omschrijving(), 50));
    periode->SetPE_ID(bron.BronID());
    periode->SetObjectState(opf::posClean);
    const opf::TPerObjectState state = toets.ObjectState();
    toets.SetRapportPeriode(periode.release());
    if (state == opf::posClean) toets.SetObjectState(opf::posClean);
}

}  // namespace model

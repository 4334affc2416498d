#include "model/freshread.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "model/berekentoets.h"
#include "model/bron.h"
#include "model/configuratie.h"
#include "model/gonenotes.h"
#include "model/groep.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "model/util/wautils.h"
#include "opf/object.h"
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

TFreshRead::TFreshRead(TBaseToets& toets, bool punten) : scope_(Scope::Toets), toets_(&toets) {
    if (punten) punten_.push_back(&toets);
}

TFreshRead::TFreshRead(TBaseToets& toets, PuntenOnly) : scope_(Scope::Punten), toets_(&toets) {
    punten_.push_back(&toets);
}

TFreshRead::TFreshRead(TGroep& groep, ToetsenOnly, std::vector<TBaseToets*> punten)
    : scope_(Scope::Toetsen), groep_(&groep), punten_(std::move(punten)) {}

TFreshRead::TFreshRead(TGroep& groep, std::vector<TBaseToets*> punten)
    : scope_(Scope::Groep), groep_(&groep), punten_(std::move(punten)) {}

// The book is the scope's mark only: the read takes the current one.
TFreshRead::TFreshRead(TScorelon&, bool leden) : scope_(Scope::Scorelon), leden_(leden) {}

namespace {

// A column another computer made brings its report period along.
void TakeRapportPeriodes(const TFreshRead& read) {
    for (TBaseToets* toets : read.Made())
        if (auto* bereken = dynamic_cast<TBerekenToets*>(toets)) TakeRapportPeriode(*bereken, true);
}

}  // namespace

bool FreshReadOffered() { return RemoteMode() && opf::GVisitorManager().IsGroupRegistered(kGroup); }

TGoneRecords ReadGroepAfresh(TGroep& groep, const std::vector<TBaseToets*>& punten) {
    TGoneRecords told;
    TScorelon* scorelon = GetScorelon();
    if (!FreshReadOffered() || !scorelon) return told;
    TFreshRead read(groep, punten);
    ExecuteVisitorGroup(kGroup, read);
    TakeRapportPeriodes(read);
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

bool ReadToetsAfresh(TBaseToets& toets, bool punten) {
    if (!FreshReadOffered()) return true;
    if (toets.ObjectState() == opf::posDeleted) return false;
    TFreshRead read(toets, punten);
    ExecuteVisitorGroup(kGroup, read);
    const std::vector<opf::Object*>& gone = read.Gone();
    if (std::find(gone.begin(), gone.end(), &toets) != gone.end()) {
        toets.SetObjectState(opf::posDeleted);
        return false;
    }
    // Only marks besides the column: they go without a line of their own.
    if (TScorelon* scorelon = GetScorelon(); scorelon && !gone.empty()) {
        TGoneRecords told;
        LetGoGone(*scorelon, gone, told);
    }
    return true;
}

void ReadToetsenAfresh(TGroep& groep) {
    if (!FreshReadOffered() || !GetScorelon()) return;
    TFreshRead read(groep, TFreshRead::ToetsenOnly{});
    ExecuteVisitorGroup(kGroup, read);
    TakeRapportPeriodes(read);
    // A window may hold them: they are let go once it is done.
    for (opf::Object* object : read.Gone()) NoteGone(*object);
}

void ReadSavedPuntenAfresh(TBaseToets& toets) {
    if (!FreshReadOffered() || toets.ObjectState() == opf::posDeleted) return;
    TFreshRead read(toets, TFreshRead::PuntenOnly{});
    ExecuteVisitorGroup(kGroup, read);
    for (opf::Object* object : read.Gone()) NoteGone(*object);
}

bool ReadBerekendAfresh(TBerekenToets& toets) {
    TGroep* groep = toets.Groep();
    TScorelon* scorelon = GetScorelon();
    if (!FreshReadOffered() || !groep || !scorelon) return true;
    if (toets.ObjectState() == opf::posDeleted) return false;
    // The column and the columns its formula reads: the read then takes the
    // marks of the whole group in one request.
    std::vector<TBaseToets*> punten{&toets};
    for (TBaseToets* other : groep->Toetsen())
        if (other != &toets && !other->Deleted() && toets.UsesToets(*other))
            punten.push_back(other);
    TFreshRead read(*groep, TFreshRead::ToetsenOnly{}, std::move(punten));
    ExecuteVisitorGroup(kGroup, read);
    TakeRapportPeriodes(read);
    bool held = true;
    std::vector<opf::Object*> punt;
    for (opf::Object* object : read.Gone()) {
        if (object == &toets) {
            // The window that holds it tells it; the sheet lets it go after.
            toets.SetObjectState(opf::posDeleted);
            held = false;
        } else if (dynamic_cast<TBaseToets*>(object)) {
            NoteGone(*object);
        } else {
            punt.push_back(object);
        }
    }
    // Marks go without a line of their own.
    TGoneRecords told;
    if (!punt.empty()) LetGoGone(*scorelon, punt, told);
    return held;
}

void TakeRapportPeriode(TBerekenToets& toets, bool unread) {
    if ((!unread && toets.HasRapportPeriode()) || toets.PeriodeBronnen().Count() != 1) return;
    const TBron& bron = *toets.PeriodeBronnen().Items(0);
    auto periode = std::make_unique<TRapportPeriode>();
    periode->SetCode(UTF8Left(bron.Code(), 10));
    periode->SetOmschrijving(UTF8Left(bron.Omschrijving(), 50));
    periode->SetPE_ID(bron.BronID());
    periode->SetObjectState(opf::posClean);
    // The period comes from the website, not from the teacher: no change of
    // the program's own.
    opf::QuietChanges quiet;
    const opf::TPerObjectState state = toets.ObjectState();
    toets.SetRapportPeriode(periode.release());
    if (state == opf::posClean) toets.SetObjectState(opf::posClean);
}

}  // namespace model

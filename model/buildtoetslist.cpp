/*
 * Builds a filtered list of assessment columns sorted by date and code. TBuildToetsList holds the
 * source list and the filters on trimester, mark source and assessment type. Each change goes
 * through Changed, which marks the object dirty unless a BeginUpdate/EndUpdate bracket is open;
 * the outermost EndUpdate then marks it once. A watcher observes the type filter for changes and
 * the source list for its freeing, so a freed source list is forgotten instead of left dangling.
 * BuildList clears the target and adds the accepted columns in key order.
 */
#include "model/buildtoetslist.h"
#include "opf/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "model/codetabel.h"

namespace model {

/// Watches the assessment-type filter for changes and the source list for
/// its end.
class TBuildToetsList::Watcher final : public opf::Observer {
public:
    explicit Watcher(TBuildToetsList& owner) : owner_(owner) {}
    // A freed source list is only forgotten; it does not call Changed, so nothing is marked dirty.
    void ObjectNotify(const opf::Notification& n) override {
        if (n.subject == owner_.typeBeoordelingen_.get()) {
            if (n.operation == opf::noChanged) owner_.Changed();
        } else if (n.operation == opf::noFree && n.subject == owner_.toetsen_) {
            owner_.toetsen_ = nullptr;
        }
    }

private:
    TBuildToetsList& owner_;
};

const opf::ClassInfo& TPrintToetsList::StaticClassInfo() {
    static const opf::ClassInfo info = opf::ClassInfo::Builder<TPrintToetsList>(
                                           "TPrintToetsList", &TBaseToetsList::StaticClassInfo())
                                           .Build();
    return info;
}

const opf::ClassInfo& TBuildToetsList::StaticClassInfo() {
    using C = TBuildToetsList;
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TBuildToetsList", &TBaseObject::StaticClassInfo())
            .Prop("Toetsen", &C::Toetsen, &C::SetToetsen)
            .Prop("TypeBeoordelingen", &C::TypeBeoordelingenProp)
            .Prop("UpdateCount", &C::UpdateCount)
            .Build();
    return info;
}

// The type filter does not own its items. The watcher is attached to the source list only later,
// in SetToetsen.
TBuildToetsList::TBuildToetsList()
    : typeBeoordelingen_(std::make_unique<TTypeBeoordelingList>(false)),
      watcher_(std::make_unique<Watcher>(*this)) {
    typeBeoordelingen_->AttachObserver(*watcher_);
}

// The watcher goes first and detaches itself from both lists.
TBuildToetsList::~TBuildToetsList() { watcher_.reset(); }

void TBuildToetsList::SetToetsen(TBaseToetsList* value) {
    if (value == toetsen_) return;
    // The watcher is detached from the old list before the new one is taken, so it only ever hears
    // the current list.
    if (toetsen_) toetsen_->DetachObserver(*watcher_);
    toetsen_ = value;
    if (toetsen_) toetsen_->AttachObserver(*watcher_);
    Changed();
}

void TBuildToetsList::SetPuntBronnen(TPuntBronnen value) {
    if (value == puntBronnen_) return;
    puntBronnen_ = value;
    Changed();
}

void TBuildToetsList::SetTrimesters(TToetsFilterTrimesters value) {
    if (value == trimesters_) return;
    trimesters_ = value;
    Changed();
}

void TBuildToetsList::BeginUpdate() { ++updateCount_; }

void TBuildToetsList::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored, so the count never goes below 0.
    // Example: Begin, Begin, End leaves 1 with no mark; the next End reaches 0 and marks dirty.
    if (updateCount_ <= 0) return;
    if (--updateCount_ == 0) Changed();
}

void TBuildToetsList::Changed() {
    if (updateCount_ != 0) return;
    MarkDirty();
}

bool TBuildToetsList::Accept(const TBaseToets& toets) const {
    // Rounded half to even, as whole days are counted elsewhere.
    if (std::nearbyint(toets.Datum().Days()) != 0.0) {
        if (trimesters_.Empty() || !trimesters_.Contains(TrimesterOfDate(toets.Datum()))) {
            return false;
        }
    }
    if (!puntBronnen_.Empty() && !puntBronnen_.Contains(toets.PuntBron())) return false;
    const TTypeBeoordeling* type = toets.TypeBeoordeling();
    // A column without an assessment type passes even when the type filter is not empty.
    if (!typeBeoordelingen_->Empty() && type && !typeBeoordelingen_->Find(type->OID())) {
        return false;
    }
    return true;
}

namespace {

/// The date as "yyyymmdd" followed by the code in lower case.
std::string SortKey(const TBaseToets& toets) {
    int year = 0;
    int month = 0;
    int day = 0;
    toets.Datum().DecodeDate(year, month, day);
    char date[16];
    // Zero-padded fields make string order match date order.
    std::snprintf(date, sizeof date, "%04d%02d%02d", year, month, day);
    std::string key = date;
    return key + opf::AsciiLowerCase(toets.Code());
}

}  // namespace

void TBuildToetsList::BuildList(TBaseToetsList& target) const {
    // The bulk load is held for the whole rebuild, including the early return.
    opf::BulkLoad bulk(target);
    // Clearing comes before the null check, so without a source list the target ends up empty.
    target.Clear();
    if (!toetsen_) return;
    std::vector<std::pair<std::string, TBaseToets*>> keyed;
    for (TBaseToets* toets : *toetsen_) {
        if (Accept(*toets)) keyed.emplace_back(SortKey(*toets), toets);
    }
    // The keys are in lower case already, so a plain comparison ignores case.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, toets] : keyed) target.Add(toets);
}

}  // namespace model

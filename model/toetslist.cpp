/*
 * Looks up and loads lists of test columns. Columns can be found by numeric ID, by a duplicate
 * code within a subject, or by period source, and a list can be filled with one subject's columns
 * from a group. A list is read either remotely or through the base list. The class-info functions
 * register TBaseToetsList under TBaseObjectList and both derived lists under TBaseToetsList.
 */
#include "model/toetslist.h"

#include "model/groep.h"
#include "opf/text.h"

namespace model {

const opf::ClassInfo& TBaseToetsList::StaticClassInfo() {
    // Built once, on the first call, as a function-local static; passing the parent's info places
    // this class in the class chain.
    static const opf::ClassInfo info = opf::ClassInfo::Builder<TBaseToetsList>(
                                           "TBaseToetsList", &TBaseObjectList::StaticClassInfo())
                                           .Build();
    return info;
}

// The key is the decimal text of the ID, so 42 looks up "42".
TBaseToets* TBaseToetsList::FindByID(std::int64_t id) const { return Find(std::to_string(id)); }

void TBaseToetsList::AddToetsenVanVak(const TGroep* groep, const TVak* vak) {
    // A null group adds nothing and leaves the list as it was.
    if (!groep) return;
    for (TBaseToets* toets : groep->Toetsen()) {
        if (toets->Vak() == vak) Add(toets);
    }
}

TBaseToets* TBaseToetsList::FindDuplicateCode(const TVak* vak, std::string_view code,
                                              const TBaseToets* except) const {
    // Walks backwards, so when several columns match, the one nearest the end is returned; an
    // empty list gives nullptr.
    for (int i = Count() - 1; i >= 0; --i) {
        TBaseToets* toets = Items(i);
        if (toets->Vak() == vak && opf::SameText(toets->Code(), code) && toets != except &&
            !toets->Deleted()) {
            return toets;
        }
    }
    return nullptr;
}

TBerekenToets* TBaseToetsList::FindByPeriodeBronID(std::int32_t bronId) const {
    for (int i = Count() - 1; i >= 0; --i) {
        // Entered columns cast to nullptr and are skipped, so only calculated columns are asked
        // for their period sources.
        auto* bereken = dynamic_cast<TBerekenToets*>(Items(i));
        if (bereken && bereken->PeriodeBronnen().FindByBronID(bronId)) return bereken;
    }
    return nullptr;
}

void TBaseToetsList::Read(const std::string& connectionName, const std::string& layerName) {
    if (RemoteMode()) {
        ExecuteVisitorGroup("ReadToetsList", *this);
    } else {
        TBaseObjectList::Read(connectionName, layerName);
    }
}

const opf::ClassInfo& TIngaveToetsList::StaticClassInfo() {
    static const opf::ClassInfo info = opf::ClassInfo::Builder<TIngaveToetsList>(
                                           "TIngaveToetsList", &TBaseToetsList::StaticClassInfo())
                                           .Build();
    return info;
}

const opf::ClassInfo& TBerekenToetsList::StaticClassInfo() {
    static const opf::ClassInfo info = opf::ClassInfo::Builder<TBerekenToetsList>(
                                           "TBerekenToetsList", &TBaseToetsList::StaticClassInfo())
                                           .Build();
    return info;
}

}  // namespace model

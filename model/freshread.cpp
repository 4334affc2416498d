#include "model/freshread.h"

#include <functional>
#include <string>

#include "model/baseopf.h"
#include "model/groep.h"
#include "model/punt.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "opf/visitor.h"

namespace model {

namespace {

bool Offered(const char* group) {
    return RemoteMode() && opf::GVisitorManager().IsGroupRegistered(group);
}

}  // namespace

bool ReadToetsAfresh(TBaseToets& toets) {
    if (!Offered("ReadToetsAfresh")) return true;
    if (toets.ObjectState() == opf::posDeleted) return false;
    ExecuteVisitorGroup("ReadToetsAfresh", toets);
    return toets.ObjectState() != opf::posDeleted;
}

std::vector<TBaseToets*> ReadToetsenAfresh(TGroep& groep) {
    std::vector<TBaseToets*> gone;
    if (!Offered("ReadToetsenAfresh")) return gone;
    std::vector<TBaseToets*> before;
    for (TBaseToets* toets : groep.Toetsen())
        if (toets->ObjectState() != opf::posDeleted) before.push_back(toets);
    ExecuteVisitorGroup("ReadToetsenAfresh", groep.Toetsen());
    for (TBaseToets* toets : before)
        if (toets->ObjectState() == opf::posDeleted) gone.push_back(toets);
    return gone;
}

std::vector<TBasePunt*> ReadPuntenAfresh(TBaseToets& toets) {
    std::vector<TBasePunt*> gone;
    if (!Offered("ReadPuntenAfresh") || toets.ObjectState() == opf::posDeleted) return gone;
    std::vector<TBasePunt*> before;
    TBasePunt::ForEachOfToets(toets, [&before](TBasePunt& punt) {
        if (punt.ObjectState() != opf::posDeleted) before.push_back(&punt);
    });
    ExecuteVisitorGroup("ReadPuntenAfresh", toets);
    for (TBasePunt* punt : before)
        if (punt->ObjectState() == opf::posDeleted) gone.push_back(punt);
    return gone;
}

}  // namespace model

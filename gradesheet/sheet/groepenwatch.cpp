/*
 * Keeps windows that list groups from holding freed objects and refreshes their group lists.
 * GroepenWatch observes whatever objects a window hands to Swap and turns their notifications into
 * two callbacks: a freed object goes to forget, and an add, remove or reset of the object stored
 * in bookGroepen goes to groepenChanged. FillShownGroepen rebuilds a window's shown list from the
 * book's list.
 */
#include "gradesheet/sheet/groepenwatch.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "model/groep.h"

namespace gradesheet {

GroepenWatch::GroepenWatch(std::function<void(const opf::Object*)> forget,
                           std::function<void()> groepenChanged)
    : forget_(std::move(forget)), groepenChanged_(std::move(groepenChanged)) {}

void GroepenWatch::ObjectNotify(const opf::Notification& notification) {
    // A free is passed on for any watched object, bookGroepen included, before the group-list
    // check is reached.
    if (notification.operation == opf::noFree) {
        forget_(notification.subject);
        return;
    }
    if (notification.subject == bookGroepen &&
        (notification.operation == opf::noAdded || notification.operation == opf::noRemoved ||
         notification.operation == opf::noReset)) {
        groepenChanged_();
    }
}

void GroepenWatch::Swap(opf::Object* previous, opf::Object* next) {
    if (previous == next) return;
    // The HasObserver checks make a repeated Swap harmless: an already watched object is not
    // attached twice, and an unwatched one is not detached.
    if (previous && previous->HasObserver(*this)) previous->DetachObserver(*this);
    if (next && !next->HasObserver(*this)) next->AttachObserver(*this);
}

void FillShownGroepen(model::TGroepList& shown, const opf::ObjectList* bookGroepen) {
    opf::BulkLoad bulk(shown);
    shown.Clear();
    if (!bookGroepen) return;
    for (opf::Object* groep : *bookGroepen)
        if (!groep->Deleted()) shown.Add(groep);
    // Case is folded byte by byte with std::tolower, so "appel" sorts before "Banaan".
    shown.Sort([](const opf::Object& a, const opf::Object& b) {
        const std::string& x = static_cast<const model::TGroep&>(a).Omschrijving();
        const std::string& y = static_cast<const model::TGroep&>(b).Omschrijving();
        return std::lexicographical_compare(
            x.begin(), x.end(), y.begin(), y.end(),
            [](unsigned char p, unsigned char q) { return std::tolower(p) < std::tolower(q); });
    });
}

}  // namespace gradesheet

#pragma once

// The dialogs and windows the groups and pupils window opens, as hooks: the
// program fills them with the real dialogs, tests with scripted ones. A hook
// left empty means the feature is not part of this build; its action stays
// disabled.

#include <functional>
#include <optional>

#include "gradesheet/base/busyhook.h"
#include "opf/datetime.h"

namespace model {
class TGroep;
class TLeerling;
class TLid;
}  // namespace model

namespace gradesheet {

/// Every action of the groups and pupils window.
enum class LeerlingAction {
    LLInsert,   ///< a new pupil in the current group
    LLDelete,   ///< the selected pupil out of the current group
    LLEdit,     ///< the selected pupil's card
    GRInsert,   ///< a new group
    GREdit,     ///< the current group's description
    GRDelete,   ///< the current group
    GroepSync,  ///< synchronisation with the administration, on the group page
    LLSync,     ///< synchronisation with the administration, on the pupil page
    LLPrint,    ///< the current group's pupil list printed
};

/// What the leave-group dialog answers on OK: stop on a date, or leave the
/// group completely.
struct UitGroepKeuze {
    bool opDatum = false;
    opf::DateTime datum;
};

/// The dialogs behind the actions.
struct LeerlingDialogs {
    /// The pupil card for the membership (and its pupil); true when it ended
    /// with OK, which saved both.
    std::function<bool(model::TLid& lid)> editLeerling;
    /// The leave-group dialog for the pupil and the group; nothing when
    /// cancelled.
    std::function<std::optional<UitGroepKeuze>(model::TLeerling& leerling, model::TGroep& groep)>
        leerlingUitGroep;
    /// The synchronisation with the administration, starting on the pupil
    /// page when asked.
    std::function<void(bool startOnLeerlingen)> synchronize;
    /// Prints the group's pupil list, or opens its template in the designer.
    std::function<void(model::TGroep& groep, bool design)> printGroep;
    /// Whether the busy window is shown; none counts as not shown.
    std::function<bool()> busyShown;
    /// The busy window around the window's reads and saves on the website;
    /// none runs them plainly.
    BusyHook busy;
};

}  // namespace gradesheet

#pragma once

// The images of the synchronisation trees, as values the models give and the
// views turn into icons, and the item roles that carry them.

#include <Qt>

namespace gradesheet {

/// The images a synchronisation tree node can show.
enum class TSyncImage {
    None = -1,
    StepOn = 0,     ///< node image: the step is switched on
    StepOff = 1,    ///< node image: the step is switched off
    RunOk = 2,      ///< state image: the step ran successfully
    RunFailed = 3,  ///< state image: the step ran and failed
    Leerling = 4,   ///< node image: a pupil of a source
    Bron = 5,       ///< node image: a source
};

/// The item roles of the synchronisation trees; each holds a TSyncImage as int.
enum TSyncRole {
    NodeImageRole = Qt::UserRole + 1,
    StateImageRole,
};

}  // namespace gradesheet

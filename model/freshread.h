#pragma once

// Fresh reads. The grade book may be open on two computers: before a window
// plans or sends from what the program holds, it reads those records again
// from the website, so that it never writes back an older copy or makes
// again what the other computer made. Each read maps the website's newest
// copy over the objects the program holds (pointers to them stay valid). A
// record the website no longer holds becomes posDeleted, for the caller to
// let go. Only in remote mode, and only where the persistence offers the
// read (the visitor groups "ReadToetsAfresh", "ReadToetsenAfresh",
// "ReadPuntenAfresh"); elsewhere nothing is read and everything is held.
// Each throws what its read throws.

#include <vector>

namespace model {

class TBasePunt;
class TBaseToets;
class TGroep;

/// Reads the column afresh; its own change not yet saved gives way to the
/// website's copy (the caller puts what it means to write back on top).
/// False when the website no longer holds it (it is then posDeleted).
bool ReadToetsAfresh(TBaseToets& toets);

/// Reads the group's columns afresh (a column with a change not yet saved
/// keeps it; one another computer made joins the group) and answers those
/// the website no longer holds, in the group's order (each posDeleted).
std::vector<TBaseToets*> ReadToetsenAfresh(TGroep& groep);

/// Reads the column's marks afresh (a mark with a change not yet saved keeps
/// it) and answers the marks the website no longer holds (each posDeleted;
/// they are still in the group's and the grade book's lists).
std::vector<TBasePunt*> ReadPuntenAfresh(TBaseToets& toets);

}  // namespace model

#pragma once

// A group made here whose save failed is saved before the book is read again.

#include "gradesheet/base/busyhook.h"

namespace gradesheet {

class Prompts;

/// Before the book is read again: saves it when a group made here waits for
/// its save (it failed before). The read would take in a group another
/// computer made meanwhile beside the one made here, and a plan would list
/// both; saved first, the group made here takes that record in its place
/// (told, also beside a failure). False, told as `notSaved` with why, when
/// the save failed: nothing is planned then. `noAnswer` is set when the
/// website did not answer the save in time (server::NoAnswerInTime).
bool SaveWaitingGroepen(const BusyHook& busy, Prompts& prompts, const char* notSaved,
                        bool& noAnswer);

}  // namespace gradesheet

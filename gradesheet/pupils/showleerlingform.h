#pragma once

// How the main window opens the groups and pupils window.

#include "gradesheet/pupils/leerlingdialogs.h"

class QWidget;

namespace gradesheet {

class TLeerlingForm;
class Prompts;

/// The dialogs of this build behind the window's hooks: the pupil card, the
/// leave-group dialog, the synchronisation window and the busy window, each
/// opened over the active window. The print hook stays empty (its action
/// disabled) until the caller sets it. prompts must outlive the dialogs.
LeerlingDialogs DefaultLeerlingDialogs(Prompts& prompts);

/// Opens the groups and pupils window over the current grade book, not
/// modal; it frees itself when closed. prompts must outlive it. Answers the
/// window.
TLeerlingForm* ShowLeerlingForm(QWidget* parent, Prompts& prompts, LeerlingDialogs dialogs);

}  // namespace gradesheet

#pragma once

// How the main window opens the grade-sheet window.

#include "gradesheet/window/sheetdialogs.h"

class QWidget;

namespace gradesheet {

class Prompts;
class TPuntenForm;

/// The dialogs of this build behind the grade-sheet window's hooks: subject,
/// column, calculated column, mark entry, type filter and copy dialogs, and
/// the busy window. Print, export and the report windows are not part of
/// this build (their hooks stay empty). prompts must outlive the dialogs.
SheetDialogs DefaultSheetDialogs(Prompts& prompts, QWidget* parent);

/// Opens the grade-sheet window over the current grade book, not modal, with
/// the dialogs of this build opened over the grade sheet itself; it frees
/// itself when closed. prompts must outlive it. Answers the window, or
/// nullptr when its first group could not be read (the teacher was told
/// why, and no window was shown).
TPuntenForm* ShowPuntenForm(QWidget* parent, Prompts& prompts);
/// As above with the given dialogs.
TPuntenForm* ShowPuntenForm(QWidget* parent, Prompts& prompts, SheetDialogs dialogs);

}  // namespace gradesheet

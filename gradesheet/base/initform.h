#pragma once

// The set-up every window runs first: flat tool buttons, scaling for the
// design resolution, and its placement restored from and kept in the
// settings file "scorelon.ini".

#include <string>

#include "gradesheet/base/formstate.h"

class QWidget;

namespace gradesheet {

/// The names a window is kept under by default: its object name as the
/// component name and "T" + object name as the class name. Throws
/// std::logic_error when the window has no object name.
TFormNames DefaultFormNames(const QWidget& window);

/// True when the user can resize the window (its minimum and maximum size
/// differ); fixed-size dialogs keep only their position.
bool IsSizeable(const QWidget& window);

/// The settings file placements are kept in (that of the settings).
std::string FormStateFileName();

/// Runs the set-up of a window; call it in the window's constructor as soon
/// as its controls exist, before anything else changes its placement.
/// 1. Tool buttons get flat drawing; outside "TMainForm" they show only their
///    icon. 2. With DesignDPI at least 1 the window is scaled. 3. The stored
///    placement is restored (position, and size for a sizeable window); a
///    window without one keeps its designed placement. 4. When the window is
///    hidden or destroyed its placement is written back. 5. A non-empty
///    caption goes through SetFormCaption.
void InitForm(QWidget& window, const std::string& caption = {});
void InitForm(QWidget& window, const TFormNames& names, const std::string& caption = {});

/// "[" + bookName + "] : " + text.
std::string FormCaption(const std::string& bookName, const std::string& text);
/// Sets the window's title from the open grade book's name (empty name when
/// none is open) and text; an empty text leaves the title as it is.
void SetFormCaption(QWidget& window, const std::string& text);

}  // namespace gradesheet

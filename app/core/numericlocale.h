#pragma once

// The process's numeric locale. Qt sets the process locale from the
// environment when the application object is made, so on a Dutch desktop the
// C library would write 7,5; every number the program writes into a file,
// onto the wire, into the settings file or a formula must read 7.5. Marks
// are shown with the desktop's separator by model::DecimalSeparator only.

namespace app {

/// Sets LC_NUMERIC back to "C" for the whole process; the other categories
/// (texts, sorting, character classes) keep the desktop's. Called once,
/// right after the application object is made.
void KeepNumericLocaleC();

}  // namespace app

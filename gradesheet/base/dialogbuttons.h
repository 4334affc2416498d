#pragma once

// The button row most dialogs end with.

class QDialog;
class QDialogButtonBox;

namespace gradesheet {

/// "&OK" (named "BOK", the default button, so Enter presses it) and
/// "&Annuleren" (named "BCancel", pressed by Esc), connected to the dialog's
/// accept and reject. The box is a child of the dialog; the caller puts it in
/// a layout.
QDialogButtonBox* OkCancelButtons(QDialog* dialog);

}  // namespace gradesheet

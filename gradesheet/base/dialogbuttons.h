#pragma once

// The button row most dialogs end with, and the rule for Return in every
// dialog: it presses the default button unless a multi-line field has the
// focus.

class QDialog;
class QDialogButtonBox;
class QPushButton;
class QWidget;

namespace gradesheet {

class Prompts;

/// "&OK" (named "BOK", the default button, so Enter presses it) and
/// "&Annuleren" (named "BCancel", pressed by Esc), connected to the dialog's
/// accept and reject. OK is refused while a date edit of the dialog holds a
/// text that is no date: with prompts the message is shown as an error
/// (AcceptTypedDates), without them beside the field (RefuseUnreadableDates).
/// The box is a child of the dialog; the caller puts it in a layout. Installs
/// the Return rule (InstallReturnPressesDefault).
QDialogButtonBox* OkCancelButtons(QDialog* dialog, Prompts* prompts = nullptr);

/// The button Return presses in a dialog: its first visible default push
/// button, or nullptr when it has none.
QPushButton* DefaultButton(const QDialog& dialog);

/// True when focus, holding the focus in a dialog, would keep Return from
/// the default button although it is no multi-line field: drop-down lists
/// (some desktops open the list on Return), check boxes, radio buttons and
/// tool buttons (some desktops press them on Return), and push buttons that
/// are neither the default nor take it over when focused.
bool KeepsReturnFromDefault(const QWidget& focus);

/// Makes Return and Enter (without Shift, Ctrl or Alt) in a dialog press its
/// default button when the focus is on a control for which
/// KeepsReturnFromDefault holds; the key then never reaches that control.
/// Multi-line fields, grids and line edits keep their own handling. Installed
/// once for the whole application (later calls do nothing); InitForm and
/// OkCancelButtons install it, so every window of the program follows it.
void InstallReturnPressesDefault();

}  // namespace gradesheet

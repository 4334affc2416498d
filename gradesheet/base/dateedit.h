#pragma once

// A date edit that may be empty: a text field in the day/month/year form
// with a button that opens a calendar. The date 0 stands for no date. It reads
// dates as teachers type them and never drops one silently: a text it cannot
// read stays in the field, marked, and the dialog refuses OK with a Dutch
// message until it is mended.

#include <QDate>
#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "opf/datetime.h"

class QLineEdit;
class QToolButton;
class QCalendarWidget;
class QDialog;

namespace gradesheet {

class Prompts;

/// QDate of a date (nothing for 0 or a date outside years 1 to 9999).
QDate ToQDate(opf::DateTime date);
/// The date of a QDate; 0 for an invalid one.
opf::DateTime FromQDate(const QDate& date);

class TDateEdit : public QWidget {
    Q_OBJECT
public:
    /// The date format shown and read.
    static constexpr const char* kDateFormat = "dd/MM/yyyy";

    explicit TDateEdit(QWidget* parent = nullptr);
    /// Stops listening to its text field first: a field that has the focus
    /// tells it lost the focus while QWidget frees the children, after this
    /// class's part of the object is gone.
    ~TDateEdit() override;

    /// The date shown, 0 when the edit is empty.
    opf::DateTime Date() const { return date_; }
    /// Shows a date; 0 empties the edit. Emits no signal.
    void SetDate(opf::DateTime date);
    bool IsEmpty() const { return date_.IsEmpty(); }

    /// Whether a click on the button moves the focus into the text (its text
    /// then selected). Off by default.
    bool FocusOnButtonClick() const { return focusOnButtonClick_; }
    void SetFocusOnButtonClick(bool on) { focusOnButtonClick_ = on; }

    QLineEdit* LineEdit() const { return edit_; }
    QToolButton* Button() const { return button_; }
    /// The calendar while it is open (nullptr otherwise).
    QDialog* CalendarDialog() const { return calendar_; }

    /// The day the calendar opens at: the date, or today when the date lies
    /// before 1 January 1950 (the empty date among them).
    static QDate CalendarStartDate(opf::DateTime date, const QDate& today);
    /// Reads a typed text, blanks around it ignored: day, month and year
    /// separated by "/", "-", "." or a blank ("1/12/2026", "01-12-2026",
    /// "1.12.26"), or digits only: eight as ddmmyyyy ("01122026"), six as ddmmyy
    /// ("011226"). A two-digit year falls in the hundred years that end twenty
    /// years after today's year (in 2026: 47 is 1947, 46 is 2046), so both
    /// birth dates and school dates come out right. An empty text gives 0; an
    /// impossible or unreadable date gives nothing.
    static std::optional<opf::DateTime> ParseDateText(const QString& text, const QDate& today);
    /// The same with today's date.
    static std::optional<opf::DateTime> ParseDateText(const QString& text);

    /// True when the field holds a text that is no date (the date kept is then
    /// not what the field shows).
    bool HasUnreadableText() const;
    /// The Dutch message on the unreadable text; empty when the text reads.
    QString UnreadableTextMessage() const;
    /// Puts the focus in the text field with its text selected and marks an
    /// unreadable text; showMessage also shows the message beside the field.
    void FocusText(bool showMessage);

signals:
    /// The user changed the date: a complete date typed, the text emptied, or
    /// a day chosen in the calendar.
    void DateChanged();
    /// The user left the text field with a date (shown again in the fixed
    /// form) or empty. Leaving it with a text that is no date emits nothing:
    /// the text stays, marked with its message, until it is mended.
    void EditingFinished();
    /// The button was clicked, before the calendar opens.
    void ButtonClicked();

private:
    void TextEdited(const QString& text);
    void FinishEditing();
    void OpenCalendar();
    void MarkUnreadable(bool unreadable);

    QLineEdit* edit_;
    QToolButton* button_;
    QDialog* calendar_ = nullptr;
    opf::DateTime date_;
    bool focusOnButtonClick_ = false;
    bool marked_ = false;
};

/// The date edits of form (enabled ones only) whose text is no date, in the
/// order they were made.
std::vector<TDateEdit*> UnreadableDateEdits(const QWidget& form);
/// The Dutch message on them, one line per field, named by its label when it
/// has one ("Tot: ..."); empty when every date reads.
std::string UnreadableDatesMessage(const QWidget& form);
/// The check a dialog runs before it accepts: when a date edit holds a text
/// that is no date, the message is shown as an error, the first such field
/// gets the focus with its text selected, and the answer is false.
bool AcceptTypedDates(QWidget& form, Prompts& prompts);
/// The same without a message box: the first such field gets the focus and
/// shows its message beside it. True when a field was found (OK refused).
bool RefuseUnreadableDates(QWidget& form);

}  // namespace gradesheet

#pragma once

// A date edit that may be empty: a text field in the day/month/year form
// with a button that opens a calendar. The date 0 stands for no date.

#include <QDate>
#include <QString>
#include <QWidget>

#include <optional>

#include "opf/datetime.h"

class QLineEdit;
class QToolButton;
class QCalendarWidget;
class QDialog;

namespace gradesheet {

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
    /// Reads a typed text: "d/m/yyyy" (one or two digits for day and month);
    /// blanks around it are ignored. An empty text gives 0; an impossible or
    /// unreadable date gives nothing.
    static std::optional<opf::DateTime> ParseDateText(const QString& text);

signals:
    /// The user changed the date: a complete date typed, the text emptied, or
    /// a day chosen in the calendar.
    void DateChanged();
    /// The user left the text field (after typing, any unreadable text has
    /// been put back to the date kept).
    void EditingFinished();
    /// The button was clicked, before the calendar opens.
    void ButtonClicked();

private:
    void TextEdited(const QString& text);
    void FinishEditing();
    void OpenCalendar();

    QLineEdit* edit_;
    QToolButton* button_;
    QDialog* calendar_ = nullptr;
    opf::DateTime date_;
    bool focusOnButtonClick_ = false;
};

}  // namespace gradesheet

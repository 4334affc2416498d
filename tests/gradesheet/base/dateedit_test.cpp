/*
 * Tests TDateEdit: reading typed dates against a fixed today, the calendar's start date, showing
 * dates as dd/MM/yyyy with a zero date shown empty, the signals on typing and on leaving, marking
 * of unreadable texts, and choosing in the calendar dialog. The tests call the line edit's
 * textEdited and editingFinished signals directly instead of sending keys, so no window focus is
 * needed except in the test that frees a focused field.
 */
#include "gradesheet/base/dateedit.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

namespace gradesheet {
namespace {

// Shorthand for an encoded calendar date.
opf::DateTime D(int y, int m, int d) { return opf::DateTime::EncodeDate(y, m, d); }

TEST(DateEdit, ReadsDatesAsTeachersTypeThem) {
    // A fixed today makes two-digit years predictable. 2026 plus twenty gives 2046, so "46" reads
    // as 2046, while "47" falls back a century to 1947.
    const QDate today(2026, 12, 15);
    struct Case {
        const char* text;
        std::optional<opf::DateTime> date;
    };
    // An empty text gives the zero DateTime, a valid "no date", while nullopt marks a text that
    // cannot be read. Eight digits read as ddmmyyyy and six as ddmmyy. Seven digits cannot be
    // split without ambiguity.
    const Case cases[] = {
        // The forms teachers type.
        {"01122026", D(2026, 12, 1)},
        {"1-12-2026", D(2026, 12, 1)},
        {"1/12/26", D(2026, 12, 1)},
        {"01.12.2026", D(2026, 12, 1)},
        {"05/03/2026", D(2026, 3, 5)},
        {"5/3/2026", D(2026, 3, 5)},
        {"1 12 2026", D(2026, 12, 1)},
        {"011226", D(2026, 12, 1)},
        {" 29/02/2024 ", D(2024, 2, 29)},
        // Empty: no date.
        {"", opf::DateTime()},
        {"   ", opf::DateTime()},
        // Two-digit years: the hundred years up to twenty years after today.
        {"1/9/46", D(2046, 9, 1)},
        {"1/9/47", D(1947, 9, 1)},
        {"14/3/99", D(1999, 3, 14)},
        {"14/3/00", D(2000, 3, 14)},
        {"140310", D(2010, 3, 14)},
        // Impossible dates.
        {"31022026", std::nullopt},
        {"29/02/2025", std::nullopt},  // no leap year
        {"31/04/2026", std::nullopt},
        {"00/12/2026", std::nullopt},
        {"1/13/26", std::nullopt},
        // Unreadable texts.
        {"1122026", std::nullopt},  // 1/12 or 11/2: ambiguous
        {"0112202", std::nullopt},
        {"5/3", std::nullopt},
        {"5/3/2", std::nullopt},
        {"5/3/202", std::nullopt},
        {"2026-03-05", std::nullopt},
        {"aa/bb/cccc", std::nullopt},
        {"1/12/2026x", std::nullopt},
    };
    // The text is streamed into each failure so the failing case is named.
    for (const auto& c : cases)
        EXPECT_EQ(TDateEdit::ParseDateText(c.text, today), c.date) << c.text;
}

// The boundary: 1 January 1950 is still used, while 31 December 1949 and the zero DateTime both
// fall back to today.
TEST(DateEdit, CalendarStartsAtTheDateOrTodayBefore1950) {
    const QDate today(2026, 12, 14);
    EXPECT_EQ(TDateEdit::CalendarStartDate(D(2020, 1, 2), today), QDate(2020, 1, 2));
    EXPECT_EQ(TDateEdit::CalendarStartDate(D(1950, 1, 1), today), QDate(1950, 1, 1));
    EXPECT_EQ(TDateEdit::CalendarStartDate(D(1949, 12, 31), today), today);
    EXPECT_EQ(TDateEdit::CalendarStartDate(opf::DateTime(), today), today);
}

TEST(DateEdit, ShowsTheDateInTheFixedFormAndZeroAsEmpty) {
    TDateEdit edit;
    edit.SetDate(D(2026, 3, 5));
    EXPECT_EQ(edit.LineEdit()->text(), "05/03/2026");
    edit.SetDate(opf::DateTime());
    EXPECT_TRUE(edit.IsEmpty());
    EXPECT_EQ(edit.LineEdit()->text(), "");
}

TEST(DateEdit, TypingChangesTheDateOnlyWhenComplete) {
    TDateEdit edit;
    edit.SetDate(D(2026, 3, 5));
    QSignalSpy changed(&edit, &TDateEdit::DateChanged);
    // Calling textEdited emits the signal without changing the line edit's text. Partial texts
    // such as "1" and "12/0" leave the date and the signal count unchanged.
    edit.LineEdit()->textEdited("1");
    edit.LineEdit()->textEdited("12/0");
    EXPECT_EQ(edit.Date(), D(2026, 3, 5));
    EXPECT_EQ(changed.count(), 0);
    edit.LineEdit()->textEdited("12/04/2026");
    EXPECT_EQ(edit.Date(), D(2026, 4, 12));
    EXPECT_EQ(changed.count(), 1);
    // Clearing the text counts as a complete entry: the date becomes empty and DateChanged is
    // emitted a second time.
    edit.LineEdit()->textEdited("");
    EXPECT_TRUE(edit.IsEmpty());
    EXPECT_EQ(changed.count(), 2);
}

TEST(DateEdit, LeavingShowsATypedDateInTheFixedForm) {
    TDateEdit edit;
    edit.SetDate(D(2026, 3, 5));
    QSignalSpy changed(&edit, &TDateEdit::DateChanged);
    // setText alone does not emit textEdited, so the signal is emitted by hand as typing would.
    edit.LineEdit()->setText("01122026");
    edit.LineEdit()->textEdited("01122026");
    // Leaving rewrites the text into the fixed form but does not emit DateChanged again; the one
    // count comes from the edit.
    emit edit.LineEdit()->editingFinished();
    EXPECT_EQ(edit.Date(), D(2026, 12, 1));
    EXPECT_EQ(edit.LineEdit()->text(), "01/12/2026");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(edit.HasUnreadableText());
    EXPECT_EQ(edit.UnreadableTextMessage(), "");
}

// A dialog closed while the date field has the focus frees the field: its
// text loses the focus only after the edit's own part is gone, and the edit
// must no longer answer (nothing is told, nothing runs on a half-freed edit).
TEST(DateEdit, AFieldFreedWithTheFocusTellsNothing) {
    // The window is shown and made active so that setFocus really gives the line edit the focus,
    // which the ASSERT checks.
    QWidget window;
    auto* edit = new TDateEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    edit->LineEdit()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit->LineEdit());
    edit->LineEdit()->setText("01122026");
    emit edit->LineEdit()->textEdited("01122026");
    int told = 0;
    QObject listener;
    QObject::connect(edit, &TDateEdit::EditingFinished, &listener, [&told] { ++told; });
    // The listener outlives the edit, so any EditingFinished emitted during the edit's
    // destruction, for instance by the focus loss, would be counted.
    delete edit;
    EXPECT_EQ(told, 0);
}

TEST(DateEdit, LeavingKeepsAnUnreadableTextMarkedWithItsMessage) {
    TDateEdit edit;
    edit.SetDate(D(2026, 3, 5));
    QSignalSpy finished(&edit, &TDateEdit::EditingFinished);
    // The 31st of February cannot be read, so the text must stay marked.
    edit.LineEdit()->setText("31022026");
    edit.LineEdit()->textEdited("31022026");
    emit edit.LineEdit()->editingFinished();
    EXPECT_EQ(edit.LineEdit()->text(), "31022026");  // never put back silently
    EXPECT_EQ(finished.count(), 0);                  // nobody puts the date kept back over it
    EXPECT_TRUE(edit.HasUnreadableText());
    const QString message =
        "\"31022026\" is geen geldige datum. Typ dag, maand en jaar, bijvoorbeeld 01/12/2026, "
        "1-12-26 of 01122026.";
    EXPECT_EQ(edit.UnreadableTextMessage(), message);
    EXPECT_EQ(edit.LineEdit()->toolTip(), message);
    // A Base colour different from the edit's own marks the field.
    EXPECT_NE(edit.LineEdit()->palette().color(QPalette::Base),
              edit.palette().color(QPalette::Base));

    // Mending the text takes the mark away.
    edit.LineEdit()->setText("28022026");
    // A readable text sets the date and removes both the tooltip and the colour mark.
    edit.LineEdit()->textEdited("28022026");
    EXPECT_EQ(edit.Date(), D(2026, 2, 28));
    EXPECT_EQ(edit.LineEdit()->toolTip(), "");
    EXPECT_EQ(edit.LineEdit()->palette().color(QPalette::Base),
              edit.palette().color(QPalette::Base));
}

TEST(DateEdit, ChoosingInTheCalendarSetsTheDate) {
    TDateEdit edit;
    edit.SetFocusOnButtonClick(true);
    edit.SetDate(D(2026, 3, 5));
    QSignalSpy changed(&edit, &TDateEdit::DateChanged);
    QSignalSpy clicked(&edit, &TDateEdit::ButtonClicked);
    // The timer runs inside the calendar dialog's event loop started by the button click, picks 20
    // March and accepts.
    QTimer::singleShot(0, [&] {
        QDialog* dialog = edit.CalendarDialog();
        ASSERT_NE(dialog, nullptr);
        auto* calendar = dialog->findChild<QCalendarWidget*>();
        EXPECT_EQ(calendar->selectedDate(), QDate(2026, 3, 5));
        calendar->setSelectedDate(QDate(2026, 3, 20));
        dialog->accept();
    });
    edit.Button()->click();
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(edit.Date(), D(2026, 3, 20));
    EXPECT_EQ(edit.LineEdit()->text(), "20/03/2026");
    EXPECT_EQ(changed.count(), 1);

    // A rejected calendar leaves the date and the DateChanged count as they were.
    QTimer::singleShot(0, [&] { edit.CalendarDialog()->reject(); });
    edit.Button()->click();
    EXPECT_EQ(edit.Date(), D(2026, 3, 20));
    EXPECT_EQ(changed.count(), 1);
}

}  // namespace
}  // namespace gradesheet

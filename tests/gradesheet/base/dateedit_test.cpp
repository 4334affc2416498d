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

opf::DateTime D(int y, int m, int d) { return opf::DateTime::EncodeDate(y, m, d); }

TEST(DateEdit, ReadsDayMonthYearTexts) {
    struct Case {
        const char* text;
        std::optional<opf::DateTime> date;
    };
    const Case cases[] = {
        {"05/03/2026", D(2026, 3, 5)},
        {"5/3/2026", D(2026, 3, 5)},
        {" 29/02/2024 ", D(2024, 2, 29)},
        {"", opf::DateTime()},
        {"   ", opf::DateTime()},
        {"29/02/2025", std::nullopt},  // no leap year
        {"31/04/2026", std::nullopt},
        {"5/3/26", std::nullopt},
        {"5/3", std::nullopt},
        {"2026-03-05", std::nullopt},
        {"aa/bb/cccc", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(TDateEdit::ParseDateText(c.text), c.date) << c.text;
}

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
    edit.LineEdit()->textEdited("1");
    edit.LineEdit()->textEdited("12/0");
    EXPECT_EQ(edit.Date(), D(2026, 3, 5));
    EXPECT_EQ(changed.count(), 0);
    edit.LineEdit()->textEdited("12/04/2026");
    EXPECT_EQ(edit.Date(), D(2026, 4, 12));
    EXPECT_EQ(changed.count(), 1);
    edit.LineEdit()->textEdited("");
    EXPECT_TRUE(edit.IsEmpty());
    EXPECT_EQ(changed.count(), 2);
}

TEST(DateEdit, LeavingPutsUnreadableTextBackToTheDateKept) {
    TDateEdit edit;
    edit.SetDate(D(2026, 3, 5));
    QSignalSpy finished(&edit, &TDateEdit::EditingFinished);
    edit.LineEdit()->setText("31/02/2026");
    edit.LineEdit()->textEdited("31/02/2026");
    emit edit.LineEdit()->editingFinished();
    EXPECT_EQ(edit.LineEdit()->text(), "05/03/2026");
    EXPECT_EQ(finished.count(), 1);
}

TEST(DateEdit, ChoosingInTheCalendarSetsTheDate) {
    TDateEdit edit;
    edit.SetFocusOnButtonClick(true);
    edit.SetDate(D(2026, 3, 5));
    QSignalSpy changed(&edit, &TDateEdit::DateChanged);
    QSignalSpy clicked(&edit, &TDateEdit::ButtonClicked);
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

    QTimer::singleShot(0, [&] { edit.CalendarDialog()->reject(); });
    edit.Button()->click();
    EXPECT_EQ(edit.Date(), D(2026, 3, 20));
    EXPECT_EQ(changed.count(), 1);
}

}  // namespace
}  // namespace gradesheet

#include "gradesheet/base/dateedit.h"
#include "gradesheet/base/dialogbuttons.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

namespace gradesheet {

QDate ToQDate(opf::DateTime date) {
    if (date.IsEmpty()) return {};
    try {
        int y = 0, m = 0, d = 0;
        date.DecodeDate(y, m, d);
        return QDate(y, m, d);
    } catch (const std::exception&) {
        return {};
    }
}

opf::DateTime FromQDate(const QDate& date) {
    opf::DateTime result;
    if (date.isValid()) opf::DateTime::TryEncodeDate(date.year(), date.month(), date.day(), result);
    return result;
}

TDateEdit::TDateEdit(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    edit_ = new QLineEdit(this);
    edit_->setPlaceholderText(QStringLiteral("dd/mm/jjjj"));
    button_ = new QToolButton(this);
    button_->setText(QStringLiteral("..."));
    button_->setToolTip(QStringLiteral("Kalender"));
    button_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(edit_, 1);
    layout->addWidget(button_);
    setFocusProxy(edit_);
    connect(edit_, &QLineEdit::textEdited, this, &TDateEdit::TextEdited);
    connect(edit_, &QLineEdit::editingFinished, this, &TDateEdit::FinishEditing);
    connect(button_, &QToolButton::clicked, this, &TDateEdit::OpenCalendar);
}

void TDateEdit::SetDate(opf::DateTime date) {
    date_ = date;
    const QDate d = ToQDate(date);
    if (!d.isValid()) date_ = opf::DateTime();
    edit_->setText(d.isValid() ? d.toString(QString::fromLatin1(kDateFormat)) : QString());
}

QDate TDateEdit::CalendarStartDate(opf::DateTime date, const QDate& today) {
    const QDate d = ToQDate(date);
    if (!d.isValid() || d < QDate(1950, 1, 1)) return today;
    return d;
}

std::optional<opf::DateTime> TDateEdit::ParseDateText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return opf::DateTime();
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4})$"));
    const QRegularExpressionMatch m = pattern.match(t);
    if (!m.hasMatch()) return std::nullopt;
    opf::DateTime result;
    if (!opf::DateTime::TryEncodeDate(m.captured(3).toInt(), m.captured(2).toInt(),
                                      m.captured(1).toInt(), result)) {
        return std::nullopt;
    }
    return result;
}

void TDateEdit::TextEdited(const QString& text) {
    const std::optional<opf::DateTime> parsed = ParseDateText(text);
    // A half-typed date changes nothing yet.
    if (!parsed || *parsed == date_) return;
    date_ = *parsed;
    emit DateChanged();
}

void TDateEdit::FinishEditing() {
    // Shows the date kept in the fixed form; unreadable text is put back.
    SetDate(date_);
    emit EditingFinished();
}

void TDateEdit::OpenCalendar() {
    emit ButtonClicked();
    if (focusOnButtonClick_) {
        edit_->setFocus();
        edit_->selectAll();
    }
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Kies een datum"));
    auto* calendar = new QCalendarWidget(&dialog);
    calendar->setSelectedDate(CalendarStartDate(date_, ToQDate(opf::Today())));
    QDialogButtonBox* buttons = OkCancelButtons(&dialog);
    connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    dialog.move(edit_->mapToGlobal(QPoint(0, edit_->height())));
    calendar_ = &dialog;
    const int result = dialog.exec();
    calendar_ = nullptr;
    if (result != QDialog::Accepted) return;
    const opf::DateTime chosen = FromQDate(calendar->selectedDate());
    if (chosen == date_) return;
    SetDate(chosen);
    emit DateChanged();
}

}  // namespace gradesheet

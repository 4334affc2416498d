/*
 * A date edit widget: a line edit plus a tool button, where date_ keeps the last readable date
 * while the text may differ from it. Typing stores a new date and emits DateChanged only when
 * ParseDateText reads a complete new date. Leaving the field either rewrites the text in
 * dd/MM/yyyy and emits EditingFinished, or marks unreadable text with a coloured base and a
 * tooltip. The button opens a modal calendar dialog. The free functions scan a form for enabled
 * edits with unreadable text, so that dialogs can refuse OK, either through a Prompts error or a
 * tooltip beside the first such field.
 */
#include "gradesheet/base/dateedit.h"
#include "gradesheet/base/dialogbuttons.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <exception>

#include "gradesheet/base/prompts.h"

namespace gradesheet {

QDate ToQDate(opf::DateTime date) {
    // The empty date and any date DecodeDate throws on both give an invalid QDate.
    if (date.IsEmpty()) return {};
    try {
        int y = 0, m = 0, d = 0;
        date.DecodeDate(y, m, d);
        return QDate(y, m, d);
    } catch (const std::exception&) {
        return {};
    }
}

namespace {

/// The colour an unreadable text is marked with.
constexpr QRgb kUnreadableColor = 0xFFC0C0;

/// A two-digit year in the hundred years that end twenty years after
/// thisYear.
int FullYear(int twoDigits, int thisYear) {
    const int last = thisYear + 20;
    const int year = last / 100 * 100 + twoDigits;
    // With thisYear 2026, last is 2046: 46 gives 2046, while 47 gives 2047, which exceeds 2046 and
    // so becomes 1947.
    return year > last ? year - 100 : year;
}

/// The text of the label that names edit, without its "&" key; empty when
/// it has none.
QString FieldName(const QWidget& form, const TDateEdit& edit) {
    // A label counts when its buddy is the edit or its inner line edit; the first label found
    // wins.
    for (const QLabel* label : form.findChildren<QLabel*>())
        if (label->buddy() == &edit || label->buddy() == edit.LineEdit())
            return label->text().remove(QLatin1Char('&')).trimmed();
    return {};
}

}  // namespace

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
    // The button takes no focus, so clicking it does not pull the focus out of the text field.
    button_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(edit_, 1);
    layout->addWidget(button_);
    setFocusProxy(edit_);
    connect(edit_, &QLineEdit::textEdited, this, &TDateEdit::TextEdited);
    connect(edit_, &QLineEdit::editingFinished, this, &TDateEdit::FinishEditing);
    connect(button_, &QToolButton::clicked, this, &TDateEdit::OpenCalendar);
}

TDateEdit::~TDateEdit() {
    edit_->disconnect(this);
    button_->disconnect(this);
}

void TDateEdit::SetDate(opf::DateTime date) {
    MarkUnreadable(false);
    date_ = date;
    const QDate d = ToQDate(date);
    // A date that ToQDate cannot show is stored as empty, so date_ matches the shown text.
    if (!d.isValid()) date_ = opf::DateTime();
    edit_->setText(d.isValid() ? d.toString(QString::fromLatin1(kDateFormat)) : QString());
}

QDate TDateEdit::CalendarStartDate(opf::DateTime date, const QDate& today) {
    const QDate d = ToQDate(date);
    if (!d.isValid() || d < QDate(1950, 1, 1)) return today;
    return d;
}

std::optional<opf::DateTime> TDateEdit::ParseDateText(const QString& text, const QDate& today) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return opf::DateTime();
    static const QRegularExpression separated(
        QStringLiteral("^([0-9]{1,2}) *[/.\\- ] *([0-9]{1,2}) *[/.\\- ] *([0-9]{4}|[0-9]{2})$"));
    static const QRegularExpression digitsOnly(
        QStringLiteral("^([0-9]{2})([0-9]{2})([0-9]{4}|[0-9]{2})$"));
    QRegularExpressionMatch m = separated.match(t);
    if (!m.hasMatch()) m = digitsOnly.match(t);
    if (!m.hasMatch()) return std::nullopt;
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2) year = FullYear(year, today.year());
    opf::DateTime result;
    // Capture 1 is the day and capture 2 the month; TryEncodeDate refuses impossible dates such as
    // 31/02.
    if (!opf::DateTime::TryEncodeDate(year, m.captured(2).toInt(), m.captured(1).toInt(), result))
        return std::nullopt;
    return result;
}

std::optional<opf::DateTime> TDateEdit::ParseDateText(const QString& text) {
    return ParseDateText(text, ToQDate(opf::Today()));
}

// An empty text reads as the empty date, so it never counts as unreadable.
bool TDateEdit::HasUnreadableText() const { return !ParseDateText(edit_->text()).has_value(); }

QString TDateEdit::UnreadableTextMessage() const {
    if (!HasUnreadableText()) return {};
    return QStringLiteral(
               "\"%1\" is geen geldige datum. Typ dag, maand en jaar, bijvoorbeeld "
               "01/12/2026, 1-12-26 of 01122026.")
        .arg(edit_->text().trimmed());
}

void TDateEdit::FocusText(bool showMessage) {
    edit_->setFocus();
    edit_->selectAll();
    MarkUnreadable(HasUnreadableText());
    // marked_ has just been set from HasUnreadableText, so the tooltip appears only for unreadable
    // text.
    if (showMessage && marked_)
        QToolTip::showText(edit_->mapToGlobal(QPoint(0, edit_->height())), UnreadableTextMessage(),
                           edit_);
}

void TDateEdit::MarkUnreadable(bool unreadable) {
    if (unreadable) {
        QPalette pal = palette();
        pal.setColor(QPalette::Base, QColor::fromRgb(kUnreadableColor));
        edit_->setPalette(pal);
        edit_->setToolTip(UnreadableTextMessage());
    } else if (marked_) {
        // Back to the palette of the edit around it.
        edit_->setPalette(QPalette());
        edit_->setToolTip({});
    }
    marked_ = unreadable;
}

void TDateEdit::TextEdited(const QString& text) {
    const std::optional<opf::DateTime> parsed = ParseDateText(text);
    // The mark goes as soon as the typed text reads, even when the date stays the same.
    if (marked_ && parsed) MarkUnreadable(false);
    // A half-typed date changes nothing yet.
    if (!parsed || *parsed == date_) return;
    date_ = *parsed;
    emit DateChanged();
}

void TDateEdit::FinishEditing() {
    // A text that is no date stays as typed, marked, so that it is never lost
    // without a word; nobody is told the field was left, so that no one puts
    // the date kept back over it.
    if (HasUnreadableText()) {
        MarkUnreadable(true);
        return;
    }
    // The text is rewritten in the fixed form: "1-12-26" becomes "01/12/2026".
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
    // Activating a day, for example by double-clicking it, accepts the dialog directly.
    connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    dialog.move(edit_->mapToGlobal(QPoint(0, edit_->height())));
    // calendar_ exposes the dialog only while exec runs, and is reset to nullptr afterwards.
    calendar_ = &dialog;
    const int result = dialog.exec();
    calendar_ = nullptr;
    if (result != QDialog::Accepted) return;
    const opf::DateTime chosen = FromQDate(calendar->selectedDate());
    // Choosing the date already held changes nothing and emits nothing.
    if (chosen == date_) return;
    SetDate(chosen);
    emit DateChanged();
}

std::vector<TDateEdit*> UnreadableDateEdits(const QWidget& form) {
    std::vector<TDateEdit*> result;
    for (TDateEdit* edit : form.findChildren<TDateEdit*>())
        if (edit->isEnabled() && edit->HasUnreadableText()) result.push_back(edit);
    return result;
}

std::string UnreadableDatesMessage(const QWidget& form) {
    QStringList lines;
    for (const TDateEdit* edit : UnreadableDateEdits(form)) {
        const QString name = FieldName(form, *edit);
        // A field without a label gets the bare message, with no name in front.
        lines << (name.isEmpty() ? QString() : name + QStringLiteral(": ")) +
                     edit->UnreadableTextMessage();
    }
    return lines.join(QLatin1Char('\n')).toStdString();
}

bool AcceptTypedDates(QWidget& form, Prompts& prompts) {
    const std::vector<TDateEdit*> edits = UnreadableDateEdits(form);
    if (edits.empty()) return true;
    prompts.Message(MessageKind::Error, UnreadableDatesMessage(form));
    // The message is already in the error box, so no tooltip is shown as well.
    edits.front()->FocusText(false);
    return false;
}

bool RefuseUnreadableDates(QWidget& form) {
    const std::vector<TDateEdit*> edits = UnreadableDateEdits(form);
    if (edits.empty()) return false;
    // Here the tooltip beside the field stands in for a message box.
    edits.front()->FocusText(true);
    return true;
}

}  // namespace gradesheet

#include "moc_dateedit.cpp"

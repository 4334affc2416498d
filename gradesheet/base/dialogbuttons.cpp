/*
 * Builds the OK and Cancel row of dialogs and applies the application-wide Return rule.
 * OkCancelButtons installs the ReturnPressesDefault filter on the application, then routes OK
 * through a date check before accepting. For each Return key press, the filter asks
 * KeepsReturnFromDefault whether the receiving control would keep the key. If it would, the filter
 * presses the button that DefaultButton finds and consumes the key.
 */
#include "gradesheet/base/dialogbuttons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

#include "gradesheet/base/dateedit.h"

namespace gradesheet {

namespace {

/// The application-wide half of the Return rule: sees a key press before the
/// control with the focus does (and again for each parent it travels on to,
/// none of which keeps the key from the default button).
class ReturnPressesDefault : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        // Keypad Enter carries KeypadModifier, which is masked out so that it counts like Return;
        // any other modifier leaves the key to the control.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        auto* focus = qobject_cast<QWidget*>(watched);
        if (!focus) return false;
        const auto* dialog = qobject_cast<const QDialog*>(focus->window());
        // Only a key aimed at a widget inside a dialog window is considered.
        if (!dialog || !KeepsReturnFromDefault(*focus)) return false;
        QPushButton* button = DefaultButton(*dialog);
        if (!button) return false;
        // As Qt's own dialogs do: a disabled default button takes the key too.
        if (button->isEnabled()) button->click();
        return true;
    }
};

}  // namespace

QDialogButtonBox* OkCancelButtons(QDialog* dialog, Prompts* prompts) {
    InstallReturnPressesDefault();
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("BOK");
    ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("&Annuleren"), QDialogButtonBox::RejectRole);
    cancel->setObjectName("BCancel");
    // prompts is captured as a raw pointer, so it must outlive every accept of the dialog.
    // AcceptTypedDates answers success and RefuseUnreadableDates answers refusal, hence the
    // negation on one branch only.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, prompts] {
        const bool refused =
            prompts ? !AcceptTypedDates(*dialog, *prompts) : RefuseUnreadableDates(*dialog);
        if (!refused) dialog->accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QPushButton* DefaultButton(const QDialog& dialog) {
    // findChildren searches all descendants. A hidden default button is skipped, so a later
    // visible one can take Return.
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->isDefault() && button->isVisible()) return button;
    return nullptr;
}

bool KeepsReturnFromDefault(const QWidget& focus) {
    if (qobject_cast<const QComboBox*>(&focus)) return true;
    if (const auto* push = qobject_cast<const QPushButton*>(&focus))
        return !push->isDefault() && !push->autoDefault();
    // Any other button (check box, radio button, tool button) keeps Return; every other kind of
    // widget does not.
    return qobject_cast<const QAbstractButton*>(&focus) != nullptr;
}

void InstallReturnPressesDefault() {
    // QPointer turns null when the filter is deleted with its application, so a later application
    // gets a new filter.
    static QPointer<QObject> installed;
    if (installed || !qApp) return;
    auto* filter = new ReturnPressesDefault(qApp);
    qApp->installEventFilter(filter);
    installed = filter;
}

}  // namespace gradesheet

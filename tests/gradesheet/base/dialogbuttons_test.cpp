// The OK/Annuleren row and the rule for Return in every dialog: Return
// presses the default button unless a multi-line field has the focus, and OK
// is refused while a date field holds a text that is no date.

#include "gradesheet/base/dialogbuttons.h"

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "gradesheet/base/dateedit.h"
#include "gradesheet/base/scriptedprompts.h"

namespace gradesheet {
namespace {

/// Counts the Return presses that reach a control.
class ReturnSpy : public QObject {
public:
    explicit ReturnSpy(QWidget* control) { control->installEventFilter(this); }
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return)
            ++count;
        return false;
    }
};

/// A dialog as the program builds them: a line edit, a drop-down list, a
/// check box, a button that is not the default, a multi-line field, two date
/// fields with labels, and OK/Annuleren.
class Dialog : public QDialog {
public:
    explicit Dialog(Prompts* prompts = nullptr) {
        auto* form = new QFormLayout();
        line = new QLineEdit(this);
        combo = new QComboBox(this);
        combo->addItems({"Toets", "Taak"});
        check = new QCheckBox("Ver&bergen", this);
        other = new QPushButton("&Wijzigen", this);
        other->setAutoDefault(false);
        memo = new QPlainTextEdit(this);
        van = new TDateEdit(this);
        tot = new TDateEdit(this);
        form->addRow("&Naam", line);
        form->addRow("&Type beoordeling", combo);
        form->addRow(check);
        form->addRow(other);
        form->addRow("&Competenties", memo);
        auto* vanLabel = new QLabel("V&an", this);
        vanLabel->setBuddy(van);
        form->addRow(vanLabel, van);
        auto* totLabel = new QLabel("&Tot", this);
        totLabel->setBuddy(tot);
        form->addRow(totLabel, tot);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(OkCancelButtons(this, prompts));
    }
    void Type(TDateEdit* edit, const QString& text) {
        edit->LineEdit()->setFocus();
        edit->LineEdit()->selectAll();
        QTest::keyClicks(edit->LineEdit(), text);
    }
    QLineEdit* line;
    QComboBox* combo;
    QCheckBox* check;
    QPushButton* other;
    QPlainTextEdit* memo;
    TDateEdit* van;
    TDateEdit* tot;
};

/// Shows the dialog as the active window, as the teacher sees it.
void Show(QDialog& dialog) {
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

/// Presses Return on control in a shown dialog; answers whether the dialog
/// accepted.
bool ReturnOn(Dialog& dialog, QWidget* control) {
    dialog.setResult(QDialog::Rejected);
    Show(dialog);
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Return);
    return dialog.result() == QDialog::Accepted;
}

TEST(DialogButtons, ReturnPressesOkWhereverTheFocusIsButInAMultiLineField) {
    struct Case {
        const char* name;
        bool presses;
        bool reachesControl;
    };
    // In the order of the dialog's controls.
    const Case cases[] = {
        {"line edit", true, true},         {"drop-down list", true, false},
        {"check box", true, false},        {"button that is not the default", true, false},
        {"multi-line field", false, true},
    };
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        Dialog dialog;
        QWidget* controls[] = {dialog.line, dialog.combo, dialog.check, dialog.other, dialog.memo};
        QWidget* control = controls[i];
        ReturnSpy spy(control);
        const bool checked = dialog.check->isChecked();
        EXPECT_EQ(ReturnOn(dialog, control), cases[i].presses) << cases[i].name;
        // The drop-down list never sees the key, so no desktop can make it
        // open its list instead.
        EXPECT_EQ(spy.count > 0, cases[i].reachesControl) << cases[i].name;
        EXPECT_EQ(dialog.check->isChecked(), checked) << cases[i].name;
        EXPECT_FALSE(dialog.combo->view()->isVisible()) << cases[i].name;
    }
}

TEST(DialogButtons, ReturnOnADisabledDefaultButtonDoesNothing) {
    Dialog dialog;
    dialog.findChild<QPushButton*>("BOK")->setEnabled(false);
    EXPECT_FALSE(ReturnOn(dialog, dialog.combo));
    EXPECT_TRUE(dialog.isVisible());
}

TEST(DialogButtons, AFocusedButtonThatTakesOverTheDefaultKeepsReturn) {
    Dialog dialog;
    dialog.other->setAutoDefault(true);
    int clicked = 0;
    QObject::connect(dialog.other, &QPushButton::clicked, [&] { ++clicked; });
    EXPECT_FALSE(ReturnOn(dialog, dialog.other));
    EXPECT_EQ(clicked, 1);
}

TEST(DialogButtons, OkIsRefusedWithADutchMessageWhileADateIsUnreadable) {
    ScriptedPrompts prompts;
    Dialog dialog(&prompts);
    Show(dialog);
    dialog.Type(dialog.van, "01122026");
    dialog.Type(dialog.tot, "31022026");
    dialog.findChild<QPushButton*>("BOK")->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.History().back().kind, MessageKind::Error);
    EXPECT_EQ(prompts.Messages().front(),
              "Tot: \"31022026\" is geen geldige datum. Typ dag, maand en jaar, bijvoorbeeld "
              "01/12/2026, 1-12-26 of 01122026.");
    EXPECT_EQ(dialog.tot->LineEdit()->text(), "31022026");  // kept to be mended
    EXPECT_EQ(QApplication::focusWidget(), dialog.tot->LineEdit());
    EXPECT_EQ(dialog.tot->LineEdit()->selectedText(), "31022026");

    dialog.Type(dialog.tot, "1/12/26");
    EXPECT_TRUE(ReturnOn(dialog, dialog.tot->LineEdit()));
    EXPECT_EQ(dialog.van->Date(), opf::DateTime::EncodeDate(2026, 12, 1));
    EXPECT_EQ(dialog.tot->Date(), opf::DateTime::EncodeDate(2026, 12, 1));
    EXPECT_EQ(prompts.Messages().size(), 1u);
}

TEST(DialogButtons, WithoutPromptsTheRefusalShowsBesideTheField) {
    Dialog dialog;
    Show(dialog);
    dialog.Type(dialog.van, "1/12");
    EXPECT_FALSE(ReturnOn(dialog, dialog.line));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dialog.van->LineEdit());
    EXPECT_EQ(dialog.van->LineEdit()->toolTip(), dialog.van->UnreadableTextMessage());
    EXPECT_EQ(UnreadableDatesMessage(dialog),
              "Van: " + dialog.van->UnreadableTextMessage().toStdString());

    // A disabled field is not the teacher's to mend.
    dialog.van->setEnabled(false);
    EXPECT_TRUE(ReturnOn(dialog, dialog.line));
}

}  // namespace
}  // namespace gradesheet

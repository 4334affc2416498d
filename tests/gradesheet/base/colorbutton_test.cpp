// The colour button of the configuration window opens Qt's colour dialog,
// which speaks Dutch under Qt's Dutch translation (installed at start-up),
// and takes the colour chosen there.

#include "gradesheet/base/colorbutton.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTranslator>

namespace gradesheet {
namespace {

TEST(ColorButton, OpensQtsColourDialogInDutchAndTakesTheColourChosen) {
    // A missing Dutch translation file skips the test instead of failing it.
    QTranslator dutch;
    if (!dutch.load("qtbase_nl", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        GTEST_SKIP() << "qtbase_nl.qm is not installed (package qt6-translations-l10n)";
    QApplication::installTranslator(&dutch);

    TColorButton button;
    button.SetButtonColor(NumberFromColor(QColor(0xFF, 0xFF, 0xFF)));
    QSignalSpy changed(&button, &TColorButton::ColorChanged);
    QStringList texts;
    QString title;
    // A zero timer fires only once an event loop runs. Here that is the loop of the modal dialog
    // opened by the click below, so the lambda finds the dialog, reads its texts, picks a colour
    // and accepts, which lets the click return.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        for (const QPushButton* b : dialog->findChildren<QPushButton*>())
            texts << b->text().remove('&');
        for (const QLabel* l : dialog->findChildren<QLabel*>()) texts << l->text().remove('&');
        dialog->setCurrentColor(QColor(0xFF, 0xC0, 0x80));
        dialog->accept();
    });
    button.click();
    // Removed before the checks, so other tests in the process see Qt's untranslated texts.
    QApplication::removeTranslator(&dutch);

    EXPECT_EQ(title, "Kies een kleur");
    EXPECT_TRUE(texts.contains("Annuleren")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("Basiskleuren")) << texts.join(" | ").toStdString();
    EXPECT_FALSE(texts.contains("Cancel"));
    EXPECT_EQ(button.ButtonColor(), NumberFromColor(QColor(0xFF, 0xC0, 0x80)));
    // Exactly one ColorChanged is expected for the single accepted choice.
    EXPECT_EQ(changed.count(), 1);
}

}  // namespace
}  // namespace gradesheet

// Through the configuration window as a teacher clicks it, with Qt's Dutch
// texts loaded as at start-up: a colour button opens Qt's colour dialog in
// Dutch, and the colour chosen there becomes the grade book's colour.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

#include "app/config/configuratieform.h"
#include "app/core/translations.h"
#include "config_fixture.h"
#include "gradesheet/base/colorbutton.h"

namespace {

using configtest::DemoBookTest;

TEST_F(DemoBookTest, TheColourDialogOfTheConfigurationWindowSpeaksDutch) {
    if (!QFileInfo::exists(app::QtTranslationsFolder() + "/" + app::kQtTranslationName + ".qm"))
        GTEST_SKIP() << "qtbase_nl.qm is not installed (package qt6-translations-l10n)";
    ASSERT_TRUE(app::LoadQtTranslations(*qApp));
    auto presenter = NewPresenter();
    presenter->SetConfiguratie(configuratie);
    app::TConfiguratieForm window(*presenter);
    window.show();
    auto* button = window.findChild<gradesheet::TColorButton*>("CBNietInGroep");
    ASSERT_NE(button, nullptr);

    QStringList texts;
    const QColor chosen(0xFF, 0xC0, 0x80);
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (const QPushButton* b : dialog->findChildren<QPushButton*>())
            texts << b->text().remove('&');
        for (const QLabel* l : dialog->findChildren<QLabel*>()) texts << l->text().remove('&');
        dialog->setCurrentColor(chosen);
        dialog->accept();
    });
    button->click();
    qDeleteAll(qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly));

    EXPECT_TRUE(texts.contains("Annuleren")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("Basiskleuren")) << texts.join(" | ").toStdString();
    EXPECT_FALSE(texts.contains("Cancel"));
    EXPECT_EQ(configuratie->KleurNietInGroep(), gradesheet::NumberFromColor(chosen));
    window.CloseButton()->click();
}

}  // namespace

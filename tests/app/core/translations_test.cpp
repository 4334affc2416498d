// Qt's own texts in Dutch: the standard buttons and dialogs Qt draws speak
// Dutch once the translation is loaded, whatever the process's language; a
// missing translation file is only logged.

#include "app/core/translations.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <memory>

namespace {

/// The application the test runs under: the shared one when a test program
/// has one, else an offscreen one of the test's own.
class QtTranslationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qApp) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            own_ = std::make_unique<QApplication>(argc_, argv_);
        }
        // An English process locale: the Dutch texts must not depend on it.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override {
        // Deleting a translator takes it out of the application.
        qDeleteAll(qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly));
        QLocale::setDefault(QLocale::system());
        own_.reset();
    }

    static bool TranslationInstalled() {
        return QFileInfo::exists(app::QtTranslationsFolder() + "/" + app::kQtTranslationName +
                                 ".qm");
    }

private:
    int argc_ = 1;
    char name_[16] = "app_core_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> own_;
};

TEST_F(QtTranslationsTest, StandardButtonsAndTheColourDialogSpeakDutch) {
    if (!TranslationInstalled())
        GTEST_SKIP() << "qtbase_nl.qm is not installed in "
                     << app::QtTranslationsFolder().toStdString()
                     << " (package qt6-translations-l10n)";
    ASSERT_TRUE(app::LoadQtTranslations(*qApp));

    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Close);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove('&'), "Annuleren");
    EXPECT_EQ(box.button(QDialogButtonBox::Close)->text().remove('&'), "Sluiten");

    QColorDialog dialog;
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text().remove('&');
    EXPECT_TRUE(labels.contains("Basiskleuren")) << labels.join(" | ").toStdString();
    EXPECT_FALSE(labels.contains("Basic colors")) << labels.join(" | ").toStdString();
}

TEST_F(QtTranslationsTest, AMissingTranslationIsNotFatalAndLeavesQtsTexts) {
    const QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    EXPECT_FALSE(app::LoadQtTranslations(*qApp, empty.path()));

    const QDialogButtonBox box(QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove('&'), "Cancel");
}

}  // namespace

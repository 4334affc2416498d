/*
 * Installs Qt's Dutch translation into the application, from the given folder or Qt's installed
 * one. On failure the translator is deleted and a warning goes both to Qt's message handler and to
 * the program log; on success the path of the loaded file is logged at debug severity.
 */
#include "app/core/translations.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QTranslator>

#include "opf/log.h"

namespace app {

QString QtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool LoadQtTranslations(QCoreApplication& application, const QString& folder) {
    const QString dir = folder.isEmpty() ? QtTranslationsFolder() : folder;
    // Parented to the application, so once installed it lives exactly as long as the application.
    auto* translator = new QTranslator(&application);
    if (!translator->load(QString::fromLatin1(kQtTranslationName), dir) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        // Before start-up the log has no writers yet: the console hears it too.
        const std::string text = "Qt's Dutch texts (" + std::string(kQtTranslationName) +
                                 ".qm) not found in " + dir.toStdString() +
                                 "; Qt's own dialogs stay untranslated";
        qWarning("%s", text.c_str());
        opf::LogWarning(text);
        return false;
    }
    opf::LogDebug("Qt's Dutch texts loaded from " + translator->filePath().toStdString());
    return true;
}

}  // namespace app

#pragma once

// Qt's own texts in Dutch: the standard dialogs Qt draws (colour, file,
// print, page set-up) and the standard buttons it supplies speak the same
// language as the program's own windows, whatever the desktop's language.

#include <QString>

class QCoreApplication;

namespace app {

/// The base name of Qt's Dutch translation file ("qtbase_nl").
inline constexpr const char* kQtTranslationName = "qtbase_nl";

/// The folder Qt's translation files are installed in.
QString QtTranslationsFolder();

/// Installs Qt's Dutch translation from folder (Qt's own folder when empty)
/// into application; the translator lives as long as the application. A
/// missing or unreadable file is logged as a warning and the texts stay as
/// Qt has them; answers whether the translation was installed.
bool LoadQtTranslations(QCoreApplication& application, const QString& folder = {});

}  // namespace app

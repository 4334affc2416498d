// The standard dialogs Qt draws for the program, as the program opens them:
// they speak Dutch once Qt's Dutch translation is loaded, as at start-up.

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>

#include "pictures.h"

namespace {

bool DrawStandardDialogs(pictures::Context& context) {
    bool ok = true;
    {
        // The colour buttons of the configuration window.
        QColorDialog dialog(QColor(0xFF, 0xC0, 0x80));
        dialog.setWindowTitle(QStringLiteral("Kies een kleur"));
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        ok = pictures::Render(dialog, context, "standaard-kleur") && ok;
    }
    {
        // The folder fields of the configuration and export windows.
        QFileDialog dialog(nullptr, QStringLiteral("Kies een map"), QDir::tempPath());
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
        ok = pictures::Render(dialog, context, "standaard-map") && ok;
    }
    {
        // An input box as the prompts show it.
        QInputDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Nieuwe groep"));
        dialog.setLabelText(QStringLiteral("Geef de naam voor de nieuwe groep:"));
        dialog.setTextValue(QStringLiteral("5A"));
        ok = pictures::Render(dialog, context, "standaard-invoer") && ok;
    }
    return ok;
}

const pictures::Registration standardRegistration{
    {"standaard-kleur", "standaard-map", "standaard-invoer"}, DrawStandardDialogs};

}  // namespace

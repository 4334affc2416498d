// The export dialog as the grade sheet opens it, with a file name chosen.

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/export/spreadsheetexportform.h"
#include "pictures.h"

namespace {

bool DrawExport(pictures::Context& context) {
    gradesheet::TSpreadSheertExportForm dialog(context.prompts);
    dialog.SetHeaderOptions(gradesheet::TExportHeaderOptions::Default());
    dialog.AcceptFileName("/home/leerkracht/Documenten/wiskunde-5A.xlsx");
    const bool written = pictures::Render(dialog, context, "export");
    dialog.reject();
    return written;
}

const pictures::Registration exportRegistration{{"export"}, DrawExport};

}  // namespace

// The preview window's print: a printer that cannot start is told through
// the prompts in Dutch, with the report engine's own text.

#include "gradesheet/report/afdrukform.h"

#include <gtest/gtest.h>

#include <QPrinter>
#include <QSizeF>
#include <QString>
#include <filesystem>
#include <string>

#include "gradesheet/base/scriptedprompts.h"
#include "support/tempfolder.h"

namespace gradesheet {
namespace {

// One form and one printer are used twice, first with an output path that cannot be written and
// then with one that can, so the prompts' message count shows which attempt complained.
TEST(AfdrukFormTest, APrintThatCannotStartIsToldThroughThePrompts) {
    testsupport::TempFolder folder("afdrukform");
    PreparedReport report;
    report.pages.push_back({QSizeF(210, 297), {}});
    TAfdrukForm form(report);
    ScriptedPrompts prompts;
    form.SetPrompts(&prompts);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The subfolder geen-map is never created inside the temp folder, so the PDF cannot be started
    // at that path.
    printer.setOutputFileName(QString::fromStdString(folder.File("geen-map/rapport.pdf").string()));
    form.PrintOn(printer);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    // rfind with start 0 can only match at position 0, so this is a prefix check that leaves the
    // engine's own printer text after it free.
    EXPECT_EQ(prompts.Messages()[0].rfind(
                  "Het rapport werd niet afgedrukt.\nKon het afdrukken niet starten op printer", 0),
              0u)
        << prompts.Messages()[0];
    EXPECT_EQ(prompts.History()[0].kind, MessageKind::Error);

    const std::filesystem::path written = folder.File("rapport.pdf");
    printer.setOutputFileName(QString::fromStdString(written.string()));
    form.PrintOn(printer);
    EXPECT_EQ(prompts.Messages().size(), 1u) << "a printer that starts prints without a word";
    EXPECT_TRUE(std::filesystem::exists(written));
}

}  // namespace
}  // namespace gradesheet

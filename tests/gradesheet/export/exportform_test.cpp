// The export dialog: its file-name and format rules, the dialog's boxes and
// refusals, and the export run it leads to.

#include <gtest/gtest.h>

#include <QLineEdit>

#include <filesystem>

#include "export_fixture.h"
#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/export/executeexport.h"
#include "gradesheet/export/exportformrules.h"
#include "gradesheet/export/spreadsheetexportform.h"
#include "support/tempfolder.h"

namespace {

using namespace gradesheet;

// ExportFileNameOf leaves an empty name empty and appends ".xls" only when the last path part has
// no extension. A dot in a folder name ("juf.d") does not count. Any extension already there, even
// ".txt", is kept, and the name is never shortened.
TEST(ExportFormRules, FileNameOfTheEdit) {
    // 300 characters is longer than 255, and 250 plus ".xlsx" makes exactly 255, so these cases
    // show no length limit is applied on either side of it.
    const std::string long300(300, 'a');
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"punten", "punten.xls"},
        {"/home/juf/punten", "/home/juf/punten.xls"},
        {"/home/juf.d/punten", "/home/juf.d/punten.xls"},
        {"punten.ods", "punten.ods"},
        {"punten.txt", "punten.txt"},
        // Never cut: a cut name would lose its extension or its folder.
        {long300, long300 + ".xls"},
        {std::string(250, 'a') + ".xlsx", std::string(250, 'a') + ".xlsx"},
        {long300 + ".ods", long300 + ".ods"},
    };
    // Streaming c.text names the failing case, because several cases share an expected value.
    for (const auto& c : cases) EXPECT_EQ(ExportFileNameOf(c.text), c.expected) << c.text;
}

// FormatForFileName matches the extension case-insensitively: ".xlsx" gives efOOXML and ".ods"
// gives efOpenOffice. ".xls" keeps efExcel8 or efExcel5 if one of those is current and otherwise
// gives efExcel5. Any other extension, no extension, or a dot that sits only in a folder name
// keeps the current format.
TEST(ExportFormRules, FormatFollowsTheExtension) {
    const struct {
        const char* name;
        TExportFormat current;
        TExportFormat expected;
    } cases[] = {
        {"a.xls", efOOXML, efExcel5},      {"a.xls", efOpenOffice, efExcel5},
        {"a.XLS", efExcel8, efExcel8},     {"a.xls", efExcel5, efExcel5},
        {"a.xls", efUnknown, efExcel5},    {"a.xlsx", efExcel5, efOOXML},
        {"a.XlSx", efOpenOffice, efOOXML}, {"a.Ods", efExcel8, efOpenOffice},
        {"a.txt", efExcel8, efExcel8},     {"a", efOpenOffice, efOpenOffice},
        {"map.ods/a", efExcel5, efExcel5},
    };
    // Example: "a.xls" with current efOOXML becomes efExcel5, while "a.XLS" with current efExcel8
    // stays efExcel8, since both Excel formats use that extension.
    for (const auto& c : cases) {
        EXPECT_EQ(FormatForFileName(c.name, c.current), c.expected)
            << c.name << " from " << static_cast<int>(c.current);
    }
    // FormatItem and FormatOfItem must round-trip for the four known formats; an item index of -1
    // maps to efUnknown.
    for (TExportFormat f : {efExcel5, efExcel8, efOpenOffice, efOOXML}) {
        EXPECT_EQ(FormatOfItem(FormatItem(f)), f);
    }
    EXPECT_EQ(FormatOfItem(-1), efUnknown);
}

TEST(SpreadSheetExportForm, BoxesFormatAndFileName) {
    // ScriptedPrompts collects the messages the form would show, read back through Messages().
    ScriptedPrompts prompts;
    TSpreadSheertExportForm form(prompts);
    EXPECT_EQ(form.windowTitle().toStdString(), "Exporteren naar rekenblad");
    EXPECT_EQ(form.GetHeaderOptions(), TExportHeaderOptions::Default());
    EXPECT_EQ(form.GetExportFormat(), efExcel5);

    // Every box stands for its own field.
    for (int i = 0; i <= static_cast<int>(ehoKlasNummer); ++i) {
        const auto option = static_cast<TExportHeaderOption>(i);
        form.SetHeaderOptions({option});
        EXPECT_EQ(form.GetHeaderOptions(), TExportHeaderOptions({option})) << i;
    }
    // efExcel5 comes last so the ".xls" check below starts from it; from efExcel8 the name
    // "/tmp/punten.xls" would keep efExcel8.
    for (TExportFormat f : {efExcel8, efOpenOffice, efOOXML, efExcel5}) {
        form.SetExportFormat(f);
        EXPECT_EQ(form.GetExportFormat(), f);
    }

    // AcceptFileName puts the name through ExportFileNameOf into the edit and then picks the
    // format from its extension.
    form.AcceptFileName("/tmp/punten");
    EXPECT_EQ(form.FileEdit().text().toStdString(), "/tmp/punten.xls");
    EXPECT_EQ(form.GetExportFormat(), efExcel5);
    form.AcceptFileName("/tmp/punten.ods");
    EXPECT_EQ(form.GetExportFormat(), efOpenOffice);
    // Typing in the edit and emitting editingFinished takes the same path as AcceptFileName.
    form.FileEdit().setText("/tmp/punten.xlsx");
    emit form.FileEdit().editingFinished();
    EXPECT_EQ(form.GetExportFormat(), efOOXML);
    EXPECT_EQ(form.GetExportFileName(), "/tmp/punten.xlsx");
}

TEST(SpreadSheetExportForm, OkWithoutFileNameIsRefused) {
    ScriptedPrompts prompts;
    TSpreadSheertExportForm form(prompts);
    // The form is shown so that isVisible can prove the refused accept left it open.
    form.show();
    form.accept();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{"Geef een bestand op om naar te exporteren."}));
    form.SetExportFileName("/tmp/x.xls");
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

// RunExport checks the columns first, then the file name, then writes. Each refusal returns false
// and adds one message, and a successful run adds none.
TEST(RunExport, WritesTheFileOrSaysWhyNot) {
    exporttest::Book book;
    testsupport::TempFolder folder("export");
    model::TBaseToets* toets = book.AddColumn("T1", 2026, 9, 15);
    book.SetNumber(toets, 0, "15.5");
    ScriptedPrompts prompts;
    ExportChoice choice;
    choice.format = efOOXML;
    choice.fileName = folder.File("punten.xlsx").string();

    // With no columns it refuses before the file is created.
    EXPECT_FALSE(RunExport(prompts, choice, {}, book.groep, nullptr));
    EXPECT_FALSE(std::filesystem::exists(choice.fileName));

    EXPECT_TRUE(RunExport(prompts, choice, {toets}, book.groep, nullptr));
    EXPECT_TRUE(std::filesystem::exists(choice.fileName));

    choice.fileName.clear();
    EXPECT_FALSE(RunExport(prompts, choice, {toets}, book.groep, nullptr));

    // A missing folder makes the write itself fail; the third expected message reads
    // choice.fileName after this assignment.
    choice.fileName = folder.File("geen-map/punten.xlsx").string();
    EXPECT_FALSE(RunExport(prompts, choice, {toets}, book.groep, nullptr));

    const std::vector<std::string> expected = {
        "Er zijn geen toetsen om te exporteren.",
        "Geef een bestandsnaam op om naar te exporteren.",
        "Kon het bestand \"" + choice.fileName + "\" niet schrijven.",
    };
    EXPECT_EQ(prompts.Messages(), expected);
}

}  // namespace

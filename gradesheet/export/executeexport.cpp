/*
 * Runs the spreadsheet export. ExecuteExport takes the format, file name and header options from
 * the dialog. RunExport builds the sheet, lets ChooseOverExcel5 steer away from an Excel 5 file
 * that would lose text, and then writes it. The sheet is built once, before any question, so the
 * check sees exactly what will be written. Any failure is reported to the teacher and answers
 * false, as does a cancelled choice.
 */
#include "gradesheet/export/executeexport.h"

#include <cctype>
#include <exception>
#include <filesystem>

#include "gradesheet/base/prompts.h"
#include "gradesheet/export/excel5check.h"
#include "gradesheet/export/exportpuntenblad.h"
#include "gradesheet/export/sheetwriter.h"
#include "gradesheet/export/spreadsheetexportform.h"
#include "opf/log.h"

namespace gradesheet {

namespace {

constexpr const char* kExcel5Caption = "Exporteren naar Excel 5";

// The name with ".xlsx" in place of ".xls" (any case); other names as they are.
std::string XlsxName(const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    const std::size_t slash = fileName.rfind('/');
    // Only a dot after the last slash starts an extension: "punten.XLS" becomes "punten.xlsx",
    // while "map.xls/punten" is left as it is.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return fileName;
    std::string ext = fileName.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "xls" ? fileName.substr(0, dot) + ".xlsx" : fileName;
}

// Before an Excel 5 file loses texts: the teacher chooses Excel 8 or xlsx, or
// nothing is written. Answers false when nothing is to be written.
bool ChooseOverExcel5(Prompts& prompts, const Sheet& sheet, TExportFormat& format,
                      std::string& fileName) {
    // An unknown format is treated like Excel 5 and is checked too.
    if (format != efExcel5 && format != efUnknown) return true;
    const std::vector<Excel5Loss> losses = Excel5Losses(sheet);
    if (losses.empty()) return true;
    const int choice =
        prompts.Choose(MessageKind::Warning, kExcel5Caption, Excel5LossQuestion(losses),
                       {"Excel &8", "Excel &2007 (xlsx)", "&Annuleren"}, 0);
    // Choice 0 is the first button, Excel 8, which keeps the file name; 1 is xlsx; anything else,
    // such as cancel, writes nothing.
    if (choice == 0) {
        format = efExcel8;
        return true;
    }
    if (choice != 1) return false;
    format = efOOXML;
    const std::string xlsx = XlsxName(fileName);
    // The overwrite question is asked only when the name really changed to a file that exists,
    // with No as the default; any answer but Yes writes nothing.
    if (xlsx != fileName && std::filesystem::exists(xlsx) &&
        prompts.Ask(MessageKind::Confirmation,
                    "Het bestand \"" + xlsx + "\" bestaat al. Wilt u het vervangen?",
                    {Button::Yes, Button::No}, Button::No) != Button::Yes) {
        return false;
    }
    fileName = xlsx;
    return true;
}

}  // namespace

bool RunExport(Prompts& prompts, const ExportChoice& choice,
               const std::vector<model::TBaseToets*>& toetsen, model::TGroep* groep,
               const TDisplayLidList* leden) {
    TExportPuntenBlad blad;
    blad.SetHeaderOptions(choice.options);
    blad.SetFileName(choice.fileName);
    blad.SetFormat(choice.format);
    blad.SetToetsen(toetsen);
    blad.SetGroep(groep);
    blad.SetLeden(leden);
    try {
        const Sheet sheet = blad.BuildSheet();
        TExportFormat format = choice.format;
        std::string fileName = choice.fileName;
        // Format and file name are working copies; comparing the name afterwards shows whether the
        // teacher must be told of the new name.
        if (!ChooseOverExcel5(prompts, sheet, format, fileName)) return false;
        WriteSheetFile(sheet, fileName, format);
        if (fileName != choice.fileName) {
            prompts.Message(MessageKind::Information,
                            "Het rekenblad is bewaard als \"" + fileName + "\".");
        }
        return true;
    } catch (const EExport& e) {
        prompts.Message(MessageKind::Error, e.what());
    } catch (const std::exception& e) {
        opf::LogError(std::string("Export naar rekenblad: ") + e.what());
        prompts.Message(MessageKind::Error,
                        "Het exporteren naar het rekenblad is mislukt door een onverwachte fout.");
    }
    return false;
}

bool ExecuteExport(QWidget* parent, Prompts& prompts,
                   const std::vector<model::TBaseToets*>& toetsen, model::TGroep* groep,
                   const TDisplayLidList* leden) {
    ExportChoice choice;
    {
        TSpreadSheertExportForm form(prompts, parent);
        form.SetHeaderOptions(TExportHeaderOptions::Default());
        // Excel 5 is preselected; the loss check in ChooseOverExcel5 then guards that choice.
        form.SetExportFormat(efExcel5);
        if (form.exec() != QDialog::Accepted) return false;
        choice.format = form.GetExportFormat();
        choice.fileName = form.GetExportFileName();
        choice.options = form.GetHeaderOptions();
    }
    return RunExport(prompts, choice, toetsen, groep, leden);
}

}  // namespace gradesheet

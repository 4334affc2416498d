#include "gradesheet/export/executeexport.h"

#include <exception>

#include "gradesheet/base/prompts.h"
#include "gradesheet/export/exportpuntenblad.h"
#include "gradesheet/export/spreadsheetexportform.h"
#include "opf/log.h"

namespace gradesheet {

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
        blad.Export();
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
        form.SetExportFormat(efExcel5);
        if (form.exec() != QDialog::Accepted) return false;
        choice.format = form.GetExportFormat();
        choice.fileName = form.GetExportFileName();
        choice.options = form.GetHeaderOptions();
    }
    return RunExport(prompts, choice, toetsen, groep, leden);
}

}  // namespace gradesheet

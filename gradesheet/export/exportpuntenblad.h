#pragma once

// The grade sheet as a spreadsheet: title rows, a header row per chosen
// column field, one row per pupil with the chosen pupil fields and the marks,
// built as plain cells and written in the chosen file format.

#include <string>
#include <vector>

#include "gradesheet/export/exportoptions.h"
#include "gradesheet/export/sheetcells.h"
#include "model/groep.h"
#include "model/toets.h"

namespace gradesheet {

class TDisplayLidList;

class TExportPuntenBlad {
public:
    TExportPuntenBlad() = default;

    TExportHeaderOptions HeaderOptions() const { return options_; }
    void SetHeaderOptions(TExportHeaderOptions options) { options_ = options; }
    const std::string& FileName() const { return fileName_; }
    /// The whole name: a name too long for the file system is refused by
    /// Export, never cut into another place.
    void SetFileName(const std::string& fileName) { fileName_ = fileName; }
    TExportFormat Format() const { return format_; }
    void SetFormat(TExportFormat format) { format_ = format; }

    /// The test columns to export (not owned; they must outlive the export).
    void SetToetsen(const std::vector<model::TBaseToets*>& toetsen);
    const std::vector<model::TBaseToets*>& Toetsen() const { return toetsen_; }
    /// The columns ordered by date (columns of one date keep their order).
    const std::vector<model::TBaseToets*>& ToetsenOpDatum() const { return opDatum_; }
    /// The group whose members are exported when no pupil rows are given.
    void SetGroep(model::TGroep* groep) { groep_ = groep; }
    /// The grade sheet's pupil rows, in the order to export (not owned);
    /// nullptr exports every member of the group.
    void SetLeden(const TDisplayLidList* leden) { leden_ = leden; }

    /// The sheet as the options lay it out. Marks are looked up, never made;
    /// a missing mark is an empty cell; a calculated column shows what its
    /// formula gives now, as the print does (ColumnMarkIndex). Linear in
    /// the pupils and marks. Memberships that are being deleted
    /// are left out. Throws EExport when there is no test column.
    Sheet BuildSheet() const;
    /// Builds the sheet and writes it to FileName in Format, replacing the
    /// file only once the new one is complete. Throws EExport (Dutch text)
    /// when there is no column, no file name, or the file cannot be written.
    void Export() const;

private:
    std::vector<model::TLid*> Members() const;

    TExportHeaderOptions options_ = TExportHeaderOptions::Default();
    std::string fileName_;
    TExportFormat format_ = efExcel5;
    std::vector<model::TBaseToets*> toetsen_;
    std::vector<model::TBaseToets*> opDatum_;
    model::TGroep* groep_ = nullptr;
    const TDisplayLidList* leden_ = nullptr;
};

}  // namespace gradesheet

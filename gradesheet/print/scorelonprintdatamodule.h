#pragma once

// The print module: turns grade-sheet data into reports. It builds the rows
// and the header record, finds the template, sets the variables the template
// declares, prepares the report and hands it to the preview. Each print has a
// design variant that opens the template in the desktop's editor.

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "gradesheet/report/report.h"
#include "model/groep.h"
#include "model/toets.h"

class QWidget;

namespace gradesheet {

class Prompts;

/// The template files, looked for by these names.
inline constexpr const char* kToetsTemplate = "toets.json";
inline constexpr const char* kToetsenTemplate = "toetsen.json";
inline constexpr const char* kToetsenLandscapeTemplate = "toetsen-l.json";
inline constexpr const char* kGroepTemplate = "groep.json";

/// Columns a page set holds: 9 in portrait, 15 in landscape.
inline constexpr int kKolommenStaand = 9;
inline constexpr int kKolommenLiggend = 15;

/// What the module does with its results; tests replace them.
struct PrintHooks {
    /// Shows a prepared report. Default: the preview window, modal.
    std::function<void(const PreparedReport&)> showPreview;
    /// Opens a template file in the desktop's editor; answers whether it
    /// could. Default: QDesktopServices::openUrl.
    std::function<bool(const QString& path)> openTemplate;
    /// The program's folder with its trailing "/"; empty: the settings'
    /// ProgramDir.
    std::string programDir;
};

/// The sort field of the rows by the grade book's pupil order: "SortNaam"
/// for lsNaam, "SortKlasNummer" for lsNummer and when no grade book is open.
std::string PrintSortField();

/// `IsNumerical` of the templates: true when the text reads as a number
/// (with "." or the user's decimal separator).
bool IsNumericalText(const QString& text);

/// One print request; the caller makes it, calls one operation and drops it.
/// Columns and groups passed in are not owned. Every failure is told in
/// Dutch through the prompts and logged; nothing is thrown but the column
/// limit of the multi-column operations.
class TScorelonPrintDataModule {
public:
    TScorelonPrintDataModule(Prompts& prompts, PrintHooks hooks = {}, QWidget* parent = nullptr);

    bool HideKlas() const { return hideKlas_; }
    /// The pages prepared so far; counts on across the page sets of
    /// PrintToetsen.
    int PageOffset() const { return pageOffset_; }

    /// The marks of one column with "toets.json".
    void PrintToets(model::TBaseToets& toets, bool hideKlas, int decimals);
    void DesignToets(model::TBaseToets& toets);
    /// The columns side by side, in page sets of 9 (portrait) or 15
    /// (landscape), one preview per set, pages numbered on across the sets.
    /// A set that cannot be shown stops the print.
    void PrintToetsen(const std::vector<model::TBaseToets*>& toetsen, bool landscape, int decimals);
    /// Throws EScorelon "Er kunnen maximaal 15 kolommen afgedrukt worden"
    /// for more than 15 columns.
    void DesignToetsen(const std::vector<model::TBaseToets*>& toetsen, bool landscape);
    /// The pupil list of a group with "groep.json".
    void PrintGroep(model::TGroep& groep);
    void DesignGroep(model::TGroep& groep);

    /// The template's path: the name as given, then FormsDir followed by the
    /// bare name, then the program's folder followed by the bare name; empty
    /// when none exists.
    std::string FindTemplate(const std::string& name) const;

private:
    struct Data;
    /// Shows the report of the rows; false when it could not (told already).
    bool Show(const std::string& templateName, Data& data);
    void Design(const std::string& templateName, bool landscape);
    std::string ProgramDir() const;

    Prompts& prompts_;
    PrintHooks hooks_;
    QWidget* parent_;
    bool hideKlas_ = false;
    int decimals_ = 2;
    int pageOffset_ = 0;
};

}  // namespace gradesheet

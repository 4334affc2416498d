#pragma once

// The report: a template, the datasets and variables it reads, and the
// preparation into pages of positioned texts. The prepared report is plain
// data; it is drawn on a QPainter, written to PDF or sent to a printer.

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "gradesheet/report/reportdata.h"
#include "gradesheet/report/reportexpression.h"
#include "gradesheet/report/reporttemplate.h"

class QPainter;
class QPrinter;

namespace gradesheet {

/// One text placed on a page; the rectangle in mm from the sheet's top-left
/// corner.
struct PreparedText {
    QRectF rect;
    QString text;
    ReportFont font;
    ReportHAlign hAlign = ReportHAlign::Left;
    ReportVAlign vAlign = ReportVAlign::Top;
    ReportFrame frame;
    bool wordWrap = false;
    /// The band the text comes from.
    ReportBandKind band = ReportBandKind::Detail;
};

struct PreparedPage {
    QSizeF sizeMm;
    std::vector<PreparedText> texts;
};

/// The result of preparing: pages of texts, nothing that refers back to the
/// template or the datasets.
struct PreparedReport {
    std::vector<PreparedPage> pages;
    bool landscape = false;

    /// The texts of a page in their order, for tests and searching.
    QStringList PageTexts(int page) const;
};

/// Draws `page` so that the whole sheet fills `target` (in the painter's
/// coordinates). Fonts and word wrapping are the same at every scale.
void RenderPreparedPage(QPainter& painter, const PreparedPage& page, const QRectF& target);

/// Writes the pages to a PDF file: first to a temporary name beside it,
/// renamed when complete, so a failure never leaves half a file. Throws
/// ReportError with a Dutch text naming the file.
void ExportPreparedPdf(const PreparedReport& report, const QString& path);

/// Prints every page on `printer` (orientation taken from the report).
/// Throws ReportError when the printer cannot be started.
void PrintPrepared(const PreparedReport& report, QPrinter& printer);

/// The height in mm that `text` needs in a box `widthMm` wide; the same
/// measurement the preparation uses (fixed resolution, not the screen's).
double MeasureTextHeightMm(const QString& text, const ReportFont& font, double widthMm,
                           bool wordWrap);

class Report {
public:
    /// Called at the start of every page of the final pass, once per page in
    /// page order, before anything of that page is evaluated. `page` counts
    /// from 1.
    using BeginPageHandler = std::function<void(int page)>;

    Report();
    ~Report();

    /// Loads the template file; the variables set before are dropped.
    /// Throws ReportError (Dutch, with the file name).
    void Load(const QString& path);
    void SetTemplate(ReportTemplate reportTemplate);
    const ReportTemplate& Template() const { return template_; }

    /// Whether the template declares the variable (without regard to case).
    bool HasVariable(const QString& name) const;
    /// Gives a variable a value: an expression ("1", "'00'"). A variable
    /// the template does not declare is added.
    void SetVariable(const QString& name, const QString& expression);

    /// Adds a dataset under `name` ("Main", "HEADER"), compared without
    /// regard to case. Not owned: it must live until Prepare returns.
    void AddDataset(const QString& name, const ReportDataset& dataset);
    /// Adds a function to the expressions (for example IsNumerical).
    void AddFunction(const QString& name, ReportFunction function);
    void OnBeginPage(BeginPageHandler handler);
    /// Gives every text item of the loaded template this font family (a
    /// template loaded afterwards keeps its own).
    void SetFontName(const QString& family);

    /// Lays the bands out over pages: title on the first page, page header
    /// and column header on every page, the detail band once per row of its
    /// dataset (a row that does not fit goes to the next page), the page
    /// footer at the bottom of every page. Runs twice when a text uses
    /// TOTALPAGES; the begin-page handler fires in the final pass only.
    /// Throws ReportError (a missing dataset, an unknown field, a bad
    /// expression). Text is measured with Qt's fonts: a QGuiApplication
    /// must exist.
    PreparedReport Prepare();

private:
    friend class ReportLayout;

    ReportTemplate template_;
    std::map<QString, QString> variables_;              // upper-cased name -> expression
    std::map<QString, const ReportDataset*> datasets_;  // upper-cased name
    std::map<QString, ReportFunction> functions_;       // upper-cased name
    BeginPageHandler beginPage_;
};

}  // namespace gradesheet

/*
 * Builds the fallback report template in memory: a page with 15 mm side margins, the three
 * variables the print module may set, and title, detail and page-footer bands. Every text item
 * comes from one helper that places it at the band's top-left edge and centres it vertically.
 */
#include "gradesheet/print/printskeleton.h"

#include <QString>

namespace gradesheet {

namespace {

ReportTextItem Item(double x, double width, double height, const QString& text) {
    ReportTextItem item;
    item.rect = QRectF(x, 0, width, height);
    item.text = text;
    item.vAlign = ReportVAlign::Middle;
    return item;
}

}  // namespace

ReportTemplate SkeletonTemplate(const std::string& name, bool landscape) {
    ReportTemplate skeleton;
    skeleton.page.landscape = landscape;
    skeleton.page.marginLeft = 15;
    skeleton.page.marginRight = 15;
    // PuntDecimals uses the same quoted string of zeros that Show writes ("'00'" for 2 decimals).
    // PageOffset starts at 0, so "Pagina [PAGE + PageOffset]" prints the plain page number until
    // the module sets it.
    skeleton.variables = {{"HideKlas", "0"}, {"PuntDecimals", "'00'"}, {"PageOffset", "0"}};
    // The usable width is the page width less both 15 mm margins, so a page 210 mm wide gives
    // items 180 mm wide.
    const double width = skeleton.page.SizeMm().width() - 30;

    ReportBand title;
    title.kind = ReportBandKind::Title;
    title.height = 12;
    ReportTextItem heading = Item(0, width, 10, QString::fromStdString(name));
    heading.font.pointSize = 14;
    heading.font.bold = true;
    title.items.push_back(heading);

    ReportBand detail;
    detail.kind = ReportBandKind::Detail;
    detail.dataset = "Main";
    detail.height = 6;
    detail.stretch = true;
    detail.items.push_back(Item(0, width, 6, "[Main.Naam] [Main.Voornaam]"));

    ReportBand footer;
    footer.kind = ReportBandKind::PageFooter;
    footer.height = 6;
    ReportTextItem page = Item(0, width, 5, "Pagina [PAGE + PageOffset]");
    page.hAlign = ReportHAlign::Right;
    page.font.pointSize = 8;
    footer.items.push_back(page);

    skeleton.bands = {title, detail, footer};
    return skeleton;
}

}  // namespace gradesheet

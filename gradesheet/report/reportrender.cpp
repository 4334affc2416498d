// Drawing prepared pages: on any painter, into a PDF file and on a printer.
// Every text is laid out in hundredths of a millimetre with fonts sized in
// the same unit, so measuring and drawing agree at every zoom and on every
// device, whatever the screen's resolution.

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QPrinter>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

#include "gradesheet/report/report.h"

namespace gradesheet {

namespace {

/// Layout units per millimetre.
constexpr double kUnits = 100;
// Converts points to millimetres: one point is 25.4 / 72, about 0.353 mm.
constexpr double kMmPerPoint = 25.4 / 72.0;
/// Room between a text and the sides of its rectangle, in mm.
constexpr double kPadX = 0.6;
// MeasureTextHeightMm adds this vertical padding twice, so a measured height matches the box the
// text is drawn in.
constexpr double kPadY = 0.2;

// The font size is set in pixels of the layout unit: 10 pt gives lround(10 × 0.353 × 100) = 353
// units, and never less than 1. Hinting is turned off and outlines are forced, so glyphs scale
// with the painter instead of snapping to a device grid.
QFont LayoutFont(const ReportFont& font) {
    QFont result(font.family);
    result.setPixelSize(
        std::max(1, static_cast<int>(std::lround(font.pointSize * kMmPerPoint * kUnits))));
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setHintingPreference(QFont::PreferNoHinting);
    result.setStyleStrategy(QFont::ForceOutline);
    return result;
}

// Word wrap is off unless asked for, so an unwrapped text stays on one line and is cut by the
// clip.
int Flags(ReportHAlign h, ReportVAlign v, bool wordWrap) {
    int flags = wordWrap ? Qt::TextWordWrap : 0;
    switch (h) {
        case ReportHAlign::Left: flags |= Qt::AlignLeft; break;
        case ReportHAlign::Center: flags |= Qt::AlignHCenter; break;
        case ReportHAlign::Right: flags |= Qt::AlignRight; break;
    }
    switch (v) {
        case ReportVAlign::Top: flags |= Qt::AlignTop; break;
        case ReportVAlign::Middle: flags |= Qt::AlignVCenter; break;
        case ReportVAlign::Bottom: flags |= Qt::AlignBottom; break;
    }
    return flags;
}

// Scales a rectangle in millimetres to layout units; for example, 12.5 mm becomes 1250.
QRectF Units(const QRectF& mm) {
    return {mm.x() * kUnits, mm.y() * kUnits, mm.width() * kUnits, mm.height() * kUnits};
}

// The width is given in points and converted to layout units, so 0.5 pt is about 17.6 units, and a
// negative width is clamped to 0. Square caps let the four lines meet fully at the corners.
void DrawFrame(QPainter& painter, const QRectF& r, const ReportFrame& frame) {
    if (!frame.Any()) return;
    QPen pen(Qt::black);
    pen.setWidthF(std::max(0.0, frame.lineWidth) * kMmPerPoint * kUnits);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    if (frame.left) painter.drawLine(r.topLeft(), r.bottomLeft());
    if (frame.top) painter.drawLine(r.topLeft(), r.topRight());
    if (frame.right) painter.drawLine(r.topRight(), r.bottomRight());
    if (frame.bottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
}

// The layout of the report's paper, without margins: its pages are laid out
// in full.
QPageLayout PageLayoutOf(const PreparedReport& report) {
    // Callers must make sure pages is non-empty. The first page's size is stored already turned,
    // so a landscape A4 of 297 × 210 is turned back to 210 × 297 before QPageLayout applies the
    // orientation itself.
    const PreparedPage& page = report.pages.front();
    const QSizeF portrait = report.landscape ? page.sizeMm.transposed() : page.sizeMm;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                       report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF());
}

}  // namespace

double MeasureTextHeightMm(const QString& text, const ReportFont& font, double widthMm,
                           bool wordWrap) {
    // An empty text takes no height, padding included.
    if (text.isEmpty()) return 0;
    const QFontMetricsF metrics(LayoutFont(font));
    // Example: a 50 mm box leaves (50 − 1.2) × 100 = 4880 units for the text. The 1e7-unit height
    // leaves the vertical room unlimited.
    const double width = std::max(0.0, widthMm - 2 * kPadX) * kUnits;
    const QRectF needed = metrics.boundingRect(
        QRectF(0, 0, width, 1e7), Flags(ReportHAlign::Left, ReportVAlign::Top, wordWrap), text);
    return needed.height() / kUnits + 2 * kPadY;
}

void RenderPreparedPage(QPainter& painter, const PreparedPage& page, const QRectF& target) {
    // An empty size would give a zero divisor in the scale below.
    if (page.sizeMm.isEmpty()) return;
    painter.save();
    painter.translate(target.topLeft());
    // Maps the page's layout units onto the target: an A4 page of 21000 units drawn 4960 pixels
    // wide is scaled by about 0.236.
    painter.scale(target.width() / (page.sizeMm.width() * kUnits),
                  target.height() / (page.sizeMm.height() * kUnits));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const PreparedText& text : page.texts) {
        const QRectF box = Units(text.rect);
        if (!text.text.isEmpty()) {
            painter.save();
            // The clip keeps the text within its box. The frame is drawn after restore, so the
            // clip does not apply to it.
            painter.setClipRect(box);
            painter.setFont(LayoutFont(text.font));
            painter.setPen(Qt::black);
            const QRectF inner =
                box.adjusted(kPadX * kUnits, kPadY * kUnits, -kPadX * kUnits, -kPadY * kUnits);
            painter.drawText(inner, Flags(text.hAlign, text.vAlign, text.wordWrap), text.text);
            painter.restore();
        }
        DrawFrame(painter, box, text.frame);
    }
    painter.restore();
}

void ExportPreparedPdf(const PreparedReport& report, const QString& path) {
    // fail always throws, so each failed check ends the export.
    const auto fail = [&path](const QString& cause) {
        throw ReportError(
            QStringLiteral("Kon het PDF-bestand \"%1\" niet schrijven: %2.").arg(path, cause));
    };
    if (report.pages.empty()) fail(QStringLiteral("het rapport heeft geen pagina's"));
    // A file marked read-only is refused for every user, root included, as
    // the spreadsheet export does.
    const QFileInfo existing(path);
    constexpr QFile::Permissions kWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    // Only the permission bits are checked, so a file without write bits is refused even for a
    // user who could write it anyway.
    if (existing.exists() && !(existing.permissions() & kWrite))
        fail(QStringLiteral("het bestand is alleen-lezen"));
    // QSaveFile replaces the target only on commit, so a failed export leaves any existing file as
    // it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) fail(file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Scorelon"));
        // At 600 dpi, writer.width() and writer.height() are in those device pixels, and they set
        // the target rectangle below.
        writer.setResolution(600);
        writer.setPageLayout(PageLayoutOf(report));
        QPainter painter;
        if (!painter.begin(&writer)) fail(QStringLiteral("het schrijven kon niet beginnen"));
        for (std::size_t i = 0; i < report.pages.size(); ++i) {
            if (i > 0 && !writer.newPage()) fail(QStringLiteral("geen nieuwe pagina"));
            const QRectF target(0, 0, writer.width(), writer.height());
            RenderPreparedPage(painter, report.pages[i], target);
        }
        painter.end();
    }
    if (!file.commit()) fail(file.errorString());
}

void PrintPrepared(const PreparedReport& report, QPrinter& printer) {
    if (report.pages.empty()) return;
    // Full-page mode puts the origin at the paper's corner, matching the margin-free page layout.
    printer.setFullPage(true);
    printer.setPageLayout(PageLayoutOf(report));
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw ReportError(QStringLiteral("Kon het afdrukken niet starten op printer \"%1\".")
                              .arg(printer.printerName()));
    }
    // The range the user chose in the print dialog, else every page.
    const int count = static_cast<int>(report.pages.size());
    int first = 1;
    int last = count;
    // fromPage 0 means no range was chosen. Example with 5 pages: the range 2 to 9 prints pages 2
    // to 5, while a range starting at 7 leaves first above last and draws nothing.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(count, std::max(first, printer.toPage()));
    }
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF target(0, 0, paper.width(), paper.height());
    for (int page = first; page <= last; ++page) {
        // A page break comes before every page of the range except the first.
        if (page > first) printer.newPage();
        RenderPreparedPage(painter, report.pages[static_cast<std::size_t>(page - 1)], target);
    }
    painter.end();
}

}  // namespace gradesheet

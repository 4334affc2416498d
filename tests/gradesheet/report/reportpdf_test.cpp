// A prepared report written to PDF and read back by poppler's tools.

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "gradesheet/report/report.h"
#include "report_fixture.h"
#include "support/tempfolder.h"

namespace gradesheet {
namespace {

// Returns an empty string when the tool does not finish within 30 seconds or exits non-zero, so
// the later contains checks fail instead of the test hanging.
QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(ReportPdfTest, TheTextsAndPagesComeBackFromThePdf) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    // Without both pdftotext and pdfinfo on the PATH the test is skipped, not failed.
    if (pdftotext.isEmpty() || pdfinfo.isEmpty()) GTEST_SKIP() << "poppler-utils missing";

    ReportTemplate t = reporttest::PupilList();
    // Band 3 is the detail band; stretching it lets the two-line remark of the added row grow that
    // row.
    t.bands[3].stretch = true;
    // The 61 rows split as 22 + 24 + 15 over three pages, so the added row with accents, € and a
    // CRLF remark lands on the last page.
    ReportTableDataset rows = reporttest::Pupils(60);
    rows.AddRow({QStringLiteral("Émile Dubois-Ñúñez"), QStringLiteral("5B"),
                 QStringLiteral("uit klas op\r\n01/02/2026")});
    const ReportTableDataset header = reporttest::Header(QStringLiteral("Frans € 5A"));
    Report report;
    report.SetTemplate(t);
    report.AddDataset(QStringLiteral("Main"), rows);
    report.AddDataset(QStringLiteral("HEADER"), header);
    const PreparedReport prepared = report.Prepare();
    ASSERT_EQ(prepared.pages.size(), 3u);

    testsupport::TempFolder folder("reportpdf");
    const QString path = QString::fromStdString(folder.File("lijst.pdf").string());
    // A stale file with the output's name is written first, so the export has to overwrite it.
    testsupport::WriteFile(folder.File("lijst.pdf"), "oud");
    ExportPreparedPdf(prepared, path);

    const QString info = RunTool(pdfinfo, {path});
    // 595 x 842 points is A4: 210 x 297 mm at 72 points per inch.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))))
        << info.toStdString();
    EXPECT_TRUE(
        info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595 x 842 pts \\(A4\\)"))))
        << info.toStdString();
    const QString text = RunTool(pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // pdftotext ends each page with a form feed, so the split gives one entry per page plus a
    // trailing one.
    const QStringList pages = text.split(QLatin1Char('\f'));
    ASSERT_GE(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Leerlingen van Frans € 5A")));
    for (int p = 0; p < 3; ++p) {
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Pagina %1 van 3").arg(p + 1))) << p;
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Einde pagina %1").arg(p + 1))) << p;
    }
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Leerling 001")));
    // Leerling 023 is the first row of page 2, because page 1 holds 22 rows.
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Leerling 023")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Émile Dubois-Ñúñez")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("01/02/2026")));
}

TEST(ReportPdfTest, AFailedExportNamesTheFileAndLeavesNothing) {
    testsupport::TempFolder folder("reportpdf");
    // The folder weg is never created, so writing fails; the export must throw a ReportError
    // naming the path and leave no file behind.
    const QString path = QString::fromStdString(folder.File("weg/lijst.pdf").string());
    PreparedReport prepared;
    prepared.pages.push_back({QSizeF(210, 297), {}});
    try {
        ExportPreparedPdf(prepared, path);
        FAIL() << "written";
    } catch (const ReportError& error) {
        EXPECT_TRUE(error.Message().startsWith(
            QStringLiteral("Kon het PDF-bestand \"%1\" niet schrijven").arg(path)))
            << error.what();
    }
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
}  // namespace gradesheet

// Reading and writing report templates: what a broken file says, what a
// saved template reads back as, and the example of the format's description.

#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>

#include "gradesheet/report/report.h"
#include "gradesheet/report/reporttemplate.h"
#include "report_fixture.h"
#include "support/tempfolder.h"

namespace gradesheet {
namespace {

// Writes the JSON into the named file of the temp folder and returns that file's path, so every
// case can reuse one file name and the error can be checked for that exact path.
QString WriteTemplate(const testsupport::TempFolder& folder, const std::string& name,
                      const std::string& json) {
    testsupport::WriteFile(folder.File(name), json);
    return QString::fromStdString(folder.File(name).string());
}

// Each case loads a malformed template and expects a ReportError whose message holds both the
// quoted path and the expected fault text. A load that succeeds is only recorded by ADD_FAILURE,
// so the loop still runs the remaining cases.
TEST(ReportTemplateTest, BrokenFilesAreRefusedWithTheFileAndTheFault) {
    struct Case {
        const char* json;
        const char* fault;
    };
    // The cases cover each level that is checked: text that is not JSON, a root that is not an
    // object, a missing "bands" list, faults in a band (no height, unknown type, a detail band
    // without a dataset, a second "title" band), faults in a text item (unknown alignment, no
    // rect, a rect of three numbers, an unknown frame side), and faults in the page and in the
    // variables. Each fault is matched as a substring, so some cases check only the end of the
    // message.
    const std::vector<Case> cases{
        {"{ \"bands\": [ ", "is geen geldig JSON-bestand"},
        {"[1, 2]", "het bestand is geen JSON-object"},
        {"{ \"page\": {} }", "er is geen lijst \"bands\""},
        {R"({"bands": [{"type": "detail", "dataset": "Main"}]})",
         "band 1 (\"detail\") heeft geen hoogte"},
        {R"({"bands": [{"type": "footer", "height": 5}]})", "band 1: onbekend bandtype \"footer\""},
        {R"({"bands": [{"type": "detail", "height": 5}]})", "noemt geen gegevensverzameling"},
        {R"({"bands": [{"type": "title", "height": 5, "items": [
            {"rect": [0, 0, 10, 5], "align": "justify"}]}]})",
         "tekst 1 van band 1 (\"title\"): onbekende uitlijning \"justify\""},
        {R"({"bands": [{"type": "title", "height": 5, "items": [{"text": "x"}]}]})",
         "tekst 1 van band 1 (\"title\") heeft geen rechthoek"},
        {R"({"bands": [{"type": "title", "height": 5, "items": [{"rect": [0, 0, 10]}]}]})",
         "heeft geen rechthoek"},
        {R"({"bands": [{"type": "title", "height": 5}, {"type": "title", "height": 5}]})",
         "band 2: er is al een band \"title\""},
        {R"({"page": {"size": "B5"}, "bands": []})", "onbekend papierformaat \"B5\""},
        {R"({"page": {"orientation": "schuin"}, "bands": []})", "onbekende oriëntatie"},
        {R"({"variables": {"HideKlas": 0}, "bands": []})", "variabele \"HideKlas\" is geen tekst"},
        {R"({"bands": [{"type": "title", "height": 5, "items": [
            {"rect": [0, 0, 10, 5], "frame": {"sides": ["links"]}}]}]})",
         "onbekende kant \"links\""},
    };
    testsupport::TempFolder folder("report");
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the case's JSON to every failure in this iteration, which tells the
        // cases apart.
        SCOPED_TRACE(c.json);
        const QString path = WriteTemplate(folder, "kapot.json", c.json);
        try {
            ReportTemplate::Load(path);
            ADD_FAILURE() << "accepted";
        } catch (const ReportError& error) {
            // The path must appear inside double quotes, exactly as WriteTemplate returned it.
            EXPECT_TRUE(error.Message().contains(QStringLiteral("\"%1\"").arg(path)))
                << error.what();
            // fromUtf8 is needed because some fault texts hold non-ASCII characters, such as the ë
            // in "oriëntatie".
            EXPECT_TRUE(error.Message().contains(QString::fromUtf8(c.fault))) << error.what();
        }
    }
}

// The folder exists but the file is never written. Loading goes through Report, and the message
// must begin with the sentence that names the quoted path.
TEST(ReportTemplateTest, AMissingFileIsNamed) {
    testsupport::TempFolder folder("report");
    const QString path = QString::fromStdString(folder.File("groep.json").string());
    try {
        Report report;
        report.Load(path);
        FAIL() << "loaded";
    } catch (const ReportError& error) {
        EXPECT_TRUE(error.Message().startsWith(
            QStringLiteral("Kon het formulier \"%1\" niet openen").arg(path)))
            << error.what();
    }
}

// Round trip: every field changed from the PupilList fixture must survive Save followed by Load,
// so the template read back compares equal to the original. The changed fields are the page, the
// font, both alignments, the frame sides and width, word wrap, stretch, and a text with quotes, CR
// LF and non-ASCII characters.
TEST(ReportTemplateTest, ASavedTemplateReadsBackTheSame) {
    ReportTemplate original = reporttest::PupilList();
    original.page = {QStringLiteral("A3"), true, 5, 6, 7, 8};
    // bands[3] and bands[1] are indexes into the fixture's band list, and the test assumes each of
    // those bands has at least one item.
    ReportTextItem& item = original.bands[3].items[0];
    item.font = {QStringLiteral("DejaVu Serif"), 8.5, true, true};
    item.hAlign = ReportHAlign::Right;
    item.vAlign = ReportVAlign::Bottom;
    item.frame = {false, true, false, true, 1.5};
    item.wordWrap = true;
    original.bands[3].stretch = true;
    // The text mixes escaped quotes, a CR LF break, a [PAGE] field, é and €, so it tests both JSON
    // escaping and UTF-8 encoding.
    original.bands[1].items[0].text = QStringLiteral("\"Pagina\"\r\n[PAGE]é€");

    testsupport::TempFolder folder("report");
    const QString path = QString::fromStdString(folder.File("rond.json").string());
    original.Save(path);
    const ReportTemplate read = ReportTemplate::Load(path);
    EXPECT_EQ(read, original);
    // The expected size is A3's two sides in millimetres, with the longer side, 420, as the width.
    EXPECT_EQ(read.page.SizeMm(), QSizeF(420, 297));
}

TEST(ReportTemplateTest, SavingIntoAMissingFolderFailsWithTheFileName) {
    testsupport::TempFolder folder("report");
    // The "nergens" subfolder is never created, so Save cannot open the file. It must throw a
    // ReportError that names the full path.
    const QString path = QString::fromStdString(folder.File("nergens/x.json").string());
    try {
        reporttest::PupilList().Save(path);
        FAIL() << "saved";
    } catch (const ReportError& error) {
        EXPECT_TRUE(error.Message().contains(path)) << error.what();
    }
}

// The complete example of docs/reportformat.md is what the templates are
// written from: it must read and prepare.
TEST(ReportTemplateTest, TheDescribedExampleReadsAndPrepares) {
    // The path starts at the compile-time test data folder and goes two levels up to reach docs.
    // If the file cannot be opened, the test stops here.
    QFile doc(QStringLiteral(SCORELON_TEST_DATA_DIR "/../../docs/reportformat.md"));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(doc.readAll());
    const qsizetype section = text.indexOf(QStringLiteral("## A complete example"));
    ASSERT_GE(section, 0);
    // The example is the first json fence after the heading. Adding 8 skips past "```json\n",
    // which is 8 characters, and the block ends at the next ``` fence.
    const qsizetype start = text.indexOf(QStringLiteral("```json\n"), section) + 8;
    const qsizetype end = text.indexOf(QStringLiteral("```"), start);
    const ReportTemplate read = ReportTemplate::FromJson(text.mid(start, end - start).toUtf8(),
                                                         QStringLiteral("voorbeeld"));
    ASSERT_NE(read.FindBand(ReportBandKind::Detail), nullptr);
    EXPECT_TRUE(read.FindBand(ReportBandKind::Detail)->stretch);

    // One row for "Main" and one for "HEADER" give the example's texts their fields and are enough
    // for a single page.
    ReportTableDataset rows({QStringLiteral("KlasCode"), QStringLiteral("Klasnummer"),
                             QStringLiteral("Naam"), QStringLiteral("Voornaam")});
    rows.AddRow({QStringLiteral("5A"), QStringLiteral("3"), QStringLiteral("Peeters"),
                 QStringLiteral("An")});
    ReportTableDataset header({QStringLiteral("Omschrijving")});
    header.AddRow({QStringLiteral("Wiskunde 5A")});
    Report report;
    report.SetTemplate(read);
    report.AddDataset(QStringLiteral("Main"), rows);
    report.AddDataset(QStringLiteral("HEADER"), header);
    // With one detail row, Prepare must produce exactly one page. Its texts must include the title
    // built from HEADER, the line built from Naam and Voornaam, and the page counter.
    const PreparedReport prepared = report.Prepare();
    ASSERT_EQ(prepared.pages.size(), 1u);
    const QStringList texts = prepared.PageTexts(0);
    EXPECT_TRUE(texts.contains(QStringLiteral("Leerlingen van Wiskunde 5A")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Peeters An")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Pagina 1 van 1")));
}

}  // namespace
}  // namespace gradesheet

// Preparing a report: bands over pages, page numbers, the begin-page
// handler, hidden items, stretching rows and the font override.

#include <gtest/gtest.h>
#include <algorithm>

#include "gradesheet/report/report.h"
#include "report_fixture.h"

namespace gradesheet {
namespace {

// Collects pointers into the page's own texts, in page order, so they are valid only while that
// PreparedReport lives.
std::vector<const PreparedText*> TextsOf(const PreparedPage& page, ReportBandKind band) {
    std::vector<const PreparedText*> texts;
    for (const PreparedText& text : page.texts) {
        if (text.band == band) texts.push_back(&text);
    }
    return texts;
}

/// The names printed in the detail rows of a page, top to bottom.
QStringList NamesOn(const PreparedPage& page) {
    // Only detail texts starting with Leerling count, which skips the class and remark items of
    // each row.
    QStringList names;
    for (const PreparedText* text : TextsOf(page, ReportBandKind::Detail)) {
        if (text->text.startsWith(QLatin1String("Leerling"))) names << text->text;
    }
    return names;
}

class ReportPrepareTest : public ::testing::Test {
protected:
    // Every case starts from the pupil-list template, with 100 numbered pupils in Main and one
    // header row for the title. Cases that call SetTemplate again keep these datasets.
    ReportPrepareTest()
        : rows_(reporttest::Pupils(100)), header_(reporttest::Header("Wiskunde 5A")) {
        report_.SetTemplate(reporttest::PupilList());
        report_.AddDataset(QStringLiteral("Main"), rows_);
        report_.AddDataset(QStringLiteral("HEADER"), header_);
    }

    ReportTableDataset rows_;
    ReportTableDataset header_;
    Report report_;
};

TEST_F(ReportPrepareTest, RowsFlowOverPagesUnderRepeatedHeaders) {
    // Each row and footer tells where it landed: a row moved to the next page
    // shows that page, the footer the last row above it.
    ReportTemplate t = reporttest::PupilList();
    // Counting from the title at 0, band 3 is the detail band and band 4 the page footer.
    t.bands[3].items[2].text = QStringLiteral("blad [PAGE], rij [LINE]");
    t.bands[4].items[0].text = QStringLiteral("Einde pagina [PAGE] t/m [Main.Naam]");
    report_.SetTemplate(t);
    std::vector<int> begun;
    // The handler receives the one-based number of each page as that page begins.
    report_.OnBeginPage([&begun](int page) { begun.push_back(page); });
    const PreparedReport prepared = report_.Prepare();

    // 22 rows under the title on page 1, 24 on the others: 22+24+24+24+6.
    ASSERT_EQ(prepared.pages.size(), 5u);
    EXPECT_EQ(begun, (std::vector<int>{1, 2, 3, 4, 5}));
    QStringList all;
    const std::vector<int> perPage{22, 24, 24, 24, 6};
    for (int p = 0; p < 5; ++p) {
        SCOPED_TRACE(p);
        const PreparedPage& page = prepared.pages[static_cast<std::size_t>(p)];
        EXPECT_EQ(page.sizeMm, QSizeF(210, 297));
        EXPECT_EQ(NamesOn(page).size(), perPage[static_cast<std::size_t>(p)]);
        all << NamesOn(page);

        EXPECT_EQ(TextsOf(page, ReportBandKind::Title).size(), p == 0 ? 1u : 0u);
        const auto header = TextsOf(page, ReportBandKind::PageHeader);
        ASSERT_EQ(header.size(), 1u);
        EXPECT_EQ(header[0]->text, QStringLiteral("Pagina %1 van 5").arg(p + 1));
        // On page 1 the page header sits under the 20 mm title, so 10 mm margin + 20 = 30; on the
        // other pages it starts at the margin.
        EXPECT_EQ(header[0]->rect.top(), p == 0 ? 30 : 10);
        const auto columns = TextsOf(page, ReportBandKind::ColumnHeader);
        ASSERT_EQ(columns.size(), 1u);
        const auto details = TextsOf(page, ReportBandKind::Detail);
        ASSERT_FALSE(details.empty());
        // Rows start right under the column header, with no gap.
        EXPECT_DOUBLE_EQ(details.front()->rect.top(), columns[0]->rect.bottom());
        const auto footer = TextsOf(page, ReportBandKind::PageFooter);
        ASSERT_EQ(footer.size(), 1u);
        const QString last = NamesOn(page).last();
        // The footer reads Main.Naam from the last row placed above it, not from the row that
        // moved on to the next page.
        EXPECT_EQ(footer[0]->text, QStringLiteral("Einde pagina %1 t/m %2").arg(p + 1).arg(last));
        for (const PreparedText* text : {details[2], details.back()}) {
            EXPECT_TRUE(text->text.startsWith(QStringLiteral("blad %1, rij ").arg(p + 1)))
                << text->text.toStdString();
        }
        // LINE counts rows through the whole dataset, not per page, so the last number on each
        // page matches that pupil's three-digit number.
        EXPECT_EQ(details.back()->text.section(' ', -1).toInt(), last.right(3).toInt());
        // The 297 mm page minus the 10 mm margin and the 10 mm footer puts the footer's top at
        // 277.
        EXPECT_DOUBLE_EQ(footer[0]->rect.top(), 277);
        for (const PreparedText* text : details) {
            // The 1e-9 allows for rounding in the summed row heights.
            EXPECT_LE(text->rect.bottom(), footer[0]->rect.top() + 1e-9);
            EXPECT_GE(text->rect.left(), 10);
        }
    }
    ASSERT_EQ(all.size(), 100);
    for (int i = 0; i < 100; ++i) {
        // Across all pages the names run from 001 to 100, none lost or repeated at a page break.
        EXPECT_EQ(all[i], QStringLiteral("Leerling %1").arg(i + 1, 3, 10, QLatin1Char('0')));
    }
    EXPECT_EQ(prepared.PageTexts(0).first(), QStringLiteral("Leerlingen van Wiskunde 5A"));
}

TEST_F(ReportPrepareTest, ThePageNumberRunsOnFromAVariableTheHandlerFeeds) {
    // The way a report numbers its pages after earlier ones: the count so
    // far in a variable, the handler counting on.
    ReportTemplate t = reporttest::PupilList();
    // PageOffset is added to the template so SetVariable has a variable to set; the HasVariable
    // check below ignores case.
    t.variables.push_back({QStringLiteral("PageOffset"), QStringLiteral("0")});
    t.bands[1].items[0].text = QStringLiteral("Blad [PAGE + PageOffset]");
    report_.SetTemplate(t);
    int counted = 7;
    ASSERT_TRUE(report_.HasVariable(QStringLiteral("pageoffset")));
    report_.SetVariable(QStringLiteral("PageOffset"), QString::number(counted));
    // Five pages raise counted from 7 to 12; the last header reads 5 + 7 = 12, so the variable
    // keeps the value set before Prepare.
    report_.OnBeginPage([&counted](int) { ++counted; });
    const PreparedReport prepared = report_.Prepare();
    ASSERT_EQ(prepared.pages.size(), 5u);
    EXPECT_EQ(counted, 12);
    EXPECT_EQ(TextsOf(prepared.pages[4], ReportBandKind::PageHeader)[0]->text,
              QStringLiteral("Blad 12"));
}

TEST_F(ReportPrepareTest, VariablesDecideWhatIsShown) {
    EXPECT_TRUE(report_.HasVariable(QStringLiteral("HideKlas")));
    // PageOffset is not in the fixture's template, so HasVariable is false for it.
    EXPECT_FALSE(report_.HasVariable(QStringLiteral("PageOffset")));

    const auto classes = [](const PreparedReport& prepared) {
        long count = 0;
        for (const PreparedPage& page : prepared.pages) {
            count += std::count_if(page.texts.begin(), page.texts.end(), [](const PreparedText& t) {
                return t.text == QLatin1String("5A");
            });
        }
        return count;
    };
    // With HideKlas at 0 each of the 100 rows prints its class 5A; at 1 the visibleIf on the class
    // item drops every one of them.
    EXPECT_EQ(classes(report_.Prepare()), 100);
    report_.SetVariable(QStringLiteral("HideKlas"), QStringLiteral("1"));
    EXPECT_EQ(classes(report_.Prepare()), 0);

    // A variable without a value prints as nothing.
    ReportTemplate t = reporttest::PupilList();
    t.variables.push_back({QStringLiteral("Titel"), QString()});
    t.bands[0].items[0].text = QStringLiteral("Lijst[Titel]");
    report_.SetTemplate(t);
    EXPECT_EQ(report_.Prepare().PageTexts(0).first(), QStringLiteral("Lijst"));
}

TEST_F(ReportPrepareTest, AStretchingRowGrowsWithItsLines) {
    ReportTemplate t = reporttest::PupilList();
    t.bands[3].stretch = true;
    report_.SetTemplate(t);
    ReportTableDataset rows(
        {QStringLiteral("Naam"), QStringLiteral("Klas"), QStringLiteral("Opmerking")});
    rows.AddRow({QStringLiteral("Leerling 001"), QStringLiteral("5A"), QString()});
    // The CRLF line breaks come back as plain newlines in the prepared text.
    rows.AddRow({QStringLiteral("Leerling 002"), QStringLiteral("5A"),
                 QStringLiteral("eerste regel\r\ntweede regel\r\nderde regel\r\nvierde regel")});
    rows.AddRow({QStringLiteral("Leerling 003"), QStringLiteral("5A"), QString()});
    report_.AddDataset(QStringLiteral("Main"), rows);
    const PreparedReport prepared = report_.Prepare();
    const auto details = TextsOf(prepared.pages[0], ReportBandKind::Detail);
    ASSERT_EQ(details.size(), 9u);
    // Rows 1 and 3 keep 10 mm; row 2 needs four lines of 10 points.
    EXPECT_DOUBLE_EQ(details[3]->rect.top() - details[0]->rect.top(), 10);
    // The gap from row 2's top to row 3's top is row 2's height.
    const double grown = details[6]->rect.top() - details[3]->rect.top();
    // A 10-point line is about 3.5 mm, so four lines take more than 14 mm; the upper bound of 24
    // mm allows for line spacing.
    EXPECT_GT(grown, 4 * 3.5);
    EXPECT_LT(grown, 4 * 6.0);
    EXPECT_EQ(details[5]->text,
              QStringLiteral("eerste regel\ntweede regel\nderde regel\nvierde regel"));
    // Every item reaching the band's bottom grows with the row, so the
    // frames of the row stay equally high.
    EXPECT_DOUBLE_EQ(details[3]->rect.height(), grown);
    EXPECT_DOUBLE_EQ(details[4]->rect.height(), grown);
    EXPECT_DOUBLE_EQ(details[5]->rect.height(), grown);

    // Without stretching the row keeps its height.
    report_.SetTemplate(reporttest::PupilList());
    const PreparedReport unstretched = report_.Prepare();
    const auto fixed = TextsOf(unstretched.pages[0], ReportBandKind::Detail);
    EXPECT_DOUBLE_EQ(fixed[6]->rect.top() - fixed[3]->rect.top(), 10);
}

TEST_F(ReportPrepareTest, ARowTallerThanAPageStillEnds) {
    ReportTemplate t = reporttest::PupilList();
    t.bands[3].stretch = true;
    report_.SetTemplate(t);
    QStringList lines;
    // Each row's 120 lines need more than a page, yet preparing still ends, with one page per row.
    for (int i = 0; i < 120; ++i) lines << QStringLiteral("regel %1").arg(i);
    ReportTableDataset rows(
        {QStringLiteral("Naam"), QStringLiteral("Klas"), QStringLiteral("Opmerking")});
    for (int i = 0; i < 3; ++i)
        rows.AddRow({QStringLiteral("Leerling"), QString(), lines.join("\r\n")});
    report_.AddDataset(QStringLiteral("Main"), rows);
    EXPECT_EQ(report_.Prepare().pages.size(), 3u);
}

TEST_F(ReportPrepareTest, NoRowsGiveOnePageWithHeadersAndFooter) {
    const ReportTableDataset none = reporttest::Pupils(0);
    // Adding main in lower case replaces the fixture's Main of 100 rows, so dataset names ignore
    // case and the last one added is used.
    report_.AddDataset(QStringLiteral("main"), none);
    const PreparedReport prepared = report_.Prepare();
    ASSERT_EQ(prepared.pages.size(), 1u);
    // With no rows, the title, page header, column header and footer still print once each, in
    // that order.
    EXPECT_EQ(prepared.PageTexts(0), (QStringList{"Leerlingen van Wiskunde 5A", "Pagina 1 van 1",
                                                  "Naam", "Einde pagina 1"}));
}

TEST_F(ReportPrepareTest, TheFontNameReplacesEveryItemsFamilyOnly) {
    ReportTemplate t = reporttest::PupilList();
    // Only the family is replaced: the title's other font values, 16 and the flags, are kept.
    t.bands[0].items[0].font = {QStringLiteral("Helvetica"), 16, true, false};
    report_.SetTemplate(t);
    report_.SetFontName(QStringLiteral("DejaVu Serif"));
    const PreparedReport prepared = report_.Prepare();
    for (const PreparedPage& page : prepared.pages) {
        for (const PreparedText& text : page.texts) {
            EXPECT_EQ(text.font.family, QStringLiteral("DejaVu Serif")) << text.text.toStdString();
        }
    }
    // texts[0] is the title, the first text on page 1.
    EXPECT_EQ(prepared.pages[0].texts[0].font,
              (ReportFont{QStringLiteral("DejaVu Serif"), 16, true, false}));
}

TEST_F(ReportPrepareTest, MissingDataAndBadTextsStopThePreparation) {
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("[Main.Geboortedatum]"),
         QStringLiteral("onbekend veld \"Geboortedatum\" in \"Main\"")},
        {QStringLiteral("[Punten.Naam]"),
         QStringLiteral("onbekende gegevensverzameling \"Punten\"")},
        {QStringLiteral("[Main.Naam"), QStringLiteral("wordt niet gesloten")},
        {QStringLiteral("[Lus]"), QStringLiteral("verwijst naar zichzelf")},
    };
    for (const auto& [text, fault] : cases) {
        ReportTemplate t = reporttest::PupilList();
        // Lus is defined as Lus + 1, a reference to itself, which preparation reports as an error.
        t.variables.push_back({QStringLiteral("Lus"), QStringLiteral("Lus + 1")});
        // The faulty text goes into the detail band's name item, so each case fails during
        // Prepare.
        t.bands[3].items[0].text = text;
        report_.SetTemplate(t);
        try {
            report_.Prepare();
            ADD_FAILURE() << text.toStdString() << " prepared";
        } catch (const ReportError& error) {
            EXPECT_TRUE(error.Message().contains(fault)) << error.what();
        }
    }

    // A report with a template but no datasets stops with a message naming Main, the detail band's
    // dataset.
    Report lonely;
    lonely.SetTemplate(reporttest::PupilList());
    try {
        lonely.Prepare();
        FAIL() << "prepared without data";
    } catch (const ReportError& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Er is geen gegevensverzameling \"Main\" voor de detailband."));
    }
}

}  // namespace
}  // namespace gradesheet

// The program's own templates printed to PDF with the demo grade book (read
// from the fake school website) and read back with pdftotext: the headings,
// the pupils and their marks where they belong, and page numbers that run on
// across the page sets of a multi-column print.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <optional>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/print/scorelonprintdatamodule.h"
#include "gradesheet/report/report.h"
#include "model/groep.h"
#include "model/ingavetoets.h"
#include "model/punt.h"
#include "model/scorelonstore.h"
#include "model/util/decimalseparator.h"
#include "model/util/statusstack.h"
#include "model/vak.h"
#include "support/demosite.h"
#include "support/dutchlocale.h"
#include "support/rest_fixture.h"
#include "support/tempfolder.h"

namespace printtest {
namespace {

using testsupport::kDemoBook;

// Fixture that builds the demo grade book through the REST client against the fake site and sends
// templates to a forms folder under a temporary folder. It finds the group "5A Wiskunde" and reads
// its subjects, members, assessments and marks, expecting five assessments.
class PrintPdf : public testsupport::RESTTest {
protected:
    fakesite::Options SiteOptions() override { return testsupport::DemoSiteOptions(); }

    void SetUp() override {
        RESTTest::SetUp();
        StartUpRESTRoad();
        model::InitStatusStack();
        model::CreateScorelonObject("scorelon", "", env.SyncUser(), env.SyncPassword(), kDemoBook);
        model::GetEnvironment()->SetFormsDir(pdfs.File("forms").string() + "/");
        for (model::TGroep* g : model::GetScorelon()->Groepen()) {
            if (g->Omschrijving() == "5A Wiskunde") groep = g;
        }
        ASSERT_NE(groep, nullptr);
        groep->Vakken().Read();
        groep->Leden().Read();
        groep->Toetsen().Read();
        groep->Punten().Read();
        for (model::TBaseToets* toets : groep->Toetsen()) toetsen.push_back(toets);
        ASSERT_EQ(toetsen.size(), 5u);
    }

    /// A module whose previews are written to PDF files, read back as text.
    gradesheet::TScorelonPrintDataModule Module() {
        gradesheet::PrintHooks hooks;
        hooks.programDir = PRINT_TEMPLATE_DIR;
        hooks.showPreview = [this](const gradesheet::PreparedReport& report) {
            const std::string file =
                pdfs.File("preview" + std::to_string(texts.size()) + ".pdf").string();
            gradesheet::ExportPreparedPdf(report, QString::fromStdString(file));
            texts.push_back(PdfText(file));
            pageCounts.push_back(static_cast<int>(report.pages.size()));
        };
        return gradesheet::TScorelonPrintDataModule(prompts, std::move(hooks));
    }

    // "-layout" keeps the columns, so a pupil's marks stay on the pupil's line, and "-" sends the
    // text to standard output. After 20 seconds a marker text is returned, so the searches fail
    // instead of the test hanging.
    static std::string PdfText(const std::string& file) {
        QProcess pdftotext;
        pdftotext.start("pdftotext",
                        {"-layout", QString::fromStdString(file), QStringLiteral("-")});
        if (!pdftotext.waitForFinished(20000)) return "(pdftotext did not finish)";
        return pdftotext.readAllStandardOutput().toStdString();
    }

    /// The line of the text that holds `needle`, or "".
    static std::string LineWith(const std::string& text, const std::string& needle) {
        const std::size_t at = text.find(needle);
        if (at == std::string::npos) return {};
        const std::size_t start = text.rfind('\n', at) + 1;
        return text.substr(start, text.find('\n', at) - start);
    }

    testsupport::TempFolder pdfs{"printpdf"};
    gradesheet::ScriptedPrompts prompts;
    model::TGroep* groep = nullptr;
    std::vector<model::TBaseToets*> toetsen;
    std::vector<std::string> texts;
    std::vector<int> pageCounts;
};

// Portrait with 2 decimals, so Aerts Lotte's 16 prints "16.00". Dewulf Lina's mark is the
// non-numeric "A".
TEST_F(PrintPdf, OneColumn) {
    Module().PrintToets(*toetsen[0], false, 2);
    ASSERT_EQ(texts.size(), 1u) << testing::PrintToString(prompts.Messages());
    const std::string& text = texts[0];
    EXPECT_NE(text.find("Toets hoofdstuk 1"), std::string::npos) << text;
    EXPECT_NE(text.find("Groep: 5A Wiskunde"), std::string::npos) << text;
    const std::string aerts = LineWith(text, "Aerts Lotte");
    EXPECT_NE(aerts.find("5A"), std::string::npos) << aerts;
    EXPECT_NE(aerts.find("16.00"), std::string::npos) << aerts;
    EXPECT_NE(LineWith(text, "Dewulf Lina").find(" A"), std::string::npos) << text;
    EXPECT_NE(text.find("Wouters"), std::string::npos);
    EXPECT_NE(text.find("Pagina 1"), std::string::npos);
}

// The 15 added columns make 20, giving portrait sets of 9, 9 and 2, each fitting one page. Preview
// i therefore shows "Pagina i+1".
TEST_F(PrintPdf, SeveralColumnsInPortraitPageSetsNumberedOn) {
    // Fifteen more columns (kept in memory only) make 20: sets of 9, 9 and 2.
    for (int i = 1; i <= 15; ++i) {
        auto* extra = new model::TIngaveToets;
        groep->Toetsen().Add(extra);
        extra->SetGroep(groep);
        extra->SetVak(toetsen[0]->Vak());
        extra->SetCode("X" + std::to_string(i));
        extra->SetOmschrijving("Extra " + std::to_string(i));
        extra->SetValueType(model::vtNumerical);
        toetsen.push_back(extra);
    }
    Module().PrintToetsen(toetsen, false, 1);
    ASSERT_EQ(texts.size(), 3u) << testing::PrintToString(prompts.Messages());
    EXPECT_EQ(pageCounts, (std::vector<int>{1, 1, 1}));

    const std::string aerts = LineWith(texts[0], "Aerts Lotte");
    // With 1 decimal the first set shows numeric marks to one place beside the text mark "A".
    for (const char* mark : {"16.0", "8.5", "A", "37.0"}) {
        EXPECT_NE(aerts.find(mark), std::string::npos) << mark << " in " << aerts;
    }
    EXPECT_NE(texts[0].find("Resultaten Wiskunde"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("TOT: Totaal eerste trimester"), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("X5: Extra 5"), std::string::npos) << texts[1];
    EXPECT_NE(texts[2].find("X15: Extra 15"), std::string::npos) << texts[2];
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_NE(texts[i].find("Pagina " + std::to_string(i + 1)), std::string::npos) << texts[i];
        EXPECT_NE(texts[i].find("Wouters"), std::string::npos);
    }
}

// The demo's five columns fit in one landscape set, so there is a single preview.
TEST_F(PrintPdf, SeveralColumnsInLandscape) {
    Module().PrintToetsen(toetsen, true, 2);
    ASSERT_EQ(texts.size(), 1u) << testing::PrintToString(prompts.Messages());
    const std::string aerts = LineWith(texts[0], "Aerts Lotte");
    EXPECT_NE(aerts.find("16.00"), std::string::npos) << aerts;
    EXPECT_NE(aerts.find("37.00"), std::string::npos) << aerts;
    EXPECT_NE(texts[0].find("T1: Toets hoofdstuk 1"), std::string::npos) << texts[0];
}

// The group list shows each member's first name and a date on the member's line.
TEST_F(PrintPdf, GroupList) {
    Module().PrintGroep(*groep);
    ASSERT_EQ(texts.size(), 1u) << testing::PrintToString(prompts.Messages());
    const std::string& text = texts[0];
    EXPECT_NE(text.find("Leerlingen van 5A Wiskunde"), std::string::npos) << text;
    const std::string aerts = LineWith(text, "Aerts");
    EXPECT_NE(aerts.find("Lotte"), std::string::npos) << aerts;
    EXPECT_NE(aerts.find("12/08/2008"), std::string::npos) << aerts;
    EXPECT_NE(text.find("Wouters"), std::string::npos);
    EXPECT_NE(text.find("Pagina 1"), std::string::npos);
}

// Skipped when no Dutch locale exists. The separator is restored before the assertions, because a
// failing ASSERT returns early and would leave the global ',' in place for later tests.
TEST_F(PrintPdf, UnderADutchDesktopMarksShowTheDesktopsComma) {
    testsupport::DutchLocale dutch;
    if (!dutch.Available()) GTEST_SKIP() << testsupport::DutchLocale::SkipReason();
    const char previous = model::DecimalSeparator();
    model::SetDecimalSeparator(',');  // as the program takes it from a Dutch desktop
    Module().PrintToetsen(toetsen, true, 2);
    model::SetDecimalSeparator(previous);
    ASSERT_EQ(texts.size(), 1u) << testing::PrintToString(prompts.Messages());
    const std::string aerts = LineWith(texts[0], "Aerts Lotte");
    EXPECT_NE(aerts.find("16,00"), std::string::npos) << aerts;
    EXPECT_NE(aerts.find("37,00"), std::string::npos) << aerts;
}

// The prepared report is captured once and exported by hand. Exporting over a read-only file
// throws ReportError and leaves "oud" in it. Exporting over a file with mode 0640 keeps that mode;
// the 07777 mask drops the file-type bits before the comparison.
TEST_F(PrintPdf, AReadOnlyFileIsRefusedAndAReplacedOneKeepsItsMode) {
    std::optional<gradesheet::PreparedReport> prepared;
    gradesheet::PrintHooks hooks;
    hooks.programDir = PRINT_TEMPLATE_DIR;
    hooks.showPreview = [&](const gradesheet::PreparedReport& report) { prepared = report; };
    gradesheet::TScorelonPrintDataModule(prompts, std::move(hooks)).PrintGroep(*groep);
    ASSERT_TRUE(prepared);

    const std::string readOnly = pdfs.File("alleen-lezen.pdf").string();
    testsupport::WriteFile(readOnly, "oud");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    EXPECT_THROW(gradesheet::ExportPreparedPdf(*prepared, QString::fromStdString(readOnly)),
                 gradesheet::ReportError);
    EXPECT_EQ(testsupport::ReadFile(readOnly), "oud");

    const std::string grades = pdfs.File("punten640.pdf").string();
    testsupport::WriteFile(grades, "oud");
    ASSERT_EQ(::chmod(grades.c_str(), 0640), 0);
    gradesheet::ExportPreparedPdf(*prepared, QString::fromStdString(grades));
    struct stat info {};
    ASSERT_EQ(::stat(grades.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_NE(PdfText(grades).find("Leerlingen van 5A Wiskunde"), std::string::npos);
}

}  // namespace
}  // namespace printtest

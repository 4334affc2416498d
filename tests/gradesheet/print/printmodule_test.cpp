// The print module over small templates of the tests' own: where it finds a
// template and what it says when there is none, the variables it sets only
// when declared, the report font, page sets of 9 or 15 columns with the page
// numbers running on, the column limit and the order of the rows.

#include <gtest/gtest.h>

#include <QFile>
#include <fstream>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/print/executeprint.h"
#include "gradesheet/print/printrows.h"
#include "gradesheet/print/scorelonprintdatamodule.h"
#include "gradesheet/report/reporttemplate.h"
#include "model/configuratie.h"
#include "model/settings/config.h"
#include "model/util/decimalseparator.h"
#include "print_fixture.h"
#include "support/tempfolder.h"

namespace printtest {
namespace {

using gradesheet::PreparedReport;
using gradesheet::TScorelonPrintDataModule;

// A template with a title, a detail band over "Main" and a footer; each text
// may hold expressions.
std::string Template(const std::string& title, const std::string& detail,
                     const std::string& variables = "{}", double detailHeight = 6,
                     const std::string& footer = "", const std::string& family = "Helvetica") {
    // Builds one text item 180 wide and 5 high. The text and family are pasted into the JSON
    // unescaped, so they must contain no double quotes or backslashes, which is why the tests'
    // expressions quote with single quotes.
    auto item = [&](const std::string& text) {
        return R"({"rect": [0, 0, 180, 5], "font": {"family": ")" + family + R"("}, "text": ")" +
               text + R"("})";
    };
    // The variables object is inserted as given, so callers pass valid JSON ("{}" for none). The
    // detail height sets how many rows fit on a page.
    return R"({"variables": )" + variables + R"(, "bands": [
        {"type": "title", "height": 6, "items": [)" +
           item(title) + R"(]},
        {"type": "detail", "dataset": "Main", "height": )" +
           std::to_string(detailHeight) + R"(, "items": [)" + item(detail) + R"(]},
        {"type": "pageFooter", "height": 6, "items": [)" +
           item(footer) + "]}]}";
}

// The decimal separator is global. Here it is set to ',' and restored at the end. With ',' as the
// separator, '.' and ',' both count, as do surrounding spaces and a minus sign. An empty text,
// letters, two separators or a trailing letter do not.
TEST(IsNumericalText, TellsNumbersFromOtherTexts) {
    const char previous = model::DecimalSeparator();
    model::SetDecimalSeparator(',');
    for (const char* number : {"7", "7.5", "7,5", " 12 ", "-3", "0.0001"}) {
        EXPECT_TRUE(gradesheet::IsNumericalText(number)) << number;
    }
    for (const char* text : {"", "A", "ZG", "7,5,1", "7a"}) {
        EXPECT_FALSE(gradesheet::IsNumericalText(text)) << text;
    }
    model::SetDecimalSeparator(previous);
}

// Fixture with separate forms and program folders, the forms one registered in the environment,
// and Helvetica as the report font. It has one assessment T1 and three members: Janssens An (1B,
// 2), Aerts Bert (1A, 9) and Maes Cas (1A, 10). Only An (7.456) and Bert (12) get a mark.
class PrintModule : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        model::ReplaceEnvironment(std::make_unique<model::TEnvironment>());
        forms = folder.File("forms").string() + "/";
        program = folder.File("program").string() + "/";
        std::filesystem::create_directories(forms);
        std::filesystem::create_directories(program);
        model::GetEnvironment()->SetFormsDir(forms);
        model::GetEnvironment()->SetReportFontName("Helvetica");
        t1 = AddIngave("T1");
        an = AddLid("Janssens", "An", "1B", 2);
        bert = AddLid("Aerts", "Bert", "1A", 9);
        cas = AddLid("Maes", "Cas", "1A", 10);
        AddCijfer(an, t1, "7.456");
        AddCijfer(bert, t1, "12");
    }

    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path) << text;
    }

    // Previews and opened templates are recorded rather than shown. The program folder is where
    // FindTemplate looks after the forms folder.
    gradesheet::PrintHooks Hooks() {
        gradesheet::PrintHooks hooks;
        hooks.showPreview = [this](const PreparedReport& report) { shown.push_back(report); };
        hooks.openTemplate = [this](const QString& path) {
            opened.push_back(path.toStdString());
            return true;
        };
        hooks.programDir = program;
        return hooks;
    }

    /// The texts of every page of every preview, "|"-joined per page.
    std::vector<std::string> Pages() const {
        std::vector<std::string> pages;
        for (const PreparedReport& report : shown) {
            for (int p = 0; p < static_cast<int>(report.pages.size()); ++p) {
                pages.push_back(report.PageTexts(p).join("|").toStdString());
            }
        }
        return pages;
    }

    testsupport::TempFolder folder{"print"};
    std::string forms;
    std::string program;
    gradesheet::ScriptedPrompts prompts;
    std::vector<PreparedReport> shown;
    std::vector<std::string> opened;
    model::TIngaveToets* t1 = nullptr;
    model::TLid* an = nullptr;
    model::TLid* bert = nullptr;
    model::TLid* cas = nullptr;
};

// Nothing anywhere gives "". A copy beside the program is found. A copy in forms then wins over
// it. A path that exists is returned as it stands. A missing path falls back to its bare name,
// found in forms.
TEST_F(PrintModule, LooksForTheTemplateAsNamedThenInFormsThenBesideTheProgram) {
    TScorelonPrintDataModule module(prompts, Hooks());
    EXPECT_EQ(module.FindTemplate("toets.json"), "");
    Write(program + "toets.json", "{}");
    EXPECT_EQ(module.FindTemplate("toets.json"), program + "toets.json");
    Write(forms + "toets.json", "{}");
    EXPECT_EQ(module.FindTemplate("toets.json"), forms + "toets.json");
    // A name with a folder is tried as it stands first, then by its bare name.
    const std::string own = folder.File("eigen.json").string();
    Write(own, "{}");
    EXPECT_EQ(module.FindTemplate(own), own);
    EXPECT_EQ(module.FindTemplate(folder.File("elders/toets.json").string()), forms + "toets.json");
}

// A single-column print looks for "toets.json". When no copy is found the message is shown and no
// preview is made.
TEST_F(PrintModule, MissingTemplateIsToldAndNothingIsShown) {
    TScorelonPrintDataModule module(prompts, Hooks());
    module.PrintToets(*t1, false, 2);
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{"Kon het formulier bestand \"toets.json\" niet vinden."}));
    EXPECT_TRUE(shown.empty());
}

// A landscape several-columns design uses "toetsen-l.json". When it is missing, a skeleton is
// written into forms and opened: landscape, declaring PageOffset. The next call finds it and opens
// it with no new message.
TEST_F(PrintModule, DesignWithoutTemplateStartsFromASkeletonInForms) {
    TScorelonPrintDataModule module(prompts, Hooks());
    module.DesignToetsen({t1}, true);
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{"Kon het formulier bestand \"toetsen-l.json\" niet vinden."
                                        "\nEr wordt met een leeg formulier gestart."}));
    ASSERT_EQ(opened, (std::vector<std::string>{forms + "toetsen-l.json"}));
    const gradesheet::ReportTemplate skeleton =
        gradesheet::ReportTemplate::Load(QString::fromStdString(opened.front()));
    EXPECT_TRUE(skeleton.page.landscape);
    EXPECT_NE(skeleton.FindVariable("PageOffset"), nullptr);

    // Found the next time: opened as it is, without a word.
    module.DesignToetsen({t1}, true);
    EXPECT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(opened.size(), 2u);
}

// Trace: the hide-class argument true gives HideKlas 1, and 3 decimals give PuntDecimals "000".
// PageOffset keeps the template's 7. The rows come out in name order, with the title "T1" from the
// header.
TEST_F(PrintModule, SetsOnlyTheVariablesTheTemplateDeclares) {
    Write(program + "toets.json",
          Template("[HEADER.Code]", "[Main.Naam] [HideKlas]/[PuntDecimals]/[PageOffset]",
                   R"({"HideKlas": "0", "PuntDecimals": "'00'", "PageOffset": "7"})"));
    TScorelonPrintDataModule(prompts, Hooks()).PrintToets(*t1, true, 3);
    ASSERT_EQ(shown.size(), 1u);
    // PageOffset is left at its default while no page was printed before.
    EXPECT_EQ(Pages().front(), "T1|Aerts 1/000/7|Janssens 1/000/7|Maes 1/000/7|");

    // A template without them prints; one naming a variable it does not
    // declare fails to prepare, so the module did not add it.
    shown.clear();
    // A template that declares none of the variables still prints, because the module sets only
    // declared ones. One that uses HideKlas without declaring it fails to prepare: an
    // internal-error message and no second preview.
    Write(program + "toets.json", Template("[HEADER.Code]", "[Main.Naam]"));
    TScorelonPrintDataModule(prompts, Hooks()).PrintToets(*t1, true, 3);
    EXPECT_EQ(shown.size(), 1u);
    Write(program + "toets.json", Template("[HEADER.Code]", "[HideKlas]"));
    TScorelonPrintDataModule(prompts, Hooks()).PrintToets(*t1, true, 3);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{"Interne fout: Kon het formulier niet voorbereiden."}));
}

// With Helvetica as the report font the template's Times is kept. With Courier, every text on the
// page takes Courier.
TEST_F(PrintModule, ReportFontReplacesTheTemplatesFontUnlessHelvetica) {
    Write(program + "toets.json", Template("x", "[Main.Naam]", "{}", 6, "", "Times"));
    TScorelonPrintDataModule(prompts, Hooks()).PrintToets(*t1, false, 2);
    model::GetEnvironment()->SetReportFontName("Courier");
    TScorelonPrintDataModule(prompts, Hooks()).PrintToets(*t1, false, 2);
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& text : shown[0].pages.at(0).texts) EXPECT_EQ(text.font.family, "Times");
    for (const auto& text : shown[1].pages.at(0).texts) EXPECT_EQ(text.font.family, "Courier");
}

// Number order gives Aerts (1A 9), Maes (1A 10), Janssens (1B 2); name order gives Aerts,
// Janssens, Maes. With 1 decimal, 12 prints "12.0" and 7.456 prints "7.5". Maes has no mark, so
// the text is empty (hence the double space) and IsNumerical yields 't'.
TEST_F(PrintModule, RowsFollowTheGradeBooksPupilOrder) {
    Write(program + "toets.json",
          Template("",
                   "[Main.Naam] [Main.Beoordeling] [IF(IsNumerical(Main.Beoordeling), 'n', "
                   "'t')]"));
    book->Configuratie()->SetLeerlingSort(model::lsNummer);
    TScorelonPrintDataModule(prompts, Hooks()).PrintToets(*t1, false, 1);
    book->Configuratie()->SetLeerlingSort(model::lsNaam);
    TScorelonPrintDataModule(prompts, Hooks()).PrintToets(*t1, false, 1);
    EXPECT_EQ(Pages(), (std::vector<std::string>{"|Aerts 12.0 n|Maes  t|Janssens 7.5 n|",
                                                 "|Aerts 12.0 n|Janssens 7.5 n|Maes  t|"}));
}

// Cas's membership is marked for deletion and is missing from the list. The header takes the
// group's description.
TEST_F(PrintModule, GroupListLeavesOutMembershipsBeingDeleted) {
    Write(program + "groep.json", Template("[HEADER.Omschrijving]", "[Main.Naam]"));
    groep->SetOmschrijving("Klas 1");
    cas->MarkForDeletion();
    book->Configuratie()->SetLeerlingSort(model::lsNaam);
    TScorelonPrintDataModule(prompts, Hooks()).PrintGroep(*groep);
    EXPECT_EQ(Pages(), (std::vector<std::string>{"Klas 1|Aerts|Janssens|"}));
}

// Builds 20 assessments, T1 to T20, with T1 placed first. The same template is used for portrait
// and landscape, showing header codes 1, 9 and 15. A detail band 120 high fits two rows per page,
// so three pupils take two pages per set. The footer shows PAGE + PageOffset.
class PrintPageSets : public PrintModule {
protected:
    void SetUp() override {
        PrintModule::SetUp();
        for (int i = 2; i <= 20; ++i) toetsen.push_back(AddIngave("T" + std::to_string(i)));
        toetsen.insert(toetsen.begin(), t1);
        // Two rows fit on a page, so each set of three pupils takes two pages.
        for (const char* name : {"toetsen.json", "toetsen-l.json"}) {
            Write(program + name,
                  Template(std::string(name) + " [HEADER.Code1]-[HEADER.Code9]-[HEADER.Code15]",
                           "[Main.Naam] [Main.Beoordeling1]", "{\"PageOffset\": \"0\"}", 120,
                           "P[PAGE + PageOffset]"));
        }
    }

    std::vector<model::TBaseToets*> toetsen;
};

// Portrait sets hold 9 columns: T1–T9, T10–T18, T19–T20. A code past a set's end prints empty.
// Only T1 has marks, shown with 2 decimals (12.00, 7.46). The page numbers run on over the three
// previews, P1 to P6, and the module's PageOffset ends at 6.
TEST_F(PrintPageSets, PortraitPrintsNineNineAndTwoWithPagesNumberedOn) {
    TScorelonPrintDataModule module(prompts, Hooks());
    module.PrintToetsen(toetsen, false, 2);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(Pages(), (std::vector<std::string>{
                           "toetsen.json T1-T9-|Aerts 12.00|Janssens 7.46|P1",
                           "Maes |P2",
                           "toetsen.json T10-T18-|Aerts |Janssens |P3",
                           "Maes |P4",
                           "toetsen.json T19--|Aerts |Janssens |P5",
                           "Maes |P6",
                       }));
    EXPECT_EQ(module.PageOffset(), 6);
}

// Landscape sets hold 15 columns: T1–T15, then T16–T20. The second set's last page is P4 because
// each set takes two pages.
TEST_F(PrintPageSets, LandscapePrintsFifteenAndFive) {
    TScorelonPrintDataModule module(prompts, Hooks());
    module.PrintToetsen(toetsen, true, 0);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].PageTexts(0).front(), "toetsen-l.json T1-T9-T15");
    EXPECT_EQ(shown[1].PageTexts(0).front(), "toetsen-l.json T16--");
    EXPECT_EQ(shown[1].PageTexts(1).back(), "P4");
}

// Without the portrait template the message comes once, not once per set, and nothing is
// previewed.
TEST_F(PrintPageSets, MissingTemplateIsToldOnceForAllSets) {
    std::filesystem::remove(program + "toetsen.json");
    TScorelonPrintDataModule(prompts, Hooks()).PrintToetsen(toetsen, false, 2);
    EXPECT_EQ(
        prompts.Messages(),
        (std::vector<std::string>{"Kon het formulier bestand \"toetsen.json\" niet vinden."}));
    EXPECT_TRUE(shown.empty());
}

// A design takes all the columns as one set, so 20 exceeds the limit of 15. It throws EScorelon
// before any template is opened.
TEST_F(PrintPageSets, MoreThanFifteenColumnsInOneSetAreRefused) {
    TScorelonPrintDataModule module(prompts, Hooks());
    try {
        module.DesignToetsen(toetsen, true);
        FAIL() << "20 columns were accepted";
    } catch (const model::EScorelon& e) {
        EXPECT_STREQ(e.what(), "Er kunnen maximaal 15 kolommen afgedrukt worden");
    }
    EXPECT_TRUE(opened.empty());
}

// Single mode with hideKlas and 0 decimals gives the title "T1 1". Multi mode prints the checked
// columns by date: T5 (2 Oct) comes before T4 (20 Nov), so Code1 is T5 and Code9 is empty.
TEST_F(PrintPageSets, RunPrintFollowsTheDialogsChoice) {
    Write(program + "toets.json",
          Template("[HEADER.Code] [HideKlas]", "[Main.Beoordeling]", R"({"HideKlas": "0"})"));
    gradesheet::PrintChoice single;
    single.hideKlas = true;
    single.decimals = 0;
    gradesheet::RunPrint(single, t1, prompts, Hooks());
    gradesheet::PrintChoice multi;
    multi.multi = true;
    // The checked columns are printed in date order.
    toetsen[3]->SetDatum(opf::DateTime::EncodeDate(2024, 11, 20));
    toetsen[4]->SetDatum(opf::DateTime::EncodeDate(2024, 10, 2));
    multi.toetsen = {toetsen[3], toetsen[4]};
    gradesheet::RunPrint(multi, t1, prompts, Hooks());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].PageTexts(0).front(), "T1 1");
    EXPECT_EQ(shown[1].PageTexts(0).front(), "toetsen.json T5--");

    // With the design flag the chosen report's template is opened instead.
    single.design = true;
    multi.design = true;
    gradesheet::RunPrint(single, t1, prompts, Hooks());
    gradesheet::RunPrint(multi, t1, prompts, Hooks());
    EXPECT_EQ(shown.size(), 2u) << "nothing more was printed";
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(opened[0].ends_with("/toets.json")) << opened[0];
    EXPECT_TRUE(opened[1].ends_with("/toetsen.json")) << opened[1];
}

}  // namespace
}  // namespace printtest

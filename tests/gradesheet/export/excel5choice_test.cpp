// Excel 5 holds only Windows-1252 texts of at most 255 characters. Before it
// would lose any, the teacher is told which and chooses Excel 8 or Excel
// 2007; nothing is written until then.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "export_fixture.h"
#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/export/excel5check.h"
#include "gradesheet/export/executeexport.h"
#include "model/leerling.h"
#include "readback.h"
#include "support/tempfolder.h"

namespace {

namespace fs = std::filesystem;
using gradesheet::ExportChoice;
using gradesheet::ScriptedPrompts;
using gradesheet::Sheet;

// Each case lists whether its text has characters outside Windows-1252 and whether it is longer
// than 255 characters. 255 b's fit, 256 a's do not, and the accented Western text, the euro sign
// and the empty text fit as well.
TEST(Excel5Losses, NamesEachTextExcel5CannotHold) {
    const std::string long256(256, 'a');
    const std::string long255(255, 'b');
    const struct {
        std::string text;
        bool foreign;
        bool tooLong;
    } cases[] = {
        {"Łukasz", true, false},     {"Ōshima", true, false}, {"Αλέξανδρος", true, false},
        {"王小明", true, false},     {"Sam 😀", true, false},  {long256, false, true},
        {long256 + "Ł", true, true}, {long255, false, false}, {"Élodie € Çà ß", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        Sheet sheet;
        sheet.SetText(1, 1, c.text);
        // The same text in two cells must give one loss, so each text is named to the teacher only
        // once.
        sheet.SetText(2, 1, c.text);  // told once
        const auto losses = gradesheet::Excel5Losses(sheet);
        if (!c.foreign && !c.tooLong) {
            EXPECT_TRUE(losses.empty()) << c.text;
            continue;
        }
        ASSERT_EQ(losses.size(), 1u) << c.text;
        EXPECT_EQ(losses[0].text, c.text);
        EXPECT_EQ(losses[0].foreignCharacters, c.foreign) << c.text;
        EXPECT_EQ(losses[0].tooLong, c.tooLong) << c.text;
    }
}

// Gives the second pupil the first name Łukasz, which Excel 5 cannot hold, and aims an Excel 5
// export at punten.xls. Every Run therefore reaches the choice, unless a test replaces that name
// first.
class Excel5Choice : public ::testing::Test {
protected:
    void SetUp() override {
        toets_ = book_.AddColumn("T1", 2026, 9, 15);
        book_.SetNumber(toets_, 0, "7.5");
        book_.leden[1]->Leerling()->SetVoornaam("Łukasz");
        choice_.format = gradesheet::efExcel5;
        choice_.fileName = Target();
    }
    std::string Target() const { return folder_.File("punten.xls").string(); }
    std::string Xlsx() const { return folder_.File("punten.xlsx").string(); }
    bool Run() { return gradesheet::RunExport(prompts_, choice_, {toets_}, book_.groep, nullptr); }

    exporttest::Book book_;
    testsupport::TempFolder folder_{"export-excel5"};
    model::TBaseToets* toets_ = nullptr;
    ScriptedPrompts prompts_;
    ExportChoice choice_;
};

TEST_F(Excel5Choice, NothingIsWrittenUntilTheTeacherChooses) {
    // Answer 2 picks the third caption, Annuleren, and -1 picks no button. Each Run returns false.
    for (int answer : {-1, 2}) {
        prompts_.AnswerChoose(answer);
        EXPECT_FALSE(Run());
    }
    // An empty folder shows that neither answer wrote the xls or the xlsx.
    EXPECT_TRUE(fs::is_empty(folder_.Path()));
    ASSERT_EQ(prompts_.History().size(), 2u);
    const auto& asked = prompts_.History()[0];
    EXPECT_EQ(asked.what, ScriptedPrompts::Kind::Choose);
    EXPECT_EQ(asked.buttonCaptions,
              (std::vector<std::string>{"Excel &8", "Excel &2007 (xlsx)", "&Annuleren"}));
    EXPECT_NE(asked.text.find("\"Łukasz\": tekens die Excel 5 niet kent"), std::string::npos)
        << asked.text;
    // A cancelled choice ends without any message box.
    EXPECT_TRUE(prompts_.Messages().empty());
}

// Answer 0, Excel 8, writes the BIFF 8 file at the original .xls path and keeps Łukasz intact.
TEST_F(Excel5Choice, Excel8KeepsEveryCharacter) {
    if (exporttest::Python().empty()) GTEST_SKIP() << "python3 with xlrd missing";
    prompts_.AnswerChoose(0);
    ASSERT_TRUE(Run());
    const auto lines = exporttest::ReadBack("xls", Target());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "biff:80");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "5,1:T:Łukasz"), lines.end());
    EXPECT_FALSE(fs::exists(Xlsx()));
}

// Answer 1 writes punten.xlsx instead of the .xls and tells the teacher the new path.
TEST_F(Excel5Choice, Excel2007WritesAnXlsxBesideIt) {
    if (exporttest::Python().empty()) GTEST_SKIP() << "python3 with openpyxl missing";
    prompts_.AnswerChoose(1);
    ASSERT_TRUE(Run());
    EXPECT_FALSE(fs::exists(Target()));
    const auto lines = exporttest::ReadBack("xlsx", Xlsx());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "5,1:T:Łukasz"), lines.end());
    EXPECT_EQ(prompts_.Messages(),
              std::vector<std::string>{"Het rekenblad is bewaard als \"" + Xlsx() + "\"."});

    // An existing xlsx is replaced only when the teacher says so.
    testsupport::WriteFile(Xlsx(), "oud");
    // The two answers are consumed in order. Pending 0 shows that the overwrite question was
    // really asked, and No leaves the old file untouched.
    prompts_.AnswerChoose(1).AnswerAsk(gradesheet::Button::No);
    EXPECT_FALSE(Run());
    EXPECT_EQ(testsupport::ReadFile(Xlsx()), "oud");
    EXPECT_EQ(prompts_.Pending(), 0u);
}

TEST_F(Excel5Choice, TextsExcel5HoldsAreWrittenWithoutAQuestion) {
    // Élodie fits in Windows-1252 and replaces Łukasz, so nothing is lost, no choice is shown, and
    // the .xls is written directly.
    book_.leden[1]->Leerling()->SetVoornaam("Élodie");
    EXPECT_TRUE(Run());
    EXPECT_TRUE(fs::exists(Target()));
    EXPECT_TRUE(prompts_.History().empty());
}

}  // namespace

// The print action's error boundary: whatever fails while printing is told
// in Dutch, with the model's own text or the report engine's, never with a
// raw failure's.

#include "gradesheet/print/executeprint.h"

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/report/reporttemplate.h"
#include "model/settings/config.h"
#include "print_fixture.h"
#include "support/logcapture.h"
#include "support/tempfolder.h"

namespace printtest {
namespace {

/// Twenty columns and the single-column template beside the program; the
/// desktop's editor is a hook.
class ExecutePrintTest : public PrintFixture {
protected:
    // A fresh environment replaces the shared one, so no other test's settings leak in. A program
    // folder holding an empty toets.json becomes the forms directory, and twenty columns are
    // added.
    void SetUp() override {
        PrintFixture::SetUp();
        model::ReplaceEnvironment(std::make_unique<model::TEnvironment>());
        // Ends in a slash because file names are joined to it by plain concatenation.
        program = folder.File("program").string() + "/";
        std::filesystem::create_directories(program);
        model::GetEnvironment()->SetFormsDir(program);
        std::ofstream(program + "toets.json") << "{}";
        for (int i = 1; i <= 20; ++i) toetsen.push_back(AddIngave("T" + std::to_string(i)));
    }

    // The preview does nothing. Opening the template calls openFails when it is set, so a case can
    // throw from inside the print; otherwise opening reports success.
    gradesheet::PrintHooks Hooks() {
        gradesheet::PrintHooks hooks;
        hooks.showPreview = [](const gradesheet::PreparedReport&) {};
        hooks.openTemplate = [this](const QString&) {
            if (openFails) openFails();
            return true;
        };
        hooks.programDir = program;
        return hooks;
    }

    testsupport::TempFolder folder{"executeprint"};
    std::string program;
    std::vector<model::TBaseToets*> toetsen;
    // Set by each case before RunPrint. Left empty, opening the template succeeds.
    std::function<void()> openFails;
};

TEST_F(ExecutePrintTest, AFailureIsToldInDutchWithTheModelsOrTheReportsOwnText) {
    const std::string sentence = "Het afdrukken is niet gelukt.";
    // tooMany asks for all twenty columns in one multi-column design, more than the 15 the model
    // allows. design alone reaches the template and so the openFails hook.
    gradesheet::PrintChoice tooMany;
    tooMany.multi = true;
    tooMany.design = true;
    tooMany.toetsen = toetsen;
    gradesheet::PrintChoice design;
    design.design = true;
    struct Case {
        const char* name;
        gradesheet::PrintChoice choice;
        std::function<void()> openFails;
        std::string told;
    };
    const std::vector<Case> cases = {
        {"a rule of the model", tooMany, nullptr,
         sentence + "\nEr kunnen maximaal 15 kolommen afgedrukt worden"},
        {"the report engine", design,
         [] { throw gradesheet::ReportError("Kon het formulier \"toets.json\" niet openen."); },
         sentence + "\nKon het formulier \"toets.json\" niet openen."},
        // A raw failure's text is for the log only.
        {"anything else", design,
         [] { throw std::runtime_error("basic_ios::clear: iostream error"); }, sentence},
    };
    // Each case gets a new log capture and new prompts. RunPrint must show exactly one error
    // message and log the Dutch sentence as an error.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LogCapture log;
        gradesheet::ScriptedPrompts prompts;
        // The hook reads openFails through this when it is called, so assigning it here, before
        // Hooks() builds the hooks, takes effect.
        openFails = c.openFails;
        gradesheet::RunPrint(c.choice, toetsen.front(), prompts, Hooks());
        ASSERT_EQ(prompts.Messages().size(), 1u);
        EXPECT_EQ(prompts.Messages()[0], c.told);
        EXPECT_EQ(prompts.History()[0].kind, gradesheet::MessageKind::Error);
        EXPECT_TRUE(log.Contains(opf::lsError, sentence));
    }
}

}  // namespace
}  // namespace printtest

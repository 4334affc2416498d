// Report columns through the assembled program: the teacher opens the grade
// sheet of 5A Wiskunde, clicks "Rapportkolommen" and "Aanmaken" while the
// website refuses the period source of one column. That column is not made:
// the dialog's lines of it and its group show as failed in the website's own
// words, the grid does not show it and the website, read back afresh, holds no
// report column without its period, while the other columns are there with
// theirs.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QPushButton>
#include <QTreeView>

#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/core/databank.h"
#include "app/windows/mainform.h"
#include "fakesite/failure.h"
#include "gradesheet/synchro/synchroimages.h"
#include "gradesheet/synchro/synchronizetoetsenform.h"
#include "gradesheet/window/puntenform.h"
#include "model/berekentoets.h"
#include "model/bron.h"
#include "model/groep.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"

namespace scenario {
namespace {

constexpr const char* kRapportGroep = "5A Wiskunde";

class ReportColumnTest : public LocaleScenarioTest {};

TEST_P(ReportColumnTest, AColumnWhosePeriodTheWebsiteRefusesIsNotMade) {
    WriteSettings(DemoSettings());
    passwords = {"demo"};
    StartProgram();
    ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
    // Opened by the teacher, the grade book is not saved as the program ends:
    // the website holds what the dialog left there.
    Click(app::MainAction::Open);
    ASSERT_NE(app::CurrentDatabank(), nullptr);
    Trigger(MainForm().Action(app::MainAction::Toetsen));
    gradesheet::TPuntenForm* sheet = OpenWindow<gradesheet::TPuntenForm>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(SelectGroep(*sheet, kRapportGroep));

    // The columns come in code order (P1, P2, P3), each POSTed with its
    // period source after it: the first source, that of P1, is refused.
    fakesite::Failure refused;
    refused.method = "POST";
    refused.pathContains = "/REST/scorelonbron";
    refused.message = "Sessie verlopen: meld opnieuw aan";
    site.Inject(refused);
    const std::size_t shownBefore = prompts.Texts().size();
    std::vector<std::pair<std::string, int>> lines;
    AnswerModal<gradesheet::TSynchronizeToetsenForm>(
        [&lines](gradesheet::TSynchronizeToetsenForm& form) {
            form.CreateButton().click();
            const QAbstractItemModel& tree = *form.Tree().model();
            const QModelIndex top = tree.index(0, 0);
            for (const QModelIndex& line :
                 {top, tree.index(0, 0, top), tree.index(1, 0, top), tree.index(2, 0, top)})
                lines.emplace_back(line.data().toString().toStdString(),
                                   line.data(gradesheet::StateImageRole).toInt());
            form.CloseButton().click();
        });
    Trigger(sheet->Action(gradesheet::SheetAction::ImportToetsen));
    std::vector<std::string> shown = prompts.Texts();
    shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(shownBefore));
    EXPECT_EQ(shown,
              std::vector<std::string>{"Er waren 1 fouten bij het toevoegen van de kolommen."});

    // The lines of the group and of P1 show as failed, in the website's
    // words; P2 and P3 were made.
    const int failed = static_cast<int>(gradesheet::TSyncImage::RunFailed);
    const int done = static_cast<int>(gradesheet::TSyncImage::RunOk);
    const std::string fout = " Fout : Sessie verlopen: meld opnieuw aan";
    EXPECT_EQ(lines,
              (std::vector<std::pair<std::string, int>>{
                  {std::string("Groep ") + kRapportGroep + " aanpassen" + fout, failed},
                  {"Rapport punt toevoegen voor periode P1: Eerste trimester" + fout, failed},
                  {"Rapport punt toevoegen voor periode P2: Tweede trimester", done},
                  {"Rapport punt toevoegen voor periode P3: Derde trimester", done}}));

    EXPECT_EQ(ColumnOf(*sheet, "P1"), -1) << "the grid shows no column without its period";
    for (const char* code : {"P2", "P3"}) EXPECT_GE(ColumnOf(*sheet, code), 0) << code;
    sheet->close();
    EXPECT_EQ(StopProgram(), 0);

    ReadBack(kDemoBookID, [](model::TScorelon& book) {
        std::set<std::string> made;
        for (model::TGroep* groep : book.Groepen()) {
            for (model::TBaseToets* toets : groep->Toetsen()) {
                auto* rapport = dynamic_cast<model::TBerekenToets*>(toets);
                if (!rapport || !rapport->HasRapportPeriode()) continue;
                SCOPED_TRACE(groep->Omschrijving() + " " + toets->Code());
                rapport->PeriodeBronnen().Read();
                EXPECT_FALSE(rapport->PeriodeBronnen().Empty()) << "a report column without period";
                if (groep->Omschrijving() == kRapportGroep) made.insert(toets->Code());
            }
        }
        EXPECT_EQ(made, (std::set<std::string>{"P2", "P3"}));
    });
}

INSTANTIATE_TEST_SUITE_P(Locales, ReportColumnTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace scenario

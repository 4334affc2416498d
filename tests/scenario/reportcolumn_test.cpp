// Report columns through the assembled program: the teacher opens the grade
// sheet of 5A Wiskunde, clicks "Rapportkolommen" and "Aanmaken" while the
// website refuses the period source of one column. That column is not made:
// the dialog's lines of it and its group show as failed in the website's own
// words, the grid does not show it and the website, read back afresh, holds no
// report column without its period, while the other columns are there with
// theirs. When the website also refuses to delete that column again, the
// teacher is told so; after a restart "Rapportkolommen" offers to give the
// column its period, and "Aanmaken" does so without making a second column.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QPushButton>
#include <QTreeView>

#include <cstddef>
#include <cstdint>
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
#include "opf/object.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"

namespace scenario {
namespace {

constexpr const char* kRapportGroep = "5A Wiskunde";
/// The administration's first mark period (code P1) of the demo school.
constexpr std::int32_t kPeriodeP1 = 41;

class ReportColumnTest : public LocaleScenarioTest {
protected:
    /// Starts the program, opens the demo grade book and its grade sheet
    /// on the report group.
    void StartOnRapportGroep(gradesheet::TPuntenForm*& sheet) {
        passwords = {"demo"};
        StartProgram();
        ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
        Click(app::MainAction::Open);
        ASSERT_NE(app::CurrentDatabank(), nullptr);
        Trigger(MainForm().Action(app::MainAction::Toetsen));
        sheet = OpenWindow<gradesheet::TPuntenForm>();
        ASSERT_NE(sheet, nullptr);
        ASSERT_NO_FATAL_FAILURE(SelectGroep(*sheet, kRapportGroep));
    }

    /// The messages shown from `from` on.
    std::vector<std::string> ShownSince(std::size_t from) const {
        std::vector<std::string> shown = prompts.Texts();
        shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(from));
        return shown;
    }
};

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

TEST_P(ReportColumnTest, AColumnLeftWithoutItsPeriodIsCompletedAfterARestart) {
    WriteSettings(DemoSettings());
    gradesheet::TPuntenForm* sheet = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartOnRapportGroep(sheet));

    // The website refuses the period source of P1, and then the deletion
    // that would take P1 back: P1 stays on the website without its period.
    fakesite::Failure refused;
    refused.method = "POST";
    refused.pathContains = "/REST/scorelonbron";
    site.Inject(refused);
    fakesite::Failure deleteRefused;
    deleteRefused.method = "DELETE";
    deleteRefused.pathContains = "/REST/scorelontoets";
    site.Inject(deleteRefused);
    std::size_t shownBefore = prompts.Texts().size();
    AnswerModal<gradesheet::TSynchronizeToetsenForm>([](gradesheet::TSynchronizeToetsenForm& form) {
        form.CreateButton().click();
        form.CloseButton().click();
    });
    Trigger(sheet->Action(gradesheet::SheetAction::ImportToetsen));
    EXPECT_EQ(ShownSince(shownBefore),
              (std::vector<std::string>{
                  "Er waren 1 fouten bij het toevoegen van de kolommen.",
                  "De volgende kolom(men) staan op de website zonder hun rapportperiode "
                  "en konden niet verwijderd worden:\nP1\nMet deze kolom(men) kunnen "
                  "geen punten naar het rapport gestuurd worden.\nKies later opnieuw "
                  "\"Rapportkolommen\" om hun rapportperiode toe te voegen."}));
    sheet->close();
    EXPECT_EQ(StopProgram(), 0);

    // The next day, with the website answering again: "Rapportkolommen"
    // offers to complete P1, and makes no second P1.
    ASSERT_NO_FATAL_FAILURE(StartOnRapportGroep(sheet));
    shownBefore = prompts.Texts().size();
    std::vector<std::pair<std::string, int>> planned;
    std::vector<std::pair<std::string, int>> lines;
    AnswerModal<gradesheet::TSynchronizeToetsenForm>(
        [&](gradesheet::TSynchronizeToetsenForm& form) {
            const QAbstractItemModel& tree = *form.Tree().model();
            const auto read = [&tree](std::vector<std::pair<std::string, int>>& into) {
                const QModelIndex top = tree.index(0, 0);
                into.emplace_back(top.data().toString().toStdString(),
                                  top.data(gradesheet::StateImageRole).toInt());
                for (int row = 0; row < tree.rowCount(top); ++row)
                    into.emplace_back(
                        tree.index(row, 0, top).data().toString().toStdString(),
                        tree.index(row, 0, top).data(gradesheet::StateImageRole).toInt());
            };
            EXPECT_EQ(tree.rowCount(), 1);
            read(planned);
            form.CreateButton().click();
            read(lines);
            form.CloseButton().click();
        });
    Trigger(sheet->Action(gradesheet::SheetAction::ImportToetsen));
    EXPECT_EQ(ShownSince(shownBefore),
              std::vector<std::string>{"De kolommen werden met succes toegevoegd."});
    const int done = static_cast<int>(gradesheet::TSyncImage::RunOk);
    const std::string groepLine = std::string("Groep ") + kRapportGroep + " aanpassen";
    const std::string p1Line = "Rapport punt P1 aanvullen met periode P1: Eerste trimester";
    ASSERT_EQ(planned.size(), 2u) << ::testing::PrintToString(planned);
    EXPECT_EQ(planned[0].first, groepLine);
    EXPECT_EQ(planned[1].first, p1Line);
    EXPECT_EQ(lines, (std::vector<std::pair<std::string, int>>{{groepLine, done}, {p1Line, done}}));
    EXPECT_GE(ColumnOf(*sheet, "P1"), 0);
    sheet->close();
    EXPECT_EQ(StopProgram(), 0);

    // What the website holds: P1 once, with the period "Naar rapport" sends
    // its marks to.
    ReadBack(kDemoBookID, [](model::TScorelon& book) {
        std::multiset<std::string> made;
        for (model::TGroep* groep : book.Groepen()) {
            if (groep->Omschrijving() != kRapportGroep) continue;
            for (model::TBaseToets* toets : groep->Toetsen()) {
                auto* rapport = dynamic_cast<model::TBerekenToets*>(toets);
                if (!rapport || !rapport->HasRapportPeriode()) continue;
                made.insert(toets->Code());
                if (toets->Code() != "P1") continue;
                rapport->PeriodeBronnen().SetObjectState(opf::posEmpty);
                rapport->PeriodeBronnen().Read();
                ASSERT_EQ(rapport->PeriodeBronnen().Count(), 1);
                EXPECT_EQ(rapport->PeriodeBronnen().Items(0)->BronID(), kPeriodeP1);
            }
        }
        EXPECT_EQ(made, (std::multiset<std::string>{"P1", "P2", "P3"}));
    });
}

INSTANTIATE_TEST_SUITE_P(Locales, ReportColumnTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace scenario

// The demo school in a school year its data was not written for, as the demo
// website serves it: the teacher logs in with the demo account and finds the
// administration of the school year, and memberships that begin before they
// end. "Beheer groepen en leerlingen" offers no group the demo grade book
// already has and removes no source.
// "Rapportkolommen" makes the columns of this year's report periods, dated
// in the school year, after the columns of the first weeks.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/databank.h"
#include "app/windows/mainform.h"
#include "gradesheet/pupils/leerlingform.h"
#include "gradesheet/synchro/synchronizeform.h"
#include "gradesheet/synchro/synchronizepresenter.h"
#include "gradesheet/synchro/synchronizetoetsenform.h"
#include "gradesheet/window/puntenform.h"
#include "model/berekentoets.h"
#include "model/bron.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "model/util/wautils.h"
#include "opf/datetime.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"

namespace scenario::demoyear {
namespace {

/// A winter day two school years after the one the demo data is written for.
constexpr int kYear = 2027, kMonth = 2, kDay = 10;

class DemoYearTest : public LocaleScenarioTest {
protected:
    DemoYearTest() { clock.Set(opf::DateTime::Encode(kYear, kMonth, kDay, 10)); }

    /// The school year of the clock, as the program and the demo name it.
    static int Schooljaar() { return model::DateToSchooljaar(opf::Now()); }

    void StartAndOpen() {
        WriteSettings(DemoSettings());
        passwords = {"demo"};
        StartProgram();
        ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
        Click(app::MainAction::Open);
        ASSERT_NE(app::CurrentDatabank(), nullptr) << ::testing::PrintToString(prompts.Texts());
        EXPECT_EQ(app::CurrentDatabank()->Schooljaar(), Schooljaar());
    }
};

/// Every line of the tree, the steps under a step after it.
void AddLines(const QAbstractItemModel& tree, const QModelIndex& parent,
              std::vector<std::string>& lines) {
    for (int row = 0; row < tree.rowCount(parent); ++row) {
        const QModelIndex line = tree.index(row, 0, parent);
        lines.push_back(line.data().toString().toStdString());
        AddLines(tree, line, lines);
    }
}

std::vector<std::string> Lines(const QAbstractItemModel& tree) {
    std::vector<std::string> lines;
    AddLines(tree, QModelIndex(), lines);
    return lines;
}

TEST_P(DemoYearTest, TheAdministrationOffersTheDemoBookNothingNewAndRemovesNoSource) {
    // The memberships as the demo serves them, before a synchronisation
    // could change them.
    const int schooljaar = Schooljaar();
    ReadBack(kDemoBookID, [schooljaar](model::TScorelon& book) {
        int ends = 0;
        for (model::TGroep* groep : book.Groepen()) {
            for (model::TLid* lid : groep->Leden()) {
                SCOPED_TRACE(groep->Omschrijving() + " " + lid->Leerling()->Naam());
                if (!lid->Van().IsEmpty()) {
                    EXPECT_EQ(model::DateToSchooljaar(lid->Van()), schooljaar);
                }
                if (lid->Tot().IsEmpty()) continue;
                ++ends;
                EXPECT_EQ(model::DateToSchooljaar(lid->Tot()), schooljaar);
                EXPECT_LE(lid->Van(), lid->Tot()) << "a membership that ends before it begins";
            }
        }
        EXPECT_GT(ends, 0);
    });

    ASSERT_NO_FATAL_FAILURE(StartAndOpen());
    Trigger(MainForm().Action(app::MainAction::Leerlingen));
    gradesheet::TLeerlingForm* pupils = OpenWindow<gradesheet::TLeerlingForm>();
    ASSERT_NE(pupils, nullptr);
    const std::size_t shownBefore = prompts.Texts().size();

    bool prepared = false;
    std::vector<std::string> groepSteps, leerlingSteps, sources;
    WhenSynchronizePrepared(
        [&](gradesheet::TSynchronizeForm& form) {
            prepared = true;
            groepSteps = Lines(form.Presenter().GroepTree());
            sources = Lines(form.Presenter().BronList());
            form.SynchronizeButton().click();  // on to the pupils
            if (form.Presenter().CurrentPage() !=
                gradesheet::SynchronizePresenter::Page::Leerlingen)
                return;
            leerlingSteps = Lines(form.Presenter().LeerlingTree());
            if (form.Presenter().ButtonEnabled()) form.SynchronizeButton().click();
        },
        LeftOpen::IsCancelled);
    Trigger(pupils->Action(gradesheet::LeerlingAction::GroepSync));
    ASSERT_TRUE(prepared);

    EXPECT_EQ(sources.size(), 5u) << "the classes, class groups and teaching unit of the teacher: "
                                  << ::testing::PrintToString(sources);
    EXPECT_EQ(groepSteps, std::vector<std::string>{}) << "the demo book has every group offered";
    for (const std::string& step : leerlingSteps) {
        EXPECT_FALSE(step.rfind("Bron ", 0) == 0) << "a source removed: " << step;
    }
    // The demo's memberships from the start of the school year are stored as
    // the program stores them, without a date: the plan offers only what the
    // administration really changed (a late start, a class change, a leaver).
    EXPECT_EQ(leerlingSteps, (std::vector<std::string>{
                                 "Groep 5A Wiskunde aanpassen",
                                 "Leerling Lars Van Damme aanpassing in groep op 04/11/2026",
                                 "Leerling Seppe Wouters aanpassing uit groep op 05/01/2027",
                                 "Groep 5B Frans en Economie aanpassen",
                                 "Leerling Amber Hendrickx aanpassing uit groep op 14/02/2027",
                                 "Leerling Seppe Wouters aanpassing in groep op 06/01/2027",
                                 "Groep 5A Latijn aanpassen",
                                 "Leerling Lars Van Damme aanpassing in groep op 04/11/2026",
                                 "Leerling Seppe Wouters aanpassing uit groep op 05/01/2027"}));
    std::vector<std::string> shown = prompts.Texts();
    shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(shownBefore));
    EXPECT_EQ(
        shown,
        (std::vector<std::string>{"De leerlingen werden met succes in de groepen geplaatst."}));
    pupils->close();
    EXPECT_EQ(StopProgram(), 0);

    ReadBack(kDemoBookID, [](model::TScorelon& book) {
        EXPECT_EQ(book.Groepen().Count(), 4);
        for (model::TGroep* groep : book.Groepen()) {
            groep->Bronnen().Read();
            EXPECT_EQ(groep->Bronnen().Count(), 1) << groep->Omschrijving() << " keeps its source";
        }
    });
}

TEST_P(DemoYearTest, RapportkolommenMakesThisYearsReportColumns) {
    ASSERT_NO_FATAL_FAILURE(StartAndOpen());
    Trigger(MainForm().Action(app::MainAction::Toetsen));
    gradesheet::TPuntenForm* sheet = OpenWindow<gradesheet::TPuntenForm>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(SelectGroep(*sheet, "5A Wiskunde"));

    std::vector<std::string> planned;
    AnswerModal<gradesheet::TSynchronizeToetsenForm>(
        [&planned](gradesheet::TSynchronizeToetsenForm& form) {
            planned = Lines(*form.Tree().model());
            form.CreateButton().click();
            form.CloseButton().click();
        });
    Trigger(sheet->Action(gradesheet::SheetAction::ImportToetsen));
    EXPECT_EQ(planned, (std::vector<std::string>{
                           "Groep 5A Wiskunde aanpassen",
                           "Rapport punt toevoegen voor periode P1: Eerste trimester",
                           "Rapport punt toevoegen voor periode P2: Tweede trimester",
                           "Rapport punt toevoegen voor periode P3: Derde trimester"}));

    // Dated in the school year, the report columns follow the tests of the
    // first trimester, each after the period before it.
    const int ex1 = ColumnOf(*sheet, "EX1"), p1 = ColumnOf(*sheet, "P1"),
              p2 = ColumnOf(*sheet, "P2"), p3 = ColumnOf(*sheet, "P3");
    EXPECT_GE(ex1, 0);
    EXPECT_LT(ex1, p1);
    EXPECT_LT(p1, p2);
    EXPECT_LT(p2, p3);
    sheet->close();
    EXPECT_EQ(StopProgram(), 0);

    const int schooljaar = Schooljaar();
    ReadBack(kDemoBookID, [schooljaar](model::TScorelon& book) {
        int made = 0;
        for (model::TGroep* groep : book.Groepen()) {
            for (model::TBaseToets* toets : groep->Toetsen()) {
                SCOPED_TRACE(groep->Omschrijving() + " " + toets->Code());
                EXPECT_EQ(model::DateToSchooljaar(toets->Datum()), schooljaar);
                auto* rapport = dynamic_cast<model::TBerekenToets*>(toets);
                if (rapport && rapport->HasRapportPeriode()) ++made;
            }
        }
        EXPECT_EQ(made, 3);
    });
}

INSTANTIATE_TEST_SUITE_P(Locales, DemoYearTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace scenario::demoyear

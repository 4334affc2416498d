// The same grade book on two computers. This program opened the demo book and
// keeps its grade sheet open; meanwhile the other computer synchronised:
// it made the group "5AB/FR/Frans" with its class-group source and put two of
// its pupils in it. Then the teacher synchronises here, from the groups and
// pupils window. The window reads the book again before it plans: it does
// not offer "5AB/FR/Frans" again, the pupil step puts only the third pupil in
// it and succeeds, and the website, read back afresh, holds the group once,
// with one source and three pupils.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/databank.h"
#include "app/windows/mainform.h"
#include "gradesheet/pupils/leerlingform.h"
#include "gradesheet/synchro/synchronizeform.h"
#include "gradesheet/synchro/synchronizepresenter.h"
#include "gradesheet/window/puntenform.h"
#include "model/bron.h"
#include "model/groep.h"
#include "model/scorelon.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"

namespace scenario::synchroelsewhere {
namespace {

using server::Json;

constexpr const char* kFrans = "5AB/FR/Frans";

class SynchroElsewhereTest : public LocaleScenarioTest {
protected:
    /// The administration offers this teacher class group 23 of the first
    /// three pupils of class 5A; the other computer made its group with two of
    /// them, posted as this program posts them.
    void OtherComputerMakesFrans() {
        OfferFrans();
        ScenarioTest::OtherComputerMakesFrans(kFrans, kFrans);
    }
};

std::vector<std::string> Lines(const QAbstractItemModel& tree) {
    std::vector<std::string> lines;
    for (int row = 0; row < tree.rowCount(); ++row)
        lines.push_back(tree.index(row, 0).data().toString().toStdString());
    return lines;
}

TEST_P(SynchroElsewhereTest, AGroupMadeOnTheOtherComputerIsNotMadeAgain) {
    WriteSettings(DemoSettings());
    passwords = {"demo"};
    StartProgram();
    ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
    Click(app::MainAction::Open);
    ASSERT_NE(app::CurrentDatabank(), nullptr);
    Trigger(MainForm().Action(app::MainAction::Toetsen));
    gradesheet::TPuntenForm* sheet = OpenWindow<gradesheet::TPuntenForm>();
    ASSERT_NE(sheet, nullptr);

    ASSERT_NO_FATAL_FAILURE(OtherComputerMakesFrans());

    Trigger(MainForm().Action(app::MainAction::Leerlingen));
    gradesheet::TLeerlingForm* pupils = OpenWindow<gradesheet::TLeerlingForm>();
    ASSERT_NE(pupils, nullptr);
    const std::size_t shownBefore = prompts.Texts().size();
    std::vector<std::string> groepSteps;
    bool leerlingenReady = false;
    WhenSynchronizePrepared([&](gradesheet::TSynchronizeForm& form) {
        groepSteps = Lines(form.Presenter().GroepTree());
        form.SynchronizeButton().click();
        leerlingenReady =
            form.Presenter().CurrentPage() == gradesheet::SynchronizePresenter::Page::Leerlingen &&
            form.Presenter().ButtonEnabled();
        if (leerlingenReady) form.SynchronizeButton().click();
    });
    Trigger(pupils->Action(gradesheet::LeerlingAction::GroepSync));

    // The demo book has every other group the administration proposes.
    EXPECT_EQ(groepSteps, std::vector<std::string>{})
        << "the group made on the other computer is not offered again";
    EXPECT_TRUE(leerlingenReady);
    std::vector<std::string> shown = prompts.Texts();
    shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(shownBefore));
    EXPECT_EQ(
        shown,
        (std::vector<std::string>{"De leerlingen werden met succes in de groepen geplaatst."}));
    pupils->close();
    sheet->close();
    EXPECT_EQ(StopProgram(), 0);

    ReadBack(kDemoBookID, [](model::TScorelon& book) {
        int frans = 0;
        for (model::TGroep* groep : book.Groepen()) {
            if (groep->Omschrijving() != kFrans) continue;
            ++frans;
            groep->Bronnen().Read();
            ASSERT_EQ(groep->Bronnen().Count(), 1);
            EXPECT_EQ(groep->Bronnen().Items(0)->BronID(), 23);
            EXPECT_EQ(groep->Leden().Count(), 3) << "the third pupil joined it here";
        }
        EXPECT_EQ(frans, 1) << "nothing is made twice";
    });
}

INSTANTIATE_TEST_SUITE_P(Locales, SynchroElsewhereTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace scenario::synchroelsewhere

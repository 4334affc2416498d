// A group made here waits for its save while the other computer makes the
// same group. In the synchronisation window "Synchroniseren" makes the
// class group's group, but the website is cut off and the save fails;
// meanwhile the other computer makes that group. The teacher answers "Ja"
// to the pupils: once the website answers again, the group made here takes
// the other computer's record (told once) before the book is read again, so
// the pupils' plan lists the group once and holds no group a later save
// lets go. "Synchroniseren" places the pupils; the website, read back into
// a fresh model, holds the group once with its source and three pupils.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QPushButton>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "app/windows/mainform.h"
#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/pupils/leerlingform.h"
#include "gradesheet/synchro/synchronizeform.h"
#include "gradesheet/synchro/synchronizepresenter.h"
#include "model/bron.h"
#include "model/groep.h"
#include "model/scorelon.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"

namespace scenario::groepwaits {
namespace {

using gradesheet::ScriptedPrompts;
using gradesheet::SynchronizePresenter;

class GroepWaitsTest : public LocaleScenarioTest {
protected:
    /// The top-level lines of the tree.
    static std::vector<std::string> Lines(const QAbstractItemModel& tree) {
        std::vector<std::string> lines;
        for (int row = 0; row < tree.rowCount(); ++row)
            lines.push_back(tree.index(row, 0).data().toString().toStdString());
        return lines;
    }

    /// The texts shown from `from` on.
    std::vector<std::string> ShownSince(std::size_t from) const {
        const std::vector<std::string> texts = prompts.Texts();
        return {texts.begin() + static_cast<std::ptrdiff_t>(from), texts.end()};
    }
};

TEST_P(GroepWaitsTest, AGroupWhoseSaveFailedIsPlannedOnceAndNothingFreedIsShown) {
    OfferFrans();
    WriteSettings(DemoSettings());
    passwords = {"demo"};
    StartProgram({"-d", kDemoBookName});
    ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
    Trigger(MainForm().Action(app::MainAction::Leerlingen));
    gradesheet::TLeerlingForm* pupils = OpenWindow<gradesheet::TLeerlingForm>();
    ASSERT_NE(pupils, nullptr);
    const std::size_t before = prompts.Texts().size();
    const std::string prefix = "Groep toevoegen: ";
    std::string naam;
    std::vector<std::string> leerlingSteps;
    std::vector<std::string> afterRun;
    bool closed = false;
    const int port = site.Port();
    // The question after the failed save: the website answers again, and
    // the other computer has made the group meanwhile.
    prompts.WhileShown([&](const ScriptedPrompts::Shown& shown) {
        if (shown.what != ScriptedPrompts::Kind::Ask) return;
        site.Start();
        EXPECT_EQ(site.Port(), port);
        OtherComputerMakesFrans(naam, "Frans 5AB");
    });
    prompts.AnswerAsk(gradesheet::Button::Yes);
    WhenSynchronizePrepared([&](gradesheet::TSynchronizeForm& form) {
        const std::vector<std::string> steps = Lines(form.Presenter().GroepTree());
        if (steps.size() != 1 || steps[0].rfind(prefix, 0) != 0) {
            ADD_FAILURE() << ::testing::PrintToString(steps);
            form.reject();
            return;
        }
        naam = steps[0].substr(prefix.size());
        site.Stop();
        form.SynchronizeButton().click();
        prompts.WhileShown({});
        if (form.Presenter().CurrentPage() != SynchronizePresenter::Page::Leerlingen ||
            !form.Presenter().ButtonEnabled()) {
            form.reject();
            return;
        }
        leerlingSteps = Lines(form.Presenter().LeerlingTree());
        form.SynchronizeButton().click();
        closed = !form.isVisible();
        // The tree as the window paints it after the save.
        afterRun = Lines(form.Presenter().LeerlingTree());
        if (form.isVisible()) form.reject();
    });
    Trigger(pupils->Action(gradesheet::LeerlingAction::GroepSync));

    ASSERT_FALSE(naam.empty());
    const std::string made = "De groep \"" + naam +
                             "\" werd intussen op een andere computer gemaakt en wordt niet een "
                             "tweede keer gemaakt.";
    const std::vector<std::string> shown = ShownSince(before);
    ASSERT_EQ(shown.size(), 4u) << ::testing::PrintToString(shown);
    EXPECT_EQ(shown[0].rfind("Kan de wijzigingen niet bewaren op de website.", 0), 0u) << shown[0];
    EXPECT_EQ(shown[1], "Wenst u toch leerlingen te synchroniseren ?");
    EXPECT_EQ(shown[2], made) << "told once, before the pupils are planned";
    EXPECT_EQ(shown[3], "De leerlingen werden met succes in de groepen geplaatst.");
    const std::string line = "Groep " + naam + " aanpassen";
    EXPECT_EQ(std::count(leerlingSteps.begin(), leerlingSteps.end(), line), 1)
        << "one group in the pupils' plan: " << ::testing::PrintToString(leerlingSteps);
    EXPECT_EQ(afterRun, leerlingSteps) << "the lines after the save name the group that stays";
    EXPECT_TRUE(closed);
    model::TScorelon* book = model::GetScorelon();
    ASSERT_NE(book, nullptr);
    int held = 0;
    for (model::TGroep* groep : book->Groepen()) held += groep->Omschrijving() == naam;
    EXPECT_EQ(held, 1) << "one object for the record";
    pupils->close();
    EXPECT_EQ(StopProgram(), 0) << ::testing::PrintToString(prompts.Texts());
    EXPECT_EQ(ShownSince(before).size(), shown.size()) << "nothing more at exit";

    ReadBack(kDemoBookID, [&](model::TScorelon& read) {
        int groepen = 0;
        for (model::TGroep* groep : read.Groepen()) {
            if (groep->Omschrijving() != naam) continue;
            ++groepen;
            groep->Bronnen().Read();
            ASSERT_EQ(groep->Bronnen().Count(), 1);
            EXPECT_EQ(groep->Bronnen().Items(0)->BronID(), 23);
            EXPECT_EQ(groep->Leden().Count(), 3) << "the third pupil too";
        }
        EXPECT_EQ(groepen, 1) << "nothing is made twice";
    });
}

INSTANTIATE_TEST_SUITE_P(Locales, GroepWaitsTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace scenario::groepwaits

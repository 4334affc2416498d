// One computer. In the synchronisation window the teacher makes a group of
// his own ("Nieuwe groep" "5A Fysica") and drags class 5A onto it; the book
// already has "5A Wiskunde" on class 5A alone. "Synchroniseren" makes the
// group: two groups of a book may share a class, so nothing is said about
// another computer, and the save at exit succeeds. The website, read back
// into a fresh model, holds "5A Fysica" on class 5A, and "5A Wiskunde" once.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/windows/mainform.h"
#include "gradesheet/pupils/leerlingform.h"
#include "gradesheet/synchro/displaybron.h"
#include "gradesheet/synchro/synchronizeform.h"
#include "gradesheet/synchro/synchronizepresenter.h"
#include "gradesheet/synchro/synchroviews.h"
#include "gradesheet/views/objectlistmodel.h"
#include "model/bron.h"
#include "model/groep.h"
#include "model/scorelon.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"
#include "server/admin/scorelonsynchro.h"

namespace scenario::newgroupsameclass {
namespace {

using fakesite::Json;
using gradesheet::TSynchronizeForm;

constexpr const char* kFysica = "5A Fysica";

class NewGroupSameClassTest : public LocaleScenarioTest {
protected:
    void SetUp() override {
        LocaleScenarioTest::SetUp();
        SchoolOfTheDemoTeacher();
    }
};

/// The tree's top-level line that names `text`; invalid when none does.
QModelIndex LineOf(const QAbstractItemModel& tree, const std::string& text) {
    for (int row = 0; row < tree.rowCount(); ++row)
        if (tree.index(row, 0).data().toString().toStdString().find(text) != std::string::npos)
            return tree.index(row, 0);
    return {};
}

/// Drags the source list's row onto the group tree's line as the mouse does:
/// it enters the tree, moves over the line and is dropped in its middle.
void DropOn(TSynchronizeForm& form, int bronRow, const QModelIndex& line) {
    QAbstractItemView& tree = form.GroepTree();
    tree.scrollTo(line);
    const QPointF at(tree.visualRect(line).center());
    QMimeData mime;
    mime.setData(gradesheet::kBronRowMime, QByteArray::number(bronRow));
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &move);
    EXPECT_TRUE(move.isAccepted()) << "the line takes the class";
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
}

TEST_P(NewGroupSameClassTest, AGroupOfAnotherNameOnAClassOfAnotherGroupIsMade) {
    WriteSettings(DemoSettings());
    passwords = {"demo"};
    StartProgram({"-d", kDemoBookName});
    ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
    Trigger(MainForm().Action(app::MainAction::Leerlingen));
    gradesheet::TLeerlingForm* pupils = OpenWindow<gradesheet::TLeerlingForm>();
    ASSERT_NE(pupils, nullptr);
    const std::size_t shownBefore = prompts.Texts().size();
    std::int64_t klas5A = 0;
    WhenSynchronizePrepared([&](TSynchronizeForm& form) {
        gradesheet::SynchronizePresenter& presenter = form.Presenter();
        int bronRow = -1;
        for (int row = 0; row < presenter.BronList().rowCount(); ++row) {
            const auto* bron = dynamic_cast<const gradesheet::TDisplayBronData*>(
                presenter.BronList().ObjectAt(row));
            if (bron && bron->BronType() == "Klas" && bron->Code() == "5A") {
                bronRow = row;
                klas5A = bron->BronData()->ID();
            }
        }
        ASSERT_GE(bronRow, 0) << "the administration offers class 5A";
        QToolButton* nieuw = nullptr;
        for (QToolButton* button : form.findChildren<QToolButton*>())
            if (button->toolTip() == "Nieuwe groep aanmaken") nieuw = button;
        ASSERT_NE(nieuw, nullptr);
        prompts.AnswerInput(kFysica);
        nieuw->click();
        const QModelIndex line = LineOf(*form.GroepTree().model(), kFysica);
        ASSERT_TRUE(line.isValid()) << "the new group step is shown";
        ASSERT_EQ(LineOf(*form.GroepTree().model(), "Wiskunde"), QModelIndex())
            << "the book has 5A Wiskunde: it is not offered";
        DropOn(form, bronRow, line);
        prompts.AnswerAsk(gradesheet::Button::No);  // the pupils are not placed now
        form.SynchronizeButton().click();
        if (form.isVisible()) form.reject();
    });
    Trigger(pupils->Action(gradesheet::LeerlingAction::GroepSync));

    std::vector<std::string> shown = prompts.Texts();
    shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(shownBefore));
    EXPECT_EQ(shown, (std::vector<std::string>{"Geef de naam voor de nieuwe groep:",
                                               "De groepen werden met succes aangemaakt.\nWenst u "
                                               "de leerlingen te synchroniseren ?"}))
        << "nothing about another computer";
    pupils->close();
    EXPECT_EQ(StopProgram(), 0) << ::testing::PrintToString(prompts.Texts());

    ReadBack(kDemoBookID, [&](model::TScorelon& book) {
        int fysica = 0;
        int wiskunde = 0;
        for (model::TGroep* groep : book.Groepen()) {
            wiskunde += groep->Omschrijving() == "5A Wiskunde";
            if (groep->Omschrijving() != kFysica) continue;
            ++fysica;
            groep->Bronnen().Read();
            ASSERT_EQ(groep->Bronnen().Count(), 1);
            EXPECT_EQ(groep->Bronnen().Items(0)->BronID(), klas5A);
            EXPECT_EQ(groep->Bronnen().Items(0)->BronSubType(), model::bstKlas);
        }
        EXPECT_EQ(fysica, 1) << "the group is made, once";
        EXPECT_EQ(wiskunde, 1);
    });
}

INSTANTIATE_TEST_SUITE_P(Locales, NewGroupSameClassTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace scenario::newgroupsameclass

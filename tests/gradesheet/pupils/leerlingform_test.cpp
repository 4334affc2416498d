// The groups and pupils window binds the form: the lists with their
// columns, selecting a group, dragging a pupil onto a group, and the keys.

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <memory>

#include "gradesheet/pupils/leerlingform.h"
#include "gradesheet/pupils/leerlingviews.h"
#include "leerlingpresenter_fixture.h"

namespace pupilstest {
namespace {

// Builds the real form on top of the presenter fixture's grade book, prompts and scripted dialogs,
// so each test drives the window through its Qt views rather than through the presenter directly.
class LeerlingFormTest : public LeerlingPresenterTest {
protected:
    void SetUp() override {
        LeerlingPresenterTest::SetUp();
        // Installed before the window is built, so the form created next starts from a fresh
        // environment instead of one left behind by an earlier test.
        model::ReplaceEnvironment(std::make_unique<model::TEnvironment>());
        window = std::make_unique<gradesheet::TLeerlingForm>(prompts, dialogs);
        window->show();
    }

    void TearDown() override {
        // The form is destroyed first, so it no longer refers to the grade book and dialogs when
        // the base TearDown takes them down.
        window.reset();
        LeerlingPresenterTest::TearDown();
    }

    // Finds a group's row by matching the presenter's group order against the list's rows, which
    // relies on the view showing the groups in that same order. Gives an invalid index when the
    // group is not in the list.
    QModelIndex GroepIndex(const model::TGroep* groep) {
        QAbstractItemModel* model = window->GroepList()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (window->Presenter().Groepen().Items(row) == groep) return model->index(row, 0);
        return {};
    }

    /// Drags the pupil's row over the group's row and drops it there when
    /// asked; answers whether the list accepted it.
    bool DragOnto(const model::TLeerling* leerling, const model::TGroep* groep, bool drop) {
        // If the pupil has no shown row, source stays invalid. If several rows match, the last one
        // found is used.
        QTreeView* pupils = window->LeerlingList();
        QModelIndex source;
        for (int row = 0; row < pupils->model()->rowCount(); ++row)
            if (window->Presenter().Rows().Items(row)->Leerling() == leerling)
                source = pupils->model()->index(row, 0);
        // The caller owns the mime data that the model returns, so the unique_ptr frees it after
        // the drag.
        std::unique_ptr<QMimeData> data(pupils->model()->mimeData({source}));
        auto* list = static_cast<gradesheet::GroepDropView*>(window->GroepList());
        // The middle of the row's rectangle, so the drop point falls on that group's row.
        const QPoint at = list->visualRect(GroepIndex(groep)).center();
        return drop ? list->DropAt(data.get(), at) : list->AcceptsAt(data.get(), at);
    }

    std::unique_ptr<gradesheet::TLeerlingForm> window;
};

// A-klas is selected first because it sorts first when case is ignored.
TEST_F(LeerlingFormTest, ShowsTheGroupsAndThePupilsOfTheSelectedGroup) {
    EXPECT_EQ(window->windowTitle(), "[] : Beheer groepen en leerlingen");
    EXPECT_EQ(window->GroepList()->model()->rowCount(), 3);
    EXPECT_EQ(window->LeerlingenLabel()->text(), "Leerlingen in groep A-klas");
    EXPECT_EQ(window->CloseButton()->text(), "&Sluiten");
    QStringList titles;
    QAbstractItemModel* rows = window->LeerlingList()->model();
    for (int col = 0; col < rows->columnCount(); ++col)
        titles << rows->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(titles, (QStringList{"Voornaam", "Naam", "Klas", "Nr.", "Verberg", "In", "Uit"}));

    window->GroepList()->setCurrentIndex(GroepIndex(b));
    EXPECT_EQ(window->Presenter().Groep(), b);
    // Two rows, because the hidden Claes is left out. Aerts comes first because the rows are
    // sorted by surname.
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->index(0, 1).data().toString(), "Aerts");
    EXPECT_EQ(window->LeerlingenLabel()->text(), "Leerlingen in groep b-klas");
    EXPECT_FALSE(window->Action(LeerlingAction::LLEdit)->isEnabled());
    window->LeerlingList()->setCurrentIndex(rows->index(1, 0));
    EXPECT_EQ(window->Presenter().SelectedRow()->Leerling(), peeters);
    EXPECT_TRUE(window->Action(LeerlingAction::LLEdit)->isEnabled());
}

TEST_F(LeerlingFormTest, APupilDraggedOntoAnotherGroupBecomesAMember) {
    window->GroepList()->setCurrentIndex(GroepIndex(b));
    // The drop on b is refused because Peeters is already a member there. Asking about c only
    // checks acceptance and changes nothing.
    EXPECT_FALSE(DragOnto(peeters, b, true));
    EXPECT_TRUE(DragOnto(peeters, c, false));
    EXPECT_TRUE(DragOnto(peeters, a, true));
    EXPECT_NE(a->Leden().FindByLeerling(peeters), nullptr);
    // Dropping adds a membership and does not move one: b keeps all three, including the hidden
    // Claes.
    EXPECT_EQ(b->Leden().Count(), 3);
    EXPECT_EQ(Saves(), std::vector<std::string>{"TLid:create"});
}

TEST_F(LeerlingFormTest, EnterOpensTheCardOfTheSelectedPupilAndEscapeCloses) {
    window->GroepList()->setCurrentIndex(GroepIndex(b));
    window->LeerlingList()->setCurrentIndex(window->LeerlingList()->model()->index(0, 0));
    // Return runs the editLeerling hook for the selected row, which the fixture records in edited.
    QTest::keyClick(window->LeerlingList(), Qt::Key_Return);
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0]->Leerling(), aerts);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
}  // namespace pupilstest

// The groups and pupils window and the grade-sheet window open on one grade
// book: a group deleted in the one never leaves the other pointing at it.

#include "gradesheet/window/puntenpresenter.h"
#include "leerlingpresenter_fixture.h"

namespace pupilstest {
namespace {

TEST_F(LeerlingPresenterTest, AGroupDeletedHereLeavesTheGradeSheetWithoutIt) {
    gradesheet::ScriptedPrompts sheetPrompts;
    // The sheet asks what to do for a group without subjects: nothing.
    sheetPrompts.AnswerChoose(1);
    gradesheet::PuntenPresenter sheet(settings, sheetPrompts, gradesheet::SheetDialogs{});
    sheet.FormShow();
    ASSERT_EQ(sheet.Groep(), a);
    int sheetChanges = 0;
    sheet.OnChanged = [&] {
        ++sheetChanges;
        // What the window shows again at each change must be reachable.
        if (sheet.Groep()) {
            EXPECT_FALSE(sheet.Groep()->Omschrijving().empty());
        }
        for (model::TGroep* groep : sheet.Groepen()) EXPECT_FALSE(groep->Omschrijving().empty());
    };

    Show();
    ASSERT_EQ(presenter->Groep(), a);
    presenter->Execute(LeerlingAction::GRDelete);
    ASSERT_EQ(book->Groepen().Count(), 2);

    EXPECT_GT(sheetChanges, 0);
    EXPECT_EQ(sheet.Groep(), nullptr);
    EXPECT_EQ(sheet.Rows().Count(), 0);
    EXPECT_EQ(sheet.Groepen().Count(), 2);
    EXPECT_FALSE(sheet.Groepen().Contains(a));
    // The sheet goes on with the groups that are left.
    sheetPrompts.AnswerChoose(1);
    sheet.SelectGroep(b);
    EXPECT_EQ(sheet.Groep(), b);
    EXPECT_EQ(sheet.Rows().Count(), 2);
}

}  // namespace
}  // namespace pupilstest

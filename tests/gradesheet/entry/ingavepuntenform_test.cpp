// The mark-entry dialog as a teacher works it: typing into the grid, the
// keys that end it (OK, Cancel, Escape, the close box), a save that fails.

#include "gradesheet/entry/ingavepuntenform.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gradesheet/base/scriptedprompts.h"
#include "model/lid.h"
#include "model/puntlist.h"
#include "model/util/decimalseparator.h"
#include "support/grouprecorder.h"
#include "support/sheet_fixture.h"

namespace {

using gradesheet::TIngavePuntenForm;
using opf::Fixed;

// The fixture has one entered column T1 with maximum 20 and two pupils in the group. Row 0 (Aerts)
// has a stored mark of 12, so restore and save can be checked against it.
class IngavePuntenFormTest : public testsupport::SheetFixture {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        toets = AddIngave("T1", 20);
        for (const char* naam : {"Aerts", "Bosmans"}) {
            model::TLid* lid = book->Leden().AddNew(false);
            lid->SetGroep(groep);
            lid->SetLeerling(AddLeerling(naam));
        }
        stored = AddPunt(groep->Leden().Items(0)->Leerling(), toets, "12");
        // Both the mark and its value are marked clean, as if loaded from the website. The Cancel
        // tests check the mark is still clean afterwards.
        stored->SetObjectState(opf::posClean);
        stored->Value()->SetObjectState(opf::posClean);
    }

    /// Opens the current cell's editor, types the text and presses Enter.
    static void TypeInCell(QTableView& grid, const QString& text, bool enter = true) {
        // Opens the delegate's editor on the current cell and takes the last visible QLineEdit
        // under the grid as that editor.
        grid.edit(grid.currentIndex());
        QLineEdit* editor = nullptr;
        for (QLineEdit* edit : grid.findChildren<QLineEdit*>())
            if (edit->isVisible()) editor = edit;
        ASSERT_NE(editor, nullptr);
        editor->clear();
        QTest::keyClicks(editor, text);
        // With enter false the editor stays open and uncommitted. OK and click tests use this to
        // check a mark still being typed.
        if (!enter) return;
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits and closes the editor in a queued call.
        QApplication::processEvents();
    }

    model::TIngaveToets* toets = nullptr;
    model::TBasePunt* stored = nullptr;
    gradesheet::ScriptedPrompts prompts;
};

TEST_F(IngavePuntenFormTest, TypedMarksGoDownTheColumnAndLettersAreDropped) {
    model::SetDecimalSeparator(',');
    TIngavePuntenForm dialog(*toets, prompts);
    dialog.show();
    QTableView* grid = dialog.Grid();
    ASSERT_EQ(grid->currentIndex().row(), 0);
    // The dialog opens on the first pupil in column 3, the mark column.
    ASSERT_EQ(grid->currentIndex().column(), 3);
    TypeInCell(*grid, "7,5");
    // Return committed 7,5 and moved the cursor down one row.
    EXPECT_EQ(grid->currentIndex().row(), 1);
    // The letters are dropped, and the expected mark is 8.
    TypeInCell(*grid, "a-8b");
    EXPECT_EQ(dialog.Presenter().Rows().Items(0)->PuntAsFloat(), Fixed::FromRaw(75000));
    EXPECT_EQ(dialog.Presenter().Rows().Items(1)->PuntAsFloat(), Fixed(8));
    EXPECT_EQ(grid->model()->index(0, 3).data().toString(), QStringLiteral("7,5"));
    // The average of 7,5 and 8 is 7,75, shown with the comma separator set at the start.
    EXPECT_EQ(dialog.GemiddeldeLabel()->text(), QStringLiteral("7,75"));

    // A refused mark is told once the editor has closed; the cell keeps the mark.
    grid->setCurrentIndex(grid->model()->index(0, 3));
    // 25 is above the maximum of 20. The message comes only after the editor has closed, which is
    // why events are processed again.
    TypeInCell(*grid, "25");
    QApplication::processEvents();
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"25 is meer dan het maximum."});
    EXPECT_EQ(grid->model()->index(0, 3).data().toString(), QStringLiteral("7,5"));

    // Pasting into the grid fills the comment, never the mark.
    grid->setCurrentIndex(grid->model()->index(1, 3));
    QApplication::clipboard()->setText(QStringLiteral("netjes"));
    // Ctrl+V on the grid itself, with no editor open, puts the clipboard text into row 1's comment
    // and leaves its mark of 8 as it was.
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dialog.Presenter().Rows().Items(1)->Opmerking(), "netjes");
    EXPECT_EQ(dialog.Presenter().Rows().Items(1)->PuntAsFloat(), Fixed(8));
    dialog.reject();
}

/// Types as a teacher does on the grid: the first key opens the current
/// cell's editor, the others go to that editor, then `end`.
void TypeKeys(QTableView& grid, const QString& text, Qt::Key end = Qt::Key_Return) {
    ASSERT_FALSE(text.isEmpty());
    // The first key goes to the grid, not to an editor, so the grid's own handling must open the
    // editor. The text must be non-empty for this.
    QTest::keyClick(&grid, text.at(0).toLatin1());
    QLineEdit* editor = nullptr;
    for (QLineEdit* edit : grid.findChildren<QLineEdit*>())
        if (edit->isVisible()) editor = edit;
    ASSERT_NE(editor, nullptr) << "a key opens the cell's editor";
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, end);
    // The delegate commits in a queued call; a refusal is told in another.
    QApplication::processEvents();
    QApplication::processEvents();
}

// A refused mark keeps the cursor on its cell, however the entry ended: the
// correction typed after the message goes to the same pupil.
TEST_F(IngavePuntenFormTest, TheCorrectionOfARefusedMarkGoesToTheSamePupil) {
    model::SetDecimalSeparator(',');
    const struct {
        const char* typed;
        Qt::Key end;
        const char* endName;
        const char* message;
    } cases[] = {
        {"25", Qt::Key_Return, "Return", "25 is meer dan het maximum."},
        {"25", Qt::Key_Enter, "Enter", "25 is meer dan het maximum."},
        {"25", Qt::Key_Tab, "Tab", "25 is meer dan het maximum."},
        {"7,,5", Qt::Key_Return, "Return", "\"7,,5\" is geen correct punt."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + c.endName);
        TIngavePuntenForm dialog(*toets, prompts);
        dialog.show();
        QTableView& grid = *dialog.Grid();
        // Row 1 is the last row, so the 8 typed there keeps the cursor in place. This gives the
        // second pupil a mark that a misplaced correction would overwrite.
        grid.setCurrentIndex(grid.model()->index(1, 3));
        TypeKeys(grid, "8");
        ASSERT_EQ(grid.currentIndex().row(), 1) << "the last row: the cursor stays";
        grid.setCurrentIndex(grid.model()->index(0, 3));
        // The prompts are shared by every case and keep piling up, so each case counts from its
        // own start.
        const std::size_t before = prompts.Messages().size();
        TypeKeys(grid, c.typed, c.end);
        // Exactly one message for each refusal, whether the entry ends with Return, Enter or Tab,
        // and for a malformed "7,,5" as well as a mark over the maximum.
        ASSERT_EQ(prompts.Messages().size(), before + 1);
        EXPECT_EQ(prompts.Messages().back(), c.message);
        EXPECT_EQ(grid.currentIndex().row(), 0);
        // Even Tab, which would move the cursor, leaves it on the refused cell.
        EXPECT_EQ(grid.currentIndex().column(), 3);

        // The correction lands on row 0, row 1 keeps its 8, and the cursor moves on only now that
        // a mark was taken.
        TypeKeys(grid, "9");
        EXPECT_EQ(dialog.Presenter().Rows().Items(0)->PuntAsFloat(), Fixed(9));
        EXPECT_EQ(dialog.Presenter().Rows().Items(1)->PuntAsFloat(), Fixed(8));
        EXPECT_EQ(grid.currentIndex().row(), 1) << "a mark taken moves on";
        EXPECT_EQ(prompts.Messages().size(), before + 1);
        dialog.reject();
    }
}

// Clicking another cell with a mark the grid refuses still open puts the
// cursor back on the refused cell.
TEST_F(IngavePuntenFormTest, AClickAwayFromARefusedMarkComesBackToIt) {
    TIngavePuntenForm dialog(*toets, prompts);
    dialog.show();
    QTableView& grid = *dialog.Grid();
    grid.setCurrentIndex(grid.model()->index(0, 3));
    // 25 is left in an open editor, so clicking row 1 commits it and the grid refuses it.
    TypeInCell(grid, "25", false);
    const QModelIndex other = grid.model()->index(1, 3);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(other).center());
    QApplication::processEvents();
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"25 is meer dan het maximum."});
    // The cursor went back to row 0, so the 9 typed next replaces the refused mark. Row 1 had no
    // stored mark and stays empty.
    EXPECT_EQ(grid.currentIndex().row(), 0);
    TypeKeys(grid, "9");
    EXPECT_EQ(dialog.Presenter().Rows().Items(0)->PuntAsFloat(), Fixed(9));
    EXPECT_TRUE(dialog.Presenter().Rows().Items(1)->IsEmpty());
    dialog.reject();
}

TEST_F(IngavePuntenFormTest, EscapeAndTheCloseBoxRestoreTheMarks) {
    // Each way of closing gets a fresh dialog, which changes both rows before it closes.
    for (const char* way : {"escape", "close box", "cancel"}) {
        TIngavePuntenForm dialog(*toets, prompts);
        dialog.show();
        dialog.Presenter().Rows().Items(0)->SetPuntAsFloat(Fixed(3));
        dialog.Presenter().Rows().Items(1)->SetPuntAsFloat(Fixed(4));
        const std::string how = way;
        if (how == "escape")
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else if (how == "close box")
            dialog.close();
        else
            dialog.CancelButton()->click();
        SCOPED_TRACE(way);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        // The stored mark is back at 12 and still clean. Row 1, which had no stored mark, is empty
        // again, and the presenter reports no changes.
        EXPECT_EQ(stored->GetValue()->GetAsFloat(), Fixed(12));
        EXPECT_EQ(stored->ObjectState(), opf::posClean);
        EXPECT_TRUE(dialog.Presenter().Rows().Items(1)->IsEmpty());
        EXPECT_FALSE(dialog.Presenter().HasChanges());
    }
}

TEST_F(IngavePuntenFormTest, AFailedSaveKeepsTheDialogAndTheMarks) {
    // With the recorder set to Throw, the save started by OK fails.
    testsupport::GroupRecorder recorder(testsupport::UnknownGroups::Throw);
    TIngavePuntenForm dialog(*toets, prompts);
    dialog.show();
    dialog.Presenter().Rows().Items(0)->SetPuntAsFloat(Fixed(15));
    dialog.OkButton()->click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_NE(prompts.Messages()[0].find("Niet alle punten konden bewaard worden"),
              std::string::npos);
    // While the dialog stays open, the stored mark holds the edited 15. Rejecting the dialog then
    // brings back 12.
    EXPECT_EQ(stored->GetValue()->GetAsFloat(), Fixed(15));
    EXPECT_FALSE(dialog.Presenter().Saved());
    dialog.reject();
    EXPECT_EQ(stored->GetValue()->GetAsFloat(), Fixed(12));
}

TEST_F(IngavePuntenFormTest, OkTakesTheCellStillBeingEdited) {
    testsupport::GroupRecorder recorder(testsupport::UnknownGroups::DoNothing);
    TIngavePuntenForm dialog(*toets, prompts);
    dialog.show();
    dialog.Grid()->setCurrentIndex(dialog.Grid()->model()->index(1, 3));
    // The 9 is left uncommitted, so OK must commit the open cell before it saves. A single save
    // run is recorded.
    TypeInCell(*dialog.Grid(), "9", false);
    dialog.OkButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.Presenter().Saved());
    EXPECT_EQ(dialog.Presenter().Rows().Items(1)->PuntAsFloat(), Fixed(9));
    EXPECT_EQ(recorder.Count("TIngavePuntSave"), 1);
}

TEST_F(IngavePuntenFormTest, OkWithARefusedMarkInTheOpenCellSavesNothingAndStaysOpen) {
    testsupport::GroupRecorder recorder(testsupport::UnknownGroups::DoNothing);
    TIngavePuntenForm dialog(*toets, prompts);
    dialog.show();
    dialog.Grid()->setCurrentIndex(dialog.Grid()->model()->index(0, 3));
    // Row 0's 15 is committed, and row 1's 25 stays in an open editor.
    TypeInCell(*dialog.Grid(), "15");
    dialog.Grid()->setCurrentIndex(dialog.Grid()->model()->index(1, 3));
    TypeInCell(*dialog.Grid(), "25", false);
    dialog.OkButton()->click();
    // Events are processed so a late second message for the same refusal would show up.
    QApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
    // Told once, at OK, not again after it.
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"25 is meer dan het maximum."});
    EXPECT_FALSE(dialog.Presenter().Saved());
    // A refusal at OK saves nothing, not even row 0's valid 15.
    EXPECT_EQ(recorder.Count("TIngavePuntSave"), 0);
    // The teacher mends the mark in the cell still open; OK saves both.
    TypeInCell(*dialog.Grid(), "18", false);
    dialog.OkButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.Presenter().Saved());
    EXPECT_EQ(stored->GetValue()->GetAsFloat(), Fixed(15));
    EXPECT_EQ(dialog.Presenter().Rows().Items(1)->PuntAsFloat(), Fixed(18));
}

TEST_F(IngavePuntenFormTest, ExecuteAnswersWhetherMarksWereSaved) {
    testsupport::GroupRecorder recorder(testsupport::UnknownGroups::DoNothing);
    struct Case {
        bool change;
        bool ok;
        bool saved;
    };
    // Cases: a change with OK saves; OK without a change saves nothing; a change with Cancel saves
    // nothing.
    for (const Case c :
         {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        // The sync flag and the recorded runs are reset each round, so each case checks only its
        // own run.
        toets->SetSynchronisatieNodig(false);
        recorder.runs.clear();
        // ExecuteIngavePunten blocks in a modal loop. This zero-delay callback runs inside that
        // loop, finds the open dialog, makes the optional change and closes it with OK or Cancel.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TIngavePuntenForm*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (c.change) dialog->Presenter().Rows().Items(1)->SetPuntAsFloat(Fixed(9));
            (c.ok ? dialog->OkButton() : dialog->CancelButton())->click();
        });
        SCOPED_TRACE(testing::Message() << c.change << c.ok);
        EXPECT_EQ(gradesheet::ExecuteIngavePunten(*toets, prompts), c.saved);
        // The column is marked as needing synchronisation only when marks were saved.
        EXPECT_EQ(toets->SynchronisatieNodig(), c.saved);
        EXPECT_EQ(recorder.Count("TIngavePuntSave"), c.saved ? 1 : 0);
        // The recorder's saves store nothing: the marks stand as the
        // website would now hold them.
        for (model::TBasePunt* punt : book->Punten())
            if (punt->SelfDirty()) punt->SetObjectState(opf::posClean);
    }
}

TEST_F(IngavePuntenFormTest, ShowsOnlyWhatTheColumnKindUses) {
    // None of these dialogs is shown. isHidden still tells which controls the dialog itself hid,
    // because an unshown child counts as hidden only when it was hidden on purpose.
    TIngavePuntenForm numeric(*toets, prompts);
    EXPECT_FALSE(numeric.GemiddeldeLabel()->isHidden());
    EXPECT_TRUE(numeric.HerberekenButton()->isHidden());
    // The button texts carry & before their mnemonic letter.
    EXPECT_EQ(numeric.OkButton()->text(), QStringLiteral("&OK"));
    EXPECT_EQ(numeric.CancelButton()->text(), QStringLiteral("&Annuleren"));
    EXPECT_EQ(numeric.DefaultButton()->text(), QStringLiteral("&Standaard"));

    // A column of letter marks hides both the average and the median.
    toets->SetValueType(model::vtCharacter);
    TIngavePuntenForm letters(*toets, prompts);
    EXPECT_TRUE(letters.GemiddeldeLabel()->isHidden());
    EXPECT_TRUE(letters.MediaanLabel()->isHidden());

    // Only a calculated column (S over T1) shows the recalculate button.
    TIngavePuntenForm calculated(*AddBereken("S", "T1"), prompts);
    EXPECT_FALSE(calculated.HerberekenButton()->isHidden());
}

}  // namespace

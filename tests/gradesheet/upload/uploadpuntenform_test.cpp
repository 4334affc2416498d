// The upload window over a prepared upload: it shows the presenter's pages,
// labels, tree and grid, puts a refused page change back, and sends with the
// button.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include "gradesheet/upload/uploadpuntenform.h"
#include "model/util/decimalseparator.h"
#include "uploadsite_fixture.h"

namespace uploadtest {
namespace {

using gradesheet::TUploadPuntenForm;

// One class, 5A, with the mark 15 for Lotte Aerts on the entered column t1; the grid later shows
// it as the percentage 75.
TEST_F(UploadSiteTest, TheWindowShowsTheUploadAndSendsWithItsButton) {
    SetPunt(*t1, "Aerts", "15");
    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->Prepare(p1));
    TUploadPuntenForm form(*presenter);
    // The window's texts are fixed strings, but the two labels copy the presenter's text, so they
    // are checked against it rather than against literal text.
    EXPECT_EQ(form.windowTitle(), "Punten overbrengen naar rapport");
    EXPECT_EQ(form.Pages().tabText(0), "Rapport vakonderdelen");
    EXPECT_EQ(form.Pages().tabText(1), "Punten en commentaren");
    EXPECT_EQ(form.Pages().currentIndex(), 0);
    EXPECT_EQ(form.SelectLabel().text().toStdString(), presenter->SelectLabel());
    EXPECT_EQ(form.UploadButton().text(), "&Punten overbrengen");
    EXPECT_EQ(form.CloseButton().text(), "&Sluiten");
    // ClosingTheWindowSendsNothing turns the count setting on and sees the box shown, so the
    // hidden state here comes from the environment and not from the form.
    EXPECT_TRUE(form.ToetsAantalBox().isHidden()) << "the settings do not show the count";
    // One class means the tree lists that class's three parts directly at the top level, without a
    // class row above them.
    ASSERT_EQ(form.Tree().model()->rowCount(), 3);
    // Each part row carries an icon in the decoration role; an empty variant would mean no icon
    // was set.
    EXPECT_FALSE(form.Tree().model()->index(0, 0).data(Qt::DecorationRole).isNull());

    // No part chosen yet: the marks page is refused and the page stays.
    Forget();
    // The tab widget does switch, but the form asks the presenter and sets the index back to 0
    // when the presenter refuses.
    form.Pages().setCurrentIndex(1);
    EXPECT_EQ(form.Pages().currentIndex(), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{
                           "Voor de volgende klas(sen) is nog geen vakonderdeel gekozen:\n5A"});

    // Emitting the signal directly runs the same slot as a real double click, which chooses row 0,
    // the part WIS.
    emit form.Tree().doubleClicked(form.Tree().model()->index(0, 0));
    EXPECT_EQ(presenter->Klassen()->Items(0)->Selected()->Code(), "WIS");
    form.Pages().setCurrentIndex(1);
    EXPECT_EQ(form.Pages().currentIndex(), 1);
    // Once every class has a part, the marks page opens and its label is the presenter's text.
    EXPECT_EQ(form.PuntenLabel().text().toStdString(), presenter->PuntenLabel());

    // The grid: five columns, the last two editable; a bad mark is told and
    // leaves the value as it was.
    QAbstractItemModel& grid = *form.Grid().model();
    const QStringList titles = {"Leerling", "Klas", "Nr", "Punt (%)", "Commentaar"};
    for (int i = 0; i < titles.size(); ++i) {
        EXPECT_EQ(grid.headerData(i, Qt::Horizontal).toString(), titles[i]);
        // Pupil, class and number are read-only; only the mark (column 3) and the comment (column
        // 4) report ItemIsEditable.
        EXPECT_EQ((grid.flags(grid.index(0, i)) & Qt::ItemIsEditable) != 0, i >= 3) << i;
    }
    EXPECT_EQ(grid.index(0, 0).data().toString(), "Lotte Aerts");
    // 15 of the column's maximum of 20 is 75 percent.
    EXPECT_EQ(grid.index(0, 3).data().toString(), "75");
    Forget();
    // A refused value makes setData return false and shows one message that quotes the typed text.
    EXPECT_FALSE(grid.setData(grid.index(0, 3), "veel", Qt::EditRole));
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown()[0].find("\"veel\" is geen geldig punt"), std::string::npos) << Shown()[0];
    EXPECT_EQ(grid.index(0, 3).data().toString(), "75");
    // A letter is accepted as a code and is shown in capitals: "a" becomes "A".
    EXPECT_TRUE(grid.setData(grid.index(0, 3), "a", Qt::EditRole));
    EXPECT_EQ(grid.index(0, 3).data().toString(), "A");

    // This hook stands in for the comment dialog: it gets the current comment by reference, here
    // empty, and returning true keeps the changed text.
    form.editComment = [](std::string& text) {
        EXPECT_EQ(text, "");
        text = "Afwezig wegens ziekte";
        return true;
    };
    // Row 0 is Lotte Aerts.
    form.EditComment(0);
    EXPECT_EQ(grid.index(0, 4).data().toString(), "Afwezig wegens ziekte");

    // Queues the answer for the confirm question; choice 0 is "Punten zenden".
    prompts.AnswerChoose(0);
    form.UploadButton().click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_EQ(site->RapportPuntenCalls().size(), 1u);
    // Career 8001 is Lotte Aerts's record in the single call.
    const Json mark = Sent(site->RapportPuntenCalls()[0], 8001);
    // Codes are sent as negative numbers rather than percentages, just as "W" becomes -87 and an
    // empty mark becomes -1 in the presenter tests.
    EXPECT_EQ(mark["Punt"], -65);
    EXPECT_EQ(mark["Commentaar"], "Afwezig wegens ziekte");
}

// The percentage the window shows is the one the website gets, exact: a mark
// of 60.5 of 80 is 75.625, not the 75.62 of dividing before multiplying.
TEST_F(UploadSiteTest, TheWindowShowsThePercentageThatIsSent) {
    // The decimal separator is global, so the old one is kept and put back at the end of the test.
    const char separator = model::DecimalSeparator();
    // With a comma set, the grid shows a comma while the website still gets a dot, which every
    // case checks.
    model::SetDecimalSeparator(',');
    const struct {
        const char* maximum;
        const char* punt;
        const char* shown;
        const char* sent;
    } cases[] = {
        {"80", "60.5", "75,625", "75.625"},
        {"20", "15.125", "75,625", "75.625"},
        {"20", "8.3", "41,5", "41.5"},
        {"3", "1", "33,3333", "33.3333"},
        {"20", "15", "75", "75"},
        {"12.5", "12.5", "100", "100"},
        {"20", "0.0125", "0,0625", "0.0625"},
    };
    // One mark object is reused across the cases; only the column's maximum and the mark's value
    // change on each pass.
    model::TBasePunt* punt = SetPunt(*p1, "Aerts", "1");
    ASSERT_NE(punt, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.punt) + " of " + c.maximum);
        p1->SetMaximum(opf::Fixed::Parse(c.maximum));
        p1->Save();
        // Saved as the mark-entry dialog saves it: the window sends what the
        // website holds.
        punt->BeforeChange();
        // The mark is changed in the order BeforeChange, set, MarkDirty, Save, so the save writes
        // it back to the website.
        punt->GetValue()->SetAsFloat(opf::Fixed::Parse(c.punt));
        punt->MarkDirty();
        punt->Save();
        // Clearing the requests leaves only this pass's requests to scan below.
        site->ClearRequests();

        auto presenter = NewPresenter();
        ASSERT_TRUE(presenter->Prepare(p1));
        TUploadPuntenForm form(*presenter);
        // An earlier pass's send keeps the chosen part with the column, and a double click on the
        // chosen part clears it again, so the tree is clicked only when nothing is chosen.
        if (!presenter->Klassen()->Items(0)->HasSelection())
            emit form.Tree().doubleClicked(form.Tree().model()->index(0, 0));
        form.Pages().setCurrentIndex(1);
        ASSERT_EQ(form.Pages().currentIndex(), 1);
        QAbstractItemModel& grid = *form.Grid().model();
        ASSERT_EQ(grid.index(0, 0).data().toString(), "Lotte Aerts");
        // 60.5 of 80 shows as 75,625; 1 of 3 shows as 33,3333, rounded to four decimals.
        EXPECT_EQ(grid.index(0, 3).data().toString(), c.shown);
        // An editor opened on the cell and left as it was changes nothing.
        EXPECT_TRUE(grid.setData(grid.index(0, 3), grid.index(0, 3).data(Qt::EditRole)));
        EXPECT_EQ(grid.index(0, 3).data().toString(), c.shown);

        prompts.AnswerChoose(0);
        form.UploadButton().click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        // The trailing comma makes the number end at that point, so "75.625" cannot match a longer
        // number such as 75.6251.
        const std::string sent = std::string("\"LoopbaanID\":8001,\"Punt\":") + c.sent + ",";
        int calls = 0;
        // The raw bodies are searched so that the exact digits sent are compared, not a parsed
        // double.
        for (const fakesite::RecordedRequest& request : site->Requests()) {
            if (request.body.find("SetRapportPunten") == std::string::npos) continue;
            ++calls;
            EXPECT_NE(request.body.find(sent), std::string::npos) << request.body;
        }
        // Each pass sends exactly one SetRapportPunten request.
        EXPECT_EQ(calls, 1);
    }
    model::SetDecimalSeparator(separator);
}

/// Types as a teacher does on the grid: the first key opens the current
/// cell's editor, the others go to that editor, then `end` (none: the
/// editor stays open).
void TypeKeys(QTableView& grid, const QString& text, Qt::Key end = Qt::Key_unknown) {
    // An empty text has no first key to open the editor with.
    ASSERT_FALSE(text.isEmpty());
    // The first key goes to the view, where it starts editing the current cell.
    QTest::keyClick(&grid, text.at(0).toLatin1());
    QLineEdit* editor = nullptr;
    // Closed editors can stay as hidden children of the grid, so only a visible line edit is taken
    // as the open editor.
    for (QLineEdit* edit : grid.findChildren<QLineEdit*>())
        if (edit->isVisible()) editor = edit;
    ASSERT_NE(editor, nullptr) << "a key opens the cell's editor";
    QTest::keyClicks(editor, text.mid(1));
    // Without an end key the editor stays open, so the caller can end the entry in another way,
    // such as a click.
    if (end == Qt::Key_unknown) return;
    QTest::keyClick(editor, end);
    // Two rounds of event processing let the committed value and the closed editor settle before
    // the caller checks the grid.
    QApplication::processEvents();
    QApplication::processEvents();
}

// A value the grid refuses keeps the cursor on its cell, whether Tab or a
// click ended the entry: the correction goes to the same pupil.
TEST_F(UploadSiteTest, TheCorrectionOfARefusedValueGoesToTheSamePupil) {
    // Two pupils with marks: Milan Baert's 10 of 20 shows as 50 and must not change.
    SetPunt(*t1, "Aerts", "15");
    SetPunt(*t1, "Baert", "10");
    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->Prepare(p1));
    TUploadPuntenForm form(*presenter);
    emit form.Tree().doubleClicked(form.Tree().model()->index(0, 0));
    form.Pages().setCurrentIndex(1);
    // The window must be shown for real keys and clicks to reach the grid and its editor.
    form.show();
    QApplication::processEvents();
    QTableView& grid = form.Grid();
    QAbstractItemModel& table = *grid.model();
    ASSERT_EQ(table.index(1, 0).data().toString(), "Milan Baert");
    // Each way of ending the entry is checked: the keys Tab and Return, and a click on Milan
    // Baert's mark cell.
    for (const char* how : {"Tab", "Return", "click"}) {
        SCOPED_TRACE(how);
        Forget();
        // The cursor is placed on Lotte Aerts's mark cell.
        grid.setCurrentIndex(table.index(0, 3));
        const std::string way = how;
        if (way == "click") {
            // "xy" is not a valid mark, and the editor stays open until the click ends it.
            TypeKeys(grid, "xy");
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                              grid.visualRect(table.index(1, 3)).center());
            QApplication::processEvents();
            QApplication::processEvents();
        } else {
            TypeKeys(grid, "xy", way == "Tab" ? Qt::Key_Tab : Qt::Key_Return);
        }
        ASSERT_EQ(Shown().size(), 1u);
        EXPECT_NE(Shown()[0].find("is geen geldig punt"), std::string::npos) << Shown()[0];
        // After the refusal, the cursor is still on Lotte Aerts's mark, not on the next cell or
        // row.
        EXPECT_EQ(grid.currentIndex(), table.index(0, 3));
        // The correction is typed into the cell that kept the cursor.
        TypeKeys(grid, "9", Qt::Key_Return);
        EXPECT_EQ(table.index(0, 3).data().toString(), "9");
        EXPECT_EQ(table.index(1, 3).data().toString(), "50");
        // The comment stays empty, so Tab did not carry the entry over into the comment column.
        EXPECT_EQ(table.index(0, 4).data().toString(), "");
    }
    // Rejecting closes the shown window without sending.
    form.reject();
}

TEST_F(UploadSiteTest, EnterAndSpaceChooseAPartAsADoubleClickDoes) {
    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->Prepare(p1));
    TUploadPuntenForm form(*presenter);
    form.show();
    QTreeView& tree = form.Tree();
    // The keys go to the widget that has focus, which must be the tree.
    tree.setFocus();
    const gradesheet::TDisplayKlasVakonderdelen& klas = *presenter->Klassen()->Items(0);
    struct Case {
        Qt::Key key;
        int row;
        const char* chosen;  // nullptr: none
    };
    // In order: Return chooses FR; Space on the same row clears it again; Enter chooses WIS; Space
    // on row 2 chooses LAT.
    const Case cases[] = {{Qt::Key_Return, 1, "FR"},
                          {Qt::Key_Space, 1, nullptr},
                          {Qt::Key_Enter, 0, "WIS"},
                          {Qt::Key_Space, 2, "LAT"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        tree.setCurrentIndex(tree.model()->index(c.row, 0));
        QTest::keyClick(&tree, c.key);
        if (c.chosen) {
            ASSERT_TRUE(klas.HasSelection());
            EXPECT_EQ(klas.Selected()->Code(), c.chosen);
        } else {
            EXPECT_FALSE(klas.HasSelection());
        }
    }
    EXPECT_TRUE(form.isVisible()) << "Enter never presses the default send button";
    EXPECT_TRUE(site->RapportPuntenCalls().empty());
}

TEST_F(UploadSiteTest, ClosingTheWindowSendsNothing) {
    // With the count setting on and the formula T1, a single column, the box appears with the
    // count 1.
    model::GetEnvironment()->SetShowCalcToetsAantal(true);
    p1->SetFormule("T1");
    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->Prepare(p1));
    TUploadPuntenForm form(*presenter);
    EXPECT_FALSE(form.ToetsAantalBox().isHidden());
    EXPECT_EQ(form.ToetsAantalBox().text(),
              "Aantal toetsen/taken waarop punt gebaseerd is (1), doorsturen.");
    // Ticking the box sets the presenter's flag directly.
    form.ToetsAantalBox().setChecked(true);
    EXPECT_TRUE(presenter->SendToetsAantal());
    // Closing rejects the dialog, so nothing is sent and the column is not marked as sent.
    form.CloseButton().click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_TRUE(site->RapportPuntenCalls().empty());
    EXPECT_FALSE(p1->Doorgestuurd());
}

}  // namespace
}  // namespace uploadtest

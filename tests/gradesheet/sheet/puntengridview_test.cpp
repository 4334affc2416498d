/*
 * Checks the Qt widget that paints the mediator's grid and turns mouse presses into cell selection
 * and signals, plus the conversion between stored colours and QColor. The fixture shows two pupils
 * and columns T1 and T2, with T1's desired score at 10, in a 600 by 300 view attached to the
 * mediator. Painting goes to an offscreen image whose pixels are compared with expected colours.
 * Left and Centre work out cell positions from the mediator's widths and heights, measured from
 * the top-left corner.
 */
#include "gradesheet/sheet/puntengridview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "gradesheet/sheet/gridcolors.h"
#include "grid_fixture.h"

namespace sheettest {
namespace {

using gradesheet::PuntenGridView;
using gradesheet::ToQColor;

TEST(GridColors, StoredColoursAreBlueGreenRed) {
    const QPalette palette;
    // Stored colours keep red in the low byte, so 0x0000FF is pure red and 0x563412 becomes red
    // 0x12, green 0x34, blue 0x56.
    EXPECT_EQ(ToQColor(0x0000FF, palette), QColor(255, 0, 0));
    EXPECT_EQ(ToQColor(0x00FF00, palette), QColor(0, 255, 0));
    EXPECT_EQ(ToQColor(0x563412, palette), QColor(0x12, 0x34, 0x56));
    // The no-colour value and the window colour both map to the palette's base colour, and the
    // button-face colour maps to the palette's button colour.
    EXPECT_EQ(ToQColor(gradesheet::kGeenKleur, palette), palette.color(QPalette::Base));
    EXPECT_EQ(ToQColor(gradesheet::clWindow, palette), palette.color(QPalette::Base));
    EXPECT_EQ(ToQColor(gradesheet::clBtnFace, palette), palette.color(QPalette::Button));
    EXPECT_EQ(gradesheet::FromQColor(QColor(0x12, 0x34, 0x56)), 0x563412);
}

class GridViewTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        AddLid("Peeters");
        AddLid("Aerts");
        t1 = AddIngave("T1");
        t1->SetGewenst(opf::Fixed(10));
        t2 = AddIngave("T2");
        Show();
        view.resize(600, 300);
        view.SetMediator(&grid);
    }
    void TearDown() override {
        view.SetMediator(nullptr);
        GridTest::TearDown();
    }

    QImage Paint() {
        QImage image(view.viewport()->size(), QImage::Format_RGB32);
        QPainter painter(&image);
        view.PaintGrid(painter, image.rect());
        return image;
    }
    int Left(int col) const {
        int x = 0;
        for (int c = 0; c < col; ++c) x += grid.ColWidth(c);
        return x;
    }
    QPoint Centre(int col, int row) const {
        // The header row has its own height. Each later row adds one default row height.
        const int top = row == 0 ? 0 : grid.RowHeight(0) + (row - 1) * grid.DefaultRowHeight();
        return {Left(col) + grid.ColWidth(col) / 2, top + grid.RowHeight(row) / 2};
    }
    void Press(QPoint at, QEvent::Type type = QEvent::MouseButtonPress) {
        QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &event);
    }

    model::TIngaveToets* t1 = nullptr;
    model::TIngaveToets* t2 = nullptr;
    PuntenGridView view;
};

TEST_F(GridViewTest, PaintsTheCellColoursAndTheOutlineOfTheCurrentColumn) {
    // Peeters is the group's first member but is shown in row 2, after Aerts. A mark of 4 below
    // the desired 10 gives slot 7.
    AddPunt(groep->Leden().Items(0)->Leerling(), t1, "4");  // Peeters, row 2, below 10
    grid.SelectToets(t2);
    const QImage image = Paint();
    const QPalette& palette = view.palette();

    // The header's colour away from its text, at the cell's bottom edge.
    const QPoint header(Left(3) + 3, grid.RowHeight(0) - 4);
    EXPECT_EQ(image.pixelColor(header), ToQColor(kTypeKleur, palette));
    EXPECT_EQ(image.pixelColor(Left(3) + 3, Centre(3, 2).y()), ToQColor(Kleur(7), palette));
    EXPECT_EQ(image.pixelColor(Left(0) + 3, Centre(0, 1).y()), palette.color(QPalette::Button));

    // Scans row 1 across one column for pure red, the outline colour. Only column 4, the selected
    // T2, should contain it.
    auto hasRed = [&](int col) {
        for (int x = Left(col); x < Left(col) + grid.ColWidth(col); ++x) {
            if (image.pixelColor(x, Centre(col, 1).y()) == QColor(255, 0, 0)) return true;
        }
        return false;
    };
    EXPECT_TRUE(hasRed(4));
    EXPECT_FALSE(hasRed(3));
}

TEST_F(GridViewTest, ClicksMoveTheCurrentCellAndArePassedOn) {
    std::vector<std::pair<int, int>> clicks;
    int header = -1;
    QObject::connect(&view, &PuntenGridView::headerClicked, [&](int col) { header = col; });
    QObject::connect(&view, &PuntenGridView::cellDoubleClicked, [&](int col, int row) {
        clicks.push_back({col, row});
    });

    // A press on a header both selects that column and emits headerClicked with its index.
    Press(Centre(4, 0));
    EXPECT_EQ(header, 4);
    EXPECT_EQ(grid.GetSelectedToets(), t2);

    Press(Centre(3, 2));
    // A press followed by a double click emits cellDoubleClicked once, with the column and row of
    // the cell.
    Press(Centre(3, 2), QEvent::MouseButtonDblClick);
    EXPECT_EQ(grid.GetSelectedToets(), t1);
    EXPECT_EQ(grid.SelectedLid()->Naam(), "Peeters");
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{3, 2}}));

    int col = 0, row = 0;
    // Left(5) is the right edge of the last column, since the columns are 0 through 4.
    EXPECT_FALSE(view.CellAt(QPoint(Left(5) + 5, 5), col, row));  // right of the columns
    EXPECT_FALSE(view.CellAt(QPoint(5, grid.RowHeight(0) + 3 * grid.DefaultRowHeight()), col,
                             row));  // below the rows
}

TEST_F(GridViewTest, AGridThatIsOffDrawsNothingButTheBackground) {
    grid.SetActive(false);
    // The rows are freed while the grid is off. Painting and hit tests must not read them and show
    // only the base background.
    rows.Clear();  // rows freed while off: nothing may read them
    const QImage image = Paint();
    EXPECT_EQ(image.pixelColor(Centre(2, 1)), view.palette().color(QPalette::Base));
    int col = 0, row = 0;
    EXPECT_FALSE(view.CellAt(Centre(2, 1), col, row));
}

TEST_F(GridViewTest, AMediatorFreedFirstLeavesTheViewEmpty) {
    PuntenGridView other;
    {
        // The mediator is destroyed at the end of the block. Afterwards the view reports no
        // mediator, paints nothing and finds no cell.
        gradesheet::TPuntenGridMediator shortLived;
        shortLived.SetLeden(&rows);
        shortLived.SetActive(true);
        other.SetMediator(&shortLived);
    }
    EXPECT_EQ(other.Mediator(), nullptr);
    QImage image(50, 50, QImage::Format_RGB32);
    QPainter painter(&image);
    other.PaintGrid(painter, image.rect());  // nothing to read
    int col = 0, row = 0;
    EXPECT_FALSE(other.CellAt(QPoint(5, 5), col, row));
}

}  // namespace
}  // namespace sheettest

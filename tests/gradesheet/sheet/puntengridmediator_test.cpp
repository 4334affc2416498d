/*
 * Drives the grid mediator through the fixture's Show, which fills the pupil rows and the
 * subject's column list and then switches the grid on. It checks how cells, widths, column order,
 * selection and notifications follow changes to rows, columns and marks. The first three columns
 * are the fixed pupil columns, every later column is one grade column, and row 0 is the header.
 * Some tests attach a recording listener to see the layout and cell notifications a view would
 * receive.
 */
#include "gradesheet/sheet/puntengridmediator.h"

#include <gtest/gtest.h>

#include <vector>

#include "grid_fixture.h"

namespace sheettest {
namespace {

using gradesheet::TPuntenGridMediator;

class GridMediatorTest : public GridTest {
protected:
    // Codes of the grade columns in shown order, starting just after the fixed columns.
    std::vector<std::string> ShownCodes() const {
        std::vector<std::string> codes;
        for (int col = TPuntenGridMediator::kFixedCols; col < grid.ColCount(); ++col) {
            codes.push_back(grid.GetColumnToets(col)->Code());
        }
        return codes;
    }
};

/// Remembers what the view would be told.
struct RecordingListener : gradesheet::PuntenGridListener {
    void GridLayoutChanged() override { ++layouts; }
    // Keeps every cell notification in order. Row -1 stands for a whole column, as
    // CurrentCellAndRedraws expects.
    void GridCellChanged(int col, int row) override { cells.push_back({col, row}); }
    int layouts = 0;
    std::vector<std::pair<int, int>> cells;
};

TEST_F(GridMediatorTest, ASubjectWithoutColumnsShowsThePupilColumns) {
    AddLid("Peeters", "1A", 3, "Els");
    AddLid("Aerts", "1B", 12, "Jan");
    Show();

    // Three fixed columns, and the header plus two pupil rows. The header row is three default
    // rows high, while pupil rows keep the default height.
    EXPECT_EQ(grid.ColCount(), 3);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.RowHeight(0), 3 * grid.DefaultRowHeight());
    EXPECT_EQ(grid.RowHeight(2), grid.DefaultRowHeight());
    EXPECT_EQ(Text(0, 0), "Klas");
    EXPECT_EQ(Text(1, 0), "Nr.");
    EXPECT_EQ(Text(2, 0), "Leerling");
    // Row 1 is Aerts, added second: rows are ordered by name, and the shown name is surname then
    // first name.
    EXPECT_EQ(Text(2, 1), "Aerts Jan");
    EXPECT_EQ(Text(0, 1), "1B");
    EXPECT_EQ(Text(1, 1), "12");
    EXPECT_EQ(grid.GetCell(1, 1)->GetAlignment(), gradesheet::TCellAlign::Center);
    EXPECT_EQ(grid.GetCell(2, 1)->GetAlignment(), gradesheet::TCellAlign::Left);
    EXPECT_EQ(grid.GetCell(2, 1)->GetColor(), gradesheet::clBtnFace);
    EXPECT_EQ(grid.GetColumnToets(2), nullptr);
    EXPECT_EQ(grid.GetColumnToets(3), nullptr);
    // Widths come from the longest text: "Peeters Els" is 11 characters of 7
    // pixels plus the margin; the number column keeps the minimum.
    EXPECT_EQ(grid.ColWidth(2), 11 * 7 + TPuntenGridMediator::CellMargin());
    // "Nr." is three characters, so its measured width is 3 * 7 plus the margin, but the column
    // never gets narrower than 30 pixels.
    EXPECT_EQ(grid.ColWidth(1), std::max(30, 3 * 7 + TPuntenGridMediator::CellMargin()));
}

TEST_F(GridMediatorTest, ARowWithoutMembershipShowsNothing) {
    AddLid("Peeters");
    AddIngave("T1");
    Show();
    // Clearing the membership after Show empties the row's text cells, and its grade cell takes
    // slot 6, the no-membership colour of the rules.
    rows.Items(0)->ClearLid();
    EXPECT_EQ(Text(2, 1), "");
    EXPECT_EQ(Text(0, 1), "");
    EXPECT_EQ(Text(3, 1), "");
    EXPECT_EQ(grid.GetCell(3, 1)->GetColor(), Kleur(6));
}

TEST_F(GridMediatorTest, ColumnsAreShownInDateAndCodeOrderAndFollowTheFilters) {
    AddLid("Peeters");
    AddDated("B", Day(10, 5));
    AddDated("Z", Day(9, 20));
    AddDated("A", Day(10, 5));
    AddDated("X", Day(1, 10));  // second trimester
    AddIngave("FR1", 20, fr);   // another subject
    Show();
    // Z on 20 September comes first. A and B share 5 October and sort by code. X on 10 January
    // falls in the following year by Day. FR1 belongs to another subject, so Show leaves it out.
    EXPECT_EQ(ShownCodes(), (std::vector<std::string>{"Z", "A", "B", "X"}));

    // A filter change rebuilds by itself while the grid is on.
    grid.Builder().SetTrimesters({model::tftTrimester1});
    EXPECT_EQ(ShownCodes(), (std::vector<std::string>{"Z", "A", "B"}));
    // Only calculated sources are asked for and every column here is entered, so no grade column
    // remains.
    grid.Builder().SetPuntBronnen({model::pbBerekend});
    EXPECT_TRUE(ShownCodes().empty());
}

TEST_F(GridMediatorTest, MarksShowInTheirCells) {
    model::TLid* peeters = AddLid("Peeters");
    model::TLid* aerts = AddLid("Aerts");
    model::TIngaveToets* t1 = AddIngave("T1");
    model::TBerekenToets* b1 = AddBereken("B1", "T1");
    AddPunt(peeters->Leerling(), t1, "12.5");
    AddPunt(aerts->Leerling(), t1, "")->SetAfwezigheidsCode("Z");
    Show();

    const int t1Col = grid.IndexOfToets(t1);
    const int b1Col = grid.IndexOfToets(b1);
    // Aerts is row 1, and its absent mark shows its code Z.
    EXPECT_EQ(Text(t1Col, 1), "Z");  // Aerts first
    EXPECT_EQ(Text(t1Col, 2), "12.5");
    // B1 = T1 computes the same 12.5 for Peeters.
    EXPECT_EQ(Text(b1Col, 2), "12.5");
    // Aerts' absence is not averaged, so the header average is Peeters' 12.5 alone.
    EXPECT_EQ(Text(t1Col, 0), "T1\n20\n12.5");
}

TEST_F(GridMediatorTest, DeletingTheCurrentColumnShiftsTheLaterColumns) {
    AddLid("Peeters");
    model::TIngaveToets* a = AddDated("A", Day(9, 10));
    model::TIngaveToets* b = AddDated("B", Day(9, 11));
    model::TIngaveToets* c = AddDated("C", Day(9, 12));
    model::TIngaveToets* d = AddDated("D", Day(9, 13));
    Show();
    grid.SelectToets(b);
    // B is at index 4: three fixed columns, then A.
    ASSERT_EQ(grid.CurrentCol(), 4);
    const int widthOfC = grid.ColWidth(5);
    // C's text changes after its width was measured, so the width check below shows that removal
    // shifts the existing width instead of measuring again.
    c->SetOmschrijving("a longer header would not change the width");

    source.Remove(b);
    EXPECT_EQ(ShownCodes(), (std::vector<std::string>{"A", "C", "D"}));
    // Three fixed columns plus the three remaining grade columns.
    EXPECT_EQ(grid.ColCount(), 6);
    EXPECT_EQ(grid.GetSelectedToets(), c);  // the next column takes its place
    EXPECT_EQ(grid.ColWidth(4), widthOfC);
    // The shifted cell reports its new column index.
    EXPECT_EQ(grid.GetCell(4, 1)->Col(), 4);

    grid.SelectToets(d);
    source.Remove(a);  // a column left of the current one: the outline stays on D
    EXPECT_EQ(grid.GetSelectedToets(), d);

    grid.SelectToets(d);
    source.Remove(d);  // the last column: the outline moves to the one before
    EXPECT_EQ(grid.GetSelectedToets(), c);
    EXPECT_EQ(grid.IndexOfToets(d), -1);
}

TEST_F(GridMediatorTest, AddingOrRemovingAPupilRowWhileOnRaises) {
    model::TLid* peeters = AddLid("Peeters");
    model::TLid* aerts = AddLid("Aerts");
    AddIngave("T1");
    Show();

    try {
        // While the grid is on, adding a row throws this message, yet the row list has already
        // taken the row.
        gradesheet::AddDisplayLid(rows, peeters);
        FAIL() << "no exception";
    } catch (const model::EScorelon& e) {
        EXPECT_STREQ(e.what(), "Kan nog geen leerling toevoegen");
    }
    ASSERT_EQ(rows.Count(), 3);  // the list took the row; the grid refused it
    EXPECT_THROW(rows.Delete(2), model::EScorelon);
    // Deleting by index and removing by membership are both refused while the grid is on, and the
    // list keeps those rows.
    EXPECT_THROW(gradesheet::RemoveDisplayLid(rows, *aerts), model::EScorelon);
    EXPECT_EQ(rows.Count(), 3);  // the rows that could not go stay

    grid.SetActive(false);
    gradesheet::RemoveDisplayLid(rows, *aerts);
    gradesheet::RemoveDisplayLid(rows, *peeters);  // the added one
    // With the grid off both removals go through, and switching it on leaves the header and one
    // pupil row.
    grid.SetActive(true);
    EXPECT_EQ(grid.RowCount(), 2);
}

TEST_F(GridMediatorTest, RefillingTheRowsRebuildsOnceKeepingTheColumn) {
    AddLid("Peeters");
    AddIngave("T1");
    model::TIngaveToets* t2 = AddIngave("T2");
    Show();
    grid.SelectToets(t2);
    AddLid("Aerts");
    // Refilling while on rebuilds the grid: Aerts now comes first, and the selected column stays
    // on T2.
    gradesheet::FillDisplayLeden(groep->Leden(), rows);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(Text(2, 1), "Aerts An");
    EXPECT_EQ(grid.GetSelectedToets(), t2);
}

TEST_F(GridMediatorTest, ColumnsAddedToTheListAreAppendedAndFreedOnesLeave) {
    AddLid("Peeters");
    model::TIngaveToets* t1 = AddIngave("T1");
    Show();
    model::TIngaveToets* t2 = AddIngave("T2");
    // A column added to the source list while the grid is on is appended at index 4, after T1 at
    // 3.
    source.Add(t2);
    EXPECT_EQ(grid.IndexOfToets(t2), 4);
    EXPECT_EQ(grid.ColCount(), 5);

    // Freed while the grid is off: the column leaves anyway, nothing dangles.
    grid.SetActive(false);
    // Removing T1 from the group's list drops its column at once even while off, so T2 moves to
    // index 3.
    groep->Toetsen().Remove(t1);
    EXPECT_EQ(grid.IndexOfToets(t2), 3);
    grid.SetActive(true);
    EXPECT_EQ(ShownCodes(), (std::vector<std::string>{"T2"}));
}

TEST_F(GridMediatorTest, AChangedColumnRefreshesItselfAndItsDependents) {
    model::TLid* peeters = AddLid("Peeters");
    model::TIngaveToets* t1 = AddIngave("T1");
    model::TBerekenToets* b1 = AddBereken("B1", "T1");
    model::TBasePunt* punt = AddPunt(peeters->Leerling(), t1, "5");
    Show();
    RecordingListener listener;
    grid.SetListener(&listener);
    ReadAllTexts();

    // Setting the value alone does not notify. The column's own change then refreshes its header
    // and B1's cell, and both show 6.
    punt->GetValue()->SetAsString("6");
    t1->SetMaximum(opf::Fixed(30));  // the column notifies
    EXPECT_EQ(Text(grid.IndexOfToets(t1), 0), "T1\n30\n6");
    EXPECT_EQ(Text(grid.IndexOfToets(b1), 1), "6");
    EXPECT_FALSE(listener.cells.empty());
    grid.SetListener(nullptr);
}

TEST_F(GridMediatorTest, OneChangedMarkRebuildsOnlyWhatDependsOnIt) {
    std::vector<model::TLid*> leden;
    for (const char* naam : {"A", "B", "C", "D"}) leden.push_back(AddLid(naam));
    model::TIngaveToets* t1 = AddIngave("T1");
    AddIngave("T2");
    AddBereken("B1", "T1");
    AddBereken("B2", "T2");
    model::TBasePunt* punt = nullptr;
    for (model::TLid* lid : leden) punt = AddPunt(lid->Leerling(), t1, "4");
    Show();
    ReadAllTexts();
    // Counts text builds from zero. The second full read builds nothing because every text is
    // cached.
    grid.ResetTextBuilds();
    ReadAllTexts();
    EXPECT_EQ(grid.TextBuilds(), 0);  // cached

    punt->GetValue()->SetAsString("7");
    // Only four texts are built again. The new header average is (4 + 4 + 4 + 7) / 4 = 4.75, and
    // T2 and B2 stay cached.
    grid.RefreshPunt(punt);
    ReadAllTexts();
    // The mark's cell and T1's header, B1's cell of the same pupil and its header.
    EXPECT_EQ(grid.TextBuilds(), 4);
    EXPECT_EQ(Text(grid.IndexOfToets(t1), 0), "T1\n20\n4.75");
}

TEST_F(GridMediatorTest, CellsFindNewAndDeletedMarks) {
    model::TLid* peeters = AddLid("Peeters");
    model::TIngaveToets* t1 = AddIngave("T1");
    Show();
    const int col = grid.IndexOfToets(t1);
    EXPECT_EQ(Text(col, 1), "");
    model::TBasePunt* punt = AddPunt(peeters->Leerling(), t1, "8");
    // A mark added after Show appears without a rebuild.
    EXPECT_EQ(Text(col, 1), "8");
    punt->MarkForDeletion();
    EXPECT_EQ(Text(col, 1), "");
    book->Punten().Remove(punt);  // freed: the cell must not hold on to it
    // Once the mark is freed, the cell colours as having no mark, which is the type colour.
    EXPECT_EQ(grid.GetCell(col, 1)->GetColor(), kTypeKleur);
}

TEST_F(GridMediatorTest, CurrentCellAndRedraws) {
    AddLid("Peeters");
    AddLid("Aerts");
    model::TIngaveToets* t1 = AddIngave("T1");
    Show();
    RecordingListener listener;
    grid.SetListener(&listener);

    // Column 3 is T1, and row 2 is Peeters, because Aerts sorts first.
    grid.SetCurrentCell(3, 2);
    EXPECT_EQ(grid.GetSelectedToets(), t1);
    EXPECT_EQ(grid.SelectedLid()->Naam(), "Peeters");
    grid.SetCurrentCell(1, 2);
    // A fixed pupil column selects no grade column.
    EXPECT_EQ(grid.GetSelectedToets(), nullptr);
    // The old and the new current column are redrawn.
    EXPECT_EQ(listener.cells.back(), std::make_pair(1, -1));
    EXPECT_EQ(listener.cells[listener.cells.size() - 2], std::make_pair(3, -1));

    // Rebuilding around T1 keeps the current column at T1's index 3 and reports a layout change to
    // the listener.
    grid.Rebuild(t1);
    EXPECT_EQ(grid.CurrentCol(), 3);
    EXPECT_GE(listener.layouts, 1);
    grid.SetListener(nullptr);
}

}  // namespace
}  // namespace sheettest

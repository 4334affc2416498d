/*
 * Checks TObjectListModel, a Qt item model that shows an opf::ObjectList as one row per object and
 * one column per descriptor. Rows follow the list's Add, Remove and Clear through the insert and
 * remove signals, and cells follow their objects through dataChanged. Edits in editable columns go
 * through the property setter, and a refused edit leaves the object as it was, emits EditFailed
 * and is remembered as RefusedCell until the next accepted edit. Freeing the list or taking an
 * object out of it cuts the model off from it.
 */
#include "gradesheet/views/objectlistmodel.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

#include "model/ingavetoets.h"
#include "model/vak.h"
#include "support/stateguard.h"

namespace gradesheet {
namespace {

class ObjectListModelTest : public testsupport::IsolatedTest {
protected:
    // The new object is handed to the list with no delete here, and Extract later returns it as a
    // unique_ptr, so the list holds its objects.
    model::TVak* AddVak(const std::string& code, const std::string& naam) {
        auto* vak = new model::TVak();
        vak->SetCode(code);
        vak->SetNaam(naam);
        list.Add(vak);
        return vak;
    }
    QString Cell(int row, int column) const {
        return model.data(model.index(row, column), Qt::DisplayRole).toString();
    }

    opf::ObjectList list;
    // The last field of each descriptor decides editability: Code is read-only and Naam editable,
    // as EditsGoThroughTheSetter checks. list is declared before model, so the model is destroyed
    // first.
    TObjectListModel model{{{"Code", "Code", 60, false}, {"Naam", "Naam", 200, true}}};
};

TEST_F(ObjectListModelTest, RowsFollowTheListAndCellsTheirObjects) {
    AddVak("WIS", "Wiskunde");
    model.SetSubject(&list);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Naam");

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model::TVak* frans = AddVak("FR", "Frans");
    ASSERT_EQ(inserted.count(), 1);
    // rowsInserted's second argument is the first new row, and appending to a one-row list gives
    // 1.
    EXPECT_EQ(inserted[0][1].toInt(), 1);
    EXPECT_EQ(Cell(1, 0), "FR");

    frans->SetNaam("Frans A");
    // The check uses at least one, so a setter that raises several dataChanged signals still
    // passes as long as the last one names row 1.
    ASSERT_GE(changed.count(), 1);
    EXPECT_EQ(changed.last()[0].value<QModelIndex>().row(), 1);
    EXPECT_EQ(Cell(1, 1), "Frans A");

    // Removing row 0 moves frans to row 0, and ObjectAt and RowOf must agree on that.
    list.Remove(list.Items(0));
    EXPECT_EQ(removed.count(), 1);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.ObjectAt(0), frans);
    EXPECT_EQ(model.RowOf(frans), 0);

    list.Clear();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(ObjectListModelTest, AnObjectThatLeftTheListNoLongerRedrawsARow) {
    AddVak("WIS", "Wiskunde");
    model.SetSubject(&list);
    // Extract takes the object out without freeing it, so its later change must no longer reach
    // the model.
    std::unique_ptr<opf::Object> gone = list.Extract(list.Items(0));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    static_cast<model::TVak&>(*gone).SetNaam("Weg");
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(ObjectListModelTest, EditsGoThroughTheSetter) {
    model::TVak* vak = AddVak("WIS", "Wiskunde");
    model.SetSubject(&list);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    ASSERT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 0), "X", Qt::EditRole));
    EXPECT_TRUE(model.setData(model.index(0, 1), "Meetkunde", Qt::EditRole));
    EXPECT_EQ(vak->Naam(), "Meetkunde");
}

TEST_F(ObjectListModelTest, ARefusedEditKeepsTheObjectAndSaysWhy) {
    opf::ObjectList columns;
    auto* column = new model::TIngaveToets();
    column->SetCode("T1");
    columns.Add(column);
    // Both columns are editable here, so the refusals below come from the setter and not from the
    // flags.
    TObjectListModel m({{"Code", "Code", 60, true}, {"Maximum", "Max", 40, true}});
    m.SetSubject(&columns);
    QSignalSpy failed(&m, &TObjectListModel::EditFailed);

    EXPECT_FALSE(m.RefusedCell().isValid());
    EXPECT_FALSE(m.setData(m.index(0, 0), "T'1", Qt::EditRole));
    EXPECT_EQ(column->Code(), "T1");
    EXPECT_EQ(m.RefusedCell(), m.index(0, 0));
    // "veel" is no number for Maximum, and the message names the column by its header text "Max".
    EXPECT_FALSE(m.setData(m.index(0, 1), "veel", Qt::EditRole));
    EXPECT_EQ(m.RefusedCell(), m.index(0, 1));
    ASSERT_EQ(failed.count(), 2);
    EXPECT_TRUE(failed[0][0].toString().startsWith("De code bevat ongeldige karakters."));
    EXPECT_EQ(failed[1][0].toString(), "Ongeldige waarde voor Max.");
    // The next edit taken forgets the refusal.
    EXPECT_TRUE(m.setData(m.index(0, 0), "T2", Qt::EditRole));
    EXPECT_FALSE(m.RefusedCell().isValid());
}

TEST_F(ObjectListModelTest, AFreedListLeavesAnEmptyModel) {
    auto owned = std::make_unique<opf::ObjectList>();
    auto* vak = new model::TVak();
    owned->Add(vak);
    model.SetSubject(owned.get());
    EXPECT_EQ(model.rowCount(), 1);
    // Freeing the list clears the model's subject, and rowCount then gives 0.
    owned.reset();
    EXPECT_EQ(model.Subject(), nullptr);
    EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
}  // namespace gradesheet

// The print rows as report datasets: fields by property name, rows being
// deleted left out, the filter, and the stable sort that reverses on the
// same field.

#include <gtest/gtest.h>

#include "gradesheet/print/objectdataset.h"
#include "gradesheet/print/printrows.h"
#include "gradesheet/report/reporttemplate.h"
#include "print_fixture.h"

namespace printtest {
namespace {

using gradesheet::ReportError;
using gradesheet::TDisplayPrintPunt;
using gradesheet::TTiDataset;
using gradesheet::TTiRecordDataset;

// Fixture with one assessment T1 and four print rows, one per pupil in group "1A", in the list
// order Peeters 3, maes 1, Maes 2, Aerts 4. The rows are bound to a dataset named "DSMain" with
// the TDisplayPrintPunt class, and each test opens it itself. Class numbers are unique, so the
// tests read them back to see the row order.
class ObjectDataset : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        t1 = AddIngave("T1");
        // Two pupils share the key "maesan": their order must stay.
        for (auto [naam, voornaam, nummer] :
             {std::tuple{"Peeters", "Bert", 3}, std::tuple{"maes", "An", 1},
              std::tuple{"Maes", "An", 2}, std::tuple{"Aerts", "Cor", 4}}) {
            // Each row pairs the new membership with t1, so every row describes the same single
            // column.
            rows.Add(new TDisplayPrintPunt(AddLid(naam, voornaam, "1A", nummer), t1));
        }
        // The list and the class are both set here. OpeningWithoutClassIsRefused shows that
        // leaving the class out makes Open throw.
        dataset.SetObjectList(&rows, &TDisplayPrintPunt::StaticClassInfo());
    }

    // Reads one field for every row the dataset currently shows, in its current order, so the
    // result reflects sorting, filtering and hidden deleted rows.
    std::vector<std::string> Column(const char* field) const {
        std::vector<std::string> values;
        for (int row = 0; row < dataset.RowCount(); ++row) {
            values.push_back(dataset.FieldText(row, field).toStdString());
        }
        return values;
    }

    model::TIngaveToets* t1 = nullptr;
    opf::ObjectList rows{true};
    TTiDataset dataset{"DSMain"};
};

// HasField ignores case ("sortklasnummer"). A single-column row has no "Beoordeling1". An unknown
// field throws a ReportError naming both the class and the field.
TEST_F(ObjectDataset, ReadsFieldsByPropertyNameWithoutRegardToCase) {
    dataset.Open();
    EXPECT_TRUE(dataset.HasField("Naam"));
    EXPECT_TRUE(dataset.HasField("sortklasnummer"));
    EXPECT_FALSE(dataset.HasField("Beoordeling1"));
    // Without a sort the rows keep the list's order: 3, 1, 2, 4.
    EXPECT_EQ(Column("klasnummer"), (std::vector<std::string>{"3", "1", "2", "4"}));
    try {
        dataset.FieldText(0, "Onbekend");
        FAIL() << "an unknown field was read";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.Message(), "Field TDisplayPrintPunt.Onbekend not found");
    }
}

// A dataset that has rows but no class refuses to open, names itself in the message, and is left
// inactive with zero rows.
TEST_F(ObjectDataset, OpeningWithoutClassIsRefused) {
    TTiDataset bare("DSMain");
    bare.SetObjectList(&rows);
    try {
        bare.Open();
        FAIL() << "opened without class";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.Message(), "DSMain.ObjectClass is not assigned");
    }
    EXPECT_FALSE(bare.Active());
    EXPECT_EQ(bare.RowCount(), 0);
}

// Ascending on SortNaam gives Aerts 4, then the two "maesan" rows as 1 before 2, then Peeters 3.
// Sorting again on the same field, named in another case, turns descending: 3, 1, 2, 4. The tie
// still keeps 1 before 2, so descending is not the ascending list reversed. The second sort comes
// after Open and takes effect at once.
TEST_F(ObjectDataset, SortsStablyAndReversesOnTheSameField) {
    dataset.SortByField("SortNaam");
    dataset.Open();
    EXPECT_EQ(Column("KlasNummer"), (std::vector<std::string>{"4", "1", "2", "3"}));
    EXPECT_TRUE(dataset.SortAscending());

    dataset.SortByField("sortnaam");
    EXPECT_FALSE(dataset.SortAscending());
    EXPECT_EQ(Column("KlasNummer"), (std::vector<std::string>{"3", "1", "2", "4"}));

    // Another field starts ascending again; texts equal but for case keep
    // the order the list had.
    dataset.SortByField("Naam");
    // "maes" and "Maes" compare equal here, so the row with class number 1 stays ahead of the one
    // with number 2.
    EXPECT_TRUE(dataset.SortAscending());
    EXPECT_EQ(Column("Naam"), (std::vector<std::string>{"Aerts", "maes", "Maes", "Peeters"}));
}

// Item 1 (number 1) is being deleted and item 2 (number 2) is deleted, so both are hidden by
// default. SetShowDeleted brings all four back without reopening.
TEST_F(ObjectDataset, LeavesOutRowsBeingDeletedUnlessShown) {
    rows.Items(1)->SetObjectState(opf::posDelete);
    rows.Items(2)->SetObjectState(opf::posDeleted);
    dataset.Open();
    EXPECT_EQ(Column("KlasNummer"), (std::vector<std::string>{"3", "4"}));
    dataset.SetShowDeleted(true);
    EXPECT_EQ(dataset.RowCount(), 4);

    // The filter is applied while deleted rows are still shown, so only Peeters drops out: 1, 2,
    // 4.
    dataset.SetFilter([](const opf::Object& row) {
        return std::get<std::string>(row.GetPropValue("Naam")) != "Peeters";
    });
    EXPECT_EQ(Column("KlasNummer"), (std::vector<std::string>{"1", "2", "4"}));
}

// The header row wraps the group's first membership, which the assertion shows is Peeters. The
// record dataset reports no rows until it is opened, then exactly one.
TEST_F(ObjectDataset, RecordDatasetHasItsOneObjectWhileOpen) {
    TDisplayPrintPunt header(groep->Leden().Items(0), t1);
    TTiRecordDataset record("DSHeader");
    record.SetObjectClass(&header.GetClassInfo());
    record.SetObject(&header);
    EXPECT_EQ(record.RowCount(), 0);
    record.Open();
    ASSERT_EQ(record.RowCount(), 1);
    EXPECT_EQ(record.FieldText(0, "Naam").toStdString(), "Peeters");
}

}  // namespace
}  // namespace printtest

// The read-only tree of the administration's sources with their pupils.

#include <gtest/gtest.h>

#include "gradesheet/synchro/bronwithleerlingdatamediator.h"

namespace {

using gradesheet::TBronWithleerlingDataMediator;
using gradesheet::TSyncImage;

// A class source holding two pupils and a period source with no pupil list feed the tree model.
// Top-level rows follow AddBron order, and child rows follow the pupil list's order.
TEST(BronWithleerlingDataMediator, SourcesWithTheirPupilsInOrder) {
    server::TBronDataList bronnen;
    server::TBronData* klas = bronnen.AddNew();
    klas->SetBronDataType(server::bdtKlas);
    klas->SetOmschrijving("5 Latijn");
    server::TBronData* periode = bronnen.AddNew();
    periode->SetBronDataType(server::bdtPeriode);
    periode->SetOmschrijving("Trimester 1");
    server::TBronLeerlingList leerlingen;
    for (const char* naam : {"Peeters", "Maes"}) {
        server::TBronLeerling* pupil = leerlingen.AddNew();
        pupil->SetNaam(naam);
        pupil->SetVoornaam("An");
    }
    server::TBronWithLeerlingenList list;
    list.AddBron(klas, &leerlingen);
    list.AddBron(periode, nullptr);

    TBronWithleerlingDataMediator model(&list);
    ASSERT_EQ(model.rowCount(), 2);
    const QModelIndex klasIndex = model.index(0, 0);
    const QModelIndex periodeIndex = model.index(1, 0);
    // The display text is the type text, a space, then the description. A period's type text is
    // empty, which leaves the leading blank.
    EXPECT_EQ(model.data(klasIndex, Qt::DisplayRole).toString(), "Klas 5 Latijn");
    EXPECT_EQ(model.data(periodeIndex, Qt::DisplayRole).toString(), " Trimester 1")
        << "a type without a name leaves a leading blank";
    EXPECT_EQ(model.data(klasIndex, gradesheet::NodeImageRole).toInt(),
              static_cast<int>(TSyncImage::Bron));
    EXPECT_EQ(model.rowCount(periodeIndex), 0) << "no pupil list: no children";

    ASSERT_EQ(model.rowCount(klasIndex), 2);
    // The second child is Maes, the second pupil added, so children are not sorted by name.
    const QModelIndex second = model.index(1, 0, klasIndex);
    EXPECT_EQ(model.data(second, Qt::DisplayRole).toString(), "Maes An");
    EXPECT_EQ(model.data(second, gradesheet::NodeImageRole).toInt(),
              static_cast<int>(TSyncImage::Leerling));
    EXPECT_EQ(model.parent(second), klasIndex);
    EXPECT_EQ(model.rowCount(second), 0);

    // DisplayRow gives the row object behind an index. A pupil index yields a pupil row, a source
    // index yields a source row, and an invalid index yields null.
    auto* row = dynamic_cast<gradesheet::TDisplayBronLeerling*>(model.DisplayRow(second));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->BronLeerling(), leerlingen.GetItem(1));
    auto* source = dynamic_cast<gradesheet::TDisplayBronData*>(model.DisplayRow(klasIndex));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->BronData(), klas);
    EXPECT_EQ(model.DisplayRow(QModelIndex()), nullptr);

    // Clearing the source list leaves the model with no top-level rows.
    model.SetSubject(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace

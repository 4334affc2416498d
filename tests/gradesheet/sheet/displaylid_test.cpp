/*
 * Tests TDisplayLid, the row that shows one TLid and its Leerling, together with the helpers that
 * sort, fill and remove such rows. A row reads its texts from the lid and its pupil, notifies its
 * observers when either one changes, and drops either one once it is freed. SortLeden leaves out
 * hidden memberships and orders the rest by name or by class and number. FillDisplayLeden rebuilds
 * a row list in the order the grade book asks for, and RemoveDisplayLid matches rows by OID.
 */
#include "gradesheet/sheet/displaylid.h"

#include <gtest/gtest.h>

#include <vector>

#include "grid_fixture.h"
#include "support/notificationcounter.h"

namespace sheettest {
namespace {

using gradesheet::TDisplayLid;

// Reduces a sorted result to the pupils' surnames, so one assertion can compare a whole order.
std::vector<std::string> Keys(const std::vector<gradesheet::TSortedLid>& sorted) {
    std::vector<std::string> names;
    for (const auto& entry : sorted) names.push_back(entry.lid->Leerling()->Naam());
    return names;
}

class DisplayLidTest : public GridTest {};

TEST_F(DisplayLidTest, RowTextsFollowTheMembershipAndPupil) {
    model::TLid* lid = AddLid("Peeters", "2B", 7, "Els");
    lid->SetLB_ID(42);
    lid->SetKL_ID(0);
    lid->SetVan(opf::DateTime::EncodeDate(2026, 9, 1));
    lid->SetTonen(true);
    lid->Leerling()->SetGeslacht(model::vrouw);
    lid->Leerling()->SetGeboortedatum(opf::DateTime::EncodeDate(2012, 3, 4));
    TDisplayLid row(lid);

    // GetText goes by column index, so this list fixes the column order: LB_ID, Van, an empty
    // column, two Ja/Nee texts, first name, surname, birth date, gender, class number, class code
    // and a final empty column.
    const std::vector<std::string> expected{"42",      "01/09/2026", "",      "Nee", "Ja", "Els",
                                            "Peeters", "04/03/2012", "Vrouw", "7",   "2B", ""};
    for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
        EXPECT_EQ(row.GetText(i), expected[static_cast<std::size_t>(i)]) << "index " << i;
    }
    EXPECT_EQ(std::get<std::string>(row.GetPropValue("KlasCode")), "2B");

    lid->SetKlasNummer(0);  // a class number 0 shows nothing
    EXPECT_EQ(row.Klasnummer(), "");
    // After ClearLid the row holds no membership and every text is empty; a default-made row
    // behaves the same.
    row.ClearLid();
    EXPECT_EQ(row.Naam(), "");
    EXPECT_EQ(TDisplayLid().KlasCode(), "");
}

TEST_F(DisplayLidTest, RowTellsOfChangesAndDropsFreedObjects) {
    model::TLid* lid = AddLid("Peeters");
    model::TLeerling* leerling = lid->Leerling();
    TDisplayLid row(lid);
    testsupport::NotificationCounter changes;
    row.AttachObserver(changes);

    // One name change on the pupil and one class change on the membership must give exactly two
    // notifications.
    leerling->SetNaam("Janssens");
    lid->SetKlas("3C");
    EXPECT_EQ(changes.count, 2);
    EXPECT_EQ(row.Naam(), "Janssens");

    // Removing the pupil from the book frees it, and the row must then drop its pointer and show
    // an empty name.
    book->Leerlingen().Remove(leerling);  // frees the pupil
    EXPECT_EQ(row.Naam(), "");
    leerling = AddLeerling("Nieuw");
    lid->SetLeerling(leerling);  // a pupil set later is watched too
    leerling->SetVoornaam("Bo");
    EXPECT_EQ(row.Voornaam(), "Bo");
    // The check is "at least three" because re-pointing the membership to a new pupil may raise
    // notifications of its own.
    EXPECT_GE(changes.count, 3);

    // Once the membership itself is freed, the row drops it too.
    book->Leden().Remove(lid);
    EXPECT_EQ(row.Lid(), nullptr);
    EXPECT_EQ(row.KlasCode(), "");
}

// The hidden membership is left out, and "élise" falls between d and z because accents are
// ignored. The two surnames that differ only in case are ordered by first name, Anna before Zoë.
TEST_F(DisplayLidTest, SortByNameSkipsHiddenMembershipsAndIgnoresCaseAndAccents) {
    AddLid("Zeger");
    AddLid("élise");
    AddLid("Dubois", "1A", 1, "Zoë");
    AddLid("dubois", "1A", 2, "Anna");
    AddLid("Verborgen")->SetVerbergen(true);

    EXPECT_EQ(Keys(gradesheet::SortLeden(groep->Leden(), model::lsNaam)),
              (std::vector<std::string>{"dubois", "Dubois", "élise", "Zeger"}));
}

// The class code decides first, so 1B comes after all of 1A. Padding the number puts 10 after 2,
// where plain text would put it before. The two rows with 1A and 2 keep the order in which they
// were added.
TEST_F(DisplayLidTest, SortByNumberPadsTheClassNumber) {
    AddLid("Tien", "1A", 10);
    AddLid("B-een", "1B", 1);
    AddLid("Twee", "1A", 2);
    AddLid("Ook-twee", "1A", 2);  // equal keys keep their order

    EXPECT_EQ(Keys(gradesheet::SortLeden(groep->Leden(), model::lsNummer)),
              (std::vector<std::string>{"Twee", "Ook-twee", "Tien", "B-een"}));
}

// The order comes from the book's configured sort, here by number, so the rows become Cas (1),
// Bert (2), Anna (3). The row added before the fill is replaced. The fill raises one reset
// notification and no notification per added row.
TEST_F(DisplayLidTest, FillUsesTheGradeBooksOrderInOneReset) {
    AddLid("Bert", "1A", 2);
    AddLid("Anna", "1A", 3);
    AddLid("Cas", "1A", 1);
    book->Configuratie()->SetLeerlingSort(model::lsNummer);
    AddDisplayLid(rows, groep->Leden().Items(0));  // replaced by the fill
    testsupport::NotificationCounter resets(opf::noReset);
    testsupport::NotificationCounter added(opf::noAdded);
    rows.AttachObserver(resets);
    rows.AttachObserver(added);

    EXPECT_EQ(gradesheet::FillDisplayLeden(groep->Leden(), rows), 3);
    ASSERT_EQ(rows.Count(), 3);
    EXPECT_EQ(rows.Items(0)->Naam(), "Cas");
    EXPECT_EQ(rows.Items(2)->Naam(), "Anna");
    EXPECT_EQ(resets.count, 1);
    EXPECT_EQ(added.count, 0);

    // With no grade book set, the fill falls back to sorting by name. An empty list gives 0 rows.
    model::SetScorelon(nullptr);  // no grade book: by name
    gradesheet::TDisplayLidList byName;
    model::TLidList leden(false);
    EXPECT_EQ(gradesheet::FillDisplayLeden(leden, byName), 0);
}

// Rows are matched by OID, and of several matches the last one is removed: from a, b, a, removing
// a leaves a, b. An OID that no row has removes nothing.
TEST_F(DisplayLidTest, RemoveDeletesTheLastRowWithTheSameOid) {
    model::TLid* a = AddLid("A");
    model::TLid* b = AddLid("B");
    a->SetOID("7");
    b->SetOID("8");
    AddDisplayLid(rows, a);
    AddDisplayLid(rows, b);
    AddDisplayLid(rows, a);
    model::TLid other;
    other.SetOID("8");

    gradesheet::RemoveDisplayLid(rows, *a);
    ASSERT_EQ(rows.Count(), 2);
    EXPECT_EQ(rows.Items(0)->Lid(), a);
    gradesheet::RemoveDisplayLid(rows, other);  // matched by OID, not by object
    ASSERT_EQ(rows.Count(), 1);
    other.SetOID("99");
    gradesheet::RemoveDisplayLid(rows, other);
    EXPECT_EQ(rows.Count(), 1);
}

}  // namespace
}  // namespace sheettest

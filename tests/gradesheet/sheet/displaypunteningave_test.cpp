// The mark-entry row (what each edit does to the pupil's mark and its state,
// and how undoing puts it back) and the summary of a column's marks.

#include "gradesheet/sheet/displaypunteningave.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/lid.h"
#include "model/puntlist.h"
#include "model/scorelon.h"
#include "opf/exceptions.h"
#include "support/notificationcounter.h"
#include "support/sheet_fixture.h"

namespace {

using gradesheet::TDisplayPuntenIngave;
using gradesheet::TDisplayPuntenIngaveGemiddelde;
using gradesheet::TDisplayPuntenIngaveList;
using opf::Fixed;

// Every test starts with the number column T1 and a pupil whose membership is in class 1A with
// number 7.
class DisplayPuntenIngaveTest : public testsupport::SheetFixture {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        toets = AddIngave("T1", 20);
        leerling = AddLeerling("Peeters");
        leerling->SetVoornaam("An");
        lid = book->Leden().AddNew(false);
        lid->SetGroep(groep);
        lid->SetLeerling(leerling);
        lid->SetKlas("1A");
        lid->SetKlasNummer(7);
    }

    /// A mark as read from the website.
    model::TBasePunt* StoredPunt(model::TBaseToets* column, const std::string& value) {
        // Giving the mark an OID and marking it clean lets the row treat it as already saved,
        // unlike a mark the row makes itself, which starts in posCreate.
        model::TBasePunt* punt = AddPunt(leerling, column, value);
        punt->SetOID("900");
        punt->SetObjectState(opf::posClean);
        // A mark may have no value object, so the value is marked clean only when there is one.
        if (punt->Value()) punt->Value()->SetObjectState(opf::posClean);
        return punt;
    }

    model::TIngaveToets* toets = nullptr;
    model::TLeerling* leerling = nullptr;
    model::TLid* lid = nullptr;
};

TEST_F(DisplayPuntenIngaveTest, ShowsThePupilAndReadsAbsentValuesAsMinusOne) {
    TDisplayPuntenIngave row(toets, lid, nullptr);
    EXPECT_EQ(row.LeerlingOmschrijving(), "Peeters An");
    EXPECT_EQ(row.Klascode(), "1A");
    EXPECT_EQ(row.KlasNr(), 7);
    EXPECT_TRUE(row.IsEmpty());
    // With no mark, the number reads as -1 and the text as "Geen character punt".
    EXPECT_EQ(row.PuntAsFloat(), Fixed(-1));
    EXPECT_EQ(row.PuntAsString(), "Geen character punt");

    TDisplayPuntenIngave zonderLid(toets, nullptr, nullptr);
    // Without a membership, KlasNr gives -1 and Klascode gives an empty string.
    EXPECT_EQ(zonderLid.KlasNr(), -1);
    EXPECT_EQ(zonderLid.Klascode(), "");
}

// A row without a mark makes one on the first entry. The new mark is added to both the book's and
// the group's marks, linked to the pupil, and put in posCreate. Clearing it then moves it to
// posEmpty with Changed false, so a new mark that was typed and then cleared is never sent.
TEST_F(DisplayPuntenIngaveTest, ANewMarkIsMadeOnlyWhenSomethingIsEnteredAndEmptiedNeverSent) {
    TDisplayPuntenIngave row(toets, lid, nullptr);
    const int before = book->Punten().Count();
    row.SetPuntAsFloat(Fixed(15));
    ASSERT_NE(row.Punt(), nullptr);
    EXPECT_EQ(book->Punten().Count(), before + 1);
    EXPECT_TRUE(groep->Punten().Contains(row.Punt()));
    EXPECT_EQ(row.Punt()->Leerling(), leerling);
    EXPECT_EQ(row.Punt()->ObjectState(), opf::posCreate);
    EXPECT_EQ(row.PuntAsFloat(), Fixed(15));

    row.ClearPunt();
    EXPECT_TRUE(row.IsEmpty());
    EXPECT_EQ(row.Punt()->ObjectState(), opf::posEmpty);
    EXPECT_FALSE(row.Changed());
}

// The state of a stored mark follows what it still holds. With nothing left it is posDelete; a
// value, an absence code or a remark makes it posUpdate again.
TEST_F(DisplayPuntenIngaveTest, AStoredMarkEmptiedIsDeletedAndComesBackWhenTypedAgain) {
    TDisplayPuntenIngave row(toets, lid, StoredPunt(toets, "12"));
    row.ClearPunt();
    EXPECT_EQ(row.Punt()->ObjectState(), opf::posDelete);
    row.SetPuntAsString("9,5");
    EXPECT_EQ(row.Punt()->ObjectState(), opf::posUpdate);
    // "9,5" is read with a decimal comma. Comparing it with FromRaw(95000) shows that Fixed keeps
    // four decimals: 9.5 × 10000.
    EXPECT_EQ(row.PuntAsFloat(), Fixed::FromRaw(95000));

    // An absence code keeps an emptied mark; taking it away deletes it.
    row.SetAfwezigheid("Z");
    row.ClearPunt();
    EXPECT_EQ(row.Punt()->ObjectState(), opf::posUpdate);
    row.SetAfwezigheid("");
    EXPECT_EQ(row.Punt()->ObjectState(), opf::posDelete);
    row.SetOpmerking("ziek");
    EXPECT_EQ(row.Punt()->ObjectState(), opf::posUpdate);
}

// In a character or symbol column, a number entry makes no mark and raises no notification, and
// the symbol column ignores "A" as well. In the number column, a text that is not a number throws
// before any mark is made, so the book's count stays as it was.
TEST_F(DisplayPuntenIngaveTest, EntriesOfTheWrongKindMakeNoMark) {
    model::TIngaveToets* letters = AddIngave("L", 20);
    letters->SetValueType(model::vtCharacter);
    model::TIngaveToets* symbolen = AddIngave("S", 20);
    symbolen->SetValueType(model::vtSymbol);
    const int before = book->Punten().Count();

    TDisplayPuntenIngave letterRow(letters, lid, nullptr);
    testsupport::NotificationCounter counter;
    letterRow.AttachObserver(counter);
    letterRow.SetPuntAsFloat(Fixed(7));
    EXPECT_EQ(letterRow.Punt(), nullptr);
    EXPECT_EQ(counter.count, 0);

    TDisplayPuntenIngave symbolRow(symbolen, lid, nullptr);
    symbolRow.SetPuntAsString("A");
    EXPECT_EQ(symbolRow.Punt(), nullptr);

    TDisplayPuntenIngave numberRow(toets, lid, nullptr);
    EXPECT_THROW(numberRow.SetPuntAsString("abc"), opf::EConvertError);
    EXPECT_EQ(numberRow.Punt(), nullptr);
    EXPECT_EQ(book->Punten().Count(), before);

    // The character column does take text, and its number still reads -1.
    letterRow.SetPuntAsString("goed");
    EXPECT_EQ(letterRow.PuntAsString(), "goed");
    EXPECT_EQ(letterRow.PuntAsFloat(), Fixed(-1));
}

// RestorePunt undoes every edit: the value, the absence code and the remark come back, and a
// stored mark returns to posClean and is no longer Dirty. A mark the row made itself is emptied
// back to posEmpty.
TEST_F(DisplayPuntenIngaveTest, RestoringPutsBackTheMarkAndItsState) {
    model::TBasePunt* stored = StoredPunt(toets, "12");
    stored->SetCommentaar("goed");
    stored->SetObjectState(opf::posClean);
    TDisplayPuntenIngave row(toets, lid, stored);
    row.SetPuntAsFloat(Fixed(3));
    row.SetAfwezigheid("Z");
    row.SetOpmerking("");
    row.RestorePunt();
    EXPECT_EQ(row.PuntAsFloat(), Fixed(12));
    EXPECT_EQ(row.Afwezigheid(), "");
    EXPECT_EQ(row.Opmerking(), "goed");
    EXPECT_EQ(stored->ObjectState(), opf::posClean);
    EXPECT_FALSE(stored->Dirty());

    // A mark the row made is emptied again and never sent.
    TDisplayPuntenIngave nieuw(toets, lid, nullptr);
    nieuw.SetPuntAsFloat(Fixed(4));
    nieuw.SetAfwezigheid("Z");
    nieuw.RestorePunt();
    EXPECT_TRUE(nieuw.IsEmpty());
    EXPECT_EQ(nieuw.Afwezigheid(), "");
    EXPECT_EQ(nieuw.Punt()->ObjectState(), opf::posEmpty);
}

// The calculated column S takes its 8 from T1. Clearing or typing into it sets TochIngegeven.
// Herbereken clears that flag and recalculates the mark back to 8.
TEST_F(DisplayPuntenIngaveTest, CalculatedMarksAreFlaggedAsEnteredByHand) {
    AddPunt(leerling, toets, "8");
    model::TBerekenToets* som = AddBereken("S", "T1");
    model::TBasePunt* punt = groep->Punten().FindOrCreatePunt(leerling, som);
    ASSERT_NE(punt, nullptr);
    auto* berekend = static_cast<model::TBerekenPunt*>(punt);
    TDisplayPuntenIngave row(som, lid, punt);
    EXPECT_EQ(row.PuntAsFloat(), Fixed(8));
    EXPECT_FALSE(row.Changed());

    row.ClearPunt();
    EXPECT_TRUE(berekend->TochIngegeven());
    EXPECT_TRUE(row.IsEmpty());

    row.SetPuntAsFloat(Fixed(9));
    EXPECT_EQ(row.PuntAsFloat(), Fixed(9));
    row.Herbereken();
    EXPECT_FALSE(berekend->TochIngegeven());
    EXPECT_EQ(row.PuntAsFloat(), Fixed(8));
    // It was never saved and holds nothing of its own: nothing to send.
    EXPECT_EQ(punt->ObjectState(), opf::posEmpty);
}

// Each setter notifies exactly once, even when it changes both the value and the mark's state.
TEST_F(DisplayPuntenIngaveTest, EveryEditNotifiesOnce) {
    TDisplayPuntenIngave row(toets, lid, StoredPunt(toets, "12"));
    testsupport::NotificationCounter counter;
    row.AttachObserver(counter);
    row.SetPuntAsFloat(Fixed(5));
    EXPECT_EQ(counter.count, 1);
    row.ClearPunt();
    EXPECT_EQ(counter.count, 2);
}

// Once the book frees the mark, the row forgets it and reads as empty. RestorePunt must then have
// nothing to put back.
TEST_F(DisplayPuntenIngaveTest, AFreedMarkIsForgotten) {
    model::TBasePunt* punt = StoredPunt(toets, "12");
    TDisplayPuntenIngave row(toets, lid, punt);
    book->Punten().Remove(punt);
    EXPECT_EQ(row.Punt(), nullptr);
    EXPECT_TRUE(row.IsEmpty());
    row.RestorePunt();
}

class GemiddeldeTest : public DisplayPuntenIngaveTest {
protected:
    // Each value gets a pupil of its own, and an empty string makes a row without a mark. Rows are
    // made without a membership, so the pupil is set on the row directly.
    void Fill(const std::vector<std::string>& values) {
        for (const std::string& value : values) {
            model::TLeerling* pupil = AddLeerling("L" + std::to_string(rows.Count()));
            model::TBasePunt* punt = value.empty() ? nullptr : AddPunt(pupil, toets, value);
            auto* row = new TDisplayPuntenIngave(toets, nullptr, punt);
            row->SetLeerling(pupil);
            rows.Add(row);
        }
    }

    TDisplayPuntenIngaveList rows{true};
    TDisplayPuntenIngaveGemiddelde summary;
};

// Only rows that have a mark count. With an even count the median is the mean of the middle two:
// 6, 8, 9, 10 gives (8 + 9) / 2 = 8.5. The average of 1, 1, 2 is 4 / 3, expected as 1.3333, four
// decimals. No rows gives 0 for all three.
TEST_F(GemiddeldeTest, SumAverageAndMedianOfTheValuesThatExist) {
    struct Case {
        std::vector<std::string> values;
        double som, gemiddelde, mediaan;
    };
    const Case cases[] = {
        {{"6", "8", "10"}, 24, 8, 8},
        {{"6", "10", "9", "8"}, 33, 8.25, 8.5},
        {{"7", "", "8"}, 15, 7.5, 7.5},
        {{"1", "1", "2"}, 4, 1.3333, 1},
        {{}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The summary is detached before the rows are cleared and attached again after the fill,
        // so each case starts from its own rows only.
        summary.SetRows(nullptr);
        rows.Clear();
        Fill(c.values);
        summary.SetRows(&rows);
        SCOPED_TRACE(testing::PrintToString(c.values));
        EXPECT_EQ(summary.Som(), Fixed::FromDouble(c.som));
        EXPECT_EQ(summary.Gemiddelde(), Fixed::FromDouble(c.gemiddelde));
        EXPECT_EQ(summary.Mediaan(), Fixed::FromDouble(c.mediaan));
    }
}

// The summary follows edits to a row: 6 changed to 10 gives an average of 9. It also follows rows
// added later, making the sum 10 + 8 + 3 = 21. Clearing row 2 drops it from both the sum and the
// count, leaving 18 and 2.
TEST_F(GemiddeldeTest, FollowsEditsOfRowsAndOfTheList) {
    Fill({"6", "8"});
    summary.SetRows(&rows);
    testsupport::NotificationCounter counter;
    summary.AttachObserver(counter);
    rows.Items(0)->SetPuntAsFloat(Fixed(10));
    EXPECT_EQ(summary.Gemiddelde(), Fixed(9));
    EXPECT_GE(counter.count, 1);

    Fill({"3"});
    EXPECT_EQ(summary.Som(), Fixed(21));
    rows.Items(2)->ClearPunt();
    EXPECT_EQ(summary.Som(), Fixed(18));
    EXPECT_EQ(summary.Count(), 2);
}

}  // namespace

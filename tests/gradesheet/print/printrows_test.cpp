// The print rows as the templates read them: mark texts by the number of
// decimals, a pupil who left, class numbers, sort keys, and the header of the
// printed columns. Marks are looked up, never made.

#include <gtest/gtest.h>

#include <tuple>

#include "gradesheet/print/printrows.h"
#include "model/berekentoets.h"
#include "model/codetabel.h"
#include "model/groep.h"
#include "model/ingavetoets.h"
#include "model/punt.h"
#include "model/util/decimalseparator.h"
#include "model/vak.h"
#include "opf/datetime.h"
#include "print_fixture.h"

namespace printtest {
namespace {

using gradesheet::FormatPrintPunt;
using gradesheet::TDisplayPrintPunt;
using gradesheet::TDisplayPrintPunten;
using gradesheet::TDisplayPrintToetsheader;

// Worked cases: "7.456" with 3 or 5 decimals still prints "7.46", so these cases expect no more
// than two decimals. Halves round away from zero: "7.455" gives "7.46", "0.5" gives "1" and
// "-2.45" gives "-2.5". "7.445" to one decimal gives "7.4" because the digit after the kept one is
// 4. "19.9999" carries into the whole part as "20.00", and "12" is padded to "12.00".
TEST(FormatPrintPunt, RoundsTheFixedPointValueByTheDecimals) {
    struct Case {
        const char* value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {"7.456", 0, "7"},    {"7.456", 1, "7.5"},     {"7.456", 2, "7.46"}, {"7.456", 3, "7.46"},
        {"7.456", 5, "7.46"}, {"7.455", 2, "7.46"},    {"7.445", 1, "7.4"},  {"0.5", 0, "1"},
        {"0.25", 1, "0.3"},   {"-2.45", 1, "-2.5"},    {"12", 2, "12.00"},   {"0", 0, "0"},
        {"0.004", 2, "0.00"}, {"19.9999", 2, "20.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatPrintPunt(opf::Fixed::Parse(c.value), c.decimals), c.text)
            << c.value << " with " << c.decimals;
    }
}

TEST(FormatPrintPunt, WritesTheUsersDecimalSeparator) {
    const char previous = model::DecimalSeparator();
    model::SetDecimalSeparator(',');
    EXPECT_EQ(FormatPrintPunt(opf::Fixed::Parse("7.456"), 2), "7,46");
    model::SetDecimalSeparator(previous);
}

// One entered column T1 and three pupils: An (1A, number 7), Bert (1B, number 12) and Cas (1A,
// number 0). Cas is the pupil without a class number.
class PrintRows : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        t1 = AddIngave("T1");
        // This date is what the header test expects to print as "03/10".
        t1->SetDatum(opf::DateTime::EncodeDate(2024, 10, 3));
        an = AddLid("Janssens", "An", "1A", 7);
        bert = AddLid("Peeters", "Bert", "1B", 12);
        cas = AddLid("Maes", "Cas", "1A", 0);
    }

    model::TIngaveToets* t1 = nullptr;
    model::TLid* an = nullptr;
    model::TLid* bert = nullptr;
    model::TLid* cas = nullptr;
};

TEST_F(PrintRows, OneColumnRowShowsThePupilAndTheMarkByPropertyName) {
    AddCijfer(an, t1, "7.456")->SetCommentaar("Goed gewerkt");
    an->Leerling()->SetGeboortedatum(opf::DateTime::EncodeDate(2011, 4, 9));
    an->Leerling()->SetStamboekNummer("S123");

    // The third argument is the number of decimals: 7.456 with 1 becomes "7.5". The sort keys are
    // the class code plus the class number padded to three digits ("1A" + "007"), and the surname
    // and first name lowercased with nothing between them.
    TDisplayPrintPunt row(an, t1, 1);
    EXPECT_EQ(Prop(row, "Naam"), "Janssens");
    EXPECT_EQ(Prop(row, "Voornaam"), "An");
    EXPECT_EQ(Prop(row, "KlasCode"), "1A");
    EXPECT_EQ(Prop(row, "KlasNummer"), "7");
    EXPECT_EQ(Prop(row, "Beoordeling"), "7.5");
    EXPECT_EQ(Prop(row, "Commentaar"), "Goed gewerkt");
    EXPECT_EQ(Prop(row, "Geboortedatum"), "09/04/2011");
    EXPECT_EQ(Prop(row, "Stamboeknummer"), "S123");
    EXPECT_EQ(Prop(row, "SortKlasNummer"), "1A007");
    EXPECT_EQ(Prop(row, "SortNaam"), "janssensan");
    // A class number of 0 prints as empty but still sorts as "000", which puts Cas before An
    // within 1A.
    EXPECT_EQ(Prop(TDisplayPrintPunt(cas, t1), "KlasNummer"), "");
    EXPECT_EQ(Prop(TDisplayPrintPunt(cas, t1), "SortKlasNummer"), "1A000");
}

TEST_F(PrintRows, MissingMarkPrintsEmptyAndIsNotMade) {
    // Bert gets a mark object without a value but with absence code Z. The mark count and the
    // object state are taken first, so the checks at the end can prove that printing added or
    // touched nothing.
    model::TBasePunt* absent = AddPunt(bert->Leerling(), t1, "");
    absent->SetAfwezigheidsCode("Z");
    const opf::TPerObjectState state = absent->ObjectState();
    const int marks = book->Punten().Count();

    // An has no mark in T1 at all, so the rows must look it up without creating one.
    TDisplayPrintPunt one(an, t1);
    TDisplayPrintPunten several(an, {t1});
    EXPECT_EQ(Prop(one, "Beoordeling"), "");
    EXPECT_EQ(Prop(one, "Afwezigheidscode"), "");
    EXPECT_EQ(Prop(several, "Beoordeling1"), "");
    // A mark without value: empty in the one-column report, its absence code
    // in the multi-column report.
    EXPECT_EQ(Prop(TDisplayPrintPunt(bert, t1), "Beoordeling"), "");
    EXPECT_EQ(Prop(TDisplayPrintPunt(bert, t1), "Afwezigheidscode"), "Z");
    EXPECT_EQ(Prop(TDisplayPrintPunten(bert, {t1}), "Beoordeling1"), "Z");
    // Looking up An's missing mark must not add an object, and reading Bert's must neither change
    // its state nor give it a value.
    EXPECT_EQ(book->Punten().Count(), marks);
    EXPECT_EQ(absent->ObjectState(), state);
    EXPECT_EQ(absent->Value(), nullptr);
}

TEST_F(PrintRows, MarkBeingDeletedPrintsEmpty) {
    // A mark marked for deletion counts as absent in both reports.
    AddCijfer(an, t1, "8")->MarkForDeletion();
    EXPECT_EQ(Prop(TDisplayPrintPunt(an, t1), "Beoordeling"), "");
    EXPECT_EQ(Prop(TDisplayPrintPunten(an, {t1}), "Beoordeling1"), "");
}

TEST_F(PrintRows, TextMarkPrintsItsText) {
    // A character-valued column prints its text as it is, with no rounding. In the multi-column
    // row it takes slot 2 because it is second in the list {t1, letters}.
    model::TIngaveToets* letters = AddIngave("L");
    letters->SetValueType(model::vtCharacter);
    AddPunt(an->Leerling(), letters, "ZG");
    EXPECT_EQ(Prop(TDisplayPrintPunt(an, letters), "Beoordeling"), "ZG");
    EXPECT_EQ(Prop(TDisplayPrintPunten(an, {t1, letters}), "Beoordeling2"), "ZG");
}

TEST_F(PrintRows, CalculatedColumnPrintsItsComputedMarkWithoutMakingOne) {
    model::TIngaveToets* t2 = AddIngave("T2");
    // SOM adds T1 and T2 for each pupil. An's 6 + 7.25 gives "13.25" with two decimals and "13"
    // with none.
    model::TBerekenToets* som = AddBereken("SOM", "T1+T2");
    AddCijfer(an, t1, "6");
    AddCijfer(an, t2, "7.25");
    const int marks = book->Punten().Count();

    EXPECT_EQ(Prop(TDisplayPrintPunten(an, {som}, 2), "Beoordeling1"), "13.25");
    EXPECT_EQ(Prop(TDisplayPrintPunt(an, som, 0), "Beoordeling"), "13");
    AddCijfer(bert, t1, "10");
    // The header's average counts the computed marks, which have no objects.
    EXPECT_EQ(Prop(TDisplayPrintToetsheader({som}), "Average1"), "11.63");
    EXPECT_EQ(book->Punten().Count(), marks + 1);
}

// Only numbers print under a column: the average with the teacher's
// separator, and nothing under a column without numbers (an entered column
// without marks, a letter column, a total for the report whose sources have
// none), nor a letter column's maximum; the grid's 0,0 stays the model's.
TEST_F(PrintRows, UnderAColumnOnlyNumbersPrint) {
    model::TIngaveToets* t2 = AddIngave("T2");
    // T2 gets no marks, and R1 is computed only from T2, so neither has a number to average. T1's
    // marks 6 and 7.5 give (6 + 7.5) / 2 = 6.75.
    model::TIngaveToets* letters = AddIngave("L", 10);
    letters->SetValueType(model::vtCharacter);
    AddPunt(an->Leerling(), letters, "ZG");
    model::TBerekenToets* rapport = AddBereken("R1", "(1*'T2')");
    t1->SetMaximum(opf::Fixed(10));
    AddCijfer(an, t1, "6");
    AddCijfer(bert, t1, "7.5");
    const char previous = model::DecimalSeparator();
    for (const auto& [separator, average, grid] :
         {std::tuple{',', "6,75", "0,0"}, std::tuple{'.', "6.75", "0.0"}}) {
        model::SetDecimalSeparator(separator);
        // The header is built inside the loop, so each pass reads the separator just set.
        const TDisplayPrintToetsheader header({t1, t2, letters, rapport});
        struct Field {
            const char* name;
            std::string text;
        };
        for (const Field& field :
             {Field{"Maximum1", "10"}, Field{"Average1", average}, Field{"Average2", ""},
              Field{"Maximum3", ""}, Field{"Average3", ""}, Field{"Average4", ""}}) {
            EXPECT_EQ(Prop(header, field.name), field.text) << field.name << " with " << separator;
        }
        // The grid's average of an empty column is a zero in the current separator, while the
        // header prints nothing for the same column.
        EXPECT_EQ(t2->Gemiddelde(), grid) << "the grid's average of a column without marks";
    }
    model::SetDecimalSeparator(previous);
}

// The clock is fixed on 14 March 2025, so An's end date of the 13th lies before it and she has
// left, while Bert's end date of the 15th lies after it. A pupil who left gets the full name in
// parentheses, and the first-name field becomes a line break plus the leaving date.
TEST_F(PrintRows, MultiColumnRowMarksAPupilWhoLeft) {
    opf::FixedClock clock(opf::DateTime::Encode(2025, 3, 14, 10, 30));
    opf::ScopedClock scoped(clock);
    an->SetTot(opf::DateTime::EncodeDate(2025, 3, 13));
    bert->SetTot(opf::DateTime::EncodeDate(2025, 3, 15));

    TDisplayPrintPunten left(an, {t1});
    EXPECT_EQ(Prop(left, "Naam"), "(Janssens An)");
    EXPECT_EQ(Prop(left, "Voornaam"), "\r\nuit klas op 13/03/2025");
    TDisplayPrintPunten staying(bert, {t1});
    EXPECT_EQ(Prop(staying, "Naam"), "Peeters");
    EXPECT_EQ(Prop(staying, "Voornaam"), "Bert");
    // The one-column report prints every pupil plainly.
    EXPECT_EQ(Prop(TDisplayPrintPunt(an, t1), "Naam"), "Janssens");
}

TEST_F(PrintRows, MultiColumnRowPadsSmallClassNumbers) {
    // Class numbers are padded to two characters with a leading space, and 0 prints as empty.
    EXPECT_EQ(Prop(TDisplayPrintPunten(an, {t1}), "KlasNummer"), " 7");
    EXPECT_EQ(Prop(TDisplayPrintPunten(bert, {t1}), "KlasNummer"), "12");
    EXPECT_EQ(Prop(TDisplayPrintPunten(cas, {t1}), "KlasNummer"), "");
}

// K0 to K2 hold 5, 6 and 7, printed with no decimals. The named slots go from 1 to 15, and slots
// past the given columns print empty. An index outside 1 to 15 returns "Ongeldig veld", but the
// unknown property name "Beoordeling16" throws opf::Exception.
TEST_F(PrintRows, MultiColumnRowHasFifteenSlots) {
    std::vector<model::TBaseToets*> toetsen;
    for (int i = 0; i < 3; ++i) {
        model::TIngaveToets* toets = AddIngave("K" + std::to_string(i));
        AddCijfer(an, toets, std::to_string(i + 5).c_str());
        toetsen.push_back(toets);
    }
    TDisplayPrintPunten row(an, toetsen, 0);
    EXPECT_EQ(Prop(row, "Beoordeling1"), "5");
    EXPECT_EQ(Prop(row, "Beoordeling3"), "7");
    EXPECT_EQ(Prop(row, "Beoordeling4"), "");
    EXPECT_EQ(Prop(row, "Beoordeling15"), "");
    // Text index 11 reads the same value as Beoordeling1.
    EXPECT_EQ(row.GetText(11), "5");
    EXPECT_EQ(row.Beoordeling(0), "Ongeldig veld");
    EXPECT_EQ(row.Beoordeling(16), "Ongeldig veld");
    EXPECT_EQ(Prop(row, "SortKlasNummer"), "1A007");
    EXPECT_EQ(Prop(row, "SortNaam"), "janssensan");
    EXPECT_THROW(row.GetPropValue("Beoordeling16"), opf::Exception);
}

TEST_F(PrintRows, HeaderGivesSixFieldsPerColumn) {
    t1->SetOmschrijving("Breuken");
    // A maximum of 19.5 prints as "20", so the maximum is shown without decimals.
    t1->SetMaximum(opf::Fixed::Parse("19.5"));
    t1->SetGenormeerd(true);
    AddCijfer(an, t1, "10");
    AddCijfer(bert, t1, "15");
    model::TIngaveToets* t2 = AddIngave("T2", 0);
    groep->SetOmschrijving("Klas 1A");
    wi->SetNaam("Wiskunde");

    // With six fields per column counted from 1 (Code, Datum, Omschrijving, Maximum, Genormeerd,
    // Average), text 7 is the second column's Code. T2 has no date set, so Datum2 is empty, and
    // Maximum2 is empty too.
    TDisplayPrintToetsheader header({t1, t2});
    EXPECT_EQ(Prop(header, "Code1"), "T1");
    EXPECT_EQ(Prop(header, "Datum1"), "03/10");
    EXPECT_EQ(Prop(header, "Omschrijving1"), "Breuken");
    EXPECT_EQ(Prop(header, "Maximum1"), "20");
    EXPECT_EQ(Prop(header, "Genormeerd1"), "Ja");
    // The header's average must equal the text the grid shows for the column.
    EXPECT_EQ(Prop(header, "Average1"), t1->Gemiddelde());
    EXPECT_EQ(Prop(header, "Code2"), "T2");
    EXPECT_EQ(Prop(header, "Datum2"), "");
    EXPECT_EQ(Prop(header, "Maximum2"), "");
    EXPECT_EQ(Prop(header, "Genormeerd2"), "Nee");
    EXPECT_EQ(Prop(header, "Code3"), "");
    EXPECT_EQ(Prop(header, "Average15"), "");
    EXPECT_EQ(header.GetText(7), "T2");
    EXPECT_EQ(Prop(header, "Groep"), "Klas 1A");
    EXPECT_EQ(Prop(header, "Vak"), "Wiskunde");
    // A header with no columns still answers Groep and Vak, with empty text.
    EXPECT_EQ(Prop(TDisplayPrintToetsheader(), "Groep"), "");
    EXPECT_EQ(Prop(TDisplayPrintToetsheader(), "Vak"), "");
}

}  // namespace
}  // namespace printtest

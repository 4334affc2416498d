// The export's layout rules: which cells land where for the chosen fields,
// and what each kind of mark becomes.

#include <gtest/gtest.h>

#include "export_fixture.h"
#include "gradesheet/export/exportpuntenblad.h"
#include "gradesheet/sheet/displaylid.h"
#include "model/punt.h"
#include "model/puntlist.h"

namespace {

using gradesheet::TExportHeaderOptions;
using gradesheet::TExportPuntenBlad;
using Lines = std::vector<std::string>;

// Layout builds the sheet for `columns` and the book's group with the given options. It dumps the
// sheet as "row,column:K:value" lines, where K is T for text and N for number.
class ExportLayoutTest : public ::testing::Test {
protected:
    Lines Layout(TExportHeaderOptions options) {
        TExportPuntenBlad blad;
        blad.SetHeaderOptions(options);
        blad.SetToetsen(columns);
        blad.SetGroep(book.groep);
        // BuildSheet only builds cells; nothing is written to disk here.
        return exporttest::Dump(blad.BuildSheet());
    }

    exporttest::Book book;
    std::vector<model::TBaseToets*> columns;
};

// With the default options, rows 0 and 1 hold the group and the subject, row 2 the column codes
// from column 2 on, and row 3 the pupil titles and the dd/mm/yyyy dates. Pupils start at row 4.
// Columns are sorted by date, so T1 takes column 2 although it was given second.
TEST_F(ExportLayoutTest, DefaultChoicesWithTwoColumnsInDateOrder) {
    // Given in the opposite order of their dates.
    model::TBaseToets* later = book.AddColumn("T2", 2026, 10, 20);
    model::TBaseToets* earlier = book.AddColumn("T1", 2026, 9, 15);
    columns = {later, earlier};
    book.SetNumber(earlier, 0, "12");
    book.SetNumber(later, 0, "15.5");
    book.SetNumber(later, 2, "8");

    // Janssens has no marks, so that row holds only the two name cells.
    EXPECT_EQ(Layout(TExportHeaderOptions::Default()),
              (Lines{"0,0:T:Klas 1", "1,0:T:Wiskunde",  //
                     "2,2:T:T1", "2,3:T:T2",            //
                     "3,0:T:Naam", "3,1:T:Voornaam", "3,2:T:15/09/2026", "3,3:T:20/10/2026",
                     "4,0:T:Peeters", "4,1:T:Jan", "4,2:N:12", "4,3:N:15.5",  //
                     "5,0:T:Janssens", "5,1:T:An",                            //
                     "6,0:T:Maes", "6,1:T:Lotte", "6,3:N:8"}));
}

TEST_F(ExportLayoutTest, ChosenFieldsDecideRowsAndColumns) {
    model::TBaseToets* toets = book.AddColumn("T1", 2026, 9, 15);
    columns = {toets};
    // Peeters gets class number 12 and Janssens 0, and only Peeters has a register number, so each
    // option's empty cases show up too.
    book.leden[0]->SetKlas("5A");
    book.leden[0]->SetKlasNummer(12);
    book.leden[1]->SetKlas("5A");
    book.leden[1]->SetKlasNummer(0);
    book.leden[0]->Leerling()->SetStamboekNummer("S-17");
    struct Case {
        const char* name;
        TExportHeaderOptions options;
        Lines expected;
    };
    using namespace gradesheet;
    // The first case shows that without ehoVoornaam the surname column alone remains, titled Naam.
    const Case cases[] = {
        {"without first name the surname column stays, titled Naam",
         {ehoCode, ehoDatum, ehoGroep, ehoVak, ehoNaam},
         {"0,0:T:Klas 1", "1,0:T:Wiskunde", "2,1:T:T1", "3,0:T:Naam", "3,1:T:15/09/2026",
          "4,0:T:Peeters", "5,0:T:Janssens", "6,0:T:Maes"}},
        {"maximum as a number, description as text, no title rows",
         {ehoMax, ehoOmschrijving, ehoVoornaam},
         {"0,1:N:20", "1,0:T:Voornaam", "1,1:T:Toets T1", "2,0:T:Jan", "3,0:T:An", "4,0:T:Lotte"}},
        {"register number, class, class number 12 as text and 0 empty",
         {ehoCode, ehoStamboekNummer, ehoKlas, ehoKlasNummer},
         {"0,0:T:Stamboek", "0,1:T:Klas", "0,2:T:KlasNr", "0,3:T:T1",  //
          "1,0:T:S-17", "1,1:T:5A", "1,2:T:12",                        //
          "2,1:T:5A"}},
        {"no column header row: the pupil titles get row 0",
         {ehoNaam},
         {"0,0:T:Naam", "1,0:T:Peeters", "2,0:T:Janssens", "3,0:T:Maes"}},
        {"no column header row under title rows: titles below them",
         {ehoGroep, ehoVak, ehoNaam},
         {"0,0:T:Klas 1", "1,0:T:Wiskunde", "2,0:T:Naam", "3,0:T:Peeters", "4,0:T:Janssens",
          "5,0:T:Maes"}},
    };
    // c.name is streamed so a failure names the case and not just the list of lines.
    for (const Case& c : cases) {
        EXPECT_EQ(Layout(c.options), c.expected) << c.name;
    }
}

// The case with only ehoNaam puts pupil titles in row 0, pupils from row 1, and the marks from
// column 1 in the order C, T, S by date.
TEST_F(ExportLayoutTest, EachKindOfMarkBecomesItsCell) {
    model::TBaseToets* cijfer = book.AddColumn("C", 2026, 9, 1);
    model::TBaseToets* tekst = book.AddColumn("T", 2026, 9, 2, 20, model::vtCharacter);
    model::TBaseToets* symbool = book.AddColumn("S", 2026, 9, 3, 20, model::vtSymbol);
    columns = {cijfer, tekst, symbool};
    book.SetNumber(cijfer, 0, "15.5");
    // Absent: the code wins over the number stored beside it.
    model::TBasePunt* afwezig = book.AddMark(cijfer, 1);
    afwezig->GetValue()->SetAsFloat(opf::Fixed(7));
    afwezig->SetAfwezigheidsCode("Z");
    // A mark without a value stays empty; so does a symbol.
    book.AddMark(cijfer, 2);
    book.AddMark(tekst, 0)->GetValue()->SetAsString("goed");
    // A symbol value gives no cell either.
    book.AddMark(symbool, 0)->GetValue()->SetAsSymbol(2);
    // A mark that is being deleted is no mark.
    model::TBasePunt* weg = book.AddMark(tekst, 1);
    weg->GetValue()->SetAsString("weg");
    // A mark marked for deletion is skipped, so Janssens gets only "Z".
    weg->MarkForDeletion();

    EXPECT_EQ(Layout({gradesheet::ehoNaam}),
              (Lines{"0,0:T:Naam", "1,0:T:Peeters", "1,1:N:15.5", "1,2:T:goed", "2,0:T:Janssens",
                     "2,1:T:Z", "3,0:T:Maes"}));
}

// A computed column whose pupils have no marks gives header cells only. Building the sheet must
// not add marks to either the book's list or the group's list, which the counts taken before the
// build check.
TEST_F(ExportLayoutTest, MissingMarksAreNotCreated) {
    auto* berekend = new model::TBerekenToets;
    book.groep->Toetsen().Add(berekend);
    berekend->SetOID("8001");
    berekend->SetGroep(book.groep);
    berekend->SetVak(book.vak);
    berekend->SetCode("TOT");
    berekend->SetDatum(opf::DateTime::EncodeDate(2026, 12, 20));
    berekend->SetMaximum(opf::Fixed(100));
    columns = {berekend};
    const int before = book.book->Punten().Count();
    const int groupBefore = book.groep->Punten().Count();

    EXPECT_EQ(Layout({gradesheet::ehoCode, gradesheet::ehoNaam}),
              (Lines{"0,0:T:Naam", "0,1:T:TOT", "1,0:T:Peeters", "2,0:T:Janssens", "3,0:T:Maes"}));
    EXPECT_EQ(book.book->Punten().Count(), before);
    EXPECT_EQ(book.groep->Punten().Count(), groupBefore);
}

// A and B share a date, so their relative order is not fixed and either order is accepted. Both
// must be kept, and C, with the earlier date, comes first.
TEST_F(ExportLayoutTest, ColumnsOfOneDateAreAllKept) {
    model::TBaseToets* a = book.AddColumn("A", 2026, 9, 15);
    model::TBaseToets* b = book.AddColumn("B", 2026, 9, 15);
    model::TBaseToets* c = book.AddColumn("C", 2026, 9, 1);
    columns = {a, b, c};
    const Lines lines = Layout({gradesheet::ehoCode});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "0,0:T:C");
    EXPECT_TRUE((lines[1] == "0,1:T:A" && lines[2] == "0,2:T:B") ||
                (lines[1] == "0,1:T:B" && lines[2] == "0,2:T:A"));
}

// With explicit rows, pupils follow the row order. A row with no membership is skipped, and so is
// a member marked for deletion.
TEST_F(ExportLayoutTest, PupilRowsDecideWhoAndInWhichOrder) {
    columns = {book.AddColumn("T1", 2026, 9, 15)};
    gradesheet::TDisplayLidList rows;
    gradesheet::AddDisplayLid(rows, book.leden[2]);
    gradesheet::AddDisplayLid(rows, nullptr);  // a row without membership
    gradesheet::AddDisplayLid(rows, book.leden[1]);
    gradesheet::AddDisplayLid(rows, book.leden[0]);
    // The deletion mark is set after the row was added, so the filter is applied when the sheet is
    // built, not when rows are added.
    book.leden[1]->MarkForDeletion();

    TExportPuntenBlad blad;
    blad.SetHeaderOptions({gradesheet::ehoNaam});
    blad.SetToetsen(columns);
    blad.SetGroep(book.groep);
    blad.SetLeden(&rows);
    EXPECT_EQ(exporttest::Dump(blad.BuildSheet()),
              (Lines{"0,0:T:Naam", "1,0:T:Maes", "2,0:T:Peeters"}));

    // Without rows, the group's members in list order, the deleted one left out.
    blad.SetLeden(nullptr);
    EXPECT_EQ(exporttest::Dump(blad.BuildSheet()),
              (Lines{"0,0:T:Naam", "1,0:T:Peeters", "2,0:T:Maes"}));
}

// The column check must come before any file work. The folder does not exist, so the column
// message can only appear if nothing was attempted on disk first.
TEST_F(ExportLayoutTest, NoColumnIsRefusedBeforeAnythingIsWritten) {
    TExportPuntenBlad blad;
    blad.SetGroep(book.groep);
    blad.SetFileName("/nonexistent-folder/x.xls");
    try {
        blad.Export();
        FAIL() << "export without columns succeeded";
    } catch (const gradesheet::EExport& e) {
        EXPECT_STREQ(e.what(), "Er zijn geen toetsen om te exporteren.");
    }
}

// Each "é" is two bytes in UTF-8, so the name is over 600 bytes and must come back whole.
TEST(ExportFileName, IsNeverCut) {
    TExportPuntenBlad blad;
    std::string name = "/tmp/";
    for (int i = 0; i < 300; ++i) name += "é";
    name += ".ods";
    blad.SetFileName(name);
    EXPECT_EQ(blad.FileName(), name);
}

}  // namespace

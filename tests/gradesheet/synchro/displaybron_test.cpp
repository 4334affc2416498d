// The source and pupil rows of the synchronisation window.

#include <gtest/gtest.h>

#include "gradesheet/synchro/displaybron.h"
#include "opf/datetime.h"
#include "opf/text.h"
#include "opf/value.h"

namespace {

using gradesheet::TDisplayBronData;
using gradesheet::TDisplayBronDataList;
using gradesheet::TDisplayBronLeerling;

// Only class, class group and teaching unit get a type text. The other three types show an empty
// text.
TEST(DisplayBronData, TypeTextByAdministrationType) {
    const struct {
        server::TBronDataType type;
        const char* text;
    } cases[] = {
        {server::bdtKlas, "Klas"},
        {server::bdtKlasGroep, "Klasgroep"},
        {server::bdtLesEenheid, "Leseenheid"},
        {server::bdtPeriode, ""},
        {server::bdtIngerichtVak, ""},
        {server::bdtVakOnderdeel, ""},
    };
    for (const auto& c : cases) {
        server::TBronData record;
        record.SetBronDataType(c.type);
        record.SetCode("5A");
        record.SetOmschrijving("Vijfde A");
        TDisplayBronData row(&record);
        EXPECT_EQ(row.BronType(), c.text) << static_cast<int>(c.type);
        // The source table binds its columns by property name.
        EXPECT_EQ(opf::ValueToText(row.GetPropValue("Brontype")), c.text);
        EXPECT_EQ(opf::ValueToText(row.GetPropValue("Code")), "5A");
        EXPECT_EQ(opf::ValueToText(row.GetPropValue("Omschrijving")), "Vijfde A");
    }
    EXPECT_EQ(TDisplayBronData().Code(), "") << "a row without record shows nothing";
}

TEST(DisplayBronDataList, OrdersByCodeWithoutCaseAndLeavesTheRecordsToTheirOwner) {
    server::TBronDataList records;
    // Two pairs of codes differ only in letter case, to check that sorting ignores case.
    for (const char* code : {"5b", "5A", "4C", "5a", "5B"}) records.AddNew()->SetCode(code);
    {
        // The rows sort by code without case, so 4C comes first. The order within a pair that
        // differs only in case is not fixed, so only lowercase forms are compared.
        TDisplayBronDataList rows(&records);
        ASSERT_EQ(rows.Count(), 5);
        std::vector<std::string> codes;
        for (TDisplayBronData* row : rows) codes.push_back(row->Code());
        EXPECT_EQ(codes[0], "4C");
        // Equal codes (ignoring case) stand next to each other.
        EXPECT_EQ(opf::AsciiLowerCase(codes[1]), "5a");
        EXPECT_EQ(opf::AsciiLowerCase(codes[2]), "5a");
        EXPECT_EQ(opf::AsciiLowerCase(codes[3]), "5b");
        EXPECT_EQ(opf::AsciiLowerCase(codes[4]), "5b");
        // The first row points at the list's own third record, 4C, so rows refer to the records
        // rather than holding their own.
        EXPECT_EQ(rows.Items(0)->BronData(), records.Items(2));
    }
    // Freeing the rows left the fetched list whole.
    ASSERT_EQ(records.Count(), 5);
    // The records keep their fetched order. Only the rows were sorted.
    EXPECT_EQ(records.GetItem(0)->Code(), "5b");
    // A null record list gives a list with no rows.
    EXPECT_EQ(TDisplayBronDataList(nullptr).Count(), 0);
}

TEST(DisplayBronLeerling, TextsWithTheBirthDateAsDayMonthYear) {
    server::TBronLeerling record;
    record.SetNaam("Peeters");
    record.SetVoornaam("An");
    record.SetStamboekNummer("2019/14");
    TDisplayBronLeerling row(&record);
    EXPECT_EQ(row.Geboortedatum(), "") << "the empty date shows empty";
    // 7 March 2009 shows as 07/03/2009: day first, with day and month padded to two digits.
    record.SetGeboorteDatum(opf::DateTime::EncodeDate(2009, 3, 7));
    EXPECT_EQ(row.Naam(), "Peeters");
    EXPECT_EQ(row.Voornaam(), "An");
    EXPECT_EQ(row.Geboortedatum(), "07/03/2009");
    EXPECT_EQ(row.Stamboeknummer(), "2019/14");
    // The property "Geboortedatum" gives the same text as the accessor.
    EXPECT_EQ(opf::ValueToText(row.GetPropValue("Geboortedatum")), "07/03/2009");
}

}  // namespace

/*
 * Checks the row object that turns one grade column into the texts of a column table, read both by
 * index and by property name. It covers an entered column, a calculated column with its group,
 * subject and type removed, and a row built without any column. The fixture's group, subject and
 * assessment type supply the group, subject and type texts.
 */
#include "gradesheet/sheet/displaytoets.h"

#include <gtest/gtest.h>

#include <vector>

#include "grid_fixture.h"

namespace sheettest {
namespace {

using gradesheet::TDisplayToets;

// Collects the texts of indexes 0 through 9, the ten columns that the expectations below list in
// order.
std::vector<std::string> Texts(const TDisplayToets& row) {
    std::vector<std::string> texts;
    for (int i = 0; i <= 9; ++i) texts.push_back(row.GetText(i));
    return texts;
}

class DisplayToetsTest : public GridTest {};

TEST_F(DisplayToetsTest, EnteredColumn) {
    groep->SetOmschrijving("5 Latijn");
    wi->SetNaam("Wiskunde");
    type->SetOmschrijving("Toets");
    model::TIngaveToets* toets = AddIngave("T1", 20);
    toets->SetDatum(Day(10, 1));
    toets->SetGewenst(opf::Fixed::FromRaw(125000));
    // The expected text shows each line-break character turned into one space, so "\r\n" leaves
    // two spaces between rekenen and meten.
    toets->SetCompetenties("rekenen\r\nmeten\nschatten");

    EXPECT_EQ(Texts(TDisplayToets(toets)),
              (std::vector<std::string>{"5 Latijn", "T1", "Toets T1",
                                        "Competenties: rekenen  meten schatten", "01/10/2026", "20",
                                        "Gewenste score: 12.5", "TOETS", "Toets", "Wiskunde"}));
    // The property name "Gewenst" returns the same prefixed text as index 6, holding a
    // std::string.
    EXPECT_EQ(std::get<std::string>(TDisplayToets(toets).GetPropValue("Gewenst")),
              "Gewenste score: 12.5");

    toets->SetGewenst(opf::Fixed());
    toets->SetMaximum(opf::Fixed());
    EXPECT_EQ(TDisplayToets(toets).Gewenst(), "Gewenste score: ");  // 0 shows no number
    EXPECT_EQ(TDisplayToets(toets).Maximum(), "");
}

TEST_F(DisplayToetsTest, CalculatedColumnAndMissingParts) {
    model::TBerekenToets* toets = AddBereken("B1", "T1 + T2");
    toets->SetTypeBeoordeling(nullptr);
    toets->SetVak(nullptr);
    toets->SetGroep(nullptr);
    const TDisplayToets row(toets);
    // A calculated column shows its formula where an entered column shows its competences, and it
    // has no desired-score line at all.
    EXPECT_EQ(row.Competenties(), "Formule: T1 + T2");
    EXPECT_EQ(row.Gewenst(), "");
    EXPECT_EQ(row.Datum(), "");
    EXPECT_EQ(row.Groep(), "");
    EXPECT_EQ(row.Beoordeling(), "");
    EXPECT_EQ(row.Vak(), "");
    // A row built without a column gives ten empty texts instead of failing.
    EXPECT_EQ(Texts(TDisplayToets()), std::vector<std::string>(10));

    EXPECT_EQ(gradesheet::TDisplayGroep(groep).Omschrijving(), groep->Omschrijving());
    EXPECT_EQ(gradesheet::TDisplayGroep().Omschrijving(), "");
}

}  // namespace
}  // namespace sheettest

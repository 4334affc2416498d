/*
 * Tests the grid's standalone rules: which colour a mark cell or a column header gets, what header
 * and mark cells say, and which lines outline the current column. The cases build data with the
 * fixture helpers and call the free functions directly, without a grid mediator. Each configured
 * slot has its own colour, so every colour expectation names the slot the rule picked.
 */
#include "gradesheet/sheet/gridrules.h"

#include <gtest/gtest.h>

#include <functional>

#include "grid_fixture.h"
#include "model/codetabel.h"

namespace sheettest {
namespace {

using gradesheet::PuntCellColor;
using gradesheet::TColor;

/// One pupil, an entered column T1 (maximum 20, desired 10, dated 1 October)
/// and a calculated column B1 = T1 of the same date.
class GridRulesTest : public GridTest {
public:
    void SetUp() override {
        GridTest::SetUp();
        // An absence code Z with a colour of its own, so an absent mark with this code can be told
        // apart from every configured slot.
        model::TAfwezigCode* ziek = book->Configuratie()->AfwezigCodes().AddNew(false);
        ziek->SetCode("Z");
        ziek->SetKleur(0x123456);
        Fresh();
    }

    /// A new pupil and new columns in a subject of their own, with the
    /// colours as configured at the start.
    void Fresh() {
        // Restores the slot colours and the type colour, because some cases change them before the
        // next case calls Fresh.
        for (int i = 1; i <= 8; ++i) book->Configuratie()->SetKleur(i, Kleur(i));
        type->SetKleur(kTypeKleur);
        // A new subject on each call (V1, V2, ...) keeps each case's columns apart from the
        // columns that earlier cases left behind.
        model::TVak* vak = AddVak("V" + std::to_string(++subjects));
        lid = AddLid("Peeters");
        t1 = AddIngave("T1", 20, vak);
        t1->SetDatum(Day(10, 1));
        t1->SetGewenst(opf::Fixed(10));
        b1 = AddToets<model::TBerekenToets>("B1", vak);
        // B1 takes T1's value, so the calculated mark follows whatever mark T1 gets for the same
        // pupil.
        b1->SetFormule("T1");
        b1->SetDatum(Day(10, 1));
        b1->SetMaximum(opf::Fixed(20));
    }

    model::TTypeBeoordeling* Type() const { return type; }
    model::TBasePunt* Mark(model::TBaseToets* toets, const std::string& value) {
        return AddPunt(lid->Leerling(), toets, value);
    }

    int subjects = 0;
    model::TLid* lid = nullptr;
    model::TIngaveToets* t1 = nullptr;
    model::TBerekenToets* b1 = nullptr;
};

TEST_F(GridRulesTest, MarkCellColours) {
    struct Case {
        const char* what;
        std::function<TColor(GridRulesTest&)> cell;
        TColor expected;
    };
    using T = GridRulesTest;
    // Each case changes the objects that Fresh just made and returns the colour. The loop calls
    // Fresh before every case, so no case sees another's changes.
    const Case cases[] = {
        {"no membership", [](T& t) { return PuntCellColor(nullptr, t.t1, nullptr); }, Kleur(6)},
        {"no column", [](T& t) { return PuntCellColor(t.lid, nullptr, nullptr); },
         gradesheet::clWindow},
        {"no mark: the type's colour", [](T& t) { return PuntCellColor(t.lid, t.t1, nullptr); },
         kTypeKleur},
        {"joined after the date, with a mark",
         [](T& t) {
             // Joined on 2 October, one day after the column's date, so the cell shows slot 6 even
             // though a mark exists.
             t.lid->SetVan(Day(10, 2));
             return PuntCellColor(t.lid, t.t1, t.Mark(t.t1, "15"));
         },
         Kleur(6)},
        {"joined on the date",
         [](T& t) {
             t.lid->SetVan(Day(10, 1));
             return PuntCellColor(t.lid, t.t1, nullptr);
         },
         kTypeKleur},
        {"left before the date",
         [](T& t) {
             // Left on 30 September, the day before the column's 1 October date, so the calculated
             // column also counts the pupil as no longer a member.
             t.lid->SetTot(Day(9, 30));
             return PuntCellColor(t.lid, t.b1, nullptr);
         },
         Kleur(6)},
        {"a column without date keeps every member",
         [](T& t) {
             t.lid->SetVan(Day(10, 2));
             // Without a date there is nothing to compare the membership with, so the late joiner
             // still gets the base colour.
             t.t1->SetDatum(opf::DateTime());
             return PuntCellColor(t.lid, t.t1, nullptr);
         },
         kTypeKleur},
        {"below the desired mark",
         [](T& t) { return PuntCellColor(t.lid, t.t1, t.Mark(t.t1, "9.99")); }, Kleur(7)},
        {"equal to the desired mark",
         [](T& t) { return PuntCellColor(t.lid, t.t1, t.Mark(t.t1, "10")); }, kTypeKleur},
        {"desired mark 0 never colours",
         [](T& t) {
             t.t1->SetGewenst(opf::Fixed());
             // With desired score 0, even a mark of 0 is not coloured as below it.
             return PuntCellColor(t.lid, t.t1, t.Mark(t.t1, "0"));
         },
         kTypeKleur},
        {"absent with a configured code, any case",
         [](T& t) {
             model::TBasePunt* punt = t.Mark(t.t1, "");
             // The lowercase z matches the configured Z, so finding the absence code ignores case.
             punt->SetAfwezigheidsCode("z");
             return PuntCellColor(t.lid, t.t1, punt);
         },
         0x123456},
        {"absent with an unknown code",
         [](T& t) {
             model::TBasePunt* punt = t.Mark(t.t1, "");
             // Q matches no configured code, so the cell falls back to the type colour and gets no
             // absence colour.
             punt->SetAfwezigheidsCode("Q");
             return PuntCellColor(t.lid, t.t1, punt);
         },
         kTypeKleur},
        {"calculated: exactly half the maximum",
         [](T& t) {
             // B1 computes 10 of 20, exactly half. That keeps slot 1, the same colour as B1's
             // header. Only a value below half switches to slot 7.
             t.Mark(t.t1, "10");
             return PuntCellColor(t.lid, t.b1, t.Mark(t.b1, ""));
         },
         Kleur(1)},
        {"calculated: below half the maximum",
         [](T& t) {
             // 9.9999 sits one step below 10 at four decimals, so B1 lands just under half of 20.
             t.Mark(t.t1, "9.9999");
             return PuntCellColor(t.lid, t.b1, t.Mark(t.b1, ""));
         },
         Kleur(7)},
        {"calculated with a report period: the report colour",
         [](T& t) {
             // With a report period set, slot 4 wins even though 15 of 20 is above half.
             t.b1->SetRapportPeriode(new model::TRapportPeriode());
             t.Mark(t.t1, "15");
             return PuntCellColor(t.lid, t.b1, t.Mark(t.b1, ""));
         },
         Kleur(4)},
        {"calculated mark entered by hand",
         [](T& t) {
             t.Mark(t.t1, "2");
             auto* punt = static_cast<model::TBerekenPunt*>(t.Mark(t.b1, ""));
             // The hand-entered flag gives slot 8, although 2 of 20 would otherwise be below half.
             punt->SetTochIngegeven(true);
             return PuntCellColor(t.lid, t.b1, punt);
         },
         Kleur(8)},
        {"a character mark keeps the base colour",
         [](T& t) {
             t.t1->SetValueType(model::vtCharacter);
             return PuntCellColor(t.lid, t.t1, t.Mark(t.t1, "AA"));
         },
         kTypeKleur},
        {"a type without colour shows the window colour",
         [](T& t) {
             // With no type colour left, the cell shows the window colour, not the configured
             // slots.
             t.Type()->ClearKleur();
             return PuntCellColor(t.lid, t.t1, t.Mark(t.t1, "15"));
         },
         gradesheet::clWindow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        EXPECT_EQ(c.cell(*this), c.expected);
    }
}

TEST_F(GridRulesTest, UnconfiguredColoursShowTheWindowColour) {
    // -1 marks slot 6 as unconfigured, so the no-membership case falls back to the window colour.
    book->Configuratie()->SetKleur(6, -1);
    EXPECT_EQ(PuntCellColor(nullptr, t1, nullptr), gradesheet::clWindow);
    // With no current configuration at all, ConfigKleur also answers with the window colour.
    model::SetScorelon(nullptr);
    EXPECT_EQ(gradesheet::ConfigKleur(7), gradesheet::clWindow);
}

TEST_F(GridRulesTest, HeaderColours) {
    // An entered column's header uses the type colour. A calculated one uses slot 1, a report
    // period moves it to slot 4, and forwarding moves it to slot 2 even with the report period
    // still set.
    EXPECT_EQ(gradesheet::ToetsHeaderColor(*t1), kTypeKleur);
    EXPECT_EQ(gradesheet::ToetsHeaderColor(*b1), Kleur(1));
    b1->SetRapportPeriode(new model::TRapportPeriode());
    EXPECT_EQ(gradesheet::ToetsHeaderColor(*b1), Kleur(4));
    b1->SetDoorgestuurd(true);
    EXPECT_EQ(gradesheet::ToetsHeaderColor(*b1), Kleur(2));
}

TEST_F(GridRulesTest, HeaderTexts) {
    struct Case {
        const char* what;
        std::vector<const char*> marks;
        std::string expected;
    };
    const Case cases[] = {
        {"numeric", {"7.5", "8"}, "T1\n20\n7.75"},
        {"no marks: empty last line", {}, "T1\n20\n"},
        {"thirds", {"1", "1", "2"}, "T1\n20\n1.33"},
        // 1.00495 is first rounded to four decimals (1.005, halves to even)
        // and then shown with at most two (1.01).
        {"rounded twice", {"1.0049", "1.005"}, "T1\n20\n1.01"},
    };
    // The header text is the code, the maximum and the average of the marks, one per line. For
    // example, 7.5 and 8 average 7.75, and 1, 1 and 2 average 1.333..., shown as 1.33.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        for (const char* mark : c.marks) {
            // Each mark gets its own new pupil, so every mark in the case counts in T1's average.
            AddPunt(AddLeerling("L"), t1, mark);
        }
        EXPECT_EQ(gradesheet::ColumnHeaderText(*t1), c.expected);
    }
}

TEST_F(GridRulesTest, HeaderTextsOfAbsentLetterAndUnboundedColumns) {
    model::TBasePunt* absent = Mark(t1, "");
    absent->SetAfwezigheidsCode("Z");
    // The only mark is an absence, so it is not averaged and the last line stays empty.
    EXPECT_EQ(gradesheet::ColumnHeaderText(*t1), "T1\n20\n");

    t1->SetValueType(model::vtCharacter);  // no maximum line, no average
    EXPECT_EQ(gradesheet::ColumnHeaderText(*t1), "T1\n");

    // With maximum 0 the maximum line is dropped, so the average 4 follows the code directly, with
    // no trailing newline.
    model::TIngaveToets* zero = AddIngave("T0", 0);
    AddPunt(lid->Leerling(), zero, "4");
    EXPECT_EQ(gradesheet::ColumnHeaderText(*zero), "T0\n4");
}

TEST_F(GridRulesTest, MarkTexts) {
    // A missing mark shows nothing. A numeric value shows nothing under the symbol value type. A
    // code with no value shows the code itself.
    EXPECT_EQ(gradesheet::PuntCellText(nullptr, model::vtNumerical), "");
    model::TBasePunt* punt = Mark(t1, "7.5");
    EXPECT_EQ(gradesheet::PuntCellText(punt, model::vtNumerical), "7.5");
    EXPECT_EQ(gradesheet::PuntCellText(punt, model::vtSymbol), "");
    punt->ClearValue();
    punt->SetAfwezigheidsCode("ZZ");  // unknown codes still show
    EXPECT_EQ(gradesheet::PuntCellText(punt, model::vtNumerical), "ZZ");
}

TEST(GridFocus, OutlineOfTheCurrentColumn) {
    using gradesheet::GridLine;
    // Sides are drawn at x 11 and 57, one pixel right of 10 and three left of 60. With the first
    // flag, the sides shrink by one at each end and a top line is added one pixel below the top.
    // With the second flag, the sides run from 103 to 125 and a bottom line sits three pixels
    // above 128.
    const gradesheet::GridRect cell{10, 100, 60, 128};
    EXPECT_EQ(gradesheet::FocusLines(cell, false, false),
              (std::vector<GridLine>{{11, 100, 11, 128}, {57, 100, 57, 128}}));
    EXPECT_EQ(gradesheet::FocusLines({10, 0, 60, 84}, true, false),
              (std::vector<GridLine>{{11, 1, 11, 83}, {57, 1, 57, 83}, {11, 1, 57, 1}}));
    EXPECT_EQ(gradesheet::FocusLines(cell, false, true),
              (std::vector<GridLine>{{11, 103, 11, 125}, {57, 103, 57, 125}, {11, 125, 57, 125}}));
}

}  // namespace
}  // namespace sheettest

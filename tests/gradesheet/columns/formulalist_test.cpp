// Formula text and weighted terms: reading a text into terms (and telling
// whether the terms say all the text says), writing terms as text, and
// refilling the formula list with the columns the codes name.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gradesheet/columns/formulalist.h"
#include "model/formula/qsexpression_nodes.h"
#include "model/toetsformule.h"
#include "model/util/decimalseparator.h"
#include "support/sheet_fixture.h"

namespace {

using gradesheet::BuildFormulaText;
using gradesheet::FormuleTerm;
using gradesheet::ReadFormuleTerms;

// Parses a weight from text so cases can state exact decimals such as "0.5" or "12.25".
opf::Fixed W(const char* text) { return opf::Fixed::Parse(text); }

// One text to read, whether it should count as a weighted sum, and the terms it should give.
struct ReadCase {
    const char* text;
    bool weightedSum;
    // The terms expected; nothing: not checked (what the plain reading of a
    // text that is no weighted sum picks out).
    std::optional<std::vector<FormuleTerm>> terms;
};

TEST(FormuleTermsTest, ReadsTextsIntoTerms) {
    const std::vector<FormuleTerm> t1t2{{"T1", W("2")}, {"T2", W("1")}};
    // Texts with blanks, bare codes, missing quotes or a missing bracket still read as weighted
    // sums; a bare code weighs 1 and a repeated code gives two terms.
    const ReadCase cases[] = {
        {"", true, std::vector<FormuleTerm>{}},
        {"   ", true, std::vector<FormuleTerm>{}},
        {"(2*'T1')+(1*'T2')", true, t1t2},
        {" ( 2 * 'T1' ) + ( 1 * 'T2' ) ", true, t1t2},
        {"2*T1+1*T2", true, t1t2},
        {"(2*'T1'", true, std::vector<FormuleTerm>{{"T1", W("2")}}},
        {"'T1'+'T2'", true, std::vector<FormuleTerm>{{"T1", W("1")}, {"T2", W("1")}}},
        {"T1", true, std::vector<FormuleTerm>{{"T1", W("1")}}},
        {"(0.5*'T1')+(1.25*'T 2')", true,
         std::vector<FormuleTerm>{{"T1", W("0.5")}, {"T 2", W("1.25")}}},
        {"(1*'T1')+(1*'T1')", true, std::vector<FormuleTerm>{{"T1", W("1")}, {"T1", W("1")}}},
        {"(-1*'T1')", true, std::vector<FormuleTerm>{{"T1", W("-1")}}},
        // Shapes the weighted sum cannot hold.
        {"(0.125*'T1')", false, std::nullopt},
        {"(2*'T1')-(1*'T2')", false, std::vector<FormuleTerm>{{"T1", W("2")}}},
        {"('T1'+'T2')/2", false, std::vector<FormuleTerm>{}},
        {"(2*('T1'+'T2'))", false, std::nullopt},
        {"'T1'+5", false, std::nullopt},
        {"('T1'*2)", false, std::nullopt},
        {"'T1'*'T2'", false, std::nullopt},
        {"T1 +", false, std::nullopt},
        {"'T1", false, std::nullopt},
        // A weight that is not a number: the plain reading takes 1.
        {"(abc*'T1')", false, std::vector<FormuleTerm>{{"T1", W("1")}}},
        {"(2'T1')+(3*'T2')", false, std::vector<FormuleTerm>{{"T2", W("3")}}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The flag is checked for every case; the terms only where the case gives them.
        gradesheet::FormuleTerms read = ReadFormuleTerms(c.text);
        EXPECT_EQ(read.weightedSum, c.weightedSum);
        if (c.terms) {
            EXPECT_EQ(read.terms, *c.terms);
        }
    }
}

TEST(FormuleTermsTest, BuildsTextFromTerms) {
    const struct {
        std::vector<FormuleTerm> terms;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{{"T1", W("2")}}, "(2*'T1')"},
        {{{"T1", W("2")}, {"T2", W("1")}}, "(2*'T1')+(1*'T2')"},
        {{{"T1", W("0.5")}, {"T 2", W("12.25")}, {"T3", W("0")}},
         "(0.5*'T1')+(12.25*'T 2')+(0*'T3')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BuildFormulaText(c.terms), c.text);
        // Reading the built text back gives the same terms as a weighted sum, including a zero
        // weight and a code with a space.
        gradesheet::FormuleTerms back = ReadFormuleTerms(BuildFormulaText(c.terms));
        EXPECT_TRUE(back.weightedSum);
        EXPECT_EQ(back.terms, c.terms);
    }
}

// The formula language reads only "."; a Dutch desktop shows 0,5.
TEST(FormuleTermsTest, WritesWeightsWithAPointUnderADecimalComma) {
    const char previous = model::DecimalSeparator();
    model::SetDecimalSeparator(',');
    const std::string text = BuildFormulaText({{"T1", W("0.5")}, {"T2", W("1.5")}});
    // The old separator is put back before the check, so a failing check leaves it for later
    // tests.
    model::SetDecimalSeparator(previous);
    EXPECT_EQ(text, "(0.5*'T1')+(1.5*'T2')");
}

class FormuleListTest : public testsupport::SheetFixture {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        model::SetFormuleEngine(nullptr);
        model::InstallFormuleEngine();
        wi->SetNaam("Wiskunde");
        t1 = AddIngave("T1", 20);
        t2 = AddIngave("T2", 10);
        // A column with the code T1 in FR must never be taken, since the list only searches the
        // total's own subject.
        AddIngave("T1", 20, fr);  // the same code in another subject
        totaal = AddBereken("TOT", "");
        list.SetToets(totaal);
    }

    std::vector<model::TBaseToets*> Columns() const {
        std::vector<model::TBaseToets*> result;
        for (int i = 0; i < list.Count(); ++i) result.push_back(list.GetToets(i));
        return result;
    }

    model::TIngaveToets* t1 = nullptr;
    model::TIngaveToets* t2 = nullptr;
    model::TBerekenToets* totaal = nullptr;
    gradesheet::TDisplayFormuleList list;
};

TEST_F(FormuleListTest, FindsTheColumnsOfTheSubjectIgnoringCase) {
    // The lower-case 't2' finds T2, the list keeps the text's order, and the rebuilt text uses the
    // column's own code, 'T2'.
    auto reading = list.LoadFormulaText("(3*'t2')+(1*'T1')");
    EXPECT_TRUE(reading.weightedSum);
    EXPECT_EQ(reading.error, "");
    EXPECT_EQ(Columns(), (std::vector<model::TBaseToets*>{t2, t1}));
    EXPECT_EQ(list.Items(0)->Weight(), W("3"));
    EXPECT_EQ(list.Items(0)->Code(), "T2");
    EXPECT_EQ(BuildFormulaText(list), "(3*'T2')+(1*'T1')");
}

TEST_F(FormuleListTest, AnUnknownCodeStopsTheReadingAndKeepsTheTermsBeforeIt) {
    // T2, added before, is gone afterwards, so loading replaces the list's contents.
    list.AddToets(t2);
    auto reading = list.LoadFormulaText("(2*'T1')+(1*'XX')+(1*'T2')");
    // The message names the subject by the name given in SetUp; reading stops at XX, so the T2
    // after it is not added.
    EXPECT_EQ(reading.error, "Kon in vak Wiskunde geen toets vinden met de code XX");
    EXPECT_EQ(Columns(), std::vector<model::TBaseToets*>{t1});
}

TEST_F(FormuleListTest, ADeletedColumnIsNoLongerFound) {
    // A column marked for deletion is skipped by the lookup, leaving the list empty.
    t2->MarkForDeletion();
    auto reading = list.LoadFormulaText("(1*'T2')");
    EXPECT_EQ(reading.error, "Kon in vak Wiskunde geen toets vinden met de code T2");
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(FormuleListTest, PiecesOfAnotherFormulaThatNameNoColumnAreLeftOutQuietly) {
    // A text that is no weighted sum gives no error when the parts it reads name no unknown
    // column.
    auto reading = list.LoadFormulaText("(2*('T1'+'T2'))-(1*'T2')");
    EXPECT_FALSE(reading.weightedSum);
    EXPECT_EQ(reading.error, "");
}

}  // namespace

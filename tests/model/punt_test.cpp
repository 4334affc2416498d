/*
 * Tests for marks (punten) and their values. A mark makes its value on first use, with a class
 * chosen by its column's type. The tests cover conversions between numeric, text and symbol values
 * with their error texts, validation, creation and search in mark lists, and calculated marks that
 * compute from a formula unless entered by hand. They also cover how freeing columns, pupils or
 * marks clears references, limits on memory layout, and how the user's decimal separator changes
 * shown and typed text but not the machine form. PuntTest builds on SheetFixture, whose helpers
 * add columns, pupils and marks to `book` and `groep`. Each test starts with column T1 (maximum
 * 20) and pupil Jan. ErrorOf turns a thrown EScorelon into its text so that messages compare as
 * strings.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "model/scorelon.h"
#include "model/undo/toetsmemento.h"
#include "model/util/decimalseparator.h"
#include "opf/value.h"
#include "support/sheet_fixture.h"
#include "support/validation.h"
#include "support/values.h"

using namespace model;
using testsupport::ErrorLines;
using testsupport::SheetFixture;

namespace {

class PuntTest : public SheetFixture {
protected:
    // The base SetUp runs first so that the grade book and group exist before T1 and Jan are added
    // to them.
    void SetUp() override {
        SheetFixture::SetUp();
        t1 = AddIngave("T1", 20);
        jan = AddLeerling("Jan");
    }
    // Gives an entered column of any value type, which makes text, symbol and unknown marks
    // reachable through the same AddPunt path as numeric ones.
    TIngaveToets* AddOfType(const std::string& code, TValueType type) {
        TIngaveToets* toets = AddToets<TIngaveToets>(code);
        toets->SetValueType(type);
        return toets;
    }

    TIngaveToets* t1 = nullptr;
    TLeerling* jan = nullptr;
};

using testsupport::F;

// Only EScorelon is caught; other exceptions propagate. When nothing is thrown, the returned
// sentinel matches no expected message, so the comparison fails.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EScorelon& e) {
        return e.what();
    }
    return "(no EScorelon)";
}

}  // namespace

TEST_F(PuntTest, ValueIsMadeOnFirstUseByTheColumnsType) {
    // An empty text leaves the value unmade: Value() is null and the mark counts as empty.
    TBasePunt* punt = AddPunt(jan, t1, "");
    EXPECT_EQ(punt->Value(), nullptr);
    EXPECT_TRUE(punt->IsEmpty());
    // GetValue makes the value on first call. T1 is numeric, so it is a TFloatPuntValue holding
    // zero and linked back to its mark, and later calls return the same object.
    TPuntValue* value = punt->GetValue();
    ASSERT_NE(dynamic_cast<TFloatPuntValue*>(value), nullptr);
    EXPECT_EQ(value->GetAsFloat(), opf::Fixed());
    EXPECT_EQ(value->GetPunt(), punt);
    EXPECT_FALSE(punt->IsEmpty());
    EXPECT_EQ(punt->GetValue(), value);

    EXPECT_NE(
        dynamic_cast<TStringPuntValue*>(AddPunt(jan, AddOfType("S", vtCharacter), "")->GetValue()),
        nullptr);
    EXPECT_NE(
        dynamic_cast<TSymbolPuntValue*>(AddPunt(jan, AddOfType("Y", vtSymbol), "")->GetValue()),
        nullptr);
    // vtUnknown has no value class, so GetValue throws instead of making one.
    TBasePunt* unknown = AddPunt(jan, AddOfType("U", vtUnknown), "");
    EXPECT_EQ(ErrorOf([&] { unknown->GetValue(); }),
              "Kan geen punt maken voor een onbekende puntsoort");

    // ClearValue marks a clean mark posUpdate only when there was a value to drop; the second
    // clear finds none and leaves it clean.
    punt->SetObjectState(opf::posClean);
    punt->ClearValue();
    EXPECT_TRUE(punt->IsEmpty());
    EXPECT_EQ(punt->ObjectState(), opf::posUpdate);
    punt->SetObjectState(opf::posClean);
    punt->ClearValue();
    EXPECT_EQ(punt->ObjectState(), opf::posClean) << "nothing to clear";
}

TEST_F(PuntTest, MarkWithoutColumnRefusesTypeSourceAndValue) {
    TIngavePunt punt;
    // Without a column, type, source and value cannot be worked out; each call throws its own
    // text, and no value is made on the way.
    EXPECT_EQ(ErrorOf([&] { punt.ValueType(); }),
              "Kan het type van het punt niet bepalen zonder toets");
    EXPECT_EQ(ErrorOf([&] { punt.PuntBron(); }),
              "Kan de bron van het punt niet bepalen zonder toets");
    EXPECT_EQ(ErrorOf([&] { punt.GetValue(); }),
              "Kan de waarde van het punt niet bepalen zonder toets");
    EXPECT_EQ(punt.Value(), nullptr);
}

TEST_F(PuntTest, NumericText) {
    // Numbers are fixed-point with four decimals, so raw = value × 10000. 7.12346 is stored
    // rounded at the fourth decimal as 71235 but shown at two decimals as 7.12. 0.004 is kept as
    // raw 40 but shown as "0".
    struct Case {
        const char* stored;
        const char* shown;
        std::int64_t raw;
    } cases[] = {
        {"7.25", "7.25", 72500}, {"7.256", "7.26", 72560}, {"7.12346", "7.12", 71235},
        {"7", "7", 70000},       {"0.004", "0", 40},       {"12.5", "12.5", 125000},
    };
    TBasePunt* punt = AddPunt(jan, t1, "");
    for (const Case& c : cases) {
        punt->GetValue()->SetAsString(c.stored);
        EXPECT_EQ(punt->GetValue()->GetAsString(), c.shown) << c.stored;
        EXPECT_EQ(punt->GetValue()->GetAsFloat().Raw(), c.raw) << c.stored;
    }
    // Text that is not a number throws EConvertError, and the 12.5 stored by the last case stays.
    EXPECT_THROW(punt->GetValue()->SetAsString("zeven"), opf::EConvertError);
    EXPECT_EQ(punt->GetValue()->GetAsFloat(), F("12.5")) << "unchanged after a failed store";
    TFloatPuntValue loose;
    loose.SetValue(F("3.333"));
    EXPECT_EQ(loose.GetAsString(), "3.33") << "without a mark: PuntToStr";
}

TEST_F(PuntTest, ConversionsBetweenKinds) {
    // What each kind does with each conversion: the result as text, or the
    // EScorelon text.
    struct Case {
        TValueType kind;
        const char* operation;
        std::string expected;
    };
    // A text value holding "2.5" reads as the number 2.5, and a number stored into it becomes the
    // shown text, with 7.256 becoming "7.26". A symbol reads as the text "(symbool)". The base
    // TPuntValue answers every operation with the prefixed abstract error.
    const Case cases[] = {
        {vtNumerical, "GetAsSymbol", "Kan numerische waarde niet als symbool weergeven"},
        {vtNumerical, "SetAsSymbol", "Kan symbool niet als numerische waarde opslaan"},
        {vtCharacter, "GetAsFloat", "2.5"},
        {vtCharacter, "SetAsFloat", "7.26"},
        {vtCharacter, "GetAsSymbol", "Kan tekst waarde niet als symbool weergeven"},
        {vtCharacter, "SetAsSymbol", "Kan symbool niet als tekst opslaan"},
        {vtSymbol, "GetAsFloat", "Kan symbool niet als numerische waarde weergeven"},
        {vtSymbol, "GetAsString", "(symbool)"},
        {vtSymbol, "SetAsFloat", "Kan numerische waarde niet als symbool opslaan"},
        {vtSymbol, "SetAsString", "Kan tekst waarde niet als symbool opslaan"},
        {vtUnknown, "GetAsFloat", "Interne fout: Abstract error"},
        {vtUnknown, "GetAsString", "Interne fout: Abstract error"},
        {vtUnknown, "SetAsSymbol", "Interne fout: Abstract error"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TPuntValue> value;
        switch (c.kind) {
            case vtNumerical: value = std::make_unique<TFloatPuntValue>(); break;
            case vtCharacter: value = std::make_unique<TStringPuntValue>(); break;
            case vtSymbol: value = std::make_unique<TSymbolPuntValue>(); break;
            // Every kind without its own class, here vtUnknown, gets the base TPuntValue.
            default: value = std::make_unique<TPuntValue>(); break;
        }
        // Only the text value is given content first, so that its GetAsFloat has something to
        // read.
        if (c.kind == vtCharacter) value->SetAsString("2.5");
        const std::string op = c.operation;
        std::string result;
        // Each case runs exactly one operation; an EScorelon's text becomes the result, and any
        // other exception escapes and fails the test.
        try {
            if (op == "GetAsFloat") result = value->GetAsFloat().ToString();
            if (op == "GetAsString") result = value->GetAsString();
            if (op == "GetAsSymbol") result = std::to_string(value->GetAsSymbol());
            if (op == "SetAsFloat") {
                value->SetAsFloat(F("7.256"));
                result = value->GetAsString();
            }
            if (op == "SetAsString") value->SetAsString("x");
            if (op == "SetAsSymbol") value->SetAsSymbol(3);
        } catch (const EScorelon& e) {
            result = e.what();
        }
        EXPECT_EQ(result, c.expected) << static_cast<int>(c.kind) << " " << c.operation;
    }
}

TEST_F(PuntTest, DirectStoreAlwaysMarksTheValueDirty) {
    TBasePunt* punt = AddPunt(jan, t1, "8");
    punt->SetObjectState(opf::posClean);
    punt->GetValue()->SetObjectState(opf::posClean);
    EXPECT_FALSE(punt->Dirty());
    // Storing the same 8 still marks the value posUpdate, unlike the mark's setters, which mark
    // only on a change. The mark counts as dirty through its value while its own state stays
    // clean.
    punt->GetValue()->SetAsFloat(F("8"));
    EXPECT_EQ(punt->GetValue()->ObjectState(), opf::posUpdate);
    EXPECT_TRUE(punt->Dirty()) << "the mark owns its value";
    EXPECT_EQ(punt->ObjectState(), opf::posClean);
}

TEST_F(PuntTest, Validation) {
    TIngaveToets* zero = AddIngave("T0", 20);
    // A maximum of 0 turns the upper limit off, so 21 passes in that column.
    zero->SetMaximum(opf::Fixed());
    TBerekenToets* k1 = AddBereken("K1", "T1");
    struct Case {
        const char* name;
        std::function<TBasePunt*()> make;
        std::vector<std::string> expected;
    };
    // The maximum is shown with two decimals ("20.00"). A hand-entered calculated mark of -30 gets
    // no error, so the negative rule is not applied to it. A symbol value that was made but never
    // assigned reports its own error.
    const Case cases[] = {
        {"within the maximum", [&] { return AddPunt(jan, t1, "20"); }, {}},
        {"above the maximum",
         [&] { return AddPunt(jan, t1, "21"); },
         {"Value: Punt moet kleiner of gelijk aan 20.00"}},
        {"maximum 0: no upper limit", [&] { return AddPunt(jan, zero, "21"); }, {}},
        {"negative", [&] { return AddPunt(jan, t1, "-1"); }, {"Value: Punt moet positief zijn"}},
        {"empty", [&] { return AddPunt(jan, t1, ""); }, {}},
        {"hand-entered calculated mark",
         [&] {
             TLeerling* piet = AddLeerling("Piet");
             AddPunt(piet, t1, "5");
             // The group's view makes the calculated mark; the check just after confirms its value
             // is linked back to it.
             TBasePunt* p = groep->Punten().FindOrCreatePunt(piet, k1);
             EXPECT_EQ(p->GetValue()->GetPunt(), p);
             static_cast<TBerekenPunt*>(p)->SetTochIngegeven(true);
             p->GetValue()->SetAsFloat(F("-30"));
             return p;
         },
         {}},
        {"long text",
         [&] { return AddPunt(jan, AddOfType("S", vtCharacter), "abcdef"); },
         {"Value: \"Value\" mag maximal 5 karakters bevatten."}},
        {"no symbol",
         [&] {
             TBasePunt* p = AddPunt(jan, AddOfType("Y", vtSymbol), "");
             p->GetValue();
             return p;
         },
         {"Value: Geen symbool toegekend"}},
        {"mark's own texts first",
         [&] {
             // A mark with no pupil and texts over their limits (11 > 10, 256 > 255) shows that
             // the mark's own fields are reported before its value's.
             TBasePunt* p = AddPunt(nullptr, t1, "-2");
             p->SetAfwezigheidsCode(std::string(11, 'A'));
             p->SetCommentaar(std::string(256, 'c'));
             return p;
         },
         {"Leerling: Leerling mag niet leeg zijn",
          "AfwezigheidsCode: \"AfwezigheidsCode\" mag maximal 10 karakters bevatten.",
          "Commentaar: \"Commentaar\" mag maximal 255 karakters bevatten.",
          "Value: Punt moet positief zijn"}},
    };
    // ErrorLines formats each error as "Property: text", in reporting order.
    for (const Case& c : cases) EXPECT_EQ(ErrorLines(*c.make()), c.expected) << c.name;

    // No value is made for a bare mark, so only its two missing references are reported.
    TIngavePunt orphan;
    EXPECT_EQ(ErrorLines(orphan), (std::vector<std::string>{"Leerling: Leerling mag niet leeg zijn",
                                                            "Toets: Toets mag niet leeg zijn"}));
    TStringPuntValue text;
    text.SetValue("abcdef");
    opf::ErrorList errors;
    errors.Add("x", "earlier");
    // The 6-character text breaks the limit of 5, so IsValid returns false, yet the caller's list
    // keeps its one earlier entry.
    EXPECT_FALSE(text.IsValid(errors));
    EXPECT_EQ(errors.Count(), 1u) << "a value's own check starts from an empty list";
}

TEST_F(PuntTest, CreatePuntByColumnKind) {
    TBerekenToets* k1 = AddBereken("K1", "T1");
    TBasePuntList& punten = book->Punten();
    // The column's kind picks the class: entered columns give TIngavePunt and calculated ones
    // TBerekenPunt. true also gives posCreate and an OID.
    TBasePunt* ingave = punten.CreatePunt(t1, true);
    EXPECT_NE(dynamic_cast<TIngavePunt*>(ingave), nullptr);
    EXPECT_EQ(ingave->ObjectState(), opf::posCreate);
    EXPECT_FALSE(ingave->OID().empty());
    EXPECT_EQ(ingave->Toets(), t1);
    TBasePunt* berekend = punten.CreatePunt(k1, false);
    EXPECT_NE(dynamic_cast<TBerekenPunt*>(berekend), nullptr);
    EXPECT_EQ(berekend->ObjectState(), opf::posEmpty) << "the column is set without a dirty mark";
    EXPECT_TRUE(berekend->OID().empty());
    // A null column and a plain TBaseToets each throw their own text, and neither failed call adds
    // to the list, so the count stays 2.
    EXPECT_EQ(ErrorOf([&] { punten.CreatePunt(nullptr, false); }),
              "Kan geen punt aanmaken zonder toets");
    TBaseToets base;
    EXPECT_EQ(ErrorOf([&] { punten.CreatePunt(&base, false); }),
              "Kan geen punt aanmaken voor onbekend brontype");
    EXPECT_EQ(punten.Count(), 2);

    // FindByID compares against the OID read as a number, so "15" is found by 15 and not by 16.
    ingave->SetOID("15");
    EXPECT_EQ(punten.FindByID(15), ingave);
    EXPECT_EQ(punten.FindByID(16), nullptr);
    EXPECT_TRUE(punten.HasToets(k1));
    EXPECT_FALSE(punten.HasToets(AddIngave("T2")));
}

TEST_F(PuntTest, FindOrCreatePuntMakesCalculatedMarksOnly) {
    TBerekenToets* k1 = AddBereken("K1", "T1");
    TBasePuntList& view = groep->Punten();
    // Made through the group's view, the mark lands in both that view and the grade book's list,
    // and a second call finds it instead of making another.
    TBasePunt* made = view.FindOrCreatePunt(jan, k1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ObjectState(), opf::posEmpty);
    EXPECT_EQ(made->Leerling(), jan);
    EXPECT_TRUE(book->Punten().Contains(made));
    EXPECT_TRUE(view.Contains(made));
    EXPECT_EQ(view.FindOrCreatePunt(jan, k1), made);
    EXPECT_EQ(book->Punten().Count(), 1);

    // Entered columns never get a mark made here, and the grade book's own list makes none for
    // Piet either.
    EXPECT_EQ(view.FindOrCreatePunt(jan, t1), nullptr) << "entered marks are not made here";
    TLeerling* piet = AddLeerling("Piet");
    EXPECT_EQ(book->Punten().FindOrCreatePunt(piet, k1), nullptr)
        << "not in the grade book's own list";

    // A mark marked for deletion is skipped by the search, so a second mark is made and the book
    // holds 2.
    made->MarkForDeletion();
    TBasePunt* again = view.FindOrCreatePunt(jan, k1);
    EXPECT_NE(again, made) << "a mark to be deleted is not found";
    EXPECT_EQ(book->Punten().Count(), 2);
}

TEST_F(PuntTest, CalculatedMarkComputesUnlessEnteredByHand) {
    TIngaveToets* t2 = AddIngave("T2", 20);
    // The formula adds T1 and T2. With no entered marks there is nothing to compute, so the mark
    // is empty and has no value.
    TBerekenToets* k1 = AddBereken("K1", "T1 + T2");
    auto* punt = static_cast<TBerekenPunt*>(groep->Punten().FindOrCreatePunt(jan, k1));
    EXPECT_TRUE(punt->IsEmpty()) << "no marks to compute from";
    EXPECT_EQ(punt->GetValue(), nullptr);
    TBasePunt* p1 = AddPunt(jan, t1, "6");
    EXPECT_FALSE(punt->IsEmpty());
    EXPECT_EQ(punt->GetValue()->GetAsFloat(), F("6"));
    EXPECT_EQ(punt->GetValue()->GetPunt(), punt);
    AddPunt(jan, t2, "4");
    // With T1 = 6 and T2 = 4 the computed value is 10.
    EXPECT_EQ(punt->GetValue()->GetAsFloat(), F("10"));

    // Turning on hand entry makes the mark posCreate and freezes the last computed 10. Changes to
    // T1 no longer reach it, and only its own store (12) changes it.
    punt->SetTochIngegeven(true);
    EXPECT_EQ(punt->ObjectState(), opf::posCreate) << "entered by hand makes it savable";
    EXPECT_EQ(punt->GetValue()->GetAsFloat(), F("10")) << "the last computed value stays";
    p1->GetValue()->SetAsFloat(F("1"));
    EXPECT_EQ(punt->GetValue()->GetAsFloat(), F("10"));
    punt->GetValue()->SetAsFloat(F("12"));
    EXPECT_EQ(punt->GetValue()->GetAsFloat(), F("12"));
    // Turning hand entry off recomputes from the current terms: T1 is now 1, and 1 + 4 = 5.
    punt->SetTochIngegeven(false);
    EXPECT_EQ(punt->GetValue()->GetAsFloat(), F("5")) << "computed again";

    auto* fresh = static_cast<TBerekenPunt*>(book->Punten().CreatePunt(k1, false));
    // A new calculated mark that has never computed gets a zero value once entered by hand;
    // ClearValue then empties it.
    fresh->SetTochIngegeven(true);
    ASSERT_NE(fresh->Value(), nullptr);
    EXPECT_EQ(fresh->GetValue()->GetAsFloat(), opf::Fixed());
    fresh->ClearValue();
    EXPECT_TRUE(fresh->IsEmpty());

    TBerekenPunt loose;
    // Without a column, a calculated mark reports not empty and still gives no value.
    EXPECT_FALSE(loose.IsEmpty()) << "without column: not empty";
    EXPECT_EQ(loose.GetValue(), nullptr);
}

TEST_F(PuntTest, FreeingAColumnOrPupilClearsTheMarksReferences) {
    TLeerling* piet = AddLeerling("Piet");
    TIngaveToets* t2 = AddIngave("T2");
    TBasePunt* a = AddPunt(jan, t1, "1");
    TBasePunt* b = AddPunt(piet, t1, "2");
    TBasePunt* c = AddPunt(jan, t2, "3");
    TBasePunt* d = AddPunt(piet, t2, "4");
    book->Punten().Remove(b);  // a freed mark leaves both chains
    // Only b left the group's view; the other three marks remain.
    EXPECT_EQ(groep->Punten().Count(), 3);
    // Freeing T1 clears the column of a, its mark, but not of c, which belongs to T2.
    groep->Toetsen().Remove(t1);
    EXPECT_EQ(a->Toets(), nullptr);
    EXPECT_EQ(c->Toets(), t2);
    // Freeing Piet clears d's pupil and leaves c on Jan.
    book->Leerlingen().Remove(piet);
    EXPECT_EQ(d->Leerling(), nullptr);
    EXPECT_EQ(c->Leerling(), jan);
    // c and a are detached through their setters before Jan and T2 are freed. The count of 3 then
    // shows that freeing a pupil or a column never frees its marks.
    c->SetLeerling(nullptr);
    c->SetToets(nullptr);
    a->SetLeerling(nullptr);
    book->Leerlingen().Remove(jan);
    groep->Toetsen().Remove(t2);
    EXPECT_EQ(d->Toets(), nullptr);
    EXPECT_EQ(book->Punten().Count(), 3);

    // A mark moved to another pupil and column follows both.
    TLeerling* an = AddLeerling("An");
    TIngaveToets* t3 = AddIngave("T3");
    TIngaveToets* t4 = AddIngave("T4");
    TBasePunt* e = AddPunt(an, t3, "5");
    // After moving e to T4 and to Bo, freeing T3 and An leaves it untouched, so the setters took
    // it off the old chains.
    e->SetToets(t4);
    e->SetLeerling(AddLeerling("Bo"));
    groep->Toetsen().Remove(t3);
    book->Leerlingen().Remove(an);
    EXPECT_EQ(e->Toets(), t4);
    EXPECT_NE(e->Leerling(), nullptr);
}

TEST_F(PuntTest, MarksStayCompact) {
    // A year holds some 45,000 marks: keep a mark with its numeric value
    // well under 250 bytes.
    EXPECT_LE(sizeof(TBerekenPunt), 128u);
    // These are compile-time sizes, so a member that pushes a class past its bound fails the test
    // on the next build.
    EXPECT_LE(sizeof(TIngavePunt) + sizeof(TFloatPuntValue), 200u);
    // Its number inside it, in one heap block of 128 bytes with the
    // allocator's header.
    EXPECT_LE(sizeof(TIngavePunt), 120u);
}

TEST_F(PuntTest, NumbersAndSymbolsLiveInsideTheirMarkTextsApart) {
    // True when the value's address falls inside the mark object's own bytes, that is, when the
    // value is stored within the mark.
    const auto inside = [](const TBasePunt* punt, const TPuntValue* value) {
        const auto* begin = reinterpret_cast<const char*>(punt);
        const auto* at = reinterpret_cast<const char*>(value);
        return at >= begin && at < begin + sizeof(*punt);
    };
    struct Case {
        TValueType type;
        const char* text;
        bool inside;
    };
    // Numeric and symbol values live inside the mark; text values are stored outside it.
    const Case cases[] = {
        {vtNumerical, "7.5", true}, {vtSymbol, "2", true}, {vtCharacter, "ab", false}};
    // Symbols are stored by number, the others by text.
    const auto Store = [](TPuntValue& value, const Case& k) {
        if (k.type == vtSymbol) {
            value.SetAsSymbol(std::stoi(k.text));
        } else {
            value.SetAsString(k.text);
        }
    };
    const auto Read = [](const TPuntValue& value, const Case& k) {
        return k.type == vtSymbol ? std::to_string(value.GetAsSymbol()) : value.GetAsString();
    };
    // Each type gets its own column, named by its type number, so the three cases never share one.
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.type));
        TBasePunt* punt =
            AddPunt(jan, AddOfType("C" + std::to_string(static_cast<int>(k.type)), k.type), "");
        // Made, cleared, made again, taken back by a memento, freed with the mark.
        for (int round = 0; round < 2; ++round) {
            // Each round makes the value again after a clear and checks that it sits in the same
            // place and is linked to the mark.
            TPuntValue* value = punt->GetValue();
            EXPECT_EQ(inside(punt, value), k.inside);
            EXPECT_EQ(value->GetPunt(), punt);
            Store(*value, k);
            EXPECT_EQ(Read(*punt->Value(), k), k.text);
            punt->ClearValue();
            EXPECT_TRUE(punt->IsEmpty());
        }
        Store(*punt->GetValue(), k);
        // The memento taken after the store brings the value back after ClearValue, in the same
        // form that Read checks.
        const std::unique_ptr<TBasePuntMemento> memento = punt->CreateMemento();
        punt->ClearValue();
        punt->RestoreMemento(*memento);
        ASSERT_FALSE(punt->IsEmpty());
        EXPECT_EQ(Read(*punt->Value(), k), k.text);
        // Freeing the mark frees the value with it, whether inside or outside.
        book->Punten().Remove(punt);
    }

    // A calculated mark's value inside the mark, handed to the formula,
    // which keeps it, frees it, or makes one anew.
    TBerekenToets* k1 = AddBereken("K1", "T1");
    auto* punt = static_cast<TBerekenPunt*>(groep->Punten().FindOrCreatePunt(jan, k1));
    // Hand entry makes a value, and it lies inside the calculated mark.
    punt->SetTochIngegeven(true);
    EXPECT_TRUE(inside(punt, punt->Value()));
    TBasePunt* term = AddPunt(jan, t1, "6");
    punt->SetTochIngegeven(false);
    EXPECT_EQ(punt->GetValue()->GetAsFloat(), F("6"));
    // With T1 cleared the formula has no term, so the calculated mark gives no value; a new term
    // of 3 brings back a value linked to the mark.
    term->ClearValue();
    EXPECT_EQ(punt->GetValue(), nullptr);
    term->GetValue()->SetAsFloat(F("3"));
    EXPECT_EQ(punt->GetValue()->GetAsFloat(), F("3"));
    EXPECT_EQ(punt->Value()->GetPunt(), punt);
}

TEST_F(PuntTest, TextsBelongToTheirMarkAlone) {
    // Few marks have texts, so they are kept apart from the marks: a freed
    // mark's texts must go with it, never to a mark made after it.
    TBasePunt* kept = AddPunt(jan, t1, "12");
    kept->SetCommentaar("blijft");
    // Twenty freed marks each set both texts, yet every new mark starts with empty ones, and
    // kept's comment survives unchanged.
    for (int round = 0; round < 20; ++round) {
        TBasePunt* punt = AddPunt(jan, t1, "");
        EXPECT_EQ(punt->Commentaar(), "");
        EXPECT_EQ(punt->AfwezigheidsCode(), "");
        punt->SetCommentaar("ziek " + std::to_string(round));
        punt->SetAfwezigheidsCode("Z");
        EXPECT_EQ(punt->Commentaar(), "ziek " + std::to_string(round));
        book->Punten().Remove(punt);
    }
    EXPECT_EQ(kept->Commentaar(), "blijft");
    EXPECT_EQ(kept->AfwezigheidsCode(), "");
    // Setting an empty text clears the comment.
    kept->SetCommentaar("");
    EXPECT_EQ(kept->Commentaar(), "");
}

TEST_F(PuntTest, FieldBoundsPropertiesAndGroups) {
    // MaxLength ignores case, so "commentaar" and "AFWEZIGHEIDSCODE" both match. It gives 0 for
    // Leerling.
    EXPECT_EQ(TBasePunt::MaxLength("commentaar"), 255);
    EXPECT_EQ(TBasePunt::MaxLength("AFWEZIGHEIDSCODE"), 10);
    EXPECT_EQ(TBasePunt::MaxLength("Leerling"), 0);
    for (const char* name : {"AfwezigheidsCode", "Commentaar", "Leerling", "Toets", "Value",
                             "ValueType", "PuntBron"}) {
        EXPECT_NE(TBasePunt::StaticClassInfo().FindProperty(name), nullptr) << name;
    }
    // TochIngegeven is listed only on the calculated mark's class.
    EXPECT_NE(TBerekenPunt::StaticClassInfo().FindProperty("TochIngegeven"), nullptr);
    TBasePunt* punt = AddPunt(jan, t1, "7.5");
    EXPECT_EQ(punt->GetValue()->GetPropValue("AsString"), opf::Value(std::string("7.5")));
    // The property setter turns the text "8.25" into the number 8.25.
    punt->GetValue()->SetPropValue("AsFloat", opf::Value(std::string("8.25")));
    EXPECT_EQ(punt->GetValue()->GetAsFloat(), F("8.25"));
    punt->SetPropValue("Commentaar", opf::Value(std::string("goed")));
    EXPECT_EQ(punt->Commentaar(), "goed");
    EXPECT_EQ(punt->AfwezigheidsCode(), "");

    // In remote mode, saving a mark and reading the list run the names SavePunt and ReadPuntList;
    // in local mode saving runs TIngavePuntSave.
    SetRemoteMode(true);
    EXPECT_EQ(RunGroups([&] { punt->Save(); }), std::vector<std::string>{"SavePunt"});
    EXPECT_EQ(RunGroups([&] { groep->Punten().Read(); }), std::vector<std::string>{"ReadPuntList"});
    SetRemoteMode(false);
    EXPECT_EQ(RunGroups([&] { punt->Save(); }), std::vector<std::string>{"TIngavePuntSave"});
}

// A Dutch or Belgian desktop shows marks with a comma, an English one with a
// point; the separator only changes the text the user sees.
TEST_F(PuntTest, MarksAreShownWithTheUsersDecimalSeparator) {
    // The separator only swaps point for comma. Rounding is to two decimals with trailing zeros
    // dropped (7.5, 10), and -0.004 rounds to "0" without a minus sign.
    struct Case {
        const char* value;
        const char* dutch;
        const char* english;
    } cases[] = {
        {"7.5", "7,5", "7.5"},    {"10", "10", "10"},          {"0.25", "0,25", "0.25"},
        {"-7.5", "-7,5", "-7.5"}, {"-0.25", "-0,25", "-0.25"}, {"7.256", "7,26", "7.26"},
        {"0.004", "0", "0"},      {"-0.004", "0", "0"},        {"900.1", "900,1", "900.1"},
    };
    TBasePunt* punt = AddPunt(jan, t1, "");
    TFloatPuntValue loose;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        punt->GetValue()->SetAsFloat(F(c.value));
        loose.SetValue(F(c.value));
        // Each value is checked under both separators, through PuntToStr, through a mark's value
        // and through a loose value.
        for (const auto& [separator, shown] :
             {std::pair{',', c.dutch}, std::pair{'.', c.english}}) {
            SetDecimalSeparator(separator);
            EXPECT_EQ(PuntToStr(F(c.value)), shown);
            EXPECT_EQ(punt->GetValue()->GetAsString(), shown) << "through the column";
            EXPECT_EQ(loose.GetAsString(), shown) << "without a mark";
        }
    }

    // A number stored into a text mark is kept as the user sees it.
    SetDecimalSeparator(',');
    TBasePunt* tekst = AddPunt(jan, AddOfType("S", vtCharacter), "");
    // Under a comma, the number 6.5 stored into a text mark becomes the text "6,5", which still
    // reads back as 6.5.
    tekst->GetValue()->SetAsFloat(F("6.5"));
    EXPECT_EQ(tekst->GetValue()->GetAsString(), "6,5");
    EXPECT_EQ(tekst->GetValue()->GetAsFloat(), F("6.5"));

    // The average of a column and the maximum in the validation text too.
    AddPunt(AddLeerling("Piet"), t1, "6");
    punt->GetValue()->SetAsFloat(F("7.5"));
    // The marks 7.5 and 6 average to 6.75, shown as "6,75"; a column without numbers shows "0,0".
    EXPECT_EQ(t1->Gemiddelde(), "6,75");
    EXPECT_EQ(TIngaveToets().Gemiddelde(), "0,0") << "no numbers: 0.0 as the teacher reads it";
    // The maximum in the message is padded to the width of "20.00", so 7.25 appears as " 7,25"
    // after the word "aan", giving two spaces.
    t1->SetMaximum(F("7.25"));
    punt->GetValue()->SetAsFloat(F("8"));
    EXPECT_EQ(ErrorLines(*punt),
              std::vector<std::string>{"Value: Punt moet kleiner of gelijk aan  7,25"});
    SetDecimalSeparator('.');
    EXPECT_EQ(ErrorLines(*punt),
              std::vector<std::string>{"Value: Punt moet kleiner of gelijk aan  7.25"});
}

// Whatever the desktop, a mark may be typed with a comma or a point; what
// is not one number is refused and leaves the mark as it was.
TEST_F(PuntTest, MarksAreTypedWithEitherSeparator) {
    struct Case {
        const char* typed;
        // Either separator is accepted whatever the setting, and surrounding spaces are trimmed.
        // 7,12346 rounds to raw 71235. Doubled or mixed separators, thousands groups, letters, an
        // empty text and a lone comma are refused.
        std::optional<std::int64_t> raw;  // nothing: refused
    } cases[] = {
        {"7,5", 75000},   {"7.5", 75000}, {"7,50", 75000}, {" 7,5 ", 75000},
        {"-7,5", -75000}, {"0,25", 2500}, {"10", 100000},  {"7,12346", 71235},
        {"7,,5", {}},     {"7.5.1", {}},  {"7,5.1", {}},   {"1.000,5", {}},
        {"abc", {}},      {"7,5abc", {}}, {"", {}},        {",", {}},
    };
    TBasePunt* numeric = AddPunt(jan, t1, "");
    TBasePunt* tekst = AddPunt(jan, AddOfType("S", vtCharacter), "");
    for (const char separator : {',', '.'}) {
        SetDecimalSeparator(separator);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("\"") + c.typed + "\" with " + separator);
            // T1's mark is reset to 3 before each case, so "unchanged" is checked against a known
            // value.
            numeric->GetValue()->SetAsFloat(F("3"));
            // A text mark stores any typed text as it is; the number rules apply only when it is
            // read as a number.
            tekst->GetValue()->SetAsString(c.typed);
            // TryUserTextToFixed gives the raw fixed-point value, or nothing for a refused text.
            EXPECT_EQ(TryUserTextToFixed(c.typed),
                      c.raw ? std::optional{opf::Fixed::FromRaw(*c.raw)} : std::nullopt);
            if (c.raw) {
                numeric->GetValue()->SetAsString(c.typed);
                EXPECT_EQ(numeric->GetValue()->GetAsFloat().Raw(), *c.raw);
                EXPECT_EQ(tekst->GetValue()->GetAsFloat().Raw(), *c.raw)
                    << "a text mark read as a number";
            } else {
                // A refused text throws from the numeric store and leaves 3, and reading it from
                // the text mark as a number throws too.
                EXPECT_THROW(numeric->GetValue()->SetAsString(c.typed), opf::EConvertError);
                EXPECT_EQ(numeric->GetValue()->GetAsFloat(), F("3")) << "unchanged";
                EXPECT_THROW(tekst->GetValue()->GetAsFloat(), opf::EConvertError);
            }
        }
    }
}

// What leaves the model for the website or the persistence layers is the
// number itself, or the property text with a point.
TEST_F(PuntTest, TheMachineFormOfAMarkKeepsThePointUnderADutchSeparator) {
    SetDecimalSeparator(',');
    // The mark is typed with a comma under the comma setting.
    TBasePunt* punt = AddPunt(jan, t1, "7,5");
    EXPECT_EQ(punt->GetValue()->GetAsString(), "7,5");
    // The stored number is the same 75000 raw (7.5) whatever the separator.
    EXPECT_EQ(punt->GetValue()->GetAsFloat().Raw(), 75000);
    EXPECT_DOUBLE_EQ(punt->GetValue()->GetAsFloat().ToDouble(), 7.5);
    // Property values go out as text with a point, and SetPropValue takes point text back in,
    // under the comma setting too.
    EXPECT_EQ(opf::ValueToText(punt->GetValue()->GetPropValue("AsFloat")), "7.5");
    EXPECT_EQ(opf::ValueToText(punt->GetValue()->GetPropValue("Value")), "7.5");
    punt->GetValue()->SetPropValue("AsFloat", opf::Value(std::string("8.25")));
    EXPECT_EQ(punt->GetValue()->GetAsFloat(), F("8.25"));
    EXPECT_EQ(F("8.25").ToString(), "8.25");
}

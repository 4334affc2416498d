// The mark-entry dialog's rules without widgets: which pupils get a row, how
// typed text becomes a mark or is refused, the default value, the comment,
// and what Cancel undoes.

#include "gradesheet/entry/ingavepuntenpresenter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gradesheet/base/scriptedprompts.h"
#include "model/configuratie.h"
#include "model/ingavetoets.h"
#include "model/lid.h"
#include "model/puntlist.h"
#include "model/util/decimalseparator.h"
#include "support/sheet_fixture.h"

namespace {

using gradesheet::IngavePuntenPresenter;
using gradesheet::MediatorIngavePuntenPresenter;
using opf::DateTime;
using opf::Fixed;

// The column's date. Every membership in the first test is measured against this day, and the
// heading test expects it printed day first.
const DateTime kDatum = DateTime::EncodeDate(2024, 10, 7);

class IngavePuntenPresenterTest : public testsupport::SheetFixture {
protected:
    // Every test starts from one entered column "T1" with maximum 20 (shown as "Maximum: 20,0")
    // and wanted 12, and with "Z" as the only absence code. Pupils and marks are added per test.
    void SetUp() override {
        SheetFixture::SetUp();
        toets = AddIngave("T1", 20);
        toets->SetDatum(kDatum);
        toets->SetOmschrijving("Breuken");
        toets->SetGewenst(Fixed(12));
        type->SetOmschrijving("Toets");
        // A single configured code: the absence test expects exactly {"Z"}, and anything else
        // typed into that cell is ignored.
        model::TAfwezigCode* ziek = book->Configuratie()->AfwezigCodes().AddNew(false);
        ziek->SetCode("Z");
    }

    // A default DateTime for van or tot leaves that end of the membership open. Each pupil is also
    // kept in leerlingen in the order added, and the membership is put in the fixture's groep so
    // the presenter's column finds it.
    model::TLid* AddLid(const std::string& naam, DateTime van = {}, DateTime tot = {}) {
        model::TLeerling* leerling = AddLeerling(naam);
        leerlingen.push_back(leerling);
        model::TLid* lid = book->Leden().AddNew(false);
        lid->SetGroep(groep);
        lid->SetLeerling(leerling);
        lid->SetVan(van);
        lid->SetTot(tot);
        return lid;
    }

    /// A mark as read from the website.
    model::TBasePunt* Stored(model::TLeerling* leerling, model::TBaseToets* column,
                             const std::string& value, const std::string& afwezig = "") {
        // Marks the stored mark clean, as if just loaded. The presenter must then report no change
        // until something is typed, and Cancel must bring back exactly this state.
        model::TBasePunt* punt = AddPunt(leerling, column, value);
        punt->SetAfwezigheidsCode(afwezig);
        punt->SetObjectState(opf::posClean);
        // The value has its own object state, so it is cleaned separately. The null check covers a
        // mark with no value object, such as the absent mark stored with "".
        if (punt->Value()) punt->Value()->SetObjectState(opf::posClean);
        return punt;
    }

    // Reads the pupil cell of every row in row order. The expected names in the first test end in
    // a space, because that is how the cell shows them.
    std::vector<std::string> Names(IngavePuntenPresenter& presenter) {
        std::vector<std::string> names;
        for (int row = 0; row < presenter.Rows().Count(); ++row)
            names.push_back(
                presenter.Grid().CellText(row, MediatorIngavePuntenPresenter::kLeerling));
        return names;
    }

    /// Types `text` into the cell and leaves it; answers the message shown.
    std::string Type(IngavePuntenPresenter& presenter, int row, int column,
                     const std::string& text) {
        // Prompts accumulate over the whole test, so only a message added by this one entry is
        // returned. The result is "" when the entry was taken.
        const std::size_t before = prompts.Messages().size();
        presenter.Grid().SetEditText(row, column, text);
        // EditingDone is where the typed text is checked and committed, and so where a refusal
        // message comes from.
        presenter.EditingDone();
        const std::vector<std::string> messages = prompts.Messages();
        return messages.size() > before ? messages.back() : std::string();
    }

    // Records every message shown and answers input requests in the order scripted with
    // AnswerInput. It is shared by all presenters made in a test.
    gradesheet::ScriptedPrompts prompts;
    model::TIngaveToets* toets = nullptr;
    std::vector<model::TLeerling*> leerlingen;
};

// Membership is compared by day, not by time. Claes ends half a day after the column's date and
// still gets a row. Dewit, who starts the day after, and Elst, who ended the day before, do not.
// Hidden and to-be-deleted memberships are skipped whatever their dates.
TEST_F(IngavePuntenPresenterTest, PupilsWhoWereMembersOnTheColumnsDateGetARow) {
    const DateTime dayBefore = kDatum.AddDays(-1);
    const DateTime dayAfter = kDatum.AddDays(1);
    AddLid("Aerts");                                   // open both ends
    AddLid("Bosmans", kDatum, {});                     // starts that day
    AddLid("Claes", {}, kDatum.AddDays(0.5));          // ends that day (time of day)
    AddLid("Dewit", dayAfter, {});                     // starts the day after
    AddLid("Elst", {}, dayBefore);                     // ended the day before
    AddLid("Goossens", dayBefore, dayAfter);           // within
    AddLid("Hermans")->SetVerbergen(true);             // hidden
    AddLid("Jacobs")->SetObjectState(opf::posDelete);  // to be deleted
    IngavePuntenPresenter presenter(*toets, prompts);
    EXPECT_EQ(Names(presenter),
              (std::vector<std::string>{"Aerts ", "Bosmans ", "Claes ", "Goossens "}));
}

TEST_F(IngavePuntenPresenterTest, HeadingOfAnEnteredAndOfACalculatedColumn) {
    toets->SetCompetenties("lezen\r\nrekenen");
    // With ',' as separator the maximum 20 prints as "20,0".
    model::SetDecimalSeparator(',');
    IngavePuntenPresenter entered(*toets, prompts);
    EXPECT_EQ(entered.Heading(), "Ingave beoordeling voor: 07/10/2024, T1, Breuken");
    EXPECT_EQ(entered.TypeLine(), "Type beoordeling: Toets");
    EXPECT_EQ(entered.PuntenLine(), "Maximum: 20,0  Gewenst: 12,0");
    EXPECT_EQ(entered.CompetentiesLine(), "Competenties: lezen  rekenen");
    EXPECT_TRUE(entered.ShowsSummary());
    EXPECT_FALSE(entered.ShowsHerberekenen());

    model::TBerekenToets* som = AddBereken("S", "T1");
    som->SetDatum(kDatum);
    IngavePuntenPresenter calculated(*som, prompts);
    // Only the prefix is checked, since S has no description set.
    EXPECT_EQ(calculated.Heading().rfind("Aanpassing beoordeling voor: 07/10/2024, S,", 0), 0u);
    EXPECT_EQ(calculated.TypeLine(), "Formule: T1");
    EXPECT_EQ(calculated.PuntenLine().find("Gewenst"), std::string::npos);
    EXPECT_EQ(calculated.CompetentiesLine(), "");
    // A calculated column offers recalculation, and its lines leave out the wanted value and the
    // competences.
    EXPECT_TRUE(calculated.ShowsHerberekenen());

    // A character-valued column shows no summary; the average and median only make sense for
    // numbers.
    toets->SetValueType(model::vtCharacter);
    IngavePuntenPresenter letters(*toets, prompts);
    EXPECT_FALSE(letters.ShowsSummary());
}

TEST_F(IngavePuntenPresenterTest, DecimalsAreReadWithEitherSeparator) {
    AddLid("Aerts");
    // Both separators are accepted whatever the configured one is. Surrounding spaces and a
    // trailing zero are dropped, and the cell then shows the value in the configured spelling.
    for (char separator : {'.', ','}) {
        model::SetDecimalSeparator(separator);
        for (const char* typed : {"7,5", "7.5", " 7.50 "}) {
            IngavePuntenPresenter presenter(*toets, prompts);
            SCOPED_TRACE(std::string(1, separator) + " " + typed);
            EXPECT_EQ(Type(presenter, 0, MediatorIngavePuntenPresenter::kPunt, typed), "");
            // FromRaw(75000) is the stored 7.5, which puts Fixed's raw unit at four decimals.
            EXPECT_EQ(presenter.Rows().Items(0)->PuntAsFloat(), Fixed::FromRaw(75000));
            const std::string shown = separator == ',' ? "7,5" : "7.5";
            EXPECT_EQ(presenter.Grid().EditText(0, MediatorIngavePuntenPresenter::kPunt), shown);
            // Undoes the entry so the next presenter starts from an empty row again.
            presenter.Cancel();
        }
    }
}

TEST_F(IngavePuntenPresenterTest, RefusedMarksLeaveTheOldValueAndSaySo) {
    model::SetDecimalSeparator(',');
    Stored(AddLid("Aerts")->Leerling(), toets, "12");
    AddLid("Bosmans");
    struct Case {
        int row;
        const char* typed;
        const char* message;  // empty: taken
        // -1 is what PuntAsFloat answers for a row without a value.
        Fixed expected;
    };
    const Case cases[] = {
        {0, "20", "", Fixed(20)},
        {0, "20.01", "20,01 is meer dan het maximum.", Fixed(12)},
        {0, "-3", "-3 is geen correct punt: een punt kan niet negatief zijn.", Fixed(12)},
        {0, "abc", "\"abc\" is geen correct punt.", Fixed(12)},
        {0, "1,2,3", "\"1,2,3\" is geen correct punt.", Fixed(12)},
        // Without a value: the same refusals, nothing stored.
        {1, "abc", "\"abc\" is geen correct punt.", Fixed(-1)},
        {1, "-1", "-1 is geen correct punt: een punt kan niet negatief zijn.", Fixed(-1)},
        {1, "0", "", Fixed(0)},
    };
    // Each case gets a fresh presenter, and the Cancel at the end undoes a taken entry, such as 20
    // for Aerts, before the next case runs.
    for (const Case& c : cases) {
        IngavePuntenPresenter presenter(*toets, prompts);
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(Type(presenter, c.row, MediatorIngavePuntenPresenter::kPunt, c.typed), c.message);
        EXPECT_EQ(presenter.Rows().Items(c.row)->PuntAsFloat(), c.expected);
        if (*c.message) {
            // The cell shows the mark's own value again, not the refused text.
            EXPECT_EQ(presenter.Grid().EditText(c.row, MediatorIngavePuntenPresenter::kPunt),
                      c.row == 0 ? "12" : "");
            EXPECT_FALSE(presenter.HasChanges());
        }
        presenter.Cancel();
    }
}

// After a refused entry the cursor stays on its cell, so that the correction
// typed next reaches the same pupil; an entry taken moves it on.
TEST_F(IngavePuntenPresenterTest, ARefusedEntryKeepsTheCursorForTheCorrection) {
    model::SetDecimalSeparator(',');
    constexpr int kPunt = MediatorIngavePuntenPresenter::kPunt;
    Stored(AddLid("Aerts")->Leerling(), toets, "12");
    Stored(AddLid("Bosmans")->Leerling(), toets, "14");
    AddLid("Claes");
    // One refusal for being over the maximum and one for not being a number; the cursor behaves
    // the same for both.
    for (const char* refused : {"25", "7,,5"}) {
        SCOPED_TRACE(refused);
        IngavePuntenPresenter presenter(*toets, prompts);
        MediatorIngavePuntenPresenter& grid = presenter.Grid();
        // RowAfterEntry takes a row, a column and a direction of 1 or -1, and answers the row the
        // cursor goes to. With nothing refused, leaving row 1 downward goes to row 2.
        EXPECT_EQ(grid.RowAfterEntry(1, kPunt, 1), 2) << "nothing refused yet";
        EXPECT_NE(Type(presenter, 1, kPunt, refused), "");
        ASSERT_TRUE(grid.RefusedCell().has_value());
        EXPECT_EQ(grid.RowAfterEntry(1, kPunt, 1), 1);
        EXPECT_EQ(grid.RowAfterEntry(1, kPunt, -1), 1);
        // Only the refused cell holds the cursor.
        EXPECT_EQ(grid.RowAfterEntry(0, kPunt, 1), 1);
        EXPECT_EQ(grid.RowAfterEntry(1, MediatorIngavePuntenPresenter::kOpmerking, 1), 2);

        // The correction: the same pupil gets it, the next keeps theirs.
        EXPECT_EQ(Type(presenter, 1, kPunt, "9"), "");
        EXPECT_FALSE(grid.RefusedCell().has_value());
        EXPECT_EQ(grid.RowAfterEntry(1, kPunt, 1), 2);
        EXPECT_EQ(presenter.Rows().Items(1)->PuntAsFloat(), Fixed(9));
        EXPECT_EQ(presenter.Rows().Items(0)->PuntAsFloat(), Fixed(12));
        EXPECT_TRUE(presenter.Rows().Items(2)->IsEmpty());
        // At either end the cursor stays where it is.
        EXPECT_EQ(grid.RowAfterEntry(2, kPunt, 1), 2);
        EXPECT_EQ(grid.RowAfterEntry(0, kPunt, -1), 0);
        presenter.Cancel();
    }
}

// The check against the maximum only applies to a value that differs from the stored one. Retyping
// the stored 25 is neither refused nor a change.
TEST_F(IngavePuntenPresenterTest, TheValueAMarkAlreadyHasIsNoChangeEvenAboveTheMaximum) {
    Stored(AddLid("Aerts")->Leerling(), toets, "25");
    IngavePuntenPresenter presenter(*toets, prompts);
    EXPECT_EQ(Type(presenter, 0, MediatorIngavePuntenPresenter::kPunt, "25"), "");
    EXPECT_FALSE(presenter.HasChanges());
}

TEST_F(IngavePuntenPresenterTest, OnlyDigitsAndSeparatorsCanBeTypedIntoANumericMark) {
    AddLid("Aerts");
    IngavePuntenPresenter presenter(*toets, prompts);
    const MediatorIngavePuntenPresenter& grid = presenter.Grid();
    // Keys 8, 13 and 27 are backspace, enter and escape, so editing keys still work. '-', '+' and
    // 'e' are blocked at the key, but text set directly (as in the refusal test) is still checked
    // on commit.
    for (char32_t key : {U'7', U',', U'.', U' ', char32_t(8), char32_t(13), char32_t(27)})
        EXPECT_TRUE(grid.AcceptsKey(key, MediatorIngavePuntenPresenter::kPunt)) << int(key);
    for (char32_t key : {U'-', U'a', U'+', U'e'})
        EXPECT_FALSE(grid.AcceptsKey(key, MediatorIngavePuntenPresenter::kPunt)) << int(key);
    EXPECT_TRUE(grid.AcceptsKey(U'a', MediatorIngavePuntenPresenter::kOpmerking));
    EXPECT_EQ(grid.MaxLength(MediatorIngavePuntenPresenter::kOpmerking), 255);
}

TEST_F(IngavePuntenPresenterTest, AbsenceCodesAreTakenOnlyWhenConfigured) {
    AddLid("Aerts");
    IngavePuntenPresenter presenter(*toets, prompts);
    MediatorIngavePuntenPresenter& grid = presenter.Grid();
    EXPECT_EQ(grid.AfwezigCodes(), std::vector<std::string>{"Z"});
    // Unlike a mark, an absence code needs no EditingDone. An unconfigured "x" is dropped without
    // a message, and "z" matches "Z" regardless of case.
    grid.SetEditText(0, MediatorIngavePuntenPresenter::kAfwezig, "x");
    EXPECT_EQ(presenter.Rows().Items(0)->Afwezigheid(), "");
    // Applied at once, in the configured spelling.
    grid.SetEditText(0, MediatorIngavePuntenPresenter::kAfwezig, "z");
    EXPECT_EQ(presenter.Rows().Items(0)->Afwezigheid(), "Z");
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(IngavePuntenPresenterTest, DefaultValueFillsOnlyEmptyMarksAndRefusesWhatIsNoMark) {
    model::SetDecimalSeparator(',');
    Stored(AddLid("Aerts")->Leerling(), toets, "12");
    AddLid("Bosmans");
    AddLid("Claes");
    model::TLid* absent = AddLid("Dewit");
    // Dewit's mark has no value but carries the absence code. For the default value this does not
    // count as an empty mark.
    Stored(absent->Leerling(), toets, "", "Z");

    // The range in the message is printed with two decimals: 0 up to the column's maximum of 20.
    const std::string refused = "Standaardwaarde moet tussen 0,00 en 20,00 liggen...";
    struct Case {
        std::optional<std::string> input;
        std::string message;
    };
    const Case refusals[] = {
        {"abc", refused}, {"-1", refused}, {"20,5", refused}, {std::nullopt, ""}};
    for (const Case& c : refusals) {
        IngavePuntenPresenter presenter(*toets, prompts);
        prompts.AnswerInput(c.input);
        const std::size_t before = prompts.Messages().size();
        presenter.Standaard();
        SCOPED_TRACE(c.input.value_or("(cancelled)"));
        EXPECT_EQ(prompts.Messages().size(), before + (c.message.empty() ? 0 : 1));
        if (!c.message.empty()) {
            EXPECT_EQ(prompts.Messages().back(), c.message);
        }
        EXPECT_FALSE(presenter.HasChanges());
    }

    IngavePuntenPresenter presenter(*toets, prompts);
    prompts.AnswerInput("20");
    presenter.Standaard();
    std::vector<Fixed> values;
    for (auto* row : presenter.Rows()) values.push_back(row->PuntAsFloat());
    // The default of 20 fills only Bosmans and Claes. Aerts keeps 12 and the absent Dewit stays
    // without a value (-1).
    EXPECT_EQ(values, (std::vector<Fixed>{Fixed(12), Fixed(20), Fixed(20), Fixed(-1)}));
    // Taken over the three values 12, 20 and 20, absent Dewit left out: the average is 52/3 =
    // 17,33 and the median is 20.
    EXPECT_EQ(presenter.GemiddeldeText(), "17,33");
    EXPECT_EQ(presenter.MediaanText(), "20");
}

TEST_F(IngavePuntenPresenterTest, CommentsComeFromTheEditorOrThePasteNeverTheMark) {
    Stored(AddLid("Aerts")->Leerling(), toets, "12");
    IngavePuntenPresenter presenter(*toets, prompts);
    // When the editor callback returns false the edited text is discarded. When it returns true
    // the text is taken, cut to 255 characters, so the 300 x's become 255.
    presenter.EditOpmerking(0, [](std::string& text) {
        text = "weg";
        return false;
    });
    EXPECT_EQ(presenter.Rows().Items(0)->Opmerking(), "");
    presenter.EditOpmerking(0, [](std::string& text) {
        text = std::string(300, 'x');
        return true;
    });
    EXPECT_EQ(presenter.Rows().Items(0)->Opmerking(), std::string(255, 'x'));
    // Pasted text goes into the comment with its trailing newline removed, and the mark stays 12.
    presenter.Paste(0, "goed gewerkt\n");
    EXPECT_EQ(presenter.Rows().Items(0)->Opmerking(), "goed gewerkt");
    EXPECT_EQ(presenter.Rows().Items(0)->PuntAsFloat(), Fixed(12));
}

TEST_F(IngavePuntenPresenterTest, CancelUndoesEveryEdit) {
    model::TBasePunt* stored = Stored(AddLid("Aerts")->Leerling(), toets, "12");
    AddLid("Bosmans");
    model::TBasePunt* gone = Stored(AddLid("Claes")->Leerling(), toets, "8");
    IngavePuntenPresenter presenter(*toets, prompts);
    Type(presenter, 0, MediatorIngavePuntenPresenter::kPunt, "15");
    Type(presenter, 1, MediatorIngavePuntenPresenter::kPunt, "9");
    Type(presenter, 1, MediatorIngavePuntenPresenter::kOpmerking, "nieuw");
    // Clearing a stored mark marks it for deletion right away rather than removing it, which lets
    // Cancel bring it back.
    Type(presenter, 2, MediatorIngavePuntenPresenter::kPunt, "");
    EXPECT_EQ(gone->ObjectState(), opf::posDelete);
    EXPECT_TRUE(presenter.HasChanges());
    model::TBasePunt* made = presenter.Rows().Items(1)->Punt();
    ASSERT_NE(made, nullptr);
    // This count includes the mark the dialog made for Bosmans, hence marks - 1 after Cancel.
    const int marks = toets->Groep()->Punten().Count();

    // Each kind of edit is undone: changed values return to the stored ones, the mark set for
    // deletion becomes clean again, and the mark made by the dialog leaves the group.
    presenter.Cancel();
    EXPECT_FALSE(presenter.HasChanges());
    EXPECT_EQ(stored->GetValue()->GetAsFloat(), Fixed(12));
    EXPECT_EQ(stored->ObjectState(), opf::posClean);
    EXPECT_EQ(gone->GetValue()->GetAsFloat(), Fixed(8));
    EXPECT_EQ(gone->ObjectState(), opf::posClean);
    // The mark the dialog made is gone again: nothing that was not there.
    EXPECT_EQ(presenter.Rows().Items(1)->Punt(), nullptr);
    EXPECT_EQ(toets->Groep()->Punten().Count(), marks - 1);
    EXPECT_TRUE(presenter.Rows().Items(1)->IsEmpty());
}

// S is calculated from T1, where Aerts has 8. Typing 5 overrides the calculation. Herberekenen
// then restores the calculated 8, which is only possible while a hand value is there, and leaves
// no change to save.
TEST_F(IngavePuntenPresenterTest, RecalculatingAHandEnteredMark) {
    model::TLid* lid = AddLid("Aerts");
    Stored(lid->Leerling(), toets, "8");
    model::TBerekenToets* som = AddBereken("S", "T1");
    som->SetDatum(kDatum);
    IngavePuntenPresenter presenter(*som, prompts);
    EXPECT_FALSE(presenter.CanHerberekenen(0));
    Type(presenter, 0, MediatorIngavePuntenPresenter::kPunt, "5");
    EXPECT_TRUE(presenter.CanHerberekenen(0));
    EXPECT_EQ(presenter.GemiddeldeText(), "5");
    presenter.Herberekenen(0);
    EXPECT_FALSE(presenter.CanHerberekenen(0));
    EXPECT_EQ(presenter.Rows().Items(0)->PuntAsFloat(), Fixed(8));
    EXPECT_EQ(presenter.GemiddeldeText(), "8");
    EXPECT_FALSE(presenter.HasChanges());
}

}  // namespace

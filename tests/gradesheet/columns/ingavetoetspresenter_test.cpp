#include "gradesheet/columns/ingavetoetspresenter.h"

#include <gtest/gtest.h>

#include "columnsite_fixture.h"
#include "gradesheet/base/scriptedprompts.h"
#include "opf/exceptions.h"
#include "support/values.h"

namespace {

using gradesheet::IngaveToetsPresenter;
using gradesheet::NieuwMaximumPresenter;
using gradesheet::TPuntenTeDoen;
using opf::Fixed;

using testsupport::F;

TEST(HerberekenPunt, ScalesOnExactCountsAndRoundsHalvesToEven) {
    struct Case {
        const char* value;
        const char* nieuw;
        const char* oud;
        const char* expected;
    };
    const Case cases[] = {
        {"15", "10", "20", "7.5"},
        {"7", "20", "10", "14"},
        {"2.5", "3", "7", "1.0714"},     // 1.071428... rounds down
        {"1", "2", "3", "0.6667"},       // 0.666... rounds up
        {"0.0001", "1", "2", "0"},       // exactly half a unit: to even (0)
        {"0.0003", "1", "2", "0.0002"},  // exactly 1.5 units: to even (2)
        {"0.0005", "1", "2", "0.0002"},  // exactly 2.5 units: to even (2)
        {"899.9999", "900", "900", "899.9999"},
        {"20", "0", "20", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " x " + c.nieuw + " / " + c.oud);
        EXPECT_EQ(gradesheet::HerberekenPunt(F(c.value), F(c.nieuw), F(c.oud)), F(c.expected));
    }
    EXPECT_THROW(gradesheet::HerberekenPunt(F("5"), F("10"), Fixed()), opf::EZeroDivide);
}

// The new-maximum dialog's OK: which combinations of treatment, new maximum,
// highest mark and old maximum it lets through.
TEST(NieuwMaximumPresenter, RefusesKeptMarksAboveTheNewMaximumAndRecalculatingFromZero) {
    struct Case {
        const char* name;
        TPuntenTeDoen teDoen;
        double nieuw;
        const char* hoogste;
        const char* oud;
        bool accepted;
        const char* messageStart;
    };
    const Case cases[] = {
        {"kept, mark above", TPuntenTeDoen::Behouden, 10, "15", "20", false, "Er zijn punten (15"},
        {"kept, mark equal", TPuntenTeDoen::Behouden, 15, "15", "20", true, ""},
        {"kept, no marks", TPuntenTeDoen::Behouden, 1, "0", "20", true, ""},
        {"recalculated", TPuntenTeDoen::Herberekenen, 10, "15", "20", true, ""},
        {"recalculated from 0", TPuntenTeDoen::Herberekenen, 10, "15", "0", false,
         "De punten kunnen niet herberekend worden"},
        {"recalculated from 0, nothing to scale", TPuntenTeDoen::Herberekenen, 10, "0", "0", true,
         ""},
        {"deleted", TPuntenTeDoen::Verwijderen, 5, "15", "20", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gradesheet::ScriptedPrompts prompts;
        NieuwMaximumPresenter presenter(F("20"), F(c.hoogste), F(c.oud));
        presenter.teDoen = c.teDoen;
        presenter.nieuwMaximum = c.nieuw;
        EXPECT_EQ(presenter.Accept(prompts), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(prompts.Messages().empty());
        } else {
            ASSERT_EQ(prompts.Messages().size(), 1u);
            EXPECT_EQ(prompts.Messages()[0].rfind(c.messageStart, 0), 0u) << prompts.Messages()[0];
        }
    }
}

TEST(NieuwMaximumPresenter, FieldTakesUpTo900AndNeverCutsAPresentMaximumDown) {
    EXPECT_EQ(NieuwMaximumPresenter(F("20"), Fixed(), F("20")).VeldMaximum(), 900.0);
    EXPECT_EQ(NieuwMaximumPresenter(F("900"), Fixed(), F("900")).VeldMaximum(), 900.0);
    NieuwMaximumPresenter groot(F("1200"), Fixed(), F("1200"));
    EXPECT_EQ(groot.VeldMaximum(), 1200.0);
    EXPECT_EQ(groot.nieuwMaximum, 1200.0);
    EXPECT_EQ(NieuwMaximumPresenter::kMinimum, 0);
}

/// A saved column "T1" (maximum 20) of WI with the marks 15 and 8 and a mark
/// holding only an absence code.
class IngaveToetsPresenterTest : public columnstest::ColumnSiteTest {
protected:
    void SetUp() override {
        ColumnSiteTest::SetUp();
        toets = AddIngave(*groep, wi, "T1", 20);
        p15 = AddPunt(toets, leerlingen[0], "15");
        p8 = AddPunt(toets, leerlingen[1], "8");
        afwezig = AddPunt(toets, leerlingen[2], "");
        SaveAll();
        presenter.SetToets(toets);
    }

    /// The new-maximum dialog answered with `nieuw` and `teDoen`.
    bool ChangeMaximum(double nieuw, TPuntenTeDoen teDoen) {
        NieuwMaximumPresenter nieuwMax = presenter.NieuwMaximum();
        nieuwMax.nieuwMaximum = nieuw;
        nieuwMax.teDoen = teDoen;
        if (!nieuwMax.Accept(prompts)) return false;
        presenter.MaximumGewijzigd(nieuwMax);
        return true;
    }

    static Fixed Value(const model::TBasePunt* punt) { return punt->Value()->GetAsFloat(); }

    std::string PuntCall(const model::TBasePunt* punt) const {
        return "PUT ScorelonPunt/" + punt->OID();
    }

    model::TIngaveToets* toets = nullptr;
    model::TBasePunt* p15 = nullptr;
    model::TBasePunt* p8 = nullptr;
    model::TBasePunt* afwezig = nullptr;
    gradesheet::ScriptedPrompts prompts;
    IngaveToetsPresenter presenter;
};

TEST_F(IngaveToetsPresenterTest, CaptionTellsANewColumnFromAnEditedOne) {
    EXPECT_EQ(presenter.Caption(), "Beoordeling \"T1\" bewerken");
    IngaveToetsPresenter nieuw(AddIngave(*groep, wi, "T2", 10));
    EXPECT_EQ(nieuw.Caption(), "Nieuwe beoordeling");
}

TEST_F(IngaveToetsPresenterTest, NewMaximumDialogStartsFromTheHighestNumericMark) {
    const NieuwMaximumPresenter nieuw = presenter.NieuwMaximum();
    EXPECT_EQ(nieuw.HoogstePunt(), F("15"));
    EXPECT_EQ(nieuw.nieuwMaximum, 20.0);
    p15->MarkForDeletion();
    EXPECT_EQ(gradesheet::HoogstePunt(*toets), F("8"));
}

// Recalculating from 20 to 10 saves each recalculated mark and then the
// column; a mark without a number is neither changed nor sent.
TEST_F(IngaveToetsPresenterTest, RecalculationSavesTheScaledMarksAndThenTheColumn) {
    ASSERT_TRUE(ChangeMaximum(10, TPuntenTeDoen::Herberekenen));
    EXPECT_EQ(toets->Maximum(), F("10"));
    ASSERT_TRUE(presenter.Accept(prompts));
    EXPECT_TRUE(presenter.Accepted());

    EXPECT_EQ(Value(p15), F("7.5"));
    EXPECT_EQ(Value(p8), F("4"));
    EXPECT_EQ(afwezig->Value(), nullptr);
    EXPECT_EQ(WriteCalls(), (std::vector<std::string>{PuntCall(p15), PuntCall(p8),
                                                      "PUT scorelontoets/" + toets->OID()}));
    const auto stored = site->FindRecord("ScorelonPunt", p15->GetID());
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["Numeriek"], 7.5);
    EXPECT_EQ(toets->ObjectState(), opf::posClean);
    EXPECT_EQ(p15->ObjectState(), opf::posClean);
}

// The old maximum stays the one the column had when the dialog opened.
TEST_F(IngaveToetsPresenterTest, ASecondChangeRecalculatesFromTheOpenedMaximum) {
    ASSERT_TRUE(ChangeMaximum(10, TPuntenTeDoen::Herberekenen));
    ASSERT_TRUE(ChangeMaximum(40, TPuntenTeDoen::Herberekenen));
    ASSERT_TRUE(presenter.Accept(prompts));
    EXPECT_EQ(Value(p15), F("30"));
    EXPECT_EQ(Value(p8), F("16"));
}

// A save that fails at any step of a recalculation leaves the website and the
// sheet agreeing: both keep the old maximum and the old marks, the teacher
// reads in Dutch what did not happen, and OK can be tried again.
TEST_F(IngaveToetsPresenterTest, AFailedSaveAtAnyStepOfARecalculationKeepsBothOld) {
    auto websiteMark = [&](const model::TBasePunt* punt) {
        return (*site->FindRecord("ScorelonPunt", punt->GetID()))["Numeriek"].get<double>();
    };
    auto websiteMaximum = [&] {
        return (*site->FindRecord("scorelontoets", toets->GetID()))["Maximum"].get<double>();
    };
    // The saves in order: the first mark, the second mark, the column; the
    // last round fails the second mark and the first mark's way back.
    for (int failing = 0; failing < 4; ++failing) {
        SCOPED_TRACE(failing);
        gradesheet::ScriptedPrompts told;
        IngaveToetsPresenter dialog;
        dialog.SetToets(toets);
        NieuwMaximumPresenter nieuwMax = dialog.NieuwMaximum();
        nieuwMax.nieuwMaximum = 10;
        nieuwMax.teDoen = TPuntenTeDoen::Herberekenen;
        dialog.MaximumGewijzigd(nieuwMax);
        fakesite::Failure failure;
        failure.method = "PUT";
        site->Inject(failure, failing == 3 ? 1 : failing, failing == 3 ? 2 : 1);
        EXPECT_FALSE(dialog.Accept(told));
        site->ClearFailures();
        ASSERT_FALSE(told.Messages().empty());
        EXPECT_EQ(told.Messages().back().rfind("Het nieuwe maximum is niet bewaard", 0), 0u)
            << told.Messages().back();
        EXPECT_EQ(websiteMaximum(), 20);
        if (failing < 3) {
            EXPECT_EQ(websiteMark(p15), 15);
            EXPECT_EQ(Value(p15), F("15"));
        } else {
            // The way back failed too: the sheet shows what the website holds.
            EXPECT_EQ(websiteMark(p15), 7.5);
            EXPECT_EQ(Value(p15), F("7.5"));
            EXPECT_NE(told.Messages().back().find("konden niet teruggezet worden"),
                      std::string::npos);
        }
        EXPECT_EQ(websiteMark(p8), 8);
        EXPECT_EQ(Value(p8), F("8"));
        dialog.Cancel();
        EXPECT_EQ(toets->Maximum(), F("20"));
        // Neither a mark nor the column waits to be sent.
        site->ClearRequests();
        model::SaveAllScorelonData();
        EXPECT_EQ(CallsOn("ScorelonPunt"), std::vector<std::string>{});
        EXPECT_EQ(CallsOn("scorelontoets"), std::vector<std::string>{});
        if (failing == 3) {
            p15->GetValue()->SetAsFloat(F("15"));
            p15->MarkDirty();
            p15->Save();
        }
    }
    // Tried again without a failure, everything arrives.
    ASSERT_TRUE(ChangeMaximum(10, TPuntenTeDoen::Herberekenen));
    ASSERT_TRUE(presenter.Accept(prompts));
    EXPECT_EQ(websiteMaximum(), 10);
    EXPECT_EQ(websiteMark(p15), 7.5);
    EXPECT_EQ(websiteMark(p8), 4);
}

// Clearing the marks under a new maximum: the column first; a mark whose
// clearing fails keeps its value here and on the website, and the teacher
// is told.
TEST_F(IngaveToetsPresenterTest, AMarkThatCannotBeClearedKeepsItsValueOnBothSides) {
    ASSERT_TRUE(ChangeMaximum(5, TPuntenTeDoen::Verwijderen));
    fakesite::Failure failure;
    failure.method = "PUT";
    site->Inject(failure, 1);  // the first mark
    ASSERT_TRUE(presenter.Accept(prompts));
    EXPECT_EQ(prompts.Messages().back(),
              "Het nieuwe maximum is bewaard, maar 1 punt(en) konden niet gewist worden op de "
              "website en blijven staan.");
    EXPECT_EQ((*site->FindRecord("ScorelonPunt", p15->GetID()))["Numeriek"], 15);
    EXPECT_EQ(Value(p15), F("15"));
    EXPECT_EQ(p8->Value(), nullptr);
    site->ClearRequests();
    model::SaveAllScorelonData();
    EXPECT_EQ(CallsOn("ScorelonPunt"), std::vector<std::string>{});
}

TEST_F(IngaveToetsPresenterTest, DeletingClearsTheMarksAndSavesThemAfterTheColumn) {
    ASSERT_TRUE(ChangeMaximum(5, TPuntenTeDoen::Verwijderen));
    ASSERT_TRUE(presenter.Accept(prompts));
    EXPECT_EQ(p15->Value(), nullptr);
    EXPECT_EQ(p8->Value(), nullptr);
    EXPECT_EQ(afwezig->AfwezigheidsCode(), "A");
    EXPECT_EQ(WriteCalls(), (std::vector<std::string>{"PUT scorelontoets/" + toets->OID(),
                                                      PuntCall(p15), PuntCall(p8)}));
    const auto stored = site->FindRecord("ScorelonPunt", p15->GetID());
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["EmptyValue"], true) << stored->dump();
    EXPECT_EQ(p15->ObjectState(), opf::posClean);
}

TEST_F(IngaveToetsPresenterTest, KeepingMarksAboveTheNewMaximumIsRefusedAndNothingIsSent) {
    // The new-maximum dialog refuses it first ...
    EXPECT_FALSE(ChangeMaximum(10, TPuntenTeDoen::Behouden));
    EXPECT_EQ(toets->Maximum(), F("20"));
    // ... and OK refuses it when it is reached anyway.
    NieuwMaximumPresenter nieuw = presenter.NieuwMaximum();
    nieuw.nieuwMaximum = 10;
    presenter.MaximumGewijzigd(nieuw);
    EXPECT_FALSE(presenter.Accept(prompts));
    EXPECT_FALSE(presenter.Accepted());
    EXPECT_EQ(prompts.Messages().back(), "Er is een punt bij dat groter is dan het nieuwe maximum");
    EXPECT_TRUE(WriteCalls().empty());
    EXPECT_EQ(Value(p15), F("15"));
}

TEST_F(IngaveToetsPresenterTest, RecalculatingFromAMaximumOfZeroIsRefused) {
    toets->SetMaximum(Fixed());
    SaveAll();
    IngaveToetsPresenter nul(toets);
    NieuwMaximumPresenter nieuw = nul.NieuwMaximum();
    nieuw.nieuwMaximum = 10;
    nieuw.teDoen = TPuntenTeDoen::Herberekenen;
    EXPECT_FALSE(nieuw.Accept(prompts));
    nul.MaximumGewijzigd(nieuw);
    EXPECT_FALSE(nul.Accept(prompts));
    EXPECT_EQ(prompts.Messages().size(), 2u);
    EXPECT_TRUE(WriteCalls().empty());
    EXPECT_EQ(Value(p15), F("15"));
}

TEST_F(IngaveToetsPresenterTest, AnInvalidColumnShowsItsErrorsAndSavesNothing) {
    toets->SetCode("");
    toets->SetGewenst(F("30"));
    EXPECT_FALSE(presenter.Accept(prompts));
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_NE(prompts.Messages()[0].find("Gewenste quotering mag niet groter zijn"),
              std::string::npos);
    EXPECT_NE(prompts.Messages()[0].find('\n'), std::string::npos);
    EXPECT_TRUE(RESTCalls().empty());
}

TEST_F(IngaveToetsPresenterTest, CancelAfterAChangedMaximumRestoresTheColumnAndLeavesTheMarks) {
    toets->SetOmschrijving("Andere");
    ASSERT_TRUE(ChangeMaximum(10, TPuntenTeDoen::Herberekenen));
    presenter.Cancel();
    EXPECT_EQ(toets->Maximum(), F("20"));
    EXPECT_EQ(toets->Omschrijving(), "Kolom T1");
    EXPECT_EQ(Value(p15), F("15"));
    EXPECT_EQ(p15->ObjectState(), opf::posClean);
    EXPECT_TRUE(RESTCalls().empty());
}

TEST_F(IngaveToetsPresenterTest, ALetterColumnHasNoNumbersToRecalculate) {
    model::TIngaveToets* letters = AddIngave(*groep, wi, "L1", 20);
    letters->SetValueType(model::vtCharacter);
    model::TBasePunt* a = testsupport::AddPunt(Scorelon(), leerlingen[0], *letters, true);
    a->GetValue()->SetAsString("A");
    SaveAll();
    IngaveToetsPresenter letterForm(letters);
    NieuwMaximumPresenter nieuw = letterForm.NieuwMaximum();
    nieuw.nieuwMaximum = 10;
    nieuw.teDoen = TPuntenTeDoen::Herberekenen;
    letterForm.MaximumGewijzigd(nieuw);
    ASSERT_TRUE(letterForm.Accept(prompts));
    EXPECT_EQ(a->Value()->GetAsString(), "A");
    EXPECT_EQ(WriteCalls(), (std::vector<std::string>{"PUT scorelontoets/" + letters->OID()}));
}

TEST_F(IngaveToetsPresenterTest, ANewColumnIsPostedOnOk) {
    model::TIngaveToets* nieuw = AddIngave(*groep, fr, "N1", 10);
    IngaveToetsPresenter nieuwForm(nieuw);
    ASSERT_TRUE(nieuwForm.Accept(prompts));
    // The book is checked and the group's columns read: a column with the same
    // code made on another computer is never made a second time.
    EXPECT_EQ(RESTCallsBookFirst(),
              (std::vector<std::string>{"GET scorelon/" + std::to_string(scorelonId) + "?Limit=0",
                                        "GET scorelontoets?Groep=" + groep->OID() + "&Limit=0",
                                        "POST scorelontoets"}));
    EXPECT_EQ(nieuw->ObjectState(), opf::posClean);
}

}  // namespace

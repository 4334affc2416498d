// The grade book open on two computers: what the sheet shows after a
// dialog saved marks. The sheet here (computer A) read the group; the other
// computer (B, played by the test on the website's records) changes a
// pupil's mark while A's dialog is open; A's dialog saves its own marks over
// the website's newest copies. Afterwards A's grid shows what the website
// holds, B's mark too, not the mark A read before (printing and the export
// read the same marks).

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gradesheet/columns/ingavetoetspresenter.h"
#include "gradesheet/entry/ingavepuntenpresenter.h"
#include "gradesheet/sheet/displaylid.h"
#include "gradesheet/sheet/displaypunteningave.h"
#include "gradesheet/sheet/gridcells.h"
#include "gradesheet/sheet/puntengridmediator.h"
#include "model/ingavetoets.h"
#include "model/leerling.h"
#include "model/toets.h"
#include "twocomputers_fixture.h"

namespace windowtest {
namespace {

using gradesheet::TPuntenTeDoen;

/// 5A Wiskunde's T2 (maximum 10) and three of its pupils' marks.
constexpr std::int64_t kT2 = 402;
constexpr std::int64_t kLotte = 1001;       // 8,5 in T2
constexpr std::int64_t kPupil = 1002;       // 7,5 in T2
constexpr std::int64_t kOther = 1003;       // 4,5 in T2, record 10023
constexpr std::int64_t kOtherMark = 10023;  // B changes it to 3

class TwoComputersSheet : public TwoComputers {
protected:
    void TearDown() override {
        Detach();
        TwoComputers::TearDown();
    }

    /// The grid goes before the sheet it shows.
    void Detach() {
        if (!grid) return;
        grid->SetActive(false);
        grid->SetLeden(nullptr);
        grid->SetToetsen(nullptr);
        grid.reset();
    }

    /// The sheet on T2 with its grid model, as the window holds it.
    void Open(gradesheet::SheetDialogs dialogs) {
        Detach();
        Reopen(std::move(dialogs));
        grid = std::make_unique<gradesheet::TPuntenGridMediator>();
        grid->SetLeden(&presenter->Rows());
        grid->SetToetsen(&presenter->Kolommen());
        grid->SetActive(true);
        t2 = Column("T2");
        ASSERT_NE(t2, nullptr);
        ASSERT_EQ(ID(*t2), kT2);
        presenter->SelectToets(t2);
    }

    /// The action as the window runs it: afterwards the grid shows what the
    /// grade book holds.
    void Run(SheetAction action) {
        presenter->Execute(action);
        grid->RefreshAll();
    }

    /// The text the grid shows for the pupil in T2; "?" when not shown.
    std::string GridShows(std::int64_t pupil) const {
        const int col = grid->IndexOfToets(t2);
        for (int i = 0; i < presenter->Rows().Count(); ++i)
            if (presenter->Rows().Items(i)->Leerling()->GetID() == pupil) {
                gradesheet::TGridCellMediator* cell = grid->GetCell(col, i + 1);
                return cell ? cell->GetText() : "?";
            }
        return "?";
    }

    void OtherComputerChangesTheOtherMark(int value = 3) {
        OtherComputer("ScorelonPunt", kOtherMark,
                      [value](server::Json& r) { r["Numeriek"] = value; });
    }

    std::unique_ptr<gradesheet::TPuntenGridMediator> grid;
    model::TBaseToets* t2 = nullptr;
};

// A's mark-entry dialog on T2 is open; B changes another pupil's mark; A
// types one mark (the save reads that record alone, and the column's marks
// are read once more) or two (the save reads the column's marks, which the
// sheet then takes as read). After OK the grid shows A's marks and B's.
TEST_F(TwoComputersSheet, AfterMarkEntryTheSheetShowsTheOtherComputersMark) {
    struct Case {
        const char* what;
        std::vector<std::int64_t> typed;
        int bGives;
        const char* shownBefore;
        int gets;  // the sheet's read, the save's and the one after it
    };
    const std::vector<Case> cases = {{"one mark typed", {kPupil}, 3, "4.5", 3},
                                     {"two marks typed", {kPupil, kLotte}, 2, "3", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gradesheet::SheetDialogs dialogs = Dialogs();
        dialogs.ingavePunten = [this, &c](model::TBaseToets& toets) {
            gradesheet::IngavePuntenPresenter dialog(toets, prompts);
            OtherComputerChangesTheOtherMark(c.bGives);
            for (gradesheet::TDisplayPuntenIngave* row : dialog.Rows())
                for (const std::int64_t pupil : c.typed)
                    if (row->Leerling()->GetID() == pupil) row->SetPuntAsFloat(opf::Fixed(9));
            return dialog.Accept();
        };
        ASSERT_NO_FATAL_FAILURE(Open(dialogs));
        ASSERT_EQ(GridShows(kOther), model::PuntToStr(opf::Fixed::Parse(c.shownBefore)));
        site->ClearRequests();

        Run(SheetAction::IngavePunten);

        EXPECT_EQ(GridShows(kOther), std::to_string(c.bGives)) << "what the website holds";
        for (const std::int64_t pupil : c.typed) EXPECT_EQ(GridShows(pupil), "9");
        EXPECT_EQ(Calls("GET", "ScorelonPunt"), c.gets);
        EXPECT_TRUE(prompts.Messages().empty()) << ::testing::PrintToString(prompts.Texts());
    }
}

// A's column dialog on T2 is open; B changes another pupil's mark to 3; A
// gives T2 the maximum 20 with "Punten herberekenen". The grid shows B's 3
// rescaled.
TEST_F(TwoComputersSheet, AfterARescaleTheSheetShowsTheOtherComputersMarkRescaled) {
    gradesheet::SheetDialogs dialogs = Dialogs();
    dialogs.editIngaveToets = [this](model::TIngaveToets& toets) {
        gradesheet::IngaveToetsPresenter dialog(&toets);
        OtherComputerChangesTheOtherMark();
        gradesheet::NieuwMaximumPresenter nieuw = dialog.NieuwMaximum();
        nieuw.nieuwMaximum = 20;
        nieuw.teDoen = TPuntenTeDoen::Herberekenen;
        dialog.MaximumGewijzigd(nieuw);
        return dialog.Accept(prompts);
    };
    ASSERT_NO_FATAL_FAILURE(Open(dialogs));
    ASSERT_EQ(GridShows(kOther), model::PuntToStr(opf::Fixed::Parse("4.5")));

    Run(SheetAction::EditToets);

    EXPECT_EQ(GridShows(kOther), "6") << "B's 3 rescaled";
    EXPECT_EQ(GridShows(kPupil), "15");
    EXPECT_EQ(GridShows(kLotte), "17");
    EXPECT_TRUE(prompts.Messages().empty()) << ::testing::PrintToString(prompts.Texts());
}

// A's column dialog on T2 is open; B gives T2 the maximum 20 and changes
// another pupil's mark to 1; A changes only the long description. The save
// writes A's description over B's record, and the grid shows T2 as the
// website holds it: B's maximum in the header and B's mark.
TEST_F(TwoComputersSheet, AfterTheColumnDialogTheSheetShowsTheOtherComputersColumnAndMarks) {
    gradesheet::SheetDialogs dialogs = Dialogs();
    dialogs.editIngaveToets = [this](model::TIngaveToets& toets) {
        gradesheet::IngaveToetsPresenter dialog(&toets);
        OtherComputer("scorelontoets", kT2, [](server::Json& r) { r["Maximum"] = 20; });
        OtherComputerChangesTheOtherMark(1);
        toets.SetOmschrijving("Toets breuken");
        return dialog.Accept(prompts);
    };
    ASSERT_NO_FATAL_FAILURE(Open(dialogs));
    ASSERT_EQ(GridShows(kOther), model::PuntToStr(opf::Fixed::Parse("4.5")));

    Run(SheetAction::EditToets);

    gradesheet::TGridCellMediator* header = grid->GetCell(grid->IndexOfToets(t2), 0);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetText().rfind("T2\n20\n", 0), 0u) << "B's maximum";
    EXPECT_EQ(GridShows(kOther), "1") << "B's mark";
    EXPECT_EQ(GridShows(kPupil), model::PuntToStr(opf::Fixed::Parse("7.5")));
    EXPECT_EQ(Stored(*t2)["Omschrijving"], "Toets breuken");
    EXPECT_EQ(Stored(*t2)["Maximum"], 20);
    EXPECT_TRUE(prompts.Messages().empty()) << ::testing::PrintToString(prompts.Texts());
}

}  // namespace
}  // namespace windowtest

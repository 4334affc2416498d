// The grade book open on two computers. The sheet here (computer A) read the
// book first; then the other computer (B, played by the test on the
// website's records) changes the book; then the teacher on A acts. What A
// writes goes over B's copy, never over an older one of its own, and a
// column B deleted leaves A's sheet once, told, without a mark sent for it.

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model/berekentoets.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/toets.h"
#include "twocomputers_fixture.h"

namespace windowtest {
namespace {

// A total that was sent, changed on B (formula and maximum) and still sent
// there or unsent there already: mark entry in T1 on A makes it unsent over
// B's copy, or writes nothing when B's copy needs nothing.
TEST_F(TwoComputers, MarkEntryUnsendsTheTotalAsTheOtherComputerLeftIt) {
    gradesheet::SheetDialogs dialogs = Dialogs();
    dialogs.ingavePunten = [](model::TBaseToets&) { return true; };
    for (const bool sentOnB : {true, false}) {
        SCOPED_TRACE(sentOnB ? "still sent on B" : "unsent on B");
        Reopen(dialogs);
        auto* tot = static_cast<model::TBerekenToets*>(Column("TOT"));
        ASSERT_NE(tot, nullptr);
        tot->SetDoorgestuurd(true);
        tot->Save();
        OtherComputer("scorelontoets", ID(*tot), [&](server::Json& record) {
            record["Formule"] = "'T1' + 'T2'";
            record["Maximum"] = 40;
            record["Flags"] = sentOnB ? 1 : 0;
        });
        site->ClearRequests();

        presenter->SelectToets(Column("T1"));
        presenter->Execute(SheetAction::IngavePunten);

        const server::Json stored = Stored(*tot);
        EXPECT_EQ(stored["Formule"], "'T1' + 'T2'");
        EXPECT_EQ(stored["Maximum"], 40);
        EXPECT_EQ(stored["Flags"], 0);
        EXPECT_EQ(Calls("PUT", "scorelontoets"), sentOnB ? 1 : 0);
        // A's sheet computes what the website holds.
        EXPECT_EQ(tot->Formule(), "'T1' + 'T2'");
        EXPECT_EQ(tot->Maximum(), opf::Fixed(40));
        EXPECT_FALSE(tot->Doorgestuurd());
    }
}

// B deleted T2 with its marks. Mark entry in T2 on A opens no dialog and
// sends nothing: the teacher is told once, T2 leaves the sheet, and the next
// mark entry (in T1) goes on as usual.
TEST_F(TwoComputers, AColumnDeletedElsewhereLeavesTheSheetOnceToldAndNoMarkIsSent) {
    int opened = 0;
    gradesheet::SheetDialogs dialogs = Dialogs();
    dialogs.ingavePunten = [&opened](model::TBaseToets&) {
        ++opened;
        return false;
    };
    Reopen(dialogs);
    model::TBaseToets* t2 = Column("T2");
    ASSERT_NE(t2, nullptr);
    const std::int64_t id = ID(*t2);
    OtherComputerDeletes("scorelontoets", [id](const server::Json& record) {
        return record.value("ID", std::int64_t{0}) == id;
    });
    OtherComputerDeletes("ScorelonPunt", [id](const server::Json& record) {
        return record.value("ToetsID", std::int64_t{0}) == id;
    });
    site->ClearRequests();
    const std::string told = "Deze kolom staat niet meer op de website";

    presenter->SelectToets(t2);
    presenter->Execute(SheetAction::IngavePunten);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(Column("T2"), nullptr);
    EXPECT_EQ(Told(told), 1);
    presenter->SelectToets(Column("T1"));
    presenter->Execute(SheetAction::IngavePunten);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Told(told), 1);
    for (const char* method : {"PUT", "POST", "DELETE"}) EXPECT_EQ(Calls(method, ""), 0) << method;

    Reopen();
    EXPECT_EQ(Column("T2"), nullptr);
    EXPECT_NE(Column("T1"), nullptr);
}

// B changed one pupil's T1 mark and cleared another's (its record is gone).
// The mark-entry dialog on A shows the website's marks, and a column B made
// meanwhile shows on A's sheet.
TEST_F(TwoComputers, MarkEntryShowsTheMarksAndColumnsAsTheOtherComputerLeftThem) {
    std::map<std::string, std::string> seen;
    gradesheet::SheetDialogs dialogs = Dialogs();
    dialogs.ingavePunten = [&seen](model::TBaseToets& toets) {
        seen = Marks(toets);
        return false;
    };
    Reopen(dialogs);
    model::TBaseToets* t1 = Column("T1");
    ASSERT_NE(t1, nullptr);
    std::vector<server::Json> marks;
    for (const server::Json& record : site->Records("ScorelonPunt"))
        if (record.value("ToetsID", std::int64_t{0}) == ID(*t1)) marks.push_back(record);
    ASSERT_GE(marks.size(), 2u);
    const auto naam = [](const server::Json& record) {
        return model::GetScorelon()
            ->Leerlingen()
            .FindByID(record.value("PersoonID", std::int64_t{0}))
            ->Naam();
    };
    const std::string changed = naam(marks[0]);
    const std::string cleared = naam(marks[1]);
    OtherComputer("ScorelonPunt", marks[0].value("ID", std::int64_t{0}),
                  [](server::Json& record) { record["Numeriek"] = 3; });
    const std::int64_t gone = marks[1].value("ID", std::int64_t{0});
    OtherComputerDeletes("ScorelonPunt", [gone](const server::Json& record) {
        return record.value("ID", std::int64_t{0}) == gone;
    });
    server::Json made = Stored(*t1);
    made.erase("ID");
    made["Code"] = "T9";
    made["Omschrijving"] = "Toets van de andere computer";
    site->AddRecord("scorelontoets", made);

    presenter->SelectToets(t1);
    presenter->Execute(SheetAction::IngavePunten);

    EXPECT_EQ(seen[changed], "3");
    EXPECT_EQ(seen.count(cleared), 0u);
    EXPECT_NE(Column("T9"), nullptr);
    EXPECT_EQ(Told("Deze kolom"), 0);
}

// B changed T1's maximum. The column dialog on A shows B's maximum, and A's
// save (a new description) keeps it.
TEST_F(TwoComputers, AColumnDialogEditsTheOtherComputersCopy) {
    opf::Fixed shown;
    gradesheet::SheetDialogs dialogs = Dialogs();
    dialogs.editIngaveToets = [&shown](model::TIngaveToets& toets) {
        shown = toets.Maximum();
        toets.SetOmschrijving("Herhaling");
        toets.Save();
        return true;
    };
    Reopen(dialogs);
    model::TBaseToets* t1 = Column("T1");
    ASSERT_NE(t1, nullptr);
    OtherComputer("scorelontoets", ID(*t1), [](server::Json& record) { record["Maximum"] = 25; });

    presenter->SelectToets(t1);
    presenter->Execute(SheetAction::EditToets);

    EXPECT_EQ(shown, opf::Fixed(25));
    EXPECT_EQ(Stored(*t1)["Maximum"], 25);
    EXPECT_EQ(Stored(*t1)["Omschrijving"], "Herhaling");
}

}  // namespace
}  // namespace windowtest

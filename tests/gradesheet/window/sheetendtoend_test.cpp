// The grade sheet on the fake school website with the demo data, as a
// teacher uses it: open a group's sheet, make a column, enter marks, make a
// weighted total. Every object must reach the website exactly once, and a
// grade book opened afresh from the website must show the same sheet.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "fakesite/failure.h"
#include "gradesheet/window/vakimport.h"
#include "model/berekentoets.h"
#include "model/groep.h"
#include "model/punt.h"
#include "model/toets.h"
#include "opf/oid.h"
#include "sheetendtoend_fixture.h"
#include "support/gradebook.h"

namespace windowtest {
namespace {

TEST_F(SheetEndToEnd, AColumnItsMarksAndAWeightedTotalReachTheWebsiteOnceAndComeBack) {
    EXPECT_EQ(presenter->Vak()->Code(), "WIS");
    const std::vector<std::string> before = Shown();
    EXPECT_NE(std::find(before.begin(), before.end(), "TOT"), before.end());
    ASSERT_GE(presenter->Rows().Count(), 3);
    const std::size_t tests = site->Records("scorelontoets").size();
    const std::size_t marks = site->Records("ScorelonPunt").size();
    site->ClearRequests();

    presenter->Execute(SheetAction::AddIngaveToets);
    ASSERT_NE(presenter->SelectedToets(), nullptr);
    EXPECT_EQ(presenter->SelectedToets()->Code(), "HT");
    presenter->Execute(SheetAction::IngavePunten);
    presenter->Execute(SheetAction::AddTotaalToets);
    ASSERT_NE(presenter->SelectedToets(), nullptr);
    EXPECT_EQ(presenter->SelectedToets()->Code(), "GEW");
    const std::map<std::string, std::string> entered = Marks(*Column("HT"));
    ASSERT_EQ(entered.size(), kMarks.size());
    const std::string formule = static_cast<model::TBerekenToets*>(Column("GEW"))->Formule();

    // Exactly the two columns and three marks were sent, each once.
    EXPECT_EQ(Calls("POST", "scorelontoets"), 2);
    EXPECT_EQ(Calls("POST", "ScorelonPunt"), 3);
    EXPECT_EQ(Calls("PUT", ""), 0);
    EXPECT_EQ(Calls("DELETE", ""), 0);
    EXPECT_EQ(site->Records("scorelontoets").size(), tests + 2);
    EXPECT_EQ(site->Records("ScorelonPunt").size(), marks + 3);

    Reopen();
    std::vector<std::string> after = before;
    after.push_back("HT");
    after.push_back("GEW");
    std::vector<std::string> shown = Shown();
    std::sort(after.begin(), after.end());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, after);
    ASSERT_NE(Column("HT"), nullptr);
    EXPECT_EQ(Column("HT")->Maximum(), opf::Fixed(20));
    EXPECT_EQ(Column("HT")->Omschrijving(), "Herhalingstoets");
    EXPECT_EQ(Marks(*Column("HT")), entered);
    ASSERT_NE(Column("GEW"), nullptr);
    EXPECT_EQ(static_cast<model::TBerekenToets*>(Column("GEW"))->Formule(), formule);
}

// Marks entered in T1 change what the three totals over it compute (TOT of
// the demo, A over T1, B over TOT), all sent to the report. The website
// refuses the first of their saves: every total is unsent here all the same,
// the other two reach the website as unsent, and the teacher reads that the
// marks were saved and which total to send again.
TEST_F(SheetEndToEnd, MarkEntryUnsendsEveryTotalOverTheColumnWhateverTheWebsiteRefuses) {
    model::TGroep& groep = *presenter->Groep();
    const auto addTotaal = [&](const std::string& code, const std::string& formule) {
        auto* totaal = testsupport::AddToets<model::TBerekenToets>(groep, presenter->Vak(), code);
        totaal->SetOID(opf::DefaultOIDGenerator().NextOIDAsString());
        totaal->SetObjectState(opf::posCreate);
        totaal->SetOmschrijving("Totaal " + code);
        totaal->SetTypeBeoordeling(
            model::GetScorelon()->Configuratie()->TypeBeoordelingen().Items(0));
        totaal->SetFormule(formule);
        totaal->SetMaximum(opf::Fixed(20));
        return totaal;
    };
    auto* tot = static_cast<model::TBerekenToets*>(Column("TOT"));
    ASSERT_NE(tot, nullptr);
    for (model::TBerekenToets* totaal :
         {tot, addTotaal("A", "(1*'T1')"), addTotaal("B", "(1*'TOT')")}) {
        totaal->SetDoorgestuurd(true);
        totaal->Save();
    }

    std::string mark;
    gradesheet::SheetDialogs dialogs = Dialogs();
    dialogs.ingavePunten = [&mark](model::TBaseToets& toets) {
        for (model::TBasePunt* punt : toets.Groep()->Punten()) {
            if (punt->Toets() != &toets) continue;
            mark = punt->GetValue()->GetAsString() == "11" ? "12" : "11";
            punt->GetValue()->SetAsString(mark);
            punt->Save();
            return true;
        }
        return false;
    };
    Reopen(dialogs);
    const std::string refused = Column("B")->OID();
    fakesite::Failure failure;
    failure.method = "PUT";
    failure.pathContains = "scorelontoets/" + refused;
    failure.message = "Toets is vergrendeld";
    site->Inject(failure);
    presenter->SelectToets(Column("T1"));
    presenter->Execute(SheetAction::IngavePunten);
    site->ClearFailures();
    ASSERT_FALSE(mark.empty());

    for (const char* code : {"TOT", "A", "B"})
        EXPECT_FALSE(static_cast<model::TBerekenToets*>(Column(code))->Doorgestuurd()) << code;
    ASSERT_FALSE(prompts.History().empty());
    EXPECT_EQ(prompts.History().back().kind, gradesheet::MessageKind::Warning);
    EXPECT_EQ(prompts.History().back().text,
              "De punten zijn bewaard, maar de website kon niet onthouden dat het totaal B "
              "opnieuw doorgestuurd moet worden. Stuur het opnieuw door naar het rapport.\n"
              "Toets is vergrendeld");

    // Another group read meanwhile (its columns come with every column of the
    // book) does not put back the flag the website still holds for B.
    model::TBerekenToets* b = static_cast<model::TBerekenToets*>(Column("B"));
    model::TGroep* wiskunde = presenter->Groep();
    for (model::TGroep* ander : presenter->Groepen())
        if (ander != wiskunde) presenter->SelectGroep(ander);
    presenter->SelectGroep(wiskunde);
    ASSERT_EQ(Column("B"), b);
    EXPECT_FALSE(b->Doorgestuurd());
    EXPECT_EQ(b->ObjectState(), opf::posUpdate);

    // What the website holds, read afresh.
    Reopen();
    EXPECT_FALSE(static_cast<model::TBerekenToets*>(Column("TOT"))->Doorgestuurd());
    EXPECT_FALSE(static_cast<model::TBerekenToets*>(Column("A"))->Doorgestuurd());
    EXPECT_TRUE(static_cast<model::TBerekenToets*>(Column("B"))->Doorgestuurd());
    const std::map<std::string, std::string> marks = Marks(*Column("T1"));
    EXPECT_NE(std::find_if(marks.begin(), marks.end(),
                           [&mark](const auto& entry) { return entry.second == mark; }),
              marks.end());
}

TEST_F(SheetEndToEnd, ImportingSubjectsCreatesTheOnesTheGroupLacks) {
    Connect();
    model::TGroep* latijn = nullptr;
    for (model::TGroep* groep : presenter->Groepen())
        if (groep->Omschrijving() == "5A Latijn") latijn = groep;
    ASSERT_NE(latijn, nullptr);
    presenter->SelectGroep(latijn);
    // The group follows class 5A of the administration.
    site->AddRecord("scorelonbron", server::Json{{"ExterneID", 11},
                                                 {"BronType", "btLesverdeling"},
                                                 {"SubType", "bstKlas"},
                                                 {"Code", "5A"},
                                                 {"Omschrijving", "5A"},
                                                 {"Source", "103"},
                                                 {"ScorelonID", kDemoBook}});
    const int before = latijn->Vakken().Count();
    const std::size_t stored = site->Records("scorelonvak").size();

    gradesheet::ImportVakken(*latijn, *comm, prompts);

    const int added = latijn->Vakken().Count() - before;
    EXPECT_GT(added, 0);
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Er werden " + std::to_string(added) +
                                                           " nieuwe vakken geimporteerd"});
    EXPECT_EQ(site->Records("scorelonvak").size(), stored + static_cast<std::size_t>(added));

    // A second import finds nothing new.
    gradesheet::ImportVakken(*latijn, *comm, prompts);
    EXPECT_EQ(prompts.Messages().back(), "Er werden geen nieuwe vakken geimporteerd");
    EXPECT_EQ(site->Records("scorelonvak").size(), stored + static_cast<std::size_t>(added));
}

}  // namespace
}  // namespace windowtest

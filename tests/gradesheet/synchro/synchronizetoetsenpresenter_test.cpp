// The report-column dialog against the fake website with the sample school:
// a group of class 5A gets one report column per mark period (none without
// its period, even when the website refuses one); a failed login, a group
// without period data, a code taken by another column and a subject with
// every column already made end the dialog with their own message and make
// nothing.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTreeView>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/synchro/synchroimages.h"
#include "gradesheet/synchro/synchronizepresenter.h"
#include "gradesheet/synchro/synchronizetoetsenform.h"
#include "gradesheet/synchro/synchronizetoetsenpresenter.h"
#include "model/berekentoets.h"
#include "model/bron.h"
#include "model/codetabel.h"
#include "model/configuratie.h"
#include "model/groep.h"
#include "model/ingavetoets.h"
#include "model/scorelon.h"
#include "model/scorelonstore.h"
#include "model/settings/config.h"
#include "model/util/statusstack.h"
#include "model/vak.h"
#include "opf/object.h"
#include "rapporttoetsen_fixture.h"
#include "reportschool_fixture.h"
#include "support/busyrecorder.h"
#include "support/gradebook.h"
#include "support/rest_fixture.h"

namespace {

using gradesheet::SynchronizeToetsenPresenter;
using rapporttoetsen::CodesOf;
using rapporttoetsen::Kolommen;
using rapporttoetsen::RapportToetsenTest;
using server::Json;

// Prepare shows nothing and succeeds; Create then makes, in one run, one saved column per period
// with one period source each, and only once.
TEST_F(RapportToetsenTest, MakesOneSavedReportColumnPerMarkPeriodOnce) {
    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->Prepare(groep, vak));
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(presenter->CanCreate());
    // The tree has one top line for the group, and under it one line per column to make; the
    // sample school has three periods, P1 to P3, so three lines.
    ASSERT_EQ(presenter->Tree().rowCount(), 1) << "one group step";
    const QModelIndex top = presenter->Tree().index(0, 0);
    ASSERT_EQ(presenter->Tree().rowCount(top), 3);
    EXPECT_EQ(presenter->Tree().index(0, 0, top).data().toString(),
              "Rapport punt toevoegen voor periode P1: Eerste trimester");

    EXPECT_TRUE(presenter->Create());
    EXPECT_EQ(Shown(), std::vector<std::string>{"De kolommen werden met succes toegevoegd."});
    EXPECT_TRUE(presenter->Ran());
    EXPECT_FALSE(presenter->CanCreate());
    EXPECT_EQ(CodesOf(*groep, *vak), (std::vector<std::string>{"P1", "P2", "P3"}));
    EXPECT_EQ(StoredColumns(), 3u) << "each column is saved as it is made";
    for (model::TBaseToets* toets : groep->Toetsen()) {
        auto* rapport = dynamic_cast<model::TBerekenToets*>(toets);
        ASSERT_NE(rapport, nullptr);
        // The state posClean shows that each made column has no unsaved change left after Create,
        // with no save of the book called by the test.
        EXPECT_EQ(rapport->ObjectState(), opf::posClean);
        EXPECT_EQ(rapport->PeriodeBronnen().Count(), 1);
    }

    // After a run CanCreate is false, so a second Create returns false and the website still holds
    // the same three columns.
    EXPECT_FALSE(presenter->Create()) << "a second click makes nothing twice";
    EXPECT_EQ(StoredColumns(), 3u);

    // Opened again: nothing left to add.
    auto again = NewPresenter();
    // Prepare fails when every period already has its column, and it tells the teacher why instead
    // of opening an empty dialog.
    EXPECT_FALSE(again->Prepare(groep, vak));
    EXPECT_EQ(Shown().back(), "Er moeten geen kolommen voor rapportpunten worden toegevoegd.");
    EXPECT_FALSE(again->CanCreate());
}

// Checks the website's records and not the sheet: each column must have its period source there,
// so a fresh read of the book sees all three columns with their periods.
TEST_F(RapportToetsenTest, EveryColumnAndItsPeriodAreOnTheWebsiteForTheNextOpening) {
    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->Prepare(groep, vak));
    ASSERT_TRUE(presenter->Create());

    // What the website holds: each column with the period it stands for.
    std::map<std::string, std::int64_t> columnIds;
    // Only this book's columns are kept, keyed by code, so the map gives the website ID of P1, P2
    // and P3.
    for (const Json& r : site->Records("scorelontoets"))
        if (r["ScorelonID"] == scorelonId) columnIds[r["Code"].get<std::string>()] = r["ID"];
    ASSERT_EQ(columnIds.size(), 3u);
    // The period IDs that the sample school gives P1, P2 and P3; each period source must point to
    // the one of its column.
    const std::map<std::string, std::int64_t> periodOf = {{"P1", 41}, {"P2", 42}, {"P3", 43}};
    std::size_t periodSources = 0;
    for (const Json& r : site->Records("scorelonbron")) {
        // Only period sources are checked; any other source record is skipped and not counted.
        if (r["SubType"] != "bstPeriode") continue;
        ++periodSources;
        EXPECT_EQ(r["BronType"], "btRapport");
        EXPECT_EQ(r["ScorelonID"], scorelonId);
        // A source names its column by the column's ID as a string, so the lookup compares with
        // std::to_string of each ID: a column with ID 7 owns the source whose Source is "7".
        const auto owner = std::find_if(columnIds.begin(), columnIds.end(), [&](const auto& c) {
            return r["Source"] == std::to_string(c.second);
        });
        ASSERT_NE(owner, columnIds.end()) << r.dump();
        // For P2 the source's ExterneID must be 42.
        EXPECT_EQ(r["ExterneID"], periodOf.at(owner->first)) << r.dump();
    }
    EXPECT_EQ(periodSources, 3u);

    // The next start: the book read back from the website into a fresh one.
    const std::string groepOid = groep->OID();
    // Creating the scorelon object again with the same ID gives a fresh book; the old group
    // pointer is dropped and found again by its OID.
    model::CreateScorelonObject("scorelon", "", "", "", scorelonId);
    groep = nullptr;
    for (model::TGroep* g : Scorelon().Groepen())
        if (g->OID() == groepOid) groep = g;
    ASSERT_NE(groep, nullptr);
    // The subjects and columns are read explicitly before they are counted, so the counts come
    // from the website and not from the old book.
    groep->Vakken().Read();
    groep->Toetsen().Read();
    ASSERT_EQ(groep->Vakken().Count(), 1);
    vak = groep->Vakken().Items(0);
    ASSERT_EQ(groep->Toetsen().Count(), 3);
    for (model::TBaseToets* toets : groep->Toetsen()) {
        SCOPED_TRACE(toets->Code());
        auto* rapport = dynamic_cast<model::TBerekenToets*>(toets);
        ASSERT_NE(rapport, nullptr);
        // Each column's period sources are read too, and each must hold exactly the period of its
        // code.
        rapport->PeriodeBronnen().Read();
        ASSERT_EQ(rapport->PeriodeBronnen().Count(), 1);
        EXPECT_EQ(rapport->PeriodeBronnen().Items(0)->BronID(), periodOf.at(toets->Code()));
    }
    auto again = NewPresenter();
    // The columns read back still count as made: a new dialog has nothing to add.
    EXPECT_FALSE(again->Prepare(groep, vak));
    EXPECT_EQ(Shown().back(), "Er moeten geen kolommen voor rapportpunten worden toegevoegd.");
}

// Only P1's period source is refused: P1's column is deleted again, P2 and P3 are made, and the
// website's own message reaches the tree.
TEST_F(RapportToetsenTest, AColumnWhosePeriodTheWebsiteRefusesIsNotMade) {
    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->Prepare(groep, vak));
    fakesite::Failure refused = Refused("POST", "scorelonbron");
    // The message is replaced so that the tree's error text can be matched word for word.
    refused.message = "Sessie verlopen: meld opnieuw aan";
    site->Inject(refused);

    EXPECT_FALSE(presenter->Create());
    // The count in the message is the number of failed columns, here one.
    EXPECT_EQ(Shown(),
              std::vector<std::string>{"Er waren 1 fouten bij het toevoegen van de kolommen."});
    EXPECT_EQ(CodesOf(*groep, *vak), (std::vector<std::string>{"P2", "P3"}));
    EXPECT_EQ(StoredColumns(), 2u) << "P1 was deleted again, the others were made";
    // No record with code P1 is left on the website, so the delete after the refused source
    // reached it.
    for (const Json& r : site->Records("scorelontoets")) EXPECT_NE(r["Code"], "P1") << r.dump();
    EXPECT_TRUE(presenter->Ran());
    EXPECT_FALSE(presenter->CanCreate());
    // The tree tells why, in the website's words, on the group's line and on
    // the line of the column that failed; the others were made.
    gradesheet::TUpdateActionMediator& tree = presenter->Tree();
    const QModelIndex top = tree.index(0, 0);
    // Returns a line's text together with its state image, so each line's text and state are
    // checked in one comparison.
    const auto line = [&](const QModelIndex& index) {
        return std::make_pair(index.data().toString().toStdString(),
                              index.data(gradesheet::StateImageRole).toInt());
    };
    const int failed = static_cast<int>(gradesheet::TSyncImage::RunFailed);
    // A failed line gets " Fout : " followed by the website's message added to its own text.
    const std::string fout = " Fout : Sessie verlopen: meld opnieuw aan";
    EXPECT_EQ(line(top),
              std::make_pair("Groep " + groep->Omschrijving() + " aanpassen" + fout, failed));
    ASSERT_EQ(tree.rowCount(top), 3);
    EXPECT_EQ(
        line(tree.index(0, 0, top)),
        std::make_pair("Rapport punt toevoegen voor periode P1: Eerste trimester" + fout, failed));
    // Rows 1 and 2, P2 and P3, show RunOk and carry no error text.
    for (int row : {1, 2}) {
        EXPECT_EQ(line(tree.index(row, 0, top)).second,
                  static_cast<int>(gradesheet::TSyncImage::RunOk))
            << row;
        EXPECT_EQ(line(tree.index(row, 0, top)).first.find(" Fout : "), std::string::npos) << row;
    }
}

// Both the period source and the compensating delete are refused: P1 stays on the website without
// its period, and a second message names it as a warning.
TEST_F(RapportToetsenTest, AColumnLeftWithoutItsPeriodIsNamed) {
    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->Prepare(groep, vak));
    site->Inject(Refused("POST", "scorelonbron"));
    site->Inject(Refused("DELETE", "scorelontoets"));

    EXPECT_FALSE(presenter->Create());
    EXPECT_EQ(Shown(), (std::vector<std::string>{
                           "Er waren 1 fouten bij het toevoegen van de kolommen.",
                           "De volgende kolom(men) staan op de website zonder hun rapportperiode "
                           "en konden niet verwijderd worden:\nP1\nMet deze kolom(men) kunnen "
                           "geen punten naar het rapport gestuurd worden.\nKies later opnieuw "
                           "\"Rapportkolommen\" om hun rapportperiode toe te voegen."}));
    // The last prompt, the one naming P1, is shown as a warning.
    EXPECT_EQ(prompts.History().back().kind, gradesheet::MessageKind::Warning);
    // The sheet shows the column the website kept, without a period it lacks.
    EXPECT_EQ(CodesOf(*groep, *vak), (std::vector<std::string>{"P1", "P2", "P3"}));
    EXPECT_EQ(StoredColumns(), 3u);
    auto* p1 = dynamic_cast<model::TBerekenToets*>(groep->Toetsen().Items(0));
    ASSERT_NE(p1, nullptr);
    // The sheet keeps P1 as the website holds it, with no period source.
    EXPECT_TRUE(p1->PeriodeBronnen().Empty());
}

// Each case makes Prepare fail with its own single message, after the given number of period
// fetches, and no column is made or stored.
TEST_F(RapportToetsenTest, EarlyExitsSayWhyAndMakeNothing) {
    // An answer with status 200 and an empty data array stands for a group without period data.
    fakesite::Failure noPeriodes;
    noPeriodes.kind = fakesite::Failure::Kind::RawBody;
    noPeriodes.status = 200;
    noPeriodes.body = R"({"success":true,"data":[]})";
    noPeriodes.pathContains = "/REST/RapportPeriode";
    fakesite::Failure broken;
    // Only the path is set; every other field stays at Failure's defaults, and the case expects a
    // message ending in "Internal error".
    broken.pathContains = "/REST/RapportPeriode";
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string message;
        // How many period requests Prepare sends: none when the login is refused, as it stops
        // before the fetch.
        std::size_t fetches;
    };
    // The code "p2" in lower case still blocks P2, so the check ignores case; the message names
    // the code as P2.
    const std::vector<Case> cases = {
        {"refused login", [] { model::GetEnvironment()->SetSyncPassword("fout"); },
         "Kan de website niet contacteren.", 0},
        {"no period data for the group's source", [&] { site->Inject(noPeriodes); },
         "Kan geen kolommen ophalen voor rapportpunten:\nEr zijn geen klasgegevens beschikbaar "
         "voor deze groep.",
         1},
        {"the administration fails", [&] { site->Inject(broken); },
         "Kan de rapportperiodes van de administratie niet ophalen.\nInternal error", 1},
        {"a code taken by an entered column",
         [this] { testsupport::AddToets<model::TIngaveToets>(*groep, vak, "p2"); },
         "De volgende kolom(men) bestaan reeds, en kunnen niet aangemaakt worden:\nP2", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string password = model::GetEnvironment()->SyncPassword();
        // The count before the case, so that the entered column one case adds is removed again
        // before the next one.
        const int columns = groep->Toetsen().Count();
        // Requests and the message count start afresh, so PeriodeFetches and Shown hold only this
        // case.
        site->ClearRequests();
        c.arrange();
        shownBefore = prompts.History().size();

        auto presenter = NewPresenter();
        EXPECT_FALSE(presenter->Prepare(groep, vak));
        EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
        EXPECT_EQ(PeriodeFetches(), c.fetches);
        EXPECT_FALSE(presenter->CanCreate());
        EXPECT_FALSE(presenter->Create());
        EXPECT_EQ(StoredColumns(), 0u);

        // Back as before for the next case.
        model::GetEnvironment()->SetSyncPassword(password);
        // Deletes from the end until the list is back at its former count, so later cases see the
        // same columns.
        while (groep->Toetsen().Count() > columns)
            groep->Toetsen().Delete(groep->Toetsen().Count() - 1);
    }
}

TEST_F(RapportToetsenTest, AColumnTheWebsiteRefusesIsToldAndNothingRunsTwice) {
    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->Prepare(groep, vak));
    fakesite::Failure refused;
    refused.method = "POST";
    refused.pathContains = "/REST/scorelontoets";
    // As the checks below show, P1's column is stored and P2's POST is the refused one.
    site->Inject(refused, 1);

    EXPECT_FALSE(presenter->Create());
    // A refused column gives a message other than a refused period source: the run stops and says
    // the columns could not all be made.
    EXPECT_EQ(Shown(), std::vector<std::string>{"Niet alle kolommen voor rapportpunten konden "
                                                "worden aangemaakt.\nInternal error"});
    // The line of the refused column says so; the run stopped there.
    const QModelIndex top = presenter->Tree().index(0, 0);
    const QModelIndex p2 = presenter->Tree().index(1, 0, top);
    EXPECT_EQ(p2.data().toString().toStdString(),
              "Rapport punt toevoegen voor periode P2: Tweede trimester Fout : Internal error");
    EXPECT_EQ(p2.data(gradesheet::StateImageRole).toInt(),
              static_cast<int>(gradesheet::TSyncImage::RunFailed));
    // P1 stays stored; P2 is refused and the website holds no more than one column.
    EXPECT_EQ(StoredColumns(), 1u) << "the column before the refused one is kept";
    EXPECT_TRUE(presenter->Ran()) << "the grade sheet shows what was made";
    EXPECT_FALSE(presenter->CanCreate());
    // After the failed run a second Create still returns false and makes nothing.
    EXPECT_FALSE(presenter->Create());
    EXPECT_EQ(StoredColumns(), 1u);
}

TEST_F(RapportToetsenTest, TheFetchAndEveryWriteOfTheColumnsRunUnderTheBusyWindow) {
    // Each column saved as it is made, its period sources after it, and the
    // compensating delete of a column whose sources fail: none of it may run
    // while the teacher can still click, and no message may wait under the
    // busy window.
    struct Case {
        const char* name;
        std::vector<fakesite::Failure> refused;
        std::size_t writes;  // POSTs and DELETEs the website gets
    };
    // Without failures three columns and three sources give six writes; a refused source adds the
    // DELETE of its column, giving seven, and a refused delete is still a request, so seven again.
    const std::vector<Case> cases = {
        {"every column made", {}, 6},
        {"a period refused: its column deleted again", {Refused("POST", "scorelonbron")}, 7},
        {"the delete refused too",
         {Refused("POST", "scorelonbron"), Refused("DELETE", "scorelontoets")},
         7},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // Each case on a subject of its own: the columns of the one before
        // stay.
        model::TVak* eigenVak = testsupport::AddVak(*groep, "VAK" + std::to_string(i), true);
        eigenVak->Save();
        site->ClearRequests();
        // REST calls count as work that must fall inside the busy window; prompts shown inside it
        // are counted as forbidden.
        testsupport::BusyRecorder busy([this] { return RESTCalls().size(); });
        busy.Forbid([this] { return prompts.History().size(); });
        // Built with the busy hook, so Prepare and Create report their busy windows to the
        // recorder.
        SynchronizeToetsenPresenter presenter(*model::GetEnvironment(), prompts, {}, busy.AsHook());

        ASSERT_TRUE(presenter.Prepare(groep, eigenVak));
        EXPECT_EQ(busy.Messages(),
                  (std::vector<std::string>{"Aanmelden op de website", "Ophalen rapportperiodes"}));
        EXPECT_EQ(PeriodeFetches(), 1u);
        // Every request of Prepare, the login included, was sent inside a busy window.
        EXPECT_EQ(busy.WorkInside(), RESTCalls().size()) << "every fetch under the busy window";

        site->ClearRequests();
        busy.Clear();
        for (const fakesite::Failure& failure : c.refused) site->Inject(failure);
        presenter.Create();

        std::size_t writes = 0;
        // Every request not starting with "GET " is a POST or DELETE and counts as a write.
        for (const std::string& call : RESTCalls()) writes += !call.starts_with("GET ");
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(busy.Messages(),
                  std::vector<std::string>{"Aanmaken kolommen voor rapportpunten"});
        EXPECT_EQ(busy.WorkInside(), RESTCalls().size()) << "every call under the busy window";
        EXPECT_EQ(busy.ForbiddenInside(), 0u) << "the outcome is told after the busy window";
        EXPECT_FALSE(Shown().empty());
        Forget();
    }
}

TEST_F(RapportToetsenTest, NeedsAGroupAndASubject) {
    auto presenter = NewPresenter();
    // A null group or subject throws EScorelon before any request reaches the website.
    EXPECT_THROW(presenter->Prepare(nullptr, vak), model::EScorelon);
    EXPECT_THROW(presenter->Prepare(groep, nullptr), model::EScorelon);
    EXPECT_TRUE(RESTCalls().empty());
}

TEST_F(RapportToetsenTest, TheDialogMakesTheColumnsAndThenClosesWithOk) {
    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->Prepare(groep, vak));
    gradesheet::TSynchronizeToetsenForm form(*presenter);
    EXPECT_TRUE(form.CreateButton().isEnabled());
    EXPECT_EQ(form.Tree().model()->rowCount(), 1);

    form.CreateButton().click();
    EXPECT_EQ(StoredColumns(), 3u);
    // The create button is off after one click, so the columns cannot be made twice from the form.
    EXPECT_FALSE(form.CreateButton().isEnabled()) << "the columns are made once";
    form.CloseButton().click();
    // Closing after the columns were made accepts the dialog.
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(RapportToetsenTest, ClosingBeforeMakingTheColumnsCancels) {
    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->Prepare(groep, vak));
    gradesheet::TSynchronizeToetsenForm form(*presenter);
    form.CloseButton().click();
    // Closing without making the columns rejects the dialog, does not run, and stores nothing.
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(presenter->Ran());
    EXPECT_EQ(StoredColumns(), 0u);
}

}  // namespace

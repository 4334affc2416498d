// The report-column step against the fake website: a column and its period
// sources are on the website together or not at all. When a period source
// cannot be saved, the column goes again (with the sources saved before),
// the step fails with the website's reason, and what the group holds is
// what the website holds, also when the website refuses the deletion.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/berekentoets.h"
#include "model/bron.h"
#include "model/codetabel.h"
#include "model/configuratie.h"
#include "model/groep.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "model/vak.h"
#include "server/synchro/synchroleerlingacties.h"
#include "server/synchro/synchroperiodebronnen.h"
#include "server/synchro/synchrotoetsperiodes.h"
#include "support/logcapture.h"
#include "support/rest_fixture.h"

namespace {

using server::Json;

class AddToetsActionWebsiteTest : public testsupport::RESTTest {
protected:
    void SetUp() override {
        RESTTest::SetUp();
        StartUpRESTRoad();
        Scorelon().SetSchooljaar(2024);
        const auto groepId = site->AddRecord(
            "scorelongroep", Json{{"Omschrijving", "5A Wiskunde"}, {"ScorelonID", scorelonId}});
        groep = Scorelon().Groepen().FindOrAddByID(groepId);
        groep->SetOmschrijving("5A Wiskunde");
        groep->SetObjectState(opf::posClean);
        const auto vakId =
            site->AddRecord("scorelonvak", Json{{"GroepID", groepId}, {"Code", "WIS"}});
        vak = groep->Vakken().FindOrAddByID(vakId);
        vak->SetGroep(groep);
        vak->SetCode("WIS");
        vak->SetObjectState(opf::posClean);
        const auto typeId = site->AddRecord(
            "ScorelonParameter",
            Json{{"ScorelonID", scorelonId}, {"ParameterType", "TPBEO"}, {"Code", "TOTAAL"}});
        model::TTypeBeoordeling* totaal =
            Scorelon().Configuratie()->TypeBeoordelingen().AddNew(false);
        totaal->SetOID(std::to_string(typeId));
        totaal->SetCode("TOTAAL");
        totaal->SetObjectState(opf::posClean);

        // T1 is given for two sources (two periods, two period sources), T2
        // for one.
        AddPeriode(31, "T1");
        AddPeriode(32, "T1");
        AddPeriode(33, "T2");
        plan.PeriodeData().AddBron(&klas, &periodes);
        plan.SetGroep(groep);
        plan.SetVak(vak);
        plan.Build();
        site->ClearRequests();
    }

    void AddPeriode(std::int32_t id, const std::string& code) {
        server::TRapportPeriodeData* p = periodes.AddNew();
        p->SetID(id);
        p->SetCode(code);
        p->SetOmschrijving("Trimester " + code);
        p->SetMaximum(20);
        p->SetInstellingID(3);
    }

    /// The column steps in plan order (T1, T2).
    std::vector<server::TAddToetsAction*> Steps() const {
        std::vector<server::TAddToetsAction*> steps;
        auto* groepStep = dynamic_cast<server::TUpdateGroepAction*>(plan.Actions().Items(0));
        for (server::TToetsAction* step : groepStep->ToetsActies())
            steps.push_back(dynamic_cast<server::TAddToetsAction*>(step));
        return steps;
    }

    /// The website's columns of the grade book: code and ID.
    std::vector<std::pair<std::string, std::int64_t>> SiteColumns() const {
        std::vector<std::pair<std::string, std::int64_t>> columns;
        for (const Json& r : site->Records("scorelontoets"))
            if (r["ScorelonID"] == scorelonId) columns.emplace_back(r["Code"], r["ID"]);
        return columns;
    }

    /// The period IDs of the period sources the website holds for the column.
    std::set<std::int64_t> SitePeriods(std::int64_t column) const {
        std::set<std::int64_t> ids;
        for (const Json& r : site->Records("scorelonbron"))
            if (r["SubType"] == "bstPeriode" && r["Source"] == std::to_string(column))
                ids.insert(r["ExterneID"].get<std::int64_t>());
        return ids;
    }

    /// The website's period sources of the grade book, whatever they name.
    std::size_t SitePeriodSources() const {
        std::size_t count = 0;
        for (const Json& r : site->Records("scorelonbron"))
            if (r["SubType"] == "bstPeriode") ++count;
        return count;
    }

    /// The group's columns as the window shows them: code and the period
    /// IDs of their sources.
    std::vector<std::pair<std::string, std::set<std::int64_t>>> LocalColumns() const {
        std::vector<std::pair<std::string, std::set<std::int64_t>>> columns;
        for (model::TBaseToets* toets : groep->Toetsen()) {
            std::set<std::int64_t> ids;
            if (auto* rapport = dynamic_cast<model::TBerekenToets*>(toets))
                for (const model::TBron* bron : rapport->PeriodeBronnen())
                    ids.insert(bron->BronID());
            columns.emplace_back(toets->Code(), ids);
        }
        return columns;
    }

    /// The same from the website's records.
    std::vector<std::pair<std::string, std::set<std::int64_t>>> WebsiteColumns() const {
        std::vector<std::pair<std::string, std::set<std::int64_t>>> columns;
        for (const auto& [code, id] : SiteColumns()) columns.emplace_back(code, SitePeriods(id));
        return columns;
    }

    /// Saves every column of the group and its period sources, as a later
    /// save of the grade book would.
    void SaveColumns() {
        for (model::TBaseToets* toets : groep->Toetsen()) {
            toets->Save();
            if (auto* rapport = dynamic_cast<model::TBerekenToets*>(toets))
                rapport->PeriodeBronnen().Save();
        }
    }

    /// A new plan over the same periods and the group as it is now.
    std::unique_ptr<server::TUpdateToetsPeriodes> Replan() {
        auto next = std::make_unique<server::TUpdateToetsPeriodes>();
        next->PeriodeData().AddBron(&klas, &periodes);
        next->SetGroep(groep);
        next->SetVak(vak);
        next->Build();
        return next;
    }

    /// The REST requests from the first one that is `call` on.
    std::vector<std::string> CallsFrom(const std::string& call) const {
        std::vector<std::string> calls = RESTCalls();
        calls.erase(calls.begin(), std::find(calls.begin(), calls.end(), call));
        return calls;
    }

    static fakesite::Failure Refused(const std::string& method, const std::string& resource) {
        fakesite::Failure failure;
        failure.method = method;
        failure.pathContains = "/REST/" + resource;
        return failure;
    }

    model::TGroep* groep = nullptr;
    model::TVak* vak = nullptr;
    model::TBron klas;
    server::TRapportPeriodeDataList periodes;
    server::TUpdateToetsPeriodes plan;
};

TEST_F(AddToetsActionWebsiteTest, EveryColumnWithItsPeriodsWhenNothingFails) {
    EXPECT_EQ(plan.Execute(), 1);
    EXPECT_EQ(plan.ErrorCount(), 0);
    const std::vector<std::pair<std::string, std::set<std::int64_t>>> expected = {{"T1", {31, 32}},
                                                                                  {"T2", {33}}};
    EXPECT_EQ(WebsiteColumns(), expected);
    EXPECT_EQ(LocalColumns(), expected);
}

TEST_F(AddToetsActionWebsiteTest, AFailingPeriodSourceTakesItsColumnBack) {
    // The second source of T1 is refused; the first was saved by then.
    testsupport::LogCapture log;
    site->Inject(Refused("POST", "scorelonbron"), 1);

    EXPECT_EQ(plan.Execute(), 0);
    EXPECT_EQ(plan.ErrorCount(), 1) << "the dialog's count of failures";

    const std::vector<std::pair<std::string, std::set<std::int64_t>>> left = {{"T2", {33}}};
    EXPECT_EQ(WebsiteColumns(), left) << "T1 is gone, the next column was still made";
    EXPECT_EQ(SitePeriodSources(), 1u) << "the saved source of T1 went first";
    EXPECT_EQ(LocalColumns(), left);

    server::TAddToetsAction& t1 = *Steps()[0];
    EXPECT_EQ(t1.Toets(), nullptr);
    EXPECT_FALSE(t1.LeftIncomplete());
    EXPECT_EQ(t1.ExecuteError(), "Internal error") << "the website's own words";
    EXPECT_EQ(plan.Actions().Items(0)->ExecuteError(), t1.ExecuteError());
    EXPECT_TRUE(Steps()[1]->ExecuteError().empty());
    // Each column's line tells how it went: run, failed or not.
    EXPECT_TRUE(t1.Executed());
    EXPECT_TRUE(Steps()[1]->Executed());
    EXPECT_TRUE(log.Contains(opf::lsError, "Request failed with code 500"))
        << "the log keeps the web client's text";

    // Nothing of T1 is left among the grade book's sources either.
    int periodBronnen = 0;
    for (const model::TBron* bron : Scorelon().Bronnen())
        if (bron->BronSubType() == model::bstPeriode) ++periodBronnen;
    EXPECT_EQ(periodBronnen, 1);

    // Nothing left behind that a later save would send.
    site->ClearRequests();
    SaveColumns();
    EXPECT_TRUE(RESTCalls().empty()) << ::testing::PrintToString(RESTCalls());
}

// A period source the website does not answer in time: the column is not
// deleted (each delete would wait as long again) but kept as the website
// holds it, told as one that was not deleted; the next column is not tried,
// as it would wait as long again.
TEST_F(AddToetsActionWebsiteTest, APeriodSourceTheWebsiteDidNotAnswerKeepsItsColumnUndeleted) {
    SetRequestTimeout(1);
    fakesite::Failure frozen = Refused("POST", "scorelonbron");
    frozen.kind = fakesite::Failure::Kind::Freeze;
    site->Inject(frozen, 1);

    EXPECT_EQ(plan.Execute(), 0);
    EXPECT_EQ(plan.ErrorCount(), 2) << "T1's group and T2, which was not tried";
    server::TAddToetsAction& t1 = *Steps()[0];
    EXPECT_TRUE(t1.LeftIncomplete());
    EXPECT_TRUE(t1.LeftUndeleted()) << "its deletion was not tried";
    EXPECT_EQ(t1.ExecuteError(),
              "De website gaf binnen 1 seconden geen volledig antwoord.; de kolom T1 werd niet "
              "verwijderd");
    EXPECT_EQ(Steps()[1]->ExecuteError(), server::kNotRunAfterNoAnswer);
    EXPECT_EQ(RESTCalls().back(), "POST scorelonbron") << "nothing sent after it";
    using Columns = std::vector<std::pair<std::string, std::set<std::int64_t>>>;
    EXPECT_EQ(WebsiteColumns(), (Columns{{"T1", {31}}}));
    EXPECT_EQ(LocalColumns(), WebsiteColumns()) << "the window shows what the website holds";
    site->ClearRequests();
    SaveColumns();
    EXPECT_TRUE(RESTCalls().empty()) << ::testing::PrintToString(RESTCalls());
}

// The website stops answering while the columns are made. After the one
// request it did not answer in time nothing more is sent in that run (each
// request would wait as long again): every later step of the run that writes
// (a new column, a column completed with its periods) is not run, its line
// says why and it counts as a failure. What was not made is planned again
// the next time.
TEST_F(AddToetsActionWebsiteTest, AfterARequestTheWebsiteDidNotAnswerTheRunSendsNothingMore) {
    SetRequestTimeout(1);
    AddPeriode(34, "T3");
    using Columns = std::vector<std::pair<std::string, std::set<std::int64_t>>>;
    struct Round {
        const char* name;
        std::vector<std::string> steps;  ///< the plan's column steps, in order
        int errors;                      ///< the group step and the steps not run
    };
    const std::vector<Round> rounds = {
        {"a new column's period source",
         {"Rapport punt toevoegen voor periode T1: Trimester T1",
          "Rapport punt toevoegen voor periode T2: Trimester T2",
          "Rapport punt toevoegen voor periode T3: Trimester T3"},
         3},
        {"a column completed with its periods",
         {"Rapport punt T1 aanvullen met periode T1: Trimester T1",
          "Rapport punt toevoegen voor periode T2: Trimester T2",
          "Rapport punt toevoegen voor periode T3: Trimester T3"},
         3},
    };
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.name);
        std::unique_ptr<server::TUpdateToetsPeriodes> run = Replan();
        ASSERT_EQ(run->Actions().Count(), 1);
        auto& groepStep = *dynamic_cast<server::TUpdateGroepAction*>(run->Actions().Items(0));
        std::vector<std::string> planned;
        for (server::TToetsAction* step : groepStep.ToetsActies())
            planned.push_back(step->Description());
        ASSERT_EQ(planned, round.steps);
        // The website freezes at the first period source: the column itself
        // was stored (in the first round), or is there (in the second).
        fakesite::Failure frozen = Refused("POST", "scorelonbron");
        frozen.kind = fakesite::Failure::Kind::Freeze;
        frozen.freezesSite = true;
        site->Inject(frozen);
        site->ClearRequests();

        EXPECT_EQ(run->Execute(), 0);
        EXPECT_EQ(CallsFrom("POST scorelonbron"), std::vector<std::string>{"POST scorelonbron"})
            << "one request the website did not answer, and no other after it";
        EXPECT_EQ(run->ErrorCount(), round.errors);
        EXPECT_EQ(run->ExecuteCount(), round.errors);
        EXPECT_TRUE(run->WebsiteDidNotAnswer());
        const std::string noAnswer = "De website gaf binnen 1 seconden geen volledig antwoord.";
        EXPECT_EQ(run->NoAnswerWhy(), noAnswer);
        server::TToetsAction& first = *groepStep.ToetsActies().Items(0);
        EXPECT_EQ(first.ExecuteError().rfind(noAnswer, 0), 0u) << first.ExecuteError();
        EXPECT_EQ(groepStep.ExecuteError(), first.ExecuteError());
        for (int i = 1; i < groepStep.ToetsActies().Count(); ++i) {
            server::TToetsAction& rest = *groepStep.ToetsActies().Items(i);
            EXPECT_TRUE(rest.Executed()) << i;
            EXPECT_EQ(rest.ExecuteError(), "Niet uitgevoerd: de website antwoordde niet op tijd.")
                << i;
            EXPECT_EQ(rest.Toets(), nullptr) << i;
        }
        EXPECT_EQ(WebsiteColumns(), (Columns{{"T1", {}}}));
        EXPECT_EQ(LocalColumns(), WebsiteColumns()) << "the window shows what the website holds";

        // Once the website answers again, nothing is left that a save would send.
        site->ClearFailures();
        site->ClearRequests();
        SaveColumns();
        EXPECT_TRUE(RESTCalls().empty()) << ::testing::PrintToString(RESTCalls());
    }
    // The next time all of it is made.
    EXPECT_EQ(Replan()->Execute(), 1);
    EXPECT_EQ(WebsiteColumns(), (Columns{{"T1", {31, 32}}, {"T2", {33}}, {"T3", {34}}}));
}

TEST_F(AddToetsActionWebsiteTest, AColumnKeptWithoutItsPeriodsGetsThemLaterNeverTwice) {
    // T1 stays on the website without its periods: its second source and
    // then its deletion were refused.
    site->Inject(Refused("POST", "scorelonbron"), 1);
    site->Inject(Refused("DELETE", "scorelontoets"));
    plan.Execute();
    using Columns = std::vector<std::pair<std::string, std::set<std::int64_t>>>;
    ASSERT_EQ(WebsiteColumns(), (Columns{{"T1", {}}, {"T2", {33}}}));
    model::TBaseToets* t1 = Steps()[0]->Toets();
    ASSERT_NE(t1, nullptr);

    // Each later plan over the same periods: T1's line completes it.
    const auto replan = [this] {
        auto next = std::make_unique<server::TUpdateToetsPeriodes>();
        next->PeriodeData().AddBron(&klas, &periodes);
        next->SetGroep(groep);
        next->SetVak(vak);
        next->Build();
        return next;
    };
    const auto onlyStep = [](const server::TUpdateToetsPeriodes& p) {
        auto* groepStep = dynamic_cast<server::TUpdateGroepAction*>(p.Actions().Items(0));
        EXPECT_EQ(groepStep->ToetsActies().Count(), 1);
        return dynamic_cast<server::TAddPeriodeBronnenAction*>(groepStep->ToetsActies().Items(0));
    };

    // The first time the website takes one period and refuses the other.
    std::unique_ptr<server::TUpdateToetsPeriodes> second = replan();
    ASSERT_EQ(second->Actions().Count(), 1);
    server::TAddPeriodeBronnenAction* aanvulling = onlyStep(*second);
    ASSERT_NE(aanvulling, nullptr);
    EXPECT_EQ(aanvulling->Toets(), t1);
    EXPECT_EQ(aanvulling->PeriodeCount(), 2);
    site->Inject(Refused("POST", "scorelonbron"), 1);
    EXPECT_EQ(second->Execute(), 0);
    EXPECT_EQ(aanvulling->ExecuteError(), "Internal error") << "the website's own words";
    EXPECT_EQ(WebsiteColumns(), (Columns{{"T1", {31}}, {"T2", {33}}}));
    EXPECT_EQ(LocalColumns(), WebsiteColumns()) << "the window shows what the website holds";
    site->ClearRequests();
    SaveColumns();
    EXPECT_TRUE(RESTCalls().empty()) << ::testing::PrintToString(RESTCalls());

    // The next time the rest.
    std::unique_ptr<server::TUpdateToetsPeriodes> third = replan();
    ASSERT_EQ(third->Actions().Count(), 1);
    aanvulling = onlyStep(*third);
    ASSERT_NE(aanvulling, nullptr);
    ASSERT_EQ(aanvulling->PeriodeCount(), 1);
    EXPECT_EQ(aanvulling->Periode(0)->ID(), 32);
    EXPECT_EQ(third->Execute(), 1);
    EXPECT_EQ(WebsiteColumns(), (Columns{{"T1", {31, 32}}, {"T2", {33}}}));
    EXPECT_EQ(LocalColumns(), WebsiteColumns());
    EXPECT_EQ(replan()->Actions().Count(), 0) << "complete now";
}

/// Which deletions the website refuses after the second source of T1 was
/// refused, and what then stays of T1 (on the website and in the group).
struct RefusedDeletion {
    const char* name;
    bool sourceDeleteRefused;
    bool columnDeleteRefused;
    std::set<std::int64_t> t1Periods;
};

void PrintTo(const RefusedDeletion& c, std::ostream* os) { *os << c.name; }

class RefusedDeletionTest : public AddToetsActionWebsiteTest,
                            public ::testing::WithParamInterface<RefusedDeletion> {};

TEST_P(RefusedDeletionTest, LeavesGroupAndWebsiteAlike) {
    const RefusedDeletion& c = GetParam();
    site->Inject(Refused("POST", "scorelonbron"), 1);
    if (c.sourceDeleteRefused) site->Inject(Refused("DELETE", "scorelonbron"));
    if (c.columnDeleteRefused) site->Inject(Refused("DELETE", "scorelontoets"));

    EXPECT_EQ(plan.Execute(), 0);
    EXPECT_EQ(plan.ErrorCount(), 1);
    server::TAddToetsAction& t1 = *Steps()[0];
    EXPECT_EQ(t1.LeftIncomplete(), c.columnDeleteRefused);
    EXPECT_FALSE(t1.LeftUndeleted()) << "its deletion was tried";
    EXPECT_EQ(WebsiteColumns(), LocalColumns()) << "the window shows what the website holds";
    if (c.columnDeleteRefused) {
        ASSERT_EQ(LocalColumns().size(), 2u);
        EXPECT_EQ(LocalColumns()[0], std::make_pair(std::string("T1"), c.t1Periods));
        ASSERT_NE(t1.Toets(), nullptr);
        EXPECT_EQ(t1.Toets()->ObjectState(), opf::posClean);
        EXPECT_EQ(t1.ExecuteError(),
                  "Internal error; de kolom T1 kon niet verwijderd worden: Internal error");
        // Nothing left behind that a later save would send.
        site->ClearRequests();
        SaveColumns();
        EXPECT_TRUE(RESTCalls().empty()) << ::testing::PrintToString(RESTCalls());
    } else {
        EXPECT_EQ(LocalColumns().size(), 1u);
        EXPECT_EQ(t1.Toets(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Deletions, RefusedDeletionTest,
                         ::testing::Values(RefusedDeletion{"SavedSourceStays", true, false, {}},
                                           RefusedDeletion{"ColumnStays", false, true, {}},
                                           RefusedDeletion{"BothStay", true, true, {31}}),
                         [](const ::testing::TestParamInfo<RefusedDeletion>& param) {
                             return param.param.name;
                         });

}  // namespace

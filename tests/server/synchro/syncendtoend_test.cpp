// The synchronisation end to end against the fake website with the sample
// school, wired as the synchronisation window runs it: fetch the sources and
// the proposed lesson groups, plan and run the groups, fetch every source's
// pupils, plan and run the pupils, save the whole grade book. A second round
// (on the same grade book and on the grade book opened again from the
// website) must then propose nothing.

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/bron.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/scorelon.h"
#include "model/scorelonstore.h"
#include "model/util/statusstack.h"
#include "opf/oid.h"
#include "server/rest/restregistration.h"
#include "server/synchro/nothingoffered.h"
#include "server/synchro/synchrogroepen.h"
#include "server/synchro/synchroleerlingacties.h"
#include "server/synchro/synchroleerlingen.h"
#include "server/website/commwebsite.h"
#include "support/rest_fixture.h"
#include "support/values.h"

namespace {

using server::Json;
using testsupport::Day;

/// What one opening of the window fetches from the administration; the plans
/// only refer to these records, so they live as long as the plans.
struct AdminData {
    std::unique_ptr<server::TBronDataList> bronnen;
    std::unique_ptr<server::TLesGroepList> lesGroepen;
    std::vector<std::unique_ptr<server::TBronLeerlingList>> leerlingen;
};

class SyncEndToEnd : public testsupport::RESTTest {
protected:
    fakesite::Options SiteOptions() override { return testsupport::SampleSchoolOptions(); }

    void SetUp() override {
        RESTTest::SetUp();
        StartUpRESTRoad();
        model::InitStatusStack();
        Connect();
    }

    /// The school year the window fetches for: this calendar year from
    /// September on, else the year before.
    static std::int32_t SchoolYear() {
        int y = 0, m = 0, d = 0;
        opf::Now().DecodeDate(y, m, d);
        return m >= 9 ? y : y - 1;
    }

    /// The group page: sources and proposals fetched, the group plan built.
    std::unique_ptr<server::TCreateGroepen> PlanGroepen(AdminData& data) {
        data.bronnen = comm->GetBronnen(SchoolYear());
        data.lesGroepen = comm->GetGroepen(SchoolYear());
        EXPECT_TRUE(data.bronnen && data.lesGroepen);
        auto plan = std::make_unique<server::TCreateGroepen>();
        if (data.bronnen) plan->AddBronnen(*data.bronnen);
        if (data.lesGroepen) plan->AddLesGroepen(*data.lesGroepen);
        plan->Build();
        return plan;
    }

    /// The pupil page: the pupils of every source fetched, the pupil plan
    /// built over the current grade book.
    std::unique_ptr<server::TUpdateLeerlingen> PlanLeerlingen(AdminData& data) {
        auto plan = std::make_unique<server::TUpdateLeerlingen>();
        plan->SetBronnen(data.bronnen.get());
        for (server::TBronData* bron : *data.bronnen) {
            data.leerlingen.push_back(comm->GetBronLeerlingen(bron->ID(), bron->BronDataType()));
            plan->BronWithLeerlingen().AddBron(bron, data.leerlingen.back().get());
        }
        plan->Build();
        return plan;
    }

    /// Both stages as the window runs them, each followed by its save.
    void Synchronize(AdminData& data) {
        auto groepen = PlanGroepen(data);
        groepen->Execute();
        ASSERT_EQ(groepen->ErrorCount(), 0) << Describe(*groepen);
        auto leerlingen = PlanLeerlingen(data);
        model::SaveAllScorelonData();
        leerlingen->Execute();
        ASSERT_EQ(leerlingen->ErrorCount(), 0) << Describe(*leerlingen);
        model::SaveAllScorelonData();
    }

    /// A fresh grade book read from the website, as opening it does.
    void Reopen() {
        model::CreateScorelonObject("scorelon", "", env.SyncUser(), env.SyncPassword(), scorelonId);
    }

    /// The into-group steps of every group step of the pupil plan.
    static int IntoGroupSteps(const server::TUpdateLeerlingen& plan) {
        int count = 0;
        for (auto* action : plan.Actions()) {
            auto* step = dynamic_cast<server::TUpdateGroepAction*>(action);
            if (!step) continue;
            for (auto* pupil : step->LeerlingActies())
                count += dynamic_cast<server::TLeerlingInGroepAction*>(pupil) ? 1 : 0;
        }
        return count;
    }

    /// Every step description of a plan, for failure messages.
    static std::string Describe(const server::TSynchronizeModel& plan) {
        std::string text;
        for (auto* action : plan.Actions())
            text += action->Description() +
                    (action->ExecuteError().empty() ? "" : ": " + action->ExecuteError()) + "\n";
        return text;
    }

    model::TGroep* FindGroep(const std::string& naam) {
        for (model::TGroep* groep : Scorelon().Groepen())
            if (groep->Omschrijving() == naam) return groep;
        return nullptr;
    }

    model::TLid* FindLid(const std::string& groepNaam, std::int32_t llId) {
        model::TGroep* groep = FindGroep(groepNaam);
        if (!groep) return nullptr;
        for (model::TLid* lid : Scorelon().Leden())
            if (lid->Groep() == groep && lid->Leerling() && lid->Leerling()->LL_ID() == llId)
                return lid;
        return nullptr;
    }

    /// The records of a grade-book resource on the website that belong to
    /// this grade book.
    std::size_t StoredFor(const std::string& resource) const {
        const auto records = site->Records(resource);
        return static_cast<std::size_t>(
            std::count_if(records.begin(), records.end(), [&](const Json& r) {
                return r.contains("ScorelonID") && r["ScorelonID"] == scorelonId;
            }));
    }

    /// The grade book holds the sample school's groups with their sources and
    /// memberships, the pupil who changed class with the dates of each class.
    void ExpectSampleSchool() {
        std::set<std::string> namen;
        for (model::TGroep* groep : Scorelon().Groepen()) namen.insert(groep->Omschrijving());
        EXPECT_EQ(namen, (std::set<std::string>{"5 Latijn-Wiskunde A", "Wiskunde 8 uur",
                                                "5/ECO/Economie", "5/LAT/Latijn", "5B/5A"}))
            << "a class by its description, a class group or unit by code and detail, several "
               "classes by their codes";
        EXPECT_EQ(Scorelon().Leerlingen().Count(), 39)
            << "every pupil once, also the one in two classes";
        EXPECT_EQ(Scorelon().Leden().Count(), kMemberships);

        const model::TLid* vertrokken = FindLid("5 Latijn-Wiskunde A", 5020);
        ASSERT_NE(vertrokken, nullptr);
        EXPECT_EQ(vertrokken->Van(), opf::DateTime()) << "from 1 September: open start";
        EXPECT_EQ(vertrokken->Tot(), Day(2025, 1, 5)) << "left 5A in January";
        const model::TLid* beide = FindLid("5B/5A", 5020);
        ASSERT_NE(beide, nullptr);
        EXPECT_EQ(beide->Van(), opf::DateTime()) << "the earliest start of both classes";
        EXPECT_EQ(beide->Tot(), opf::DateTime()) << "the open end of 5B wins";
        EXPECT_EQ(beide->Klas(), "5B") << "the class of the record with the winning end";
        const model::TLid* later = FindLid("Wiskunde 8 uur", 5005);
        ASSERT_NE(later, nullptr);
        EXPECT_EQ(later->Van(), Day(2024, 10, 1));
        EXPECT_EQ(later->Tot(), opf::DateTime());
        EXPECT_EQ(later->Klas(), "5A");
    }

    // Class 5A: 20 pupils; unit 31: 10; class group 22: 10; class group
    // 21: 14; classes 5B and 5A together: 39 (the pupil of both once).
    static constexpr int kMemberships = 20 + 10 + 10 + 14 + 39;
};

TEST_F(SyncEndToEnd, FirstRoundBringsTheSampleSchoolIntoAnEmptyGradeBook) {
    AdminData data;
    auto groepen = PlanGroepen(data);
    EXPECT_EQ(groepen->Actions().Count(), 5) << Describe(*groepen);
    int bronSteps = 0;
    for (auto* action : groepen->Actions())
        bronSteps += static_cast<server::TAddGroepAction*>(action)->Bronnen().Count();
    EXPECT_EQ(bronSteps, 6);
    EXPECT_EQ(groepen->Execute(), 5 + 6) << "group steps and their source steps count in the plan";
    EXPECT_EQ(groepen->ErrorCount(), 0) << Describe(*groepen);
    EXPECT_EQ(Scorelon().Groepen().Count(), 5);

    site->ClearRequests();
    auto leerlingen = PlanLeerlingen(data);
    EXPECT_EQ(leerlingen->Actions().Count(), 5) << Describe(*leerlingen);
    EXPECT_EQ(IntoGroupSteps(*leerlingen), kMemberships);
    int membershipReads = 0;
    for (const fakesite::RecordedRequest& request : site->Requests())
        if (request.method == "GET" && request.path.find("/ScorelonLid") != std::string::npos)
            ++membershipReads;
    EXPECT_EQ(membershipReads, 1) << "one read answers the memberships of every group";
    EXPECT_EQ(Scorelon().Leerlingen().Count(), 39) << "pupils are looked up while planning";
    model::SaveAllScorelonData();
    EXPECT_EQ(StoredFor("scorelongroep"), 5u);
    EXPECT_EQ(StoredFor("scorelonbron"), 6u);

    EXPECT_EQ(leerlingen->Execute(), 5);
    EXPECT_EQ(leerlingen->ErrorCount(), 0);
    ExpectSampleSchool();

    model::SaveAllScorelonData();
    EXPECT_EQ(StoredFor("ScorelonLid"), static_cast<std::size_t>(kMemberships));
    for (model::TLid* lid : Scorelon().Leden())
        EXPECT_EQ(lid->ObjectState(), opf::posClean) << lid->OID();
    for (model::TGroep* groep : Scorelon().Groepen())
        EXPECT_EQ(groep->ObjectState(), opf::posClean);
}

TEST_F(SyncEndToEnd, SecondRoundProposesNothing) {
    AdminData first;
    Synchronize(first);
    ASSERT_FALSE(HasFatalFailure());

    AdminData second;
    site->ClearRequests();
    auto groepen = PlanGroepen(second);
    EXPECT_EQ(groepen->Actions().Count(), 0) << Describe(*groepen);
    auto leerlingen = PlanLeerlingen(second);
    EXPECT_EQ(leerlingen->Actions().Count(), 0) << Describe(*leerlingen);
    model::SaveAllScorelonData();
    for (const std::string& call : RESTCalls())
        EXPECT_TRUE(call.starts_with("GET ")) << call << ": the second round changes nothing";
    EXPECT_EQ(Scorelon().Leerlingen().Count(), 39);
}

TEST_F(SyncEndToEnd, GradeBookOpenedAgainFromTheWebsiteNeedsNothing) {
    AdminData first;
    Synchronize(first);
    ASSERT_FALSE(HasFatalFailure());

    Reopen();
    ASSERT_NE(model::GetScorelon(), nullptr);
    EXPECT_EQ(Scorelon().Groepen().Count(), 5);
    AdminData again;
    auto groepen = PlanGroepen(again);
    EXPECT_EQ(groepen->Actions().Count(), 0) << Describe(*groepen);
    auto leerlingen = PlanLeerlingen(again);
    EXPECT_EQ(leerlingen->Actions().Count(), 0) << Describe(*leerlingen);
    ExpectSampleSchool();
}

/// The source removals a pupil plan offers, by description.
std::vector<std::string> Removals(const server::TUpdateLeerlingen& plan) {
    std::vector<std::string> removals;
    for (auto* action : plan.Actions())
        if (auto* step = dynamic_cast<server::TUpdateGroepAction*>(action))
            for (server::TBronAction* bron : step->BronActies())
                removals.push_back(bron->Description());
    return removals;
}

/// What the administration answers after the first round.
struct AdminCase {
    const char* name;
    std::function<void(fakesite::FakeSite&)> change;
    bool listsNothing;
    std::vector<std::string> removals;
};

class AdministrationAfterwards : public SyncEndToEnd,
                                 public ::testing::WithParamInterface<AdminCase> {};

TEST_P(AdministrationAfterwards, RemovesOnlyWhatItDroppedWhileListingOthers) {
    const AdminCase& c = GetParam();
    AdminData first;
    Synchronize(first);
    ASSERT_FALSE(HasFatalFailure());
    c.change(*site);

    AdminData second;
    second.bronnen = comm->GetBronnen(SchoolYear());
    auto plan = PlanLeerlingen(second);
    EXPECT_EQ(plan->AdministrationListsNothing(), c.listsNothing);
    EXPECT_EQ(Removals(*plan), c.removals);
    if (c.listsNothing) {
        EXPECT_EQ(plan->Actions().Count(), 0);
        EXPECT_EQ(server::NoGroupsOfferedText(comm->SchoolDataUser(), SchoolYear()),
                  "De administratie biedt geen groepen aan voor gebruiker \"docent\" in "
                  "schooljaar 2024: de groepen van het scorelonje blijven zoals ze zijn.");
    }
}

/// The administration no longer lists class 5B, the second source of group 5B/5A, nor
/// proposes it.
void Without5B(fakesite::FakeSite& site) {
    std::vector<Json> kandidaten = site.Records("LesGroepKandidaatDeel");
    std::erase_if(kandidaten, [](const Json& k) { return k["THEID"] == 12; });
    site.SetRecords("LesGroepKandidaatDeel", kandidaten);
    std::vector<Json> voorstellen = site.Records("LesGroepKandidaat");
    std::erase_if(voorstellen, [](const Json& v) { return v["LVG_KLAS_FK"] == 12; });
    site.SetRecords("LesGroepKandidaat", voorstellen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdministrationAfterwards,
    ::testing::Values(AdminCase{"NoSchoolRecord",
                                [](fakesite::FakeSite& site) { site.SetRecords("SchoolData", {}); },
                                true,
                                {}},
                      AdminCase{"SchoolOfAnotherUser",
                                [](fakesite::FakeSite& site) {
                                    std::vector<Json> scholen = site.Records("SchoolData");
                                    for (Json& school : scholen) school["Username"] = "iemand";
                                    site.SetRecords("SchoolData", scholen);
                                },
                                true,
                                {}},
                      AdminCase{"NoSourceForTheSchoolYear",
                                [](fakesite::FakeSite& site) {
                                    std::vector<Json> kandidaten =
                                        site.Records("LesGroepKandidaatDeel");
                                    for (Json& k : kandidaten) k["Schooljaar"] = 2023;
                                    site.SetRecords("LesGroepKandidaatDeel", kandidaten);
                                },
                                true,
                                {}},
                      AdminCase{"DroppedOneOfSeveral",
                                Without5B,
                                false,
                                {"Bron \"5 Economie-Moderne talen B\" (5B) verwijderen"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SyncEndToEnd, ARemovedSourceIsGoneAndNotOfferedAgainInTheSameSession) {
    AdminData first;
    Synchronize(first);
    ASSERT_FALSE(HasFatalFailure());
    Without5B(*site);

    AdminData second;
    second.bronnen = comm->GetBronnen(SchoolYear());
    auto plan = PlanLeerlingen(second);
    ASSERT_EQ(Removals(*plan).size(), 1u) << Describe(*plan);
    plan->Execute();
    ASSERT_EQ(plan->ErrorCount(), 0) << Describe(*plan);
    model::SaveAllScorelonData();
    plan->LetGoRemovedBronnen();
    EXPECT_EQ(StoredFor("scorelonbron"), 5u) << "the website deleted it";
    EXPECT_EQ(FindGroep("5B/5A")->Bronnen().Count(), 1) << "and the group let it go";

    AdminData third;
    third.bronnen = comm->GetBronnen(SchoolYear());
    site->ClearRequests();
    auto again = PlanLeerlingen(third);
    EXPECT_EQ(again->Actions().Count(), 0) << Describe(*again);
    model::SaveAllScorelonData();
    for (const std::string& call : RESTCalls())
        EXPECT_TRUE(call.starts_with("GET ")) << call << ": nothing is done twice";
}

}  // namespace

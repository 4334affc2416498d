/*
 * Checks how a TSynchronizeModel runs its list of steps and what its counters report, together
 * with the small text, date and source-type helpers the synchronisation uses. FakeStep and
 * WritingStep stand in for real steps. They are created with new and added to the plan's
 * Actions(), and the test keeps raw pointers to inspect them after Execute. Execute visits the
 * steps in order and runs only the selected ones. It tallies executed, failed and skipped steps,
 * and its result is executed minus failed. A request that gets no answer in time makes the plan
 * pass over every later step that writes to the website.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/scorelon.h"
#include "server/synchro/mdlsynchro.h"
#include "server/synchro/synchrobrontypes.h"
#include "server/web/serverexceptions.h"
#include "support/notificationcounter.h"
#include "synchro_fixture.h"

using namespace server;
using namespace synchro_test;

namespace {

/// A step that answers a fixed result, or throws.
class FakeStep : public TSynchronizeAction {
public:
    enum Outcome { ok, fails, throws };
    explicit FakeStep(Outcome outcome = ok) : outcome_(outcome) {}
    // "throws" leaves before any error text is set, so the exception escapes the plan; "fails"
    // sets a text and returns false; only "ok" returns true.
    bool Execute() override {
        ++runs;
        if (outcome_ == throws) throw model::EScorelon("kapot");
        if (outcome_ == fails) SetExecuteError("mislukt");
        return outcome_ == ok;
    }
    // Counts real calls, so a test can tell a step the plan passed over, which is still marked
    // executed, from one it actually ran.
    int runs = 0;

private:
    Outcome outcome_;
};

// One entry of outcomes and selected per step; both vectors must have the same length, since the
// loop below indexes selected by the position in outcomes.
struct CounterCase {
    const char* name;
    std::vector<FakeStep::Outcome> outcomes;
    std::vector<bool> selected;
    int executeCount, errorCount, skipCount, result;
};

class CounterTest : public ::testing::TestWithParam<CounterCase> {};

TEST_P(CounterTest, CountsSelectionAndFailures) {
    const CounterCase& c = GetParam();
    TSynchronizeModel plan;
    std::vector<FakeStep*> steps;
    for (std::size_t i = 0; i < c.outcomes.size(); ++i) {
        steps.push_back(new FakeStep(c.outcomes[i]));
        plan.Actions().Add(steps.back());
        steps.back()->SetSelected(c.selected[i]);
    }
    EXPECT_EQ(plan.Execute(), c.result);
    EXPECT_EQ(plan.ExecuteCount(), c.executeCount);
    EXPECT_EQ(plan.ErrorCount(), c.errorCount);
    EXPECT_EQ(plan.SkipCount(), c.skipCount);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Being executed follows selection alone: a selected step that fails is still executed,
        // and an unselected one is never run.
        EXPECT_EQ(steps[i]->Executed(), c.selected[i]) << i;
        EXPECT_EQ(steps[i]->runs, c.selected[i] ? 1 : 0) << i;
        // Adding a step to the plan's list ties the step to that plan through Model().
        EXPECT_EQ(steps[i]->Model(), &plan) << i;
        EXPECT_EQ(steps[i]->ExecuteError(),
                  c.selected[i] && c.outcomes[i] == FakeStep::fails ? "mislukt" : "")
            << i;
    }
    // A second run counts afresh.
    EXPECT_EQ(plan.Execute(), c.result);
    EXPECT_EQ(plan.ExecuteCount(), c.executeCount);
}

// OneOfEach: the first and third steps are selected and the third fails, so 2 are executed, 1
// fails and 1 is skipped; the result is 2 - 1 = 1.
INSTANTIATE_TEST_SUITE_P(
    Plans, CounterTest,
    ::testing::Values(
        CounterCase{"Empty", {}, {}, 0, 0, 0, 0},
        CounterCase{"OneOfEach",
                    {FakeStep::ok, FakeStep::ok, FakeStep::fails},
                    {true, false, true},
                    2,
                    1,
                    1,
                    1},
        CounterCase{"AllSkipped", {FakeStep::fails, FakeStep::fails}, {false, false}, 0, 0, 2, 0},
        CounterCase{"AllFail", {FakeStep::fails, FakeStep::fails}, {true, true}, 2, 2, 0, 0}),
    [](const auto& param) { return std::string(param.param.name); });

/// A step that writes to the website: it succeeds, or catches the failure
/// `fail` throws as the steps that save do.
class WritingStep : public TSynchronizeAction {
public:
    // Without a fail function the step succeeds; with one, the failure is caught inside the step,
    // as saving steps do, rather than escaping the plan.
    explicit WritingStep(std::function<void()> fail = {}) : fail_(std::move(fail)) {}
    // Marks the step as one that writes to the website, the kind the plan passes over after a
    // time-out.
    bool ContactsWebsite() const override { return true; }
    bool Execute() override {
        ++runs;
        if (!fail_) return true;
        try {
            fail_();
        } catch (const std::exception& e) {
            // RecordFailure turns the exception into the step's error text (the user-facing
            // message, per the checks below) and lets the plan notice a time-out.
            RecordFailure(e);
        }
        return false;
    }
    int runs = 0;

private:
    std::function<void()> fail_;
};

// After a request of the run that the website did not answer in time, no
// later step that writes to the website is run (it would wait as long
// again): each says why on its line and counts as run and failed. Steps
// that only change the book still run. Any other failure stops nothing.
TEST(SynchronizeAction, AfterNoAnswerInTimeTheStepsThatWriteAreNotRun) {
    // passesOver says whether the failure counts as no answer in time: a transport time-out or a
    // 504 from a gateway does; a 500 refusal or a missing connection does not.
    struct Case {
        const char* name;
        std::function<void()> fail;
        std::string why;
        bool passesOver;
    };
    const std::vector<Case> cases = {
        {"no answer in time",
         [] {
             throw EUlvoWebNoReply("POST scorelontoets: timeout", TransportFailure::TimedOut,
                                   "De website gaf binnen 5 seconden geen volledig antwoord.");
         },
         "De website gaf binnen 5 seconden geen volledig antwoord.", true},
        {"a gateway's time-out", [] { throw EUlvoWebClient("Request failed", "Te traag", 504); },
         "Te traag", true},
        {"refused", [] { throw EUlvoWebClient("Request failed", "Bestaat al", 500); }, "Bestaat al",
         false},
        {"no connection",
         [] {
             throw EUlvoWebNoReply("POST scorelontoets: refused", TransportFailure::NoConnection,
                                   "Geen verbinding met de website.");
         },
         "Geen verbinding met de website.", false},
    };
    // Each case gets a fresh plan in this order: the failing writer, a writer, a step that only
    // changes the book, a writer, and a deselected writer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSynchronizeModel plan;
        auto* failing = new WritingStep(c.fail);
        auto* writing = new WritingStep();
        auto* bookOnly = new FakeStep();
        auto* lastWriting = new WritingStep();
        auto* deselected = new WritingStep();
        deselected->SetSelected(false);
        for (TSynchronizeAction* step :
             std::vector<TSynchronizeAction*>{failing, writing, bookOnly, lastWriting, deselected})
            plan.Actions().Add(step);

        const int result = plan.Execute();
        EXPECT_EQ(plan.WebsiteDidNotAnswer(), c.passesOver);
        EXPECT_EQ(plan.NoAnswerWhy(), c.passesOver ? c.why : "");
        EXPECT_EQ(failing->ExecuteError(), c.why);
        EXPECT_EQ(bookOnly->runs, 1);
        EXPECT_EQ(deselected->runs, 0);
        EXPECT_FALSE(deselected->Executed());
        EXPECT_EQ(plan.ExecuteCount(), 4);
        EXPECT_EQ(plan.SkipCount(), 1);
        for (WritingStep* step : {writing, lastWriting}) {
            EXPECT_TRUE(step->Executed());
            EXPECT_EQ(step->runs, c.passesOver ? 0 : 1);
            EXPECT_EQ(step->ExecuteError(),
                      c.passesOver ? "Niet uitgevoerd: de website antwoordde niet op tijd." : "");
        }
        // After a time-out, the failing step and the two passed-over writers make 3 errors, so
        // only the book step succeeds and Execute returns 4 - 3 = 1; otherwise only the first step
        // fails and it returns 3.
        EXPECT_EQ(plan.ErrorCount(), c.passesOver ? 3 : 1);
        EXPECT_EQ(result, c.passesOver ? 1 : 3);
    }
}

// The base step's own Execute reports failure, so a plan with one bare step returns 0 and counts 1
// error, yet still marks the step executed.
TEST(SynchronizeAction, BaseStepFailsAndIsCountedAsError) {
    TSynchronizeModel plan;
    auto* step = new TSynchronizeAction();
    plan.Actions().Add(step);
    EXPECT_TRUE(step->Selected());
    EXPECT_FALSE(step->Executed());
    EXPECT_EQ(step->Description(), "");
    EXPECT_EQ(plan.Execute(), 0);
    EXPECT_EQ(plan.ErrorCount(), 1);
    EXPECT_TRUE(step->Executed());
}

TEST(SynchronizeAction, ListStopsAtFirstFailureOnlyWhenAsked) {
    TSynchronizeModel plan;
    TSynchronizeActionList list;
    auto* first = new FakeStep();
    auto* failing = new FakeStep(FakeStep::fails);
    auto* last = new FakeStep();
    list.Add(first);
    list.Add(failing);
    list.Add(last);
    // With stop-at-failure, the list returns the first failing step and leaves the rest unrun; the
    // counters accumulate on the plan passed in.
    EXPECT_EQ(ExecuteActionList(&plan, list, true), failing);
    EXPECT_TRUE(failing->Executed());
    EXPECT_FALSE(last->Executed());
    EXPECT_EQ(plan.ExecuteCount(), 2);

    // The second pass reruns all three steps on the same plan: 2 + 3 = 5 executed, and the failing
    // step adds a second error.
    EXPECT_EQ(ExecuteActionList(&plan, list, false), nullptr);
    EXPECT_TRUE(last->Executed());
    EXPECT_EQ(plan.ExecuteCount(), 5);
    EXPECT_EQ(plan.ErrorCount(), 2);
}

TEST(SynchronizeAction, UncaughtExceptionLeavesThePlanWithCountersAsReached) {
    TSynchronizeModel plan;
    auto* first = new FakeStep();
    auto* throwing = new FakeStep(FakeStep::throws);
    auto* last = new FakeStep();
    plan.Actions().Add(first);
    plan.Actions().Add(throwing);
    plan.Actions().Add(last);
    // The throwing step is already in ExecuteCount (2) but is neither marked executed nor counted
    // as an error, so the count rises before the step runs.
    EXPECT_THROW(plan.Execute(), model::EScorelon);
    EXPECT_EQ(plan.ExecuteCount(), 2);
    EXPECT_EQ(plan.ErrorCount(), 0);
    EXPECT_FALSE(throwing->Executed());
    EXPECT_FALSE(last->Executed());
}

// Each SetSelected call notifies observers, even when the value does not change; SetExecuteError
// and MarkExecuted add one notification each, making 4.
TEST(SynchronizeAction, SelectingNotifiesEvenWithoutChange) {
    TSynchronizeAction step;
    testsupport::NotificationCounter observer;
    step.AttachObserver(observer);
    step.SetSelected(true);
    step.SetSelected(true);
    EXPECT_EQ(observer.count, 2);
    step.SetExecuteError("x");
    step.MarkExecuted();
    EXPECT_EQ(observer.count, 4);
    // Selected and Executed can also be read and written by property name, through opf::Value.
    step.SetPropValue("Selected", opf::Value(false));
    EXPECT_FALSE(step.Selected());
    EXPECT_EQ(std::get<bool>(step.GetPropValue("Executed")), true);
    step.DetachObserver(observer);
}

TEST(SynchronizeHelpers, ExceptionTextLeftTextAndShortDate) {
    // ExceptionText prefixes the exception's class name, or "Exception" for a standard exception.
    EXPECT_EQ(ExceptionText(model::EScorelon("Fout")), "EScorelon Fout");
    EXPECT_EQ(ExceptionText(std::runtime_error("boem")), "Exception boem");
    EXPECT_EQ(LeftText("abcdef", 4), "abcd");
    EXPECT_EQ(LeftText("abc", 4), "abc");
    // The limit counts characters: "é" (two bytes) is one.
    EXPECT_EQ(LeftText("abcé", 4), "abcé");
    EXPECT_EQ(LeftText("abcéf", 4), "abcé");
    EXPECT_EQ(LeftText("Élève", 3), "Élè");
    // Short dates are written day/month/year with two-digit day and month, and the DateTime(1e9)
    // value gives "?".
    EXPECT_EQ(ShortDateText(D(2025, 10, 5)), "05/10/2025");
    EXPECT_EQ(ShortDateText(DateTime(1e9)), "?");
    EXPECT_TRUE(IsDayOfYear(D(2031, 6, 30), 6, 30));
    EXPECT_FALSE(IsDayOfYear(D(2031, 6, 29), 6, 30));
}

// Six subtypes map to data types and back unchanged. The unknown subtype falls back to a class, a
// period has no type name, and GroepTypeToBronType rejects a period with an EScorelon whose text
// carries the type's number.
TEST(SourceTypes, MappingsBothWays) {
    struct Row {
        model::TBronSubType sub;
        TBronDataType data;
    };
    const Row rows[] = {{model::bstKlas, bdtKlas},
                        {model::bstKlasgroep, bdtKlasGroep},
                        {model::bstLesEenheid, bdtLesEenheid},
                        {model::bstPeriode, bdtPeriode},
                        {model::bstIngerichtVak, bdtIngerichtVak},
                        {model::bstVakOnderdeel, bdtVakOnderdeel}};
    for (const Row& r : rows) {
        EXPECT_EQ(BronSubTypeToBronDataType(r.sub), r.data);
        EXPECT_EQ(BronDataTypeToBronSubType(r.data), r.sub);
    }
    EXPECT_EQ(BronSubTypeToBronDataType(model::bstOnbekend), bdtKlas);

    EXPECT_EQ(LesgroepTypeToBronType(ltLesverdeling), model::btLesverdeling);
    EXPECT_EQ(LesgroepTypeToBronType(ltRapport), model::btRapport);
    EXPECT_EQ(LesgroepTypeToBronType(ltMijnLeerlingen), model::btMijnleerlingen);
    EXPECT_EQ(LesgroepTypeToBronType(ltKlasTitularis), model::btKlastitularis);

    EXPECT_EQ(SourceTypeName(bdtKlas), "Klas");
    EXPECT_EQ(SourceTypeName(bdtKlasGroep), "Klasgroep");
    EXPECT_EQ(SourceTypeName(bdtLesEenheid), "Leseenheid");
    EXPECT_EQ(SourceTypeName(bdtPeriode), "");

    EXPECT_EQ(GroepTypeToBronType(model::bstKlasgroep), bdtKlasGroep);
    try {
        GroepTypeToBronType(model::bstPeriode);
        FAIL() << "no exception";
    } catch (const model::EScorelon& e) {
        EXPECT_STREQ(e.what(), "Interne fout: onbekend groep type 4");
    }
}

}  // namespace

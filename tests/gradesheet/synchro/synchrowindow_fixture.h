#pragma once

// The synchronisation presenter against the fake website with the sample
// school, on an empty grade book: a presenter as the window makes it (the
// stored settings log in), both stages as a teacher runs them, and what
// the website stores for the book.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/synchro/synchronizepresenter.h"
#include "model/settings/config.h"
#include "model/util/statusstack.h"
#include "server/web/jsonutil.h"
#include "support/rest_fixture.h"

namespace synchrotest {

class SynchroWindowEndToEnd : public testsupport::RESTTest {
protected:
    fakesite::Options SiteOptions() override { return testsupport::SampleSchoolOptions(); }

    void SetUp() override {
        RESTTest::SetUp();
        StartUpRESTRoad();
        model::InitStatusStack();
    }

    std::unique_ptr<gradesheet::SynchronizePresenter> NewPresenter(gradesheet::BusyHook busy = {}) {
        return std::make_unique<gradesheet::SynchronizePresenter>(
            *model::GetEnvironment(), prompts,
            [](model::TEnvironment&, const std::string&) {
                ADD_FAILURE() << "the stored settings log in";
                return false;
            },
            gradesheet::CommFactory{}, std::move(busy));
    }

    /// The POSTs, PUTs and DELETEs the website got since the last ClearRequests.
    std::size_t Writes() const {
        const auto calls = RESTCalls();
        return static_cast<std::size_t>(
            std::count_if(calls.begin(), calls.end(),
                          [](const std::string& c) { return !c.starts_with("GET "); }));
    }

    /// Both stages, as a teacher runs them with the main button.
    void RunBothStages() {
        auto presenter = NewPresenter();
        ASSERT_TRUE(presenter->PrepareGroepen());
        prompts.AnswerAsk(gradesheet::Button::Yes);
        ASSERT_FALSE(presenter->Synchronize());
        ASSERT_TRUE(presenter->Synchronize());
    }

    std::size_t StoredFor(const std::string& resource) const {
        const auto records = site->Records(resource);
        return static_cast<std::size_t>(
            std::count_if(records.begin(), records.end(), [&](const server::Json& r) {
                return r.contains("ScorelonID") && r["ScorelonID"] == scorelonId;
            }));
    }

    // Class 5A: 20 pupils; unit 31: 10; class group 22: 10; class group
    // 21: 14; classes 5B and 5A together: 39.
    static constexpr int kMemberships = 20 + 10 + 10 + 14 + 39;

    gradesheet::ScriptedPrompts prompts;
};

}  // namespace synchrotest

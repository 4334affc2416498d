#pragma once

// The report-column dialog's presenter against the fake website with the
// sample school: the group of class 5A, its subject, the scripted teacher.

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
#include "reportschool_fixture.h"
#include "support/busyrecorder.h"
#include "support/gradebook.h"
#include "support/rest_fixture.h"

namespace rapporttoetsen {

using gradesheet::SynchronizeToetsenPresenter;
using server::Json;

class RapportToetsenTest : public synchrotest::ReportSchoolTest {
protected:
    void SetUp() override {
        ReportSchoolTest::SetUp();
        if (HasFatalFailure()) return;
        vak = testsupport::AddVak(*groep, "WIS", true);
        vak->Save();
        site->ClearRequests();
        Forget();
    }

    std::unique_ptr<SynchronizeToetsenPresenter> NewPresenter() {
        return std::make_unique<SynchronizeToetsenPresenter>(*model::GetEnvironment(), prompts);
    }

    std::size_t StoredColumns() const {
        std::size_t count = 0;
        for (const Json& r : site->Records("scorelontoets"))
            if (r.contains("ScorelonID") && r["ScorelonID"] == scorelonId) ++count;
        return count;
    }

    static fakesite::Failure Refused(const std::string& method, const std::string& resource) {
        fakesite::Failure failure;
        failure.method = method;
        failure.pathContains = "/REST/" + resource;
        return failure;
    }

    std::size_t PeriodeFetches() const {
        std::size_t count = 0;
        for (const std::string& call : RESTCalls())
            if (call.starts_with("GET RapportPeriode")) ++count;
        return count;
    }

    /// Makes the columns while the website refuses the period source of P1
    /// and then the deletion of P1: P1 stays on the website without it.
    void LeaveP1WithoutItsPeriod() {
        auto presenter = NewPresenter();
        ASSERT_TRUE(presenter->Prepare(groep, vak));
        site->Inject(Refused("POST", "scorelonbron"));
        site->Inject(Refused("DELETE", "scorelontoets"));
        EXPECT_FALSE(presenter->Create());
        ASSERT_EQ(Shown().size(), 2u) << "the failure and the column left without its period";
    }

    /// The next start: the grade book read back from the website into a
    /// fresh one (`groep` and `vak` become its objects). Each column of the
    /// group with the period IDs of its period sources, as read.
    std::vector<std::pair<std::string, std::vector<std::int32_t>>> ReadBack() {
        const std::string groepOid = groep->OID();
        model::CreateScorelonObject("scorelon", "", "", "", scorelonId);
        groep = nullptr;
        for (model::TGroep* g : Scorelon().Groepen())
            if (g->OID() == groepOid) groep = g;
        if (!groep) {
            ADD_FAILURE() << "the group is not on the website";
            return {};
        }
        groep->Vakken().Read();
        groep->Toetsen().Read();
        vak = groep->Vakken().Count() == 1 ? groep->Vakken().Items(0) : nullptr;
        std::vector<std::pair<std::string, std::vector<std::int32_t>>> columns;
        for (model::TBaseToets* toets : groep->Toetsen()) {
            std::vector<std::int32_t> periodes;
            if (auto* rapport = dynamic_cast<model::TBerekenToets*>(toets)) {
                rapport->PeriodeBronnen().Read();
                for (const model::TBron* bron : rapport->PeriodeBronnen())
                    periodes.push_back(bron->BronID());
            }
            columns.emplace_back(toets->Code(), periodes);
        }
        return columns;
    }

    model::TVak* vak = nullptr;
};

using Kolommen = std::vector<std::pair<std::string, std::vector<std::int32_t>>>;

inline std::vector<std::string> CodesOf(const model::TGroep& groep, const model::TVak& vak) {
    std::vector<std::string> codes;
    for (model::TBaseToets* toets : groep.Toetsen())
        if (toets->Vak() == &vak) codes.push_back(toets->Code());
    return codes;
}

}  // namespace rapporttoetsen

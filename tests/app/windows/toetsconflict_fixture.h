#pragma once

// Test-column conflicts over a small group: local columns T1..Tn of one
// subject, each clashing with a website column of the same code.

#include <gtest/gtest.h>

#include <string>

#include "gradesheet/base/scriptedprompts.h"
#include "model/groep.h"
#include "model/toets.h"
#include "server/website/toetsconflict.h"
#include "support/gradebook.h"

namespace apptest {

class ResolveToetsConflictPresenterTest : public testing::Test {
protected:
    void SetUp() override {
        vak = groep.Vakken().AddNew(false);
        vak->SetGroep(&groep);
    }

    /// Adds a local column "T<n>" and its conflict with website column n-1.
    server::TToetsConflict* AddConflict() {
        const int n = conflicts.Count() + 1;
        const std::string code = "T" + std::to_string(n);
        auto* toets = testsupport::AddToets<model::TIngaveToets>(groep, vak, code);
        toets->SetOmschrijving("Toets " + std::to_string(n));
        auto* conflict = new server::TToetsConflict();
        conflict->SetToets(toets);
        conflict->SetRemoteDescription("Website " + std::to_string(n));
        conflict->SetServerIndex(n - 1);
        conflicts.Add(conflict);
        return conflict;
    }

    void AddConflicts(int count) {
        for (int i = 0; i < count; ++i) AddConflict();
    }

    /// Makes every conflict valid by giving it an unused new code.
    void RenameAll() {
        for (int i = 0; i < conflicts.Count(); ++i) {
            conflicts.GetItems(i)->SetNewCode("N" + std::to_string(i + 1));
        }
    }

    model::TGroep groep;
    model::TVak* vak = nullptr;
    server::TToetsConflictList conflicts;
    gradesheet::ScriptedPrompts prompts;
};

}  // namespace apptest

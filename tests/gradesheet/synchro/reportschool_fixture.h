#pragma once

// The sample school on the fake website with a grade book synchronised from
// it through the synchronisation window's presenter (groups, sources and
// pupils, as a teacher brings them in), the assessment type "TOTAAL" that
// report columns get, as the website has it, and the group of class 5A. The
// report-column tests and the report-mark tests start here.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/synchro/synchronizepresenter.h"
#include "model/bron.h"
#include "model/codetabel.h"
#include "model/configuratie.h"
#include "model/groep.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "model/util/statusstack.h"
#include "server/web/jsonutil.h"
#include "support/rest_fixture.h"

namespace synchrotest {

class ReportSchoolTest : public testsupport::RESTTest {
protected:
    fakesite::Options SiteOptions() override { return testsupport::SampleSchoolOptions(); }

    /// A derived set-up goes on only without a fatal failure here, and ends
    /// with site->ClearRequests() and Forget() after its own calls.
    void SetUp() override {
        RESTTest::SetUp();
        StartUpRESTRoad();
        model::InitStatusStack();
        gradesheet::SynchronizePresenter synchro(*model::GetEnvironment(), prompts,
                                                 [](model::TEnvironment&, const std::string&) {
                                                     ADD_FAILURE() << "the stored settings log in";
                                                     return false;
                                                 });
        ASSERT_TRUE(synchro.PrepareGroepen());
        prompts.AnswerAsk(gradesheet::Button::Yes);
        ASSERT_FALSE(synchro.Synchronize());
        ASSERT_TRUE(synchro.Synchronize());
        const auto typeId =
            site->AddRecord("ScorelonParameter", server::Json{{"ScorelonID", scorelonId},
                                                              {"Code", "TOTAAL"},
                                                              {"Omschrijving", "Totaal"}});
        model::TTypeBeoordeling* totaal =
            Scorelon().Configuratie()->TypeBeoordelingen().AddNew(false);
        totaal->SetOID(std::to_string(typeId));
        totaal->SetCode("TOTAAL");
        totaal->SetObjectState(opf::posClean);
        groep = GroepOfKlassen({11});
        ASSERT_NE(groep, nullptr) << "the sample school has a group of class 5A";
    }

    /// The group whose sources are exactly these classes.
    model::TGroep* GroepOfKlassen(const std::vector<std::int32_t>& klassen) {
        for (model::TGroep* g : Scorelon().Groepen()) {
            if (g->Bronnen().Count() != static_cast<int>(klassen.size())) continue;
            bool same = true;
            for (const std::int32_t klas : klassen) {
                const model::TBron* bron = g->Bronnen().FindByBronID(klas);
                same = same && bron && bron->BronSubType() == model::bstKlas;
            }
            if (same) return g;
        }
        return nullptr;
    }

    /// The messages and questions shown since the set-up (or the last Forget).
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (std::size_t i = shownBefore; i < prompts.History().size(); ++i)
            texts.push_back(prompts.History()[i].text);
        return texts;
    }
    /// Shown() starts after the messages so far.
    void Forget() { shownBefore = prompts.History().size(); }

    gradesheet::ScriptedPrompts prompts;
    model::TGroep* groep = nullptr;
    std::size_t shownBefore = 0;
};

}  // namespace synchrotest

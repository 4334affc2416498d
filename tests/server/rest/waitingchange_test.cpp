// A change of this program (A) that the website did not take when it was
// saved waits for a later save, while the other computer (B, played by the
// test on the website's records) goes on changing the same record. Each time
// A reads the website's copy (a write that fails, a fresh read), that copy is
// what A's own change is told from at the next save: what B changed up to
// then is never sent back as A's, whatever A does with the record next.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "fakesite/failure.h"
#include "model/berekentoets.h"
#include "model/freshread.h"
#include "model/toets.h"
#include "newestcopy_fixture.h"
#include "opf/exceptions.h"

namespace {

using server::Json;

class WaitingChangeTest : public resttest::TwoComputersBook {
protected:
    model::TBerekenToets& Tot() const { return static_cast<model::TBerekenToets&>(*Column("TOT")); }

    /// The website refuses the next PUT of a column.
    void RefuseNextPut() {
        fakesite::Failure refused;
        refused.status = 409;
        refused.message = "Niet nu";
        refused.method = "PUT";
        refused.pathContains = "/REST/scorelontoets";
        site->Inject(refused);
    }

    /// TOT is sent on the website and in A; A makes it not sent, and the
    /// website refuses that save.
    void LeaveTotUnsentAndRefused() {
        model::TBerekenToets& tot = Tot();
        tot.SetDoorgestuurd(true);
        tot.Save();
        tot.SetDoorgestuurd(false);
        RefuseNextPut();
        EXPECT_THROW(tot.Save(), opf::Exception);
        ASSERT_EQ(tot.ObjectState(), opf::posUpdate);
        ASSERT_EQ(Record("scorelontoets", ID(tot))["Flags"], 1);
    }

    /// B gives TOT another formula and maximum, and leaves it not sent.
    void OtherComputerChangesTot(const std::string& formule, int maximum) {
        OtherComputer("scorelontoets", ID(Tot()), [&](Json& record) {
            record["Formule"] = formule;
            record["Maximum"] = maximum;
            record["Flags"] = 0;
        });
    }
};

// After a fresh read took B's copy of the waiting total, A sends it to the
// report and sets it sent: the save stores the flag over B's copy. Then B
// changes the total again; A's next change (its description) keeps B's
// newest formula.
TEST_F(WaitingChangeTest, WhatWasReadIsWhatTheOwnChangeIsToldFrom) {
    ASSERT_NO_FATAL_FAILURE(LeaveTotUnsentAndRefused());
    OtherComputerChangesTot("'T1' + 'T6'", 30);

    model::TBerekenToets& tot = Tot();
    ASSERT_TRUE(model::ReadToetsAfresh(tot));
    EXPECT_EQ(tot.Formule(), "'T1' + 'T6'") << "A computes what B's formula computes";
    EXPECT_EQ(tot.Maximum(), opf::Fixed(30));
    tot.SetDoorgestuurd(true);
    tot.Save();

    Json stored = Record("scorelontoets", ID(tot));
    EXPECT_EQ(stored["Flags"], 1) << "sent, as A just did";
    EXPECT_EQ(stored["Formule"], "'T1' + 'T6'");
    EXPECT_EQ(stored["Maximum"], 30);
    EXPECT_TRUE(tot.Doorgestuurd());
    EXPECT_EQ(tot.ObjectState(), opf::posClean);
}

// A write that fails took B's copy too: at the next save only A's own
// change goes over what B stored since.
TEST_F(WaitingChangeTest, AFailedWriteLeavesOnlyTheOwnChangeToSend) {
    model::TBerekenToets& tot = Tot();
    tot.SetOmschrijving("Totaal van A");
    OtherComputerChangesTot("'T1' + 'T6'", 30);
    RefuseNextPut();
    EXPECT_THROW(tot.Save(), opf::Exception);
    ASSERT_EQ(tot.ObjectState(), opf::posUpdate);

    // B changes its mind and goes back to the old formula.
    OtherComputerChangesTot("'T1' + 'T5'", 20);
    tot.Save();

    const Json stored = Record("scorelontoets", ID(tot));
    EXPECT_EQ(stored["Omschrijving"], "Totaal van A");
    EXPECT_EQ(stored["Formule"], "'T1' + 'T5'") << "B's newest formula, not the one A saw";
    EXPECT_EQ(stored["Maximum"], 20);
    EXPECT_EQ(tot.Formule(), "'T1' + 'T5'");
}

}  // namespace

// A report column's period, made from its one period source when the group
// is read: what the website holds is no change of the teacher's, so a column
// that had nothing to save still has nothing, and one with a change not yet
// saved keeps it.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "gradesheet/window/groepdetails.h"
#include "model/bron.h"
#include "model/configuratie.h"
#include "opf/visitor.h"
#include "support/grouprecorder.h"
#include "support/sheet_fixture.h"

namespace windowtest {
namespace {

/// Stands in for the website's read of sources: a list it knows gets its one
/// source, as read, and counts as read.
class PeriodeRead : public opf::Visitor {
public:
    explicit PeriodeRead(const std::map<const opf::Object*, int>& bronIDs) : bronIDs_(bronIDs) {}
    bool AcceptVisitor(opf::Object& visited) override {
        if (done_) return false;
        done_ = true;
        return bronIDs_.contains(&visited);
    }
    void Execute(opf::Object& visited) override {
        auto& list = static_cast<model::TBronList&>(visited);
        auto* bron = new model::TBron();
        bron->SetBronID(bronIDs_.at(&visited));
        bron->SetCode("P" + std::to_string(bron->BronID()));
        bron->SetOmschrijving("Periode " + std::to_string(bron->BronID()));
        bron->SetObjectState(opf::posClean);
        list.Add(bron);
        list.SetObjectState(opf::posClean);
    }

private:
    const std::map<const opf::Object*, int>& bronIDs_;
    bool done_ = false;
};

class GroepPeriodeTest : public testsupport::SheetFixture {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        model::SetRemoteMode(true);
        opf::GVisitorManager().RegisterVisitor(
            "ReadBronList", [this] { return std::make_unique<PeriodeRead>(bronIDs); });
    }
    void TearDown() override {
        opf::GVisitorManager().UnregisterGroup("ReadBronList");
        SheetFixture::TearDown();
    }

    std::map<const opf::Object*, int> bronIDs;
};

TEST_F(GroepPeriodeTest, TheReadPeriodLeavesTheColumnAsMuchToSaveAsItHad) {
    const opf::TPerObjectState states[] = {opf::posClean, opf::posUpdate};
    std::map<model::TBerekenToets*, opf::TPerObjectState> columns;
    int bronID = 40;
    for (const opf::TPerObjectState state : states) {
        model::TBerekenToets* toets = AddBereken("P" + std::to_string(++bronID), "");
        // As the column's own record gave it: a period without its source's ID.
        toets->SetRapportPeriode(new model::TRapportPeriode());
        toets->RapportPeriode()->SetCode(toets->Code());
        toets->SetObjectState(state);
        bronIDs[&toets->PeriodeBronnen()] = bronID;
        columns[toets] = state;
    }
    testsupport::GroupRecorder reads;  // every other list reads nothing
    gradesheet::ReadGroepDetails(*groep);
    for (const auto& [toets, state] : columns) {
        SCOPED_TRACE(toets->Code());
        ASSERT_TRUE(toets->HasRapportPeriode());
        EXPECT_EQ(toets->RapportPeriode()->PE_ID(), bronIDs.at(&toets->PeriodeBronnen()));
        EXPECT_EQ(toets->RapportPeriode()->Omschrijving(), "Periode " + toets->Code().substr(1));
        EXPECT_STREQ(opf::ObjectStateName(toets->ObjectState()), opf::ObjectStateName(state));
    }
}

}  // namespace
}  // namespace windowtest

#pragma once

// A grade book with group 5A (class source 10) and a pupil plan over it, to
// which tests add the administration's pupil listings.

#include <memory>
#include <vector>

#include "server/synchro/synchroleerlingen.h"
#include "synchro_fixture.h"

namespace synchro_test {

using namespace server;

class UpdateLeerlingenTest : public SynchroFixture {
protected:
    void SetUp() override {
        SynchroFixture::SetUp();
        groep = AddGroep("5A");
        klas = AddBron(groep, 10, model::bstKlas, "5A");
        AddBronData(admin, 10, bdtKlas, "5A", "Klas 5A");
    }

    /// The plan, made on first use (after the grade book exists).
    TUpdateLeerlingen& Plan() {
        if (!plan) {
            plan = std::make_unique<TUpdateLeerlingen>();
            plan->SetBronnen(&admin);
        }
        return *plan;
    }
    /// The pupil list the administration gives for a source.
    TBronLeerlingList& Listing(std::int32_t id, TBronDataType type) {
        TBronData* data = AddBronData(listed, id, type);
        listings.push_back(std::make_unique<TBronLeerlingList>());
        Plan().BronWithLeerlingen().AddBron(data, listings.back().get());
        return *listings.back();
    }
    TUpdateGroepAction* GroepStep(int index = 0) {
        return dynamic_cast<TUpdateGroepAction*>(Plan().Actions().Items(index));
    }
    template <class T>
    T* PupilStep(int index, int groepIndex = 0) {
        return dynamic_cast<T*>(GroepStep(groepIndex)->LeerlingActies().Items(index));
    }

    model::TGroep* groep = nullptr;
    model::TBron* klas = nullptr;
    TBronDataList admin;
    TBronDataList listed;
    std::vector<std::unique_ptr<TBronLeerlingList>> listings;
    std::unique_ptr<TUpdateLeerlingen> plan;
};

}  // namespace synchro_test

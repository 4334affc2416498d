#pragma once

// A small grade sheet for the column, mark and code-table tests: a current
// grade book with one group, two subjects, an assessment type and pupils,
// and the "+" formula engine (fakeformula.h).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/codetabel.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/toets.h"
#include "opf/oid.h"
#include "opf/visitor.h"
#include "support/fakeformula.h"
#include "support/gradebook.h"
#include "support/grouprecorder.h"

namespace testsupport {

/// A current grade book with group "1A", subjects WI and FR, one assessment
/// type and the fake engine installed.
class SheetFixture : public testsupport::GradeBookTest {
protected:
    void SetUp() override {
        GradeBookTest::SetUp();
        groep = book->Groepen().AddNew(false);
        wi = AddVak("WI");
        fr = AddVak("FR");
        type = book->Configuratie()->TypeBeoordelingen().AddNew(false);
        type->SetCode("TOETS");
        model::SetFormuleEngine(&engine);
    }

    model::TVak* AddVak(const std::string& code) { return testsupport::AddVak(*groep, code); }
    template <class T>
    T* AddToets(const std::string& code, model::TVak* vak = nullptr) {
        T* toets = testsupport::AddToets<T>(*groep, vak ? vak : wi, code);
        toets->SetOmschrijving("Toets " + code);
        toets->SetTypeBeoordeling(type);
        return toets;
    }
    model::TIngaveToets* AddIngave(const std::string& code, int maximum = 20,
                                   model::TVak* vak = nullptr) {
        model::TIngaveToets* toets = AddToets<model::TIngaveToets>(code, vak);
        toets->SetValueType(model::vtNumerical);
        toets->SetMaximum(opf::Fixed(maximum));
        return toets;
    }
    model::TBerekenToets* AddBereken(const std::string& code, const std::string& formule) {
        model::TBerekenToets* toets = AddToets<model::TBerekenToets>(code);
        toets->SetFormule(formule);
        return toets;
    }
    model::TLeerling* AddLeerling(const std::string& naam) {
        return testsupport::AddLeerling(*book, naam);
    }
    /// A typed-in mark in the grade book's list and the group's view.
    model::TBasePunt* AddPunt(model::TLeerling* leerling, model::TBaseToets* toets,
                              const std::string& value) {
        model::TBasePunt* punt = testsupport::AddPunt(*book, leerling, *toets);
        if (!value.empty()) punt->GetValue()->SetAsString(value);
        return punt;
    }

    /// The visitor groups the action runs; every group is unknown, so each
    /// run throws after being recorded.
    std::vector<std::string> RunGroups(const std::function<void()>& action) {
        testsupport::GroupRecorder recorder(testsupport::UnknownGroups::Throw);
        EXPECT_THROW(action(), opf::EUnknownVisitorGroup);
        return recorder.runs;
    }

    FakeEngine engine;
    model::TGroep* groep = nullptr;
    model::TVak* wi = nullptr;
    model::TVak* fr = nullptr;
    model::TTypeBeoordeling* type = nullptr;
};

}  // namespace testsupport

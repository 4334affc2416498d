#pragma once

// The sample school on the fake website with a grade book synchronised from
// it, a subject "Wiskunde" for the group of class 5A (and the group of 5A
// and 5B), an entered column "T1" (maximum 20) with marks and the report
// columns P1, P2 and P3 that the report-column dialog makes; P1 takes the
// marks of T1.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../synchro/reportschool_fixture.h"
#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/synchro/synchronizepresenter.h"
#include "gradesheet/synchro/synchronizetoetsenpresenter.h"
#include "gradesheet/upload/uploadpuntenpresenter.h"
#include "model/berekentoets.h"
#include "model/bron.h"
#include "model/codetabel.h"
#include "model/configuratie.h"
#include "model/groep.h"
#include "model/ingavetoets.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/punt.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "model/util/statusstack.h"
#include "model/vak.h"
#include "support/gradebook.h"
#include "support/rest_fixture.h"

namespace uploadtest {

/// The send's confirmation question and its message of success.
inline constexpr const char* kConfirm =
    "Het doorsturen van de punten kan nu beginnen.\nDeze operatie kan niet onderbroken worden.";
inline constexpr const char* kDone = "De punten zijn correct doorgestuurd.";

using server::Json;

class UploadSiteTest : public synchrotest::ReportSchoolTest {
protected:
    void SetUp() override {
        ReportSchoolTest::SetUp();
        if (HasFatalFailure()) return;
        MakeColumns(*groep);
        ASSERT_NE(p1, nullptr);
        site->ClearRequests();
        Forget();
    }

    /// The subject, T1 and the report columns of the group, all saved.
    void MakeColumns(model::TGroep& g) {
        vak = testsupport::AddVak(g, "WIS", true);
        vak->SetNaam("Wiskunde");
        vak->Save();
        t1 = AddIngave(g, "T1", 20);
        gradesheet::SynchronizeToetsenPresenter rapport(*model::GetEnvironment(), prompts);
        ASSERT_TRUE(rapport.Prepare(&g, vak));
        ASSERT_TRUE(rapport.Create());
        p1 = Column(g, "P1");
        ASSERT_NE(p1, nullptr);
        p1->SetFormule("T1");
        p1->Save();
    }

    model::TIngaveToets* AddIngave(model::TGroep& g, const std::string& code, int maximum) {
        auto* toets = testsupport::AddToets<model::TIngaveToets>(g, vak, code);
        toets->SetValueType(model::vtNumerical);
        toets->SetMaximum(opf::Fixed(maximum));
        toets->SetTypeBeoordeling(Scorelon().Configuratie()->TypeBeoordelingen().Items(0));
        toets->SetDatum(opf::DateTime::EncodeDate(2024, 10, 1));
        toets->Save();
        return toets;
    }

    static model::TBerekenToets* Column(const model::TGroep& g, const std::string& code) {
        for (model::TBaseToets* toets : g.Toetsen())
            if (toets->Code() == code) return dynamic_cast<model::TBerekenToets*>(toets);
        return nullptr;
    }

    /// The membership of the pupil with that name in the group.
    static model::TLid* LidOf(const model::TGroep& g, const std::string& naam) {
        for (model::TLid* lid : g.Leden())
            if (lid->Leerling() && lid->Leerling()->Naam() == naam) return lid;
        return nullptr;
    }

    /// The pupil's mark in the column, saved; `text` a value or empty.
    model::TBasePunt* SetPunt(model::TBaseToets& toets, const std::string& naam,
                              const std::string& text, const std::string& afwezig = {},
                              const std::string& commentaar = {}) {
        model::TLid* lid = LidOf(*toets.Groep(), naam);
        EXPECT_NE(lid, nullptr) << naam;
        if (!lid) return nullptr;
        model::TBasePunt* punt = testsupport::AddPunt(Scorelon(), lid->Leerling(), toets, true);
        if (!text.empty()) {
            // A calculated column's mark given by hand.
            if (auto* berekend = dynamic_cast<model::TBerekenPunt*>(punt))
                berekend->SetTochIngegeven(true);
            punt->GetValue()->SetAsString(text);
        }
        if (!afwezig.empty()) punt->SetAfwezigheidsCode(afwezig);
        if (!commentaar.empty()) punt->SetCommentaar(commentaar);
        punt->Save();
        return punt;
    }

    std::unique_ptr<gradesheet::UploadPuntenPresenter> NewPresenter() {
        return std::make_unique<gradesheet::UploadPuntenPresenter>(
            *model::GetEnvironment(), prompts, [this](model::TEnvironment&, const std::string&) {
                ++loginDialogs;
                return false;
            });
    }

    /// The row of the pupil on the marks page.
    static gradesheet::TDisplayUploadPunt* Row(gradesheet::UploadPuntenPresenter& presenter,
                                               const std::string& naam) {
        for (gradesheet::TDisplayUploadPunt* row : presenter.Rows())
            if (row->Lid()->Leerling()->Naam() == naam) return row;
        return nullptr;
    }

    /// The record the website got for the pupil's career in the call.
    static Json Sent(const Json& call, std::int64_t loopbaanId) {
        for (const Json& mark : call)
            if (mark["LoopbaanID"] == loopbaanId) return mark;
        return Json();
    }

    model::TVak* vak = nullptr;
    model::TIngaveToets* t1 = nullptr;
    model::TBerekenToets* p1 = nullptr;
    int loginDialogs = 0;
};

}  // namespace uploadtest

#pragma once

// The grade sheet on the fake school website with the demo data, as a
// teacher uses it: the demo grade book read from the website, its sheet
// shown on the group "5A Wiskunde", the dialogs filled in as a teacher
// would.

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fakesite/failure.h"
#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/columns/formulalist.h"
#include "gradesheet/window/puntenpresenter.h"
#include "model/berekentoets.h"
#include "model/configuratie.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/puntlist.h"
#include "model/scorelonstore.h"
#include "model/toets.h"
#include "model/util/statusstack.h"
#include "support/demosite.h"
#include "support/rest_fixture.h"

namespace windowtest {

using gradesheet::PuntenPresenter;
using gradesheet::SheetAction;

using testsupport::kDemoBook;
using testsupport::kDemoGroep;

class SheetEndToEnd : public testsupport::RESTTest {
protected:
    fakesite::Options SiteOptions() override { return testsupport::DemoSiteOptions(); }

    void SetUp() override {
        RESTTest::SetUp();
        StartUpRESTRoad();
        model::InitStatusStack();
        Reopen();
    }

    void TearDown() override {
        presenter.reset();
        RESTTest::TearDown();
    }

    /// The demo grade book read afresh from the website, its sheet shown on
    /// the group.
    void Reopen() { Reopen(Dialogs()); }
    void Reopen(gradesheet::SheetDialogs dialogs) {
        presenter.reset();
        model::CreateScorelonObject("scorelon", "", env.SyncUser(), env.SyncPassword(), kDemoBook);
        presenter = std::make_unique<PuntenPresenter>(*model::GetEnvironment(), prompts,
                                                      std::move(dialogs));
        presenter->FormShow();
        for (model::TGroep* groep : presenter->Groepen())
            if (groep->Omschrijving() == kDemoGroep) presenter->SelectGroep(groep);
        ASSERT_NE(presenter->Groep(), nullptr);
        ASSERT_EQ(presenter->Groep()->Omschrijving(), kDemoGroep);
    }

    /// The dialogs as the teacher fills them in, each saving what it confirms.
    gradesheet::SheetDialogs Dialogs() {
        gradesheet::SheetDialogs dialogs;
        dialogs.editIngaveToets = [](model::TIngaveToets& toets) {
            toets.SetCode("HT");
            toets.SetOmschrijving("Herhalingstoets");
            toets.SetMaximum(opf::Fixed(20));
            toets.SetTypeBeoordeling(
                model::GetScorelon()->Configuratie()->TypeBeoordelingen().Items(0));
            toets.Save();
            return true;
        };
        dialogs.editBerekenToets = [](model::TBerekenToets& toets, model::TBaseToetsList&) {
            toets.SetCode("GEW");
            toets.SetOmschrijving("Gewogen totaal");
            toets.SetFormule(gradesheet::BuildFormulaText(
                {{"T1", opf::Fixed::FromRaw(4000)}, {"HT", opf::Fixed::FromRaw(6000)}}));
            toets.Save();
            return true;
        };
        dialogs.ingavePunten = [this](model::TBaseToets& toets) {
            model::TScorelon& book = *model::GetScorelon();
            for (int i = 0; i < static_cast<int>(kMarks.size()); ++i) {
                model::TBasePunt* punt = book.Punten().CreatePunt(&toets, true);
                punt->SetLeerling(presenter->Rows().Items(i)->Leerling());
                toets.Groep()->Punten().Add(punt);
                punt->GetValue()->SetAsString(kMarks[i]);
                punt->Save();
            }
            return true;
        };
        return dialogs;
    }

    /// The codes of the columns the sheet shows.
    std::vector<std::string> Shown() const {
        std::vector<std::string> codes;
        for (model::TBaseToets* toets : presenter->Kolommen()) codes.push_back(toets->Code());
        return codes;
    }

    model::TBaseToets* Column(const std::string& code) const {
        for (model::TBaseToets* toets : presenter->Kolommen())
            if (toets->Code() == code) return toets;
        return nullptr;
    }

    /// The marks of the column by pupil name.
    static std::map<std::string, std::string> Marks(const model::TBaseToets& toets) {
        std::map<std::string, std::string> marks;
        for (model::TBasePunt* punt : toets.Groep()->Punten())
            if (punt->Toets() == &toets && punt->Leerling())
                marks[punt->Leerling()->Naam()] = punt->GetValue()->GetAsString();
        return marks;
    }

    /// The REST calls of a method on a resource.
    int Calls(const std::string& method, const std::string& resource) const {
        const std::vector<fakesite::RecordedRequest> requests = site->Requests();
        return static_cast<int>(std::count_if(
            requests.begin(), requests.end(), [&](const fakesite::RecordedRequest& request) {
                return request.method == method &&
                       request.path.find("/REST/" + resource) != std::string::npos;
            }));
    }

    const std::vector<std::string> kMarks = {"12", "15.5", "9"};
    gradesheet::ScriptedPrompts prompts;
    std::unique_ptr<PuntenPresenter> presenter;
};

}  // namespace windowtest

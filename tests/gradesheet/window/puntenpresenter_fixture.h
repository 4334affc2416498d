#pragma once

// The grade-sheet window's rules on a small grade sheet in remote mode: saves
// go through recording visitors (which make the objects clean or deleted as
// the website would), reads do nothing, and every dialog is scripted.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/window/puntenpresenter.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "model/util/statusstack.h"
#include "opf/visitor.h"
#include "support/grouprecorder.h"
#include "support/recordingvisitors.h"
#include "support/sheet_fixture.h"

namespace windowtest {

using gradesheet::PuntenPresenter;
using gradesheet::SheetAction;
using gradesheet::SheetDialogs;

class PuntenPresenterTest : public testsupport::SheetFixture {
public:
    // Open to the tables of cases, which arrange the sheet from outside.
    using SheetFixture::AddBereken;
    using SheetFixture::book;
    using SheetFixture::groep;

protected:
    void SetUp() override {
        SheetFixture::SetUp();
        model::SetRemoteMode(true);
        model::InitStatusStack();
        for (const char* group : {"SaveToets", "SaveVak", "SaveBron", "SavePunt"}) {
            opf::GVisitorManager().UnregisterGroup(group);
            opf::GVisitorManager().RegisterVisitor(
                group, [this] { return std::make_unique<testsupport::RecordingVisitor>(saved); });
        }
        groep->SetOmschrijving("1A");
        settings.SetShowNotSentOnChange(true);
        dialogs.editVak = [this](model::TVak& vak) {
            ++vakDialogs;
            if (!confirm) return false;
            vak.SetCode("NED");
            return true;
        };
        dialogs.editIngaveToets = [this](model::TIngaveToets& toets) { return Confirm(toets); };
        dialogs.editBerekenToets = [this](model::TBerekenToets& toets, model::TBaseToetsList&) {
            return Confirm(toets);
        };
        dialogs.ingavePunten = [this](model::TBaseToets&) { return confirm; };
        dialogs.filterTypeBeoordeling = [](model::TTypeBeoordelingList&) { return true; };
        dialogs.selectToetsen = [](model::TBaseToetsList&) {
            return std::vector<model::TBaseToets*>{};
        };
        dialogs.copyKolommen = [](const std::vector<model::TBaseToets*>&) {};
        dialogs.busyShown = [this] { return busy; };
    }

    void TearDown() override {
        presenter.reset();
        SheetFixture::TearDown();
    }

public:
    /// The column dialog: gives the column a code and saves it on OK.
    bool Confirm(model::TBaseToets& toets) {
        ++toetsDialogs;
        if (!confirm) return false;
        toets.SetCode(nextCode);
        toets.Save();
        return true;
    }

    /// The form over the current grade book, shown.
    PuntenPresenter& Show() {
        presenter = std::make_unique<PuntenPresenter>(settings, prompts, dialogs);
        presenter->OnChanged = [this] { ++changes; };
        presenter->FormShow();
        return *presenter;
    }

    /// An entered column of the subject dated on the day.
    model::TIngaveToets* Dated(const std::string& code, int y, int m, int d,
                               model::TVak* vak = nullptr) {
        model::TIngaveToets* toets = AddIngave(code, 20, vak);
        toets->SetDatum(opf::DateTime::Encode(y, m, d));
        toets->SetObjectState(opf::posClean);
        return toets;
    }

    /// A calculated column that may receive marks: report period, formula and maximum.
    model::TBerekenToets* Rapport(const std::string& code, const std::string& formule) {
        model::TBerekenToets* toets = AddBereken(code, formule);
        toets->SetRapportPeriode(new model::TRapportPeriode());
        toets->SetMaximum(opf::Fixed(20));
        toets->SetObjectState(opf::posClean);
        return toets;
    }

    /// The codes of the shown columns, in order.
    std::vector<std::string> Shown() {
        std::vector<std::string> codes;
        for (model::TBaseToets* toets : presenter->Kolommen()) codes.push_back(toets->Code());
        return codes;
    }

    /// How often an object of the class was saved with the state.
    int SavedAs(const std::string& className, opf::TPerObjectState state) const {
        int count = 0;
        for (const testsupport::SavedObject& object : saved)
            count += object.className == className && object.state == state;
        return count;
    }

    testsupport::GroupRecorder reads{testsupport::UnknownGroups::DoNothing};
    std::vector<testsupport::SavedObject> saved;
    model::TEnvironment settings;
    gradesheet::ScriptedPrompts prompts;
    SheetDialogs dialogs;
    std::unique_ptr<PuntenPresenter> presenter;
    bool confirm = true;
    bool busy = false;
    std::string nextCode = "N1";
    int vakDialogs = 0;
    int toetsDialogs = 0;
    int changes = 0;
};

}  // namespace windowtest

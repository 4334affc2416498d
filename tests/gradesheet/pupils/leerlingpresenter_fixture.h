#pragma once

// The groups and pupils window's rules on a small grade book in remote mode:
// saves go through recording visitors (which make the objects clean or
// deleted as the website would), reads do nothing, and every dialog is
// scripted.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/pupils/leerlingpresenter.h"
#include "gradesheet/pupils/leerlingsave.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "opf/visitor.h"
#include "support/busyrecorder.h"
#include "support/gradebook.h"
#include "support/grouprecorder.h"
#include "support/recordingvisitors.h"

namespace pupilstest {

using gradesheet::LeerlingAction;
using gradesheet::LeerlingDialogs;
using gradesheet::LeerlingPresenter;

/// Groups "b-klas" (pupils Peeters and Aerts, and a hidden Claes), "A-klas"
/// (empty) and "C-klas" (one subject); a scripted dialog per hook.
class LeerlingPresenterTest : public testsupport::GradeBookTest {
protected:
    void SetUp() override {
        GradeBookTest::SetUp();
        model::SetRemoteMode(true);
        for (const char* group :
             {"SaveGroep", "SaveLid", "SaveBron", gradesheet::kSaveLeerlingGroup}) {
            opf::GVisitorManager().UnregisterGroup(group);
            opf::GVisitorManager().RegisterVisitor(
                group, [this] { return std::make_unique<testsupport::RecordingVisitor>(saved); });
        }
        b = AddGroep("b-klas");
        a = AddGroep("A-klas");
        c = AddGroep("C-klas");
        testsupport::AddVak(*c, "WI");
        peeters = Member(b, "Peeters");
        aerts = Member(b, "Aerts");
        claes = Member(b, "Claes");
        claes->Leden().Items(0)->SetVerbergen(true);
        MarkAllClean();

        dialogs.editLeerling = [this](model::TLid& lid) {
            edited.push_back(&lid);
            return card ? card(lid) : false;
        };
        dialogs.leerlingUitGroep = [this](model::TLeerling&, model::TGroep&) { return uitGroep; };
        dialogs.synchronize = [this](bool leerlingen) {
            syncs.push_back(leerlingen);
            if (onSync) onSync();
        };
        dialogs.printGroep = [this](model::TGroep& groep, bool design) {
            printed.push_back(groep.Omschrijving() + (design ? " (ontwerp)" : ""));
        };
        dialogs.busyShown = [this] { return busy; };
    }

    void TearDown() override {
        presenter.reset();
        GradeBookTest::TearDown();
    }

    model::TGroep* AddGroep(const std::string& naam) {
        model::TGroep* groep = testsupport::AddGroep(*book, naam);
        groep->SetOID(std::to_string(100 + book->Groepen().Count()));
        return groep;
    }

    /// A stored pupil with a membership of the group.
    model::TLeerling* Member(model::TGroep* groep, const std::string& naam) {
        model::TLeerling* leerling = testsupport::AddLeerling(*book, naam);
        leerling->SetOID(std::to_string(600 + book->Leerlingen().Count()));
        leerling->SetVoornaam("V" + naam);
        leerling->AddToGroep(groep, opf::DateTime());
        return leerling;
    }

    /// Every object of the grade book becomes clean; the save log is emptied.
    void MarkAllClean() {
        testsupport::MarkAllClean(*book);
        saved.clear();
    }

    /// The form over the current grade book, shown.
    LeerlingPresenter& Show() {
        presenter = std::make_unique<LeerlingPresenter>(settings, prompts, dialogs);
        presenter->FormShow();
        return *presenter;
    }

    /// Gives the settings a website login (or takes it away).
    void SetSyncLogin(bool on) {
        settings.SetSyncWebSite(on ? "https://school.example" : "");
        settings.SetSyncUser(on ? "leraar" : "");
        settings.SetSyncPassword(on ? "geheim" : "");
    }

    /// Makes the save group refuse with the model's own failure and text.
    static void RefuseGroup(const std::string& group, const std::string& text) {
        opf::GVisitorManager().UnregisterGroup(group);
        opf::GVisitorManager().RegisterVisitor(
            group, [text] { return std::make_unique<RefusingVisitor>(text); });
    }

    /// The surnames of the rows shown, in order.
    std::vector<std::string> RowNames() const {
        std::vector<std::string> names;
        for (gradesheet::TDisplayLid* row : presenter->Rows()) names.push_back(row->Naam());
        return names;
    }

    std::vector<std::string> GroepNames() const {
        std::vector<std::string> names;
        for (model::TGroep* groep : presenter->Groepen()) names.push_back(groep->Omschrijving());
        return names;
    }

    /// Selects the row of the pupil.
    void SelectRow(const model::TLeerling* leerling) {
        for (gradesheet::TDisplayLid* row : presenter->Rows())
            if (row->Leerling() == leerling) presenter->SelectRow(row);
        ASSERT_NE(presenter->SelectedRow(), nullptr);
    }

    /// The classes saved with their states, in order ("TLid:create").
    std::vector<std::string> Saves() const {
        static const char* const names[] = {"empty",  "pk",      "create", "update",
                                            "delete", "deleted", "clean",  "loading"};
        std::vector<std::string> out;
        for (const testsupport::SavedObject& object : saved)
            out.push_back(object.className + ":" + names[static_cast<int>(object.state)]);
        return out;
    }

    /// A save that the model refuses with a Dutch text of its own.
    class RefusingVisitor : public opf::Visitor {
    public:
        explicit RefusingVisitor(std::string text) : text_(std::move(text)) {}
        void Execute(opf::Object&) override { model::RaiseScorelonError(text_); }

    private:
        std::string text_;
    };

    testsupport::GroupRecorder reads{testsupport::UnknownGroups::DoNothing};
    /// A busy window for the presenters, counting the saves made under it.
    testsupport::BusyRecorder busyWindow{[this] { return saved.size(); }};
    std::vector<testsupport::SavedObject> saved;
    model::TEnvironment settings;
    gradesheet::ScriptedPrompts prompts;
    LeerlingDialogs dialogs;
    std::unique_ptr<LeerlingPresenter> presenter;
    bool busy = false;
    std::function<bool(model::TLid&)> card;
    std::optional<gradesheet::UitGroepKeuze> uitGroep;
    std::function<void()> onSync;
    std::vector<model::TLid*> edited;
    std::vector<bool> syncs;
    std::vector<std::string> printed;
    model::TGroep* a = nullptr;
    model::TGroep* b = nullptr;
    model::TGroep* c = nullptr;
    model::TLeerling* peeters = nullptr;
    model::TLeerling* aerts = nullptr;
    model::TLeerling* claes = nullptr;
};

}  // namespace pupilstest

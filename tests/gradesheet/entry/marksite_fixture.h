/*
 * Prepares a mark column on the fake website for the save tests. Each record is created on the
 * site first, and the model object is then found or added by the ID the site returned, so every
 * object built here shares its site record's ID. SetUp must run before any helper. A derived
 * fixture calls it first, may add pupils afterwards, and then calls MarkAllClean again. MarkWrites
 * and Numeriek read only what the site recorded, so a test checks the website's side rather than
 * the model's.
 */
#pragma once

// A column "T1" (numeric, maximum 20) of group "3A", subject "WIS", on the
// fake website, with four pupils: Aerts 12, Bosmans 8 and Dewit 5 have a
// mark there, Claes none; the absence code "Z". Everything is clean and the
// site's request log empty when a test starts.

#include <string>
#include <utility>
#include <vector>

#include "gradesheet/base/scriptedprompts.h"
#include "model/codetabel.h"
#include "model/configuratie.h"
#include "model/groep.h"
#include "model/ingavetoets.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/puntlist.h"
#include "model/scorelon.h"
#include "model/vak.h"
#include "support/fakeformula.h"
#include "support/gradebook.h"
#include "support/rest_fixture.h"

namespace entrytest {

using server::Json;

class IngavePuntenSaveTest : public testsupport::RESTTest {
protected:
    void SetUp() override {
        RESTTest::SetUp();
        StartUpRESTRoad();
        // The engine is a member, so the pointer handed over here stays valid for as long as the
        // fixture lives.
        model::SetFormuleEngine(&engine);
        const auto groepId = site->AddRecord(
            "scorelongroep", Json{{"Omschrijving", "3A"}, {"ScorelonID", scorelonId}});
        // FindOrAddByID with the site's ID is what lets tests match model objects to site records,
        // for example ToetsID or PersoonID against GetID().
        groep = Scorelon().Groepen().FindOrAddByID(groepId);
        groep->SetOmschrijving("3A");
        const auto vakId =
            site->AddRecord("scorelonvak", Json{{"GroepID", groepId}, {"Code", "WIS"}});
        vak = groep->Vakken().FindOrAddByID(vakId);
        vak->SetGroep(groep);
        toets = AddToets<model::TIngaveToets>("T1");
        toets->SetValueType(model::vtNumerical);
        toets->SetMaximum(opf::Fixed(20));
        Scorelon().Configuratie()->AfwezigCodes().AddNew(false)->SetCode("Z");
        for (const char* naam : {"Aerts", "Bosmans", "Claes", "Dewit"}) {
            model::TLeerling* leerling = Scorelon().Leerlingen().FindOrAddByID(
                site->AddRecord("scorelonpersoon", Json{{"Naam", naam}}));
            leerling->SetNaam(naam);
            model::TLid* lid = Scorelon().Leden().AddNew(false);
            lid->SetGroep(groep);
            lid->SetLeerling(leerling);
            leerlingen.push_back(leerling);
        }
        // Aerts 12, Bosmans 8 and Dewit 5 are on the website; Claes has none.
        for (auto [index, value] : {std::pair{0, 12.0}, {1, 8.0}, {3, 5.0}}) {
            markIds.push_back(
                site->AddRecord("ScorelonPunt", Json{{"ScorelonID", scorelonId},
                                                     {"PersoonID", leerlingen[index]->GetID()},
                                                     {"ToetsID", toets->GetID()},
                                                     {"EmptyValue", false},
                                                     {"Numeriek", value}}));
        }
        // Emptying the list before Read makes it load the three marks from the website. The
        // assertion stops the test if any of them did not come back.
        groep->Punten().SetObjectState(opf::posEmpty);
        groep->Punten().Read();
        ASSERT_EQ(groep->Punten().Count(), 3);
        // Marking clean makes setup changes count as saved. Clearing the request log means
        // RESTCalls and MarkWrites see only the test's own requests.
        MarkAllClean();
        site->ClearRequests();
    }

    template <class T>
    T* AddToets(const std::string& code) {
        auto* column = new T();
        groep->Toetsen().Add(column);
        // The column's OID is its site record ID written as a string, so marks on the site point
        // to it through ToetsID.
        column->SetOID(std::to_string(site->AddRecord(
            "scorelontoets",
            Json{{"GroepID", groep->GetID()}, {"VakID", vak->GetID()}, {"Code", code}})));
        column->SetGroep(groep);
        column->SetVak(vak);
        column->SetCode(code);
        return column;
    }

    void MarkAllClean() { testsupport::MarkAllClean(Scorelon()); }

    /// The writes of marks the site got, as "VERB ScorelonPunt[/id]".
    std::vector<std::string> MarkWrites() const {
        std::vector<std::string> writes;
        for (const std::string& call : RESTCalls())
            if (call.rfind("GET", 0) != 0 && call.find("ScorelonPunt") != std::string::npos)
                writes.push_back(call);
        return writes;
    }

    double Numeriek(std::int64_t id) const {
        const auto record = site->FindRecord("ScorelonPunt", id);
        // When no record has this ID, the result is -1 instead of a number the site stored.
        return record ? (*record)["Numeriek"].get<double>() : -1;
    }

    testsupport::FakeEngine engine;
    gradesheet::ScriptedPrompts prompts;
    model::TGroep* groep = nullptr;
    model::TVak* vak = nullptr;
    model::TIngaveToets* toets = nullptr;
    std::vector<model::TLeerling*> leerlingen;
    std::vector<std::int64_t> markIds;
};

}  // namespace entrytest

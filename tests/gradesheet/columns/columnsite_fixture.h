#pragma once

// A grade book saved on the fake website for the column dialogs: group "3A"
// with the subjects WI and FR and three pupils, group "4B" with the subject
// NE, and the assessment type TOETS. Everything is saved and clean when a
// test starts, and the site's request log is empty.

#include <string>
#include <vector>

#include "model/codetabel.h"
#include "model/configuratie.h"
#include "model/groep.h"
#include "model/ingavetoets.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/scorelonstore.h"
#include "support/gradebook.h"
#include "support/rest_fixture.h"

namespace columnstest {

class ColumnSiteTest : public testsupport::RESTTest {
protected:
    void SetUp() override {
        RESTTest::SetUp();
        StartUpRESTRoad();
        model::TScorelon& book = Scorelon();
        book.SetObjectState(opf::posClean);
        type = book.Configuratie()->TypeBeoordelingen().AddNew(true);
        type->SetCode("TOETS");
        type->SetOmschrijving("Toets");
        groep = AddGroep("3A");
        wi = AddVak(*groep, "WI", "Wiskunde");
        fr = AddVak(*groep, "FR", "Frans");
        groep2 = AddGroep("4B");
        ne = AddVak(*groep2, "NE", "Nederlands");
        for (int i = 0; i < 3; ++i) {
            const std::string naam = "Leerling" + std::to_string(i);
            const auto id = site->AddRecord("scorelonpersoon",
                                            server::Json{{"LeerlingID", 5000 + i}, {"Naam", naam}});
            model::TLeerling* leerling = book.Leerlingen().FindOrAddByID(id);
            leerling->SetLL_ID(5000 + i);
            leerling->SetNaam(naam);
            leerling->SetObjectState(opf::posClean);
            leerlingen.push_back(leerling);
        }
        SaveAll();
    }

    model::TGroep* AddGroep(const std::string& omschrijving) {
        return testsupport::AddGroep(Scorelon(), omschrijving, true);
    }
    model::TVak* AddVak(model::TGroep& owner, const std::string& code, const std::string& naam) {
        model::TVak* vak = testsupport::AddVak(owner, code, true);
        vak->SetNaam(naam);
        return vak;
    }
    /// A new numeric column with the maximum.
    model::TIngaveToets* AddIngave(model::TGroep& owner, model::TVak* vak, const std::string& code,
                                   int maximum) {
        auto* toets = testsupport::AddToets<model::TIngaveToets>(owner, vak, code);
        toets->SetOID(opf::DefaultOIDGenerator().NextOIDAsString());
        toets->SetObjectState(opf::posCreate);
        toets->SetOmschrijving("Kolom " + code);
        toets->SetTypeBeoordeling(type);
        toets->SetValueType(model::vtNumerical);
        toets->SetMaximum(opf::Fixed(maximum));
        return toets;
    }
    /// A new numeric mark ("7.5") of the pupil, or one with only an absence
    /// code when `value` is empty.
    model::TBasePunt* AddPunt(model::TBaseToets* toets, model::TLeerling* leerling,
                              const std::string& value) {
        model::TBasePunt* punt = testsupport::AddPunt(Scorelon(), leerling, *toets, true);
        if (value.empty())
            punt->SetAfwezigheidsCode("A");
        else
            punt->GetValue()->SetAsFloat(opf::Fixed::Parse(value));
        return punt;
    }

    /// Saves the whole grade book and forgets the requests.
    void SaveAll() {
        model::SaveAllScorelonData();
        site->ClearRequests();
    }

    /// The calls of the site's request log on one resource, as RESTCalls.
    std::vector<std::string> CallsOn(const std::string& resource) const {
        std::vector<std::string> calls;
        for (const std::string& call : RESTCalls())
            if (call.find(" " + resource) != std::string::npos) calls.push_back(call);
        return calls;
    }

    model::TTypeBeoordeling* type = nullptr;
    model::TGroep* groep = nullptr;
    model::TGroep* groep2 = nullptr;
    model::TVak* wi = nullptr;
    model::TVak* fr = nullptr;
    model::TVak* ne = nullptr;
    std::vector<model::TLeerling*> leerlingen;
};

}  // namespace columnstest

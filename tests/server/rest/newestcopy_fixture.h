#pragma once

// A grade book saved to the fake website and opened again into a fresh model
// (computer A), with helpers for the other computer (B) to change, add and
// delete the website's records between A's read and A's save.
//
// The book: group "3A" with subject "WI", three pupils, columns T1, T5 and
// T6 (entered, maximum 10) and TOT ('T1' + 'T5'); marks in T1 for every
// pupil and in T5 for the first.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/berekentoets.h"
#include "model/codetabel.h"
#include "model/configuratie.h"
#include "model/gonenotes.h"
#include "model/groep.h"
#include "model/ingavetoets.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/punt.h"
#include "model/puntlist.h"
#include "model/puntvalue.h"
#include "model/scorelon.h"
#include "model/scorelonstore.h"
#include "model/toets.h"
#include "model/vak.h"
#include "opf/oid.h"
#include "support/gradebook.h"
#include "support/othercomputer.h"
#include "support/rest_fixture.h"

namespace resttest {

class TwoComputersBook : public testsupport::RESTTest {
protected:
    void SetUp() override {
        RESTTest::SetUp();
        StartUpRESTRoad();
        Fill();
        model::SaveAllScorelonData();
        Reopen();
        model::TakeGone();
        site->ClearRequests();
    }

    static std::string NewOID() { return opf::DefaultOIDGenerator().NextOIDAsString(); }
    static std::int64_t ID(const opf::Object& object) { return object.OIDAsInt64(); }

    model::TBaseToets* Column(const std::string& code) const {
        for (model::TBaseToets* toets : groep->Toetsen())
            if (toets->Code() == code && !toets->Deleted()) return toets;
        return nullptr;
    }

    model::TLeerling* Leerling(int index) const {
        return model::GetScorelon()->Leerlingen().FindByID(leerlingen.at(index));
    }

    /// The pupil's mark of the column that A holds.
    model::TBasePunt* Mark(const std::string& code, int pupil) const {
        return model::TBasePunt::FindLive(*Column(code), *Leerling(pupil));
    }

    /// A new mark of A's, not saved yet.
    model::TBasePunt* NewMark(const std::string& code, int pupil, opf::Fixed value) {
        model::TBasePunt* punt =
            testsupport::AddPunt(Scorelon(), Leerling(pupil), *Column(code), true);
        punt->GetValue()->SetAsFloat(value);
        return punt;
    }

    /// A new entered column of A's in 3A/WI, not saved yet.
    model::TIngaveToets* NewColumn(const std::string& code) {
        auto* toets = testsupport::AddToets<model::TIngaveToets>(*groep, vak, code);
        toets->SetOID(NewOID());
        toets->SetValueType(model::vtNumerical);
        toets->SetMaximum(opf::Fixed(10));
        toets->SetTypeBeoordeling(Type());
        toets->SetDatum(opf::DateTime::EncodeDate(2024, 10, 1));
        toets->SetObjectState(opf::posCreate);
        return toets;
    }

    /// A new subject of A's in 3A, not saved yet.
    model::TVak* NewVak(const std::string& code) {
        model::TVak* added = groep->Vakken().AddNew(true);
        added->SetGroep(groep);
        added->SetCode(code);
        added->SetNaam("Vak " + code);
        return added;
    }

    /// A column record as the website holds one in 3A (B made it).
    server::Json ToetsRecord(const std::string& code, const std::string& bronType = "btIngave",
                             const std::string& formule = "", std::int64_t vakId = 0) const {
        return server::Json{{"ScorelonID", scorelonId},          {"GroepID", ID(*groep)},
                            {"VakID", vakId ? vakId : ID(*vak)}, {"Code", code},
                            {"Omschrijving", "door B"},          {"BronType", bronType},
                            {"Datum", "2024-10-02 00:00:00"},    {"Maximum", 10},
                            {"TypeBeoordelingID", ID(*Type())},  {"Flags", 0},
                            {"ValueType", "vtNumerical"},        {"Formule", formule}};
    }

    /// The other computer changes a record on the website.
    void OtherComputer(const std::string& resource, std::int64_t id,
                       const std::function<void(server::Json&)>& change) {
        testsupport::OtherComputerChanges(*site, resource, id, change);
    }
    void OtherComputerDeletesWhere(const std::string& resource,
                                   const std::function<bool(const server::Json&)>& which) {
        testsupport::OtherComputerDeletes(*site, resource, which);
    }
    void OtherComputerDeletes(const std::string& resource, std::int64_t id) {
        OtherComputerDeletesWhere(resource, [id](const server::Json& record) {
            return record.value("ID", std::int64_t{0}) == id;
        });
    }

    server::Json Record(const std::string& resource, std::int64_t id) const {
        return site->FindRecord(resource, id).value_or(server::Json());
    }

    /// The marks the website holds of the pupil in the column.
    int Marks(std::int64_t toets, std::int64_t persoon) const {
        int count = 0;
        for (const server::Json& record : site->Records("ScorelonPunt"))
            if (record.value("ToetsID", std::int64_t{0}) == toets &&
                record.value("PersoonID", std::int64_t{0}) == persoon)
                ++count;
        return count;
    }

    /// The REST calls of that verb on the resource since the last
    /// ClearRequests ("scorelon" is not "scorelontoets").
    int Calls(const std::string& verb, const std::string& resource) const {
        int count = 0;
        for (const std::string& call : RESTCalls()) {
            const std::string start = verb + " " + resource;
            if (call.rfind(start, 0) != 0) continue;
            const char next = call.size() > start.size() ? call[start.size()] : '/';
            if (next == '/' || next == '?') ++count;
        }
        return count;
    }

    /// The calls that write, since the last ClearRequests.
    int Writes() const { return static_cast<int>(WriteCalls().size()); }

    model::TTypeBeoordeling* Type() const {
        return model::GetScorelon()->Configuratie()->TypeBeoordelingen().FindByCode("TOETS");
    }

    /// Opens the book again into a fresh model as the program does.
    void Reopen() {
        model::SetScorelon(nullptr);
        model::CreateScorelonObject("scorelon", "", "", "", scorelonId);
        model::TScorelon& book = Scorelon();
        groep = book.Groepen().Items(0);
        groep->Vakken().Read();
        groep->Bronnen().Read();
        groep->Leden().Read();
        groep->Toetsen().Read();
        groep->Punten().Read();
        vak = groep->Vakken().Items(0);
    }

    model::TGroep* groep = nullptr;
    model::TVak* vak = nullptr;
    std::vector<std::int64_t> leerlingen;

private:
    void Fill() {
        model::TScorelon& book = Scorelon();
        book.SetObjectState(opf::posClean);
        model::TTypeBeoordeling* type = book.Configuratie()->TypeBeoordelingen().AddNew(true);
        type->SetCode("TOETS");
        type->SetOmschrijving("Toets");
        groep = book.Groepen().AddNew(true);
        groep->SetOmschrijving("3A");
        vak = groep->Vakken().AddNew(true);
        vak->SetGroep(groep);
        vak->SetCode("WI");
        vak->SetNaam("Wiskunde");
        std::vector<model::TLeerling*> pupils;
        for (int p = 0; p < 3; ++p) {
            const std::string naam = "Leerling" + std::to_string(p);
            const std::int64_t id = site->AddRecord(
                "scorelonpersoon",
                server::Json{{"LeerlingID", 6000 + p}, {"Naam", naam}, {"Voornaam", "An"}});
            model::TLeerling* leerling = book.Leerlingen().FindOrAddByID(id);
            leerling->SetLL_ID(6000 + p);
            leerling->SetNaam(naam);
            leerling->SetVoornaam("An");
            leerling->SetObjectState(opf::posClean);
            leerlingen.push_back(id);
            pupils.push_back(leerling);
            model::TLid* lid = book.Leden().AddNew(true);
            lid->SetGroep(groep);
            lid->SetLeerling(leerling);
            lid->SetVan(opf::DateTime::EncodeDate(2024, 9, 1));
        }
        std::vector<model::TIngaveToets*> kolommen;
        for (const char* code : {"T1", "T5", "T6"}) kolommen.push_back(NewColumn(code));
        auto* tot = testsupport::AddToets<model::TBerekenToets>(*groep, vak, "TOT");
        tot->SetOID(NewOID());
        tot->SetTypeBeoordeling(Type());
        tot->SetFormule("'T1' + 'T5'");
        tot->SetObjectState(opf::posCreate);
        for (int p = 0; p < 3; ++p)
            testsupport::AddPunt(book, pupils[p], *kolommen[0], true)
                ->GetValue()
                ->SetAsFloat(opf::Fixed(5 + p));
        testsupport::AddPunt(book, pupils[0], *kolommen[1], true)
            ->GetValue()
            ->SetAsFloat(opf::Fixed(8));
    }
};

}  // namespace resttest

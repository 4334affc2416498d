#pragma once

// A small grade sheet for the column, mark and code-table tests: a current
// grade book with one group, two subjects, an assessment type and pupils,
// and a formula engine whose formulas are column codes joined by "+".

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/codetabel.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "opf/text.h"
#include "model/toets.h"
#include "opf/oid.h"
#include "opf/visitor.h"

namespace sheet_test {

using namespace model;

/// The columns a "+"-formula names: numeric columns of the same group and
/// subject, other than the column itself. Unknown names are collected.
inline std::vector<TBaseToets*> NamedColumns(const TBerekenToets& owner, const std::string& formule,
                                             std::vector<std::string>* unknown = nullptr) {
    std::vector<TBaseToets*> result;
    std::size_t start = 0;
    while (start <= formule.size() && !formule.empty()) {
        std::size_t end = formule.find('+', start);
        if (end == std::string::npos) end = formule.size();
        std::string name = formule.substr(start, end - start);
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        TBaseToets* found = nullptr;
        if (owner.Groep()) {
            for (TBaseToets* t : owner.Groep()->Toetsen()) {
                if (t != &owner && t->Vak() == owner.Vak() && t->ValueType() == vtNumerical &&
                    opf::SameText(t->Code(), name)) {
                    found = t;
                }
            }
        }
        if (found) result.push_back(found);
        else if (unknown) unknown->push_back(name);
        start = end + 1;
    }
    return result;
}

/// Sums the pupil's non-empty marks of the named columns.
class FakeFormule : public TBerekenToetsFormule {
public:
    explicit FakeFormule(TBerekenToets& toets) : toets_(toets) {}

    bool CalculatePunt(TLeerling* leerling, std::unique_ptr<TPuntValue>& value) override {
        opf::Fixed sum;
        bool any = false;
        for (TBaseToets* t : NamedColumns(toets_, toets_.Formule())) {
            TBasePunt* punt = toets_.Groep()->Punten().FindOrCreatePunt(leerling, t);
            if (!punt || punt->IsEmpty()) continue;
            sum += punt->GetValue()->GetAsFloat();
            any = true;
        }
        if (!any) {
            value.reset();
            return false;
        }
        if (!value) value = std::make_unique<TFloatPuntValue>();
        value->SetAsFloat(sum);
        return true;
    }
    opf::Fixed CalcMaximum() override {
        opf::Fixed sum;
        for (TBaseToets* t : NamedColumns(toets_, toets_.Formule())) sum += t->Maximum();
        return sum;
    }
    opf::Fixed CalcMaximumVoorLeerling(TLeerling*) override { return CalcMaximum(); }
    bool UsesToets(const TBaseToets& toets) override {
        for (TBaseToets* t : NamedColumns(toets_, toets_.Formule())) {
            if (t == &toets) return true;
            auto* bereken = dynamic_cast<TBerekenToets*>(t);
            if (bereken && bereken->UsesToets(toets)) return true;
        }
        return false;
    }
    void DropMaximumExpressions() override { ++droppedMaximum; }
    void DropPuntExpression() override { ++droppedPunt; }

    int droppedMaximum = 0;
    int droppedPunt = 0;

private:
    TBerekenToets& toets_;
};

class FakeEngine : public TFormuleEngine {
public:
    std::unique_ptr<TBerekenToetsFormule> CreateFormule(TBerekenToets& toets) override {
        ++created;
        auto formule = std::make_unique<FakeFormule>(toets);
        last = formule.get();
        return formule;
    }
    bool ValidateFormule(const TBerekenToets& toets, opf::ErrorList& errors,
                         const std::string& formule) override {
        std::vector<std::string> unknown;
        NamedColumns(toets, formule, &unknown);
        if (unknown.empty()) return true;
        errors.Add("", "Fout in formule : Onbekende of niet numerieke beoordeling : " + unknown.front());
        return false;
    }

    int created = 0;
    FakeFormule* last = nullptr;
};

/// A current grade book with group "1A", subjects WI and FR, one assessment
/// type and the fake engine installed.
class SheetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        opf::SetDefaultOIDGenerator(std::make_unique<opf::TtiOIDGeneratorInt64>());
        SetScorelon(std::make_unique<TScorelon>());
        book = GetScorelon();
        groep = book->Groepen().AddNew(false);
        wi = AddVak("WI");
        fr = AddVak("FR");
        type = book->Configuratie()->TypeBeoordelingen().AddNew(false);
        type->SetCode("TOETS");
        SetFormuleEngine(&engine);
    }
    void TearDown() override {
        SetScorelon(nullptr);
        SetFormuleEngine(nullptr);
        SetRemoteMode(false);
        opf::GVisitorManager().OnExecute = nullptr;
    }

    TVak* AddVak(const std::string& code) {
        TVak* vak = groep->Vakken().AddNew(false);
        vak->SetCode(code);
        vak->SetGroep(groep);
        return vak;
    }
    template <class T>
    T* AddToets(const std::string& code, TVak* vak = nullptr) {
        auto owned = std::make_unique<T>();
        T* toets = owned.get();
        groep->Toetsen().Add(owned.release());
        toets->SetGroep(groep);
        toets->SetVak(vak ? vak : wi);
        toets->SetCode(code);
        toets->SetOmschrijving("Toets " + code);
        toets->SetTypeBeoordeling(type);
        return toets;
    }
    TIngaveToets* AddIngave(const std::string& code, int maximum = 20, TVak* vak = nullptr) {
        TIngaveToets* toets = AddToets<TIngaveToets>(code, vak);
        toets->SetValueType(vtNumerical);
        toets->SetMaximum(opf::Fixed(maximum));
        return toets;
    }
    TBerekenToets* AddBereken(const std::string& code, const std::string& formule) {
        TBerekenToets* toets = AddToets<TBerekenToets>(code);
        toets->SetFormule(formule);
        return toets;
    }
    TLeerling* AddLeerling(const std::string& naam) {
        TLeerling* leerling = book->Leerlingen().AddNew(false);
        leerling->SetNaam(naam);
        return leerling;
    }
    /// A typed-in mark in the grade book's list and the group's view.
    TBasePunt* AddPunt(TLeerling* leerling, TBaseToets* toets, const std::string& value) {
        TBasePunt* punt = book->Punten().CreatePunt(toets, false);
        punt->SetLeerling(leerling);
        groep->Punten().Add(punt);
        if (!value.empty()) punt->GetValue()->SetAsString(value);
        return punt;
    }

    /// Records the visitor groups run while it lives; every group is unknown,
    /// so each run throws after being recorded.
    std::vector<std::string> RunGroups(const std::function<void()>& action) {
        std::vector<std::string> groups;
        opf::GVisitorManager().OnExecute = [&](const std::string& group, opf::Object&) {
            groups.push_back(group);
        };
        EXPECT_THROW(action(), opf::EUnknownVisitorGroup);
        opf::GVisitorManager().OnExecute = nullptr;
        return groups;
    }

    FakeEngine engine;
    TScorelon* book = nullptr;
    TGroep* groep = nullptr;
    TVak* wi = nullptr;
    TVak* fr = nullptr;
    TTypeBeoordeling* type = nullptr;
};

}  // namespace sheet_test

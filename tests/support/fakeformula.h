#pragma once

// A formula engine for calculated columns whose formulas are column codes
// joined by "+": a column's mark is the sum of the pupil's marks in the named
// columns. Lets the column and mark tests run without the formula language.

#include <memory>
#include <string>
#include <vector>

#include "model/berekentoets.h"
#include "model/groep.h"
#include "model/punt.h"
#include "model/puntvalue.h"
#include "model/toets.h"
#include "opf/errorlist.h"
#include "opf/fixed.h"
#include "opf/text.h"

namespace testsupport {

/// The columns a "+"-formula names: numeric columns of the same group and
/// subject, other than the column itself. Unknown names are collected.
inline std::vector<model::TBaseToets*> NamedColumns(const model::TBerekenToets& owner,
                                                    const std::string& formule,
                                                    std::vector<std::string>* unknown = nullptr) {
    std::vector<model::TBaseToets*> result;
    std::size_t start = 0;
    while (start <= formule.size() && !formule.empty()) {
        std::size_t end = formule.find('+', start);
        if (end == std::string::npos) end = formule.size();
        std::string name = formule.substr(start, end - start);
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        model::TBaseToets* found = nullptr;
        if (owner.Groep()) {
            for (model::TBaseToets* t : owner.Groep()->Toetsen()) {
                if (t != &owner && t->Vak() == owner.Vak() &&
                    t->ValueType() == model::vtNumerical && opf::SameText(t->Code(), name)) {
                    found = t;
                }
            }
        }
        if (found)
            result.push_back(found);
        else if (unknown)
            unknown->push_back(name);
        start = end + 1;
    }
    return result;
}

/// Sums the pupil's non-empty marks of the named columns.
class FakeFormule : public model::TBerekenToetsFormule {
public:
    explicit FakeFormule(model::TBerekenToets& toets) : toets_(toets) {}

    bool CalculatePunt(model::TLeerling* leerling,
                       std::unique_ptr<model::TPuntValue>& value) override {
        opf::Fixed sum;
        bool any = false;
        for (model::TBaseToets* t : NamedColumns(toets_, toets_.Formule())) {
            model::TBasePunt* punt = toets_.Groep()->Punten().FindOrCreatePunt(leerling, t);
            if (!punt || punt->IsEmpty()) continue;
            sum += punt->GetValue()->GetAsFloat();
            any = true;
        }
        if (!any) {
            value.reset();
            return false;
        }
        if (!value) value = std::make_unique<model::TFloatPuntValue>();
        value->SetAsFloat(sum);
        return true;
    }
    opf::Fixed CalcMaximum() override {
        opf::Fixed sum;
        for (model::TBaseToets* t : NamedColumns(toets_, toets_.Formule())) sum += t->Maximum();
        return sum;
    }
    opf::Fixed CalcMaximumVoorLeerling(model::TLeerling*) override { return CalcMaximum(); }
    bool UsesToets(const model::TBaseToets& toets) override {
        for (model::TBaseToets* t : NamedColumns(toets_, toets_.Formule())) {
            if (t == &toets) return true;
            auto* bereken = dynamic_cast<model::TBerekenToets*>(t);
            if (bereken && bereken->UsesToets(toets)) return true;
        }
        return false;
    }
    void DropMaximumExpressions() override { ++droppedMaximum; }
    void DropPuntExpression() override { ++droppedPunt; }

    int droppedMaximum = 0;
    int droppedPunt = 0;

private:
    model::TBerekenToets& toets_;
};

/// Makes FakeFormule sides (counting them; `last` is the newest, owned by its
/// column) and refuses a formula naming anything but a numeric column of the
/// same group and subject, with the real engine's text.
class FakeEngine : public model::TFormuleEngine {
public:
    std::unique_ptr<model::TBerekenToetsFormule> CreateFormule(
        model::TBerekenToets& toets) override {
        ++created;
        auto formule = std::make_unique<FakeFormule>(toets);
        last = formule.get();
        return formule;
    }
    bool ValidateFormule(const model::TBerekenToets& toets, opf::ErrorList& errors,
                         const std::string& formule) override {
        std::vector<std::string> unknown;
        NamedColumns(toets, formule, &unknown);
        if (unknown.empty()) return true;
        errors.Add(
            "", "Fout in formule : Onbekende of niet numerieke beoordeling : " + unknown.front());
        return false;
    }

    int created = 0;
    FakeFormule* last = nullptr;
};

}  // namespace testsupport

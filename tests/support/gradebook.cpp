/*
 * Sets up a fresh current grade book for each test and builds groups, subjects, pupils and marks
 * in the lists that hold them, each builder returning the new object so the test can configure it
 * further; MarkAllClean resets object states through a visitor.
 */
#include "support/gradebook.h"

#include <memory>

#include "model/puntlist.h"
#include "opf/oid.h"
#include "opf/visitor.h"

namespace testsupport {

void GradeBookTest::SetUp() {
    // Installed before the book is made, so every isNew builder call in this test draws its OID
    // from this counter.
    opf::SetDefaultOIDGenerator(std::make_unique<opf::TtiOIDGeneratorInt64>());
    model::SetScorelon(std::make_unique<model::TScorelon>());
    book = model::GetScorelon();
}

model::TGroep* AddGroep(model::TScorelon& book, const std::string& omschrijving, bool isNew) {
    model::TGroep* groep = book.Groepen().AddNew(isNew);
    groep->SetOmschrijving(omschrijving);
    return groep;
}

model::TVak* AddVak(model::TGroep& groep, const std::string& code, bool isNew) {
    model::TVak* vak = groep.Vakken().AddNew(isNew);
    vak->SetGroep(&groep);
    vak->SetCode(code);
    return vak;
}

model::TLeerling* AddLeerling(model::TScorelon& book, const std::string& naam, bool isNew) {
    model::TLeerling* leerling = book.Leerlingen().AddNew(isNew);
    leerling->SetNaam(naam);
    return leerling;
}

model::TBasePunt* AddPunt(model::TScorelon& book, model::TLeerling* leerling,
                          model::TBaseToets& toets, bool isNew) {
    model::TBasePunt* punt = book.Punten().CreatePunt(&toets, isNew);
    punt->SetLeerling(leerling);
    toets.Groep()->Punten().Add(punt);
    return punt;
}

void MarkAllClean(opf::Object& root) {
    struct Clean : opf::Visitor {
        // Sets posClean without checking the current state, so objects in posCreate or posDelete
        // also end up clean.
        void Execute(opf::Object& object) override { object.SetObjectState(opf::posClean); }
    } clean;
    root.Iterate(clean);
}

}  // namespace testsupport

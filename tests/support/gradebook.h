#pragma once

// A current grade book for tests, and builders for the parts of a grade book
// that tests put together again and again. Each builder adds one object where
// the grade book keeps it and answers it; the owner named frees it. Nothing
// here saves or runs visitor groups.

#include <string>

#include "model/groep.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "model/vak.h"
#include "support/stateguard.h"

namespace testsupport {

/// A fixture with a current, empty grade book (`book`; the guard frees it)
/// and a fresh OID counter as the default generator, so new objects are
/// numbered 1, 2, ... in every test.
class GradeBookTest : public IsolatedTest {
protected:
    void SetUp() override;

    model::TScorelon* book = nullptr;
};

/// A group in the book's groups with its description. With isNew the group
/// gets an OID from the default generator (opf::Exception when none is set)
/// and the state posCreate, as for every builder here.
model::TGroep* AddGroep(model::TScorelon& book, const std::string& omschrijving,
                        bool isNew = false);

/// A subject in the group's subjects, pointing back at the group, with its code.
model::TVak* AddVak(model::TGroep& groep, const std::string& code, bool isNew = false);

/// A column of kind T (TIngaveToets, TBerekenToets, ...) in the group's
/// columns, pointing at the group and at `vak` (may be null), with its code.
template <class T>
T* AddToets(model::TGroep& groep, model::TVak* vak, const std::string& code) {
    auto* toets = new T();
    groep.Toetsen().Add(toets);
    toets->SetGroep(&groep);
    toets->SetVak(vak);
    toets->SetCode(code);
    return toets;
}

/// A pupil in the book's pupils with the surname.
model::TLeerling* AddLeerling(model::TScorelon& book, const std::string& naam, bool isNew = false);

/// The pupil's mark in the column, made by the book's mark list (its owner)
/// and added to the view of the column's group, which must be set. The pupil
/// may be null: a mark of nobody.
model::TBasePunt* AddPunt(model::TScorelon& book, model::TLeerling* leerling,
                          model::TBaseToets& toets, bool isNew = false);

/// Every object under `root`, and `root` itself, becomes clean.
void MarkAllClean(opf::Object& root);

}  // namespace testsupport

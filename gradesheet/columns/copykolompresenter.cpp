/*
 * Copies chosen entered columns into other group/subject combinations. BuildTree fills the
 * selection tree from the grade book's groups and locks every subject row that already holds the
 * code of any column to copy. Copy takes the selected rows that are still selectable, rereads the
 * target groups' columns, and calls CopyIngaveToets once for each column and target where the code
 * is still free. Each copy is saved at once and appended to its group's columns, so copies saved
 * before a later failure stay.
 */
#include "gradesheet/columns/copykolompresenter.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gradesheet/base/prompts.h"
#include "gradesheet/base/statusform.h"
#include "model/freshread.h"
#include "model/groep.h"
#include "opf/log.h"
#include "opf/oid.h"

namespace gradesheet {

namespace {

constexpr const char* kAangemaakt =
    "De toetsen is aangemaakt in de aangeduide vak/groep combinaties.";
constexpr const char* kNietsAangeduid =
    "Er is geen vak/groep combinatie aangeduid: er is niets gekopieerd.";

// True when FindDuplicateCode finds a column with the code among this group's columns for this
// subject. Used both to lock tree rows and to skip targets while copying.
bool HasCode(const model::TGroep& groep, const model::TVak& vak, const std::string& code) {
    return groep.Toetsen().FindDuplicateCode(&vak, code, nullptr) != nullptr;
}

}  // namespace

model::TIngaveToets* CopyIngaveToets(const model::TIngaveToets& source, model::TGroep& groep,
                                     model::TVak& vak, std::int32_t aangemaaktDoor) {
    // A unique_ptr holds the copy until Save returns, so a throwing Save frees it. The group's
    // list takes ownership only once the copy is saved.
    auto copy = std::make_unique<model::TIngaveToets>();
    copy->SetOID(opf::DefaultOIDGenerator().NextOIDAsString());
    copy->SetObjectState(opf::posCreate);
    copy->SetGroep(&groep);
    copy->SetVak(&vak);
    copy->SetAangemaaktDoor(aangemaaktDoor);
    copy->SetDoorgestuurdFlags(source.DoorgestuurdFlags());
    copy->SetGenormeerd(source.Genormeerd());
    copy->SetCode(source.Code());
    copy->SetOmschrijving(source.Omschrijving());
    copy->SetDatum(source.Datum());
    copy->SetMaximum(source.Maximum());
    copy->SetValueType(source.ValueType());
    copy->SetGewenst(source.Gewenst());
    copy->SetTypeBeoordeling(source.TypeBeoordeling());
    copy->SetCompetenties(source.Competenties());
    {
        ProcessingScope busy("Kolom " + copy->Code() + " kopiëren");
        copy->Save();
    }
    model::TIngaveToets* added = copy.get();
    groep.Toetsen().Add(copy.release());
    return added;
}

CopyKolomPresenter::CopyKolomPresenter(std::vector<model::TIngaveToets*> toetsen)
    : toetsen_(std::move(toetsen)) {}

void CopyKolomPresenter::BuildTree(const model::TScorelon& scorelon) {
    ProcessingScope busy("Groepen en kolommen ophalen");
    for (model::TGroep* groep : scorelon.Groepen()) {
        // Lists are read only when they are not clean. The columns must be loaded before HasCode
        // can check codes below.
        if (groep->Vakken().ObjectState() != opf::posClean) groep->Vakken().Read();
        if (groep->Toetsen().ObjectState() != opf::posClean) groep->Toetsen().Read();
        if (groep->Vakken().Empty()) continue;
        TDisplaySelectGroep* groepRow = tree_.AddGroep(groep);
        for (model::TVak* vak : groep->Vakken()) {
            TDisplaySelectVak* vakRow = tree_.AddVak(*groepRow, vak);
            for (const model::TIngaveToets* toets : toetsen_) {
                // One clashing code is enough to lock the row, hence the break. With T1 and T2 to
                // copy, a subject already holding T2 cannot be chosen.
                if (HasCode(*groep, *vak, toets->Code())) {
                    vakRow->SetNotSelectable(true);
                    break;
                }
            }
        }
    }
}

int CopyKolomPresenter::Copy(Prompts& prompts, std::int32_t aangemaaktDoor) {
    std::vector<TDisplaySelectVak*> targets;
    for (TDisplaySelectVak* row : tree_.SelectedVakken())
        if (row->IsSelectable() && row->Vak() && row->GetGroep()) targets.push_back(row);
    if (targets.empty()) {
        prompts.Message(MessageKind::Information, kNietsAangeduid);
        return 0;
    }

    // Another computer may have made some of these columns meanwhile: the
    // copies are planned from the target groups' columns as the website
    // holds them now.
    {
        ProcessingScope busy("Kolommen van de website ophalen");
        std::vector<model::TGroep*> groepen;
        // Several subjects of one group give several rows, so each group is kept once and its
        // columns are read only once.
        for (TDisplaySelectVak* row : targets)
            if (std::find(groepen.begin(), groepen.end(), row->GetGroep()) == groepen.end())
                groepen.push_back(row->GetGroep());
        for (model::TGroep* groep : groepen) model::ReadToetsenAfresh(*groep);
    }

    int made = 0;
    std::string skipped;
    // Columns form the outer loop, so each column is copied into every target before the next
    // column. Each copy is appended to its group's columns, so a later column in toetsen_ with the
    // same code can be found by HasCode and reported as skipped.
    for (const model::TIngaveToets* toets : toetsen_) {
        for (TDisplaySelectVak* row : targets) {
            model::TGroep& groep = *row->GetGroep();
            model::TVak& vak = *row->Vak();
            if (HasCode(groep, vak, toets->Code())) {
                // Each skipped pair adds a line such as "T1" in <group> / <subject>. All these
                // lines are shown together in one warning after the loop.
                skipped +=
                    "\n\"" + toets->Code() + "\" in " + groep.Omschrijving() + " / " + vak.Naam();
                continue;
            }
            CopyIngaveToets(*toets, groep, vak, aangemaaktDoor);
            ++made;
        }
    }
    opf::LogDebug("Columns copied: " + std::to_string(made));
    if (made > 0) prompts.Message(MessageKind::Information, kAangemaakt);
    if (!skipped.empty()) {
        prompts.Message(
            MessageKind::Warning,
            "Deze toetsen zijn niet gekopieerd omdat hun code daar al bestaat:" + skipped);
    }
    return made;
}

}  // namespace gradesheet

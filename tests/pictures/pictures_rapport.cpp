// The report-column dialog over a group and subject of the demo book. The
// demo book's groups have no administration sources and the demo school no
// report periods, so the first group gets a class for the picture's time and
// that class three trimesters made here; the plan is shown, not run.

#include <memory>
#include <vector>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/synchro/synchronizetoetsenform.h"
#include "gradesheet/synchro/synchronizetoetsenpresenter.h"
#include "model/bron.h"
#include "model/groep.h"
#include "model/scorelon.h"
#include "model/vak.h"
#include "pictures.h"
#include "server/admin/scorelonsynchrorapport.h"

namespace {

std::unique_ptr<server::TRapportPeriodeDataList> Trimesters() {
    static const char* const kNames[] = {"Rapport eerste trimester", "Rapport tweede trimester",
                                         "Rapport derde trimester"};
    auto list = std::make_unique<server::TRapportPeriodeDataList>();
    for (int i = 0; i < 3; ++i) {
        server::TRapportPeriodeData* periode = list->AddNew();
        periode->SetID(9801 + i);
        periode->SetCode("RAP" + std::to_string(i + 1));
        periode->SetOmschrijving(kNames[i]);
        periode->SetMaximum(20);
        periode->SetInstellingID(1);
    }
    return list;
}

bool DrawRapportKolommen(pictures::Context& context) {
    model::TScorelon* book = model::GetScorelon();
    if (!book || book->Groepen().Count() == 0) return false;
    model::TGroep& groep = *book->Groepen().GetItems(0);
    if (groep.Bronnen().ObjectState() != opf::posClean) groep.Bronnen().Read();
    if (groep.Vakken().ObjectState() != opf::posClean) groep.Vakken().Read();
    if (groep.Vakken().Count() == 0) return false;

    auto* klas = new model::TBron();
    klas->SetBronID(9701);
    klas->SetBronSubType(model::bstKlas);
    klas->SetCode("6A");
    klas->SetOmschrijving("6 Wetenschappen-Wiskunde");
    groep.Bronnen().Add(klas);
    bool written = false;
    {
        std::vector<std::unique_ptr<server::TRapportPeriodeDataList>> periodes;
        for (int i = 0; i < groep.Bronnen().Count(); ++i)
            periodes.push_back(groep.Bronnen().GetItems(i) == klas ? Trimesters() : nullptr);
        gradesheet::SynchronizeToetsenPresenter presenter(context.env, context.prompts);
        if (presenter.TakePeriodes(groep, *groep.Vakken().GetItems(0), std::move(periodes))) {
            gradesheet::TSynchronizeToetsenForm form(presenter);
            written = pictures::Render(form, context, "rapport-kolommen");
        }
    }
    // The demo book stays as it was for the pictures that follow.
    groep.Bronnen().Remove(klas);
    return written;
}

pictures::Registration rapportRegistration{{"rapport-kolommen"}, DrawRapportKolommen};

}  // namespace

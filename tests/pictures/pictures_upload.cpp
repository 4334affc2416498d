// The report-mark upload window over the total column of a demo group, both
// pages. The demo book has no report columns, so the total gets a report
// period for the picture's time, and the classes with their report subject
// parts are made here as the administration would give them; nothing is
// sent.

#include <memory>
#include <string>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/upload/uploadpuntenform.h"
#include "gradesheet/window/groepdetails.h"
#include "model/berekentoets.h"
#include "model/bron.h"
#include "model/configuratie.h"
#include "model/groep.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "pictures.h"

namespace {

std::unique_ptr<gradesheet::TDisplayKlasVakonderdelen> Klas(
    const std::string& naam, std::int32_t id,
    std::initializer_list<std::pair<const char*, const char*>> parts, std::int32_t firstId) {
    auto list = std::make_unique<server::TVakOnderDeelDataList>();
    for (const auto& [code, omschrijving] : parts) {
        server::TVakOnderdeelData* part = list->AddNew();
        part->SetID(firstId++);
        part->SetCode(code);
        part->SetOmschrijving(omschrijving);
        part->SetKlasID(id);
    }
    return std::make_unique<gradesheet::TDisplayKlasVakonderdelen>(std::move(list), naam, id);
}

/// The group's first calculated column (the demo groups' total).
model::TBerekenToets* TotaalKolom(model::TGroep& groep) {
    for (model::TBaseToets* toets : groep.Toetsen())
        if (auto* bereken = dynamic_cast<model::TBerekenToets*>(toets)) return bereken;
    return nullptr;
}

bool DrawUpload(pictures::Context& context) {
    model::TScorelon* book = model::GetScorelon();
    if (!book || book->Groepen().Count() == 0) return false;
    model::TGroep& groep = *book->Groepen().GetItems(0);
    gradesheet::ReadGroepDetails(groep);
    model::TBerekenToets* toets = TotaalKolom(groep);
    if (!toets || toets->HasRapportPeriode()) return false;

    auto* periode = new model::TRapportPeriode();
    periode->SetPE_ID(41);
    periode->SetCode("P1");
    periode->SetOmschrijving("Eerste trimester");
    toets->SetRapportPeriode(periode);
    auto* bron = new model::TBron();
    bron->SetBronID(41);
    bron->SetBronSubType(model::bstPeriode);
    bron->SetCode("P1");
    toets->PeriodeBronnen().Add(bron);
    const bool showCount = context.env.ShowCalcToetsAantal();
    context.env.SetShowCalcToetsAantal(true);

    bool written = false;
    {
        auto klassen = std::make_unique<gradesheet::TDisplaySelectKlasVakken>();
        klassen->Add(Klas("5A", 11, {{"WIS", "Wiskunde"}, {"FR", "Frans"}, {"LAT", "Latijn"}}, 61)
                         .release());
        klassen->Add(Klas("5B", 12, {{"WIS", "Wiskunde"}, {"FR", "Frans"}, {"ECO", "Economie"}}, 64)
                         .release());
        gradesheet::UploadPuntenPresenter presenter(context.env, context.prompts, {});
        if (presenter.TakeKlassen(*toets, std::move(klassen))) {
            presenter.Klassen()->Items(0)->Items(0)->SetSelected(true);
            gradesheet::TUploadPuntenForm form(presenter);
            written = pictures::Render(form, context, "punten-overbrengen-vakken");
            presenter.Klassen()->Items(1)->Items(0)->SetSelected(true);
            presenter.SetSendToetsAantal(true);
            written = presenter.RequestPage(gradesheet::UploadPuntenPresenter::Page::Punten) &&
                      pictures::Render(form, context, "punten-overbrengen-punten") && written;
        }
    }
    // The demo book stays as it was for the pictures that follow.
    context.env.SetShowCalcToetsAantal(showCount);
    toets->PeriodeBronnen().Remove(bron);
    toets->ClearRapportPeriode();
    return written;
}

pictures::Registration uploadRegistration{
    {"punten-overbrengen-vakken", "punten-overbrengen-punten"}, DrawUpload};

}  // namespace

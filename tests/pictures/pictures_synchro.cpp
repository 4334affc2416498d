// The synchronisation window on both pages. The demo school has no
// administration data, so the group page gets a few classes and proposals
// made here, and the pupil page lists for the demo book's own sources their
// pupils and one newcomer each.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/login/websitelogin.h"
#include "gradesheet/synchro/synchronizeform.h"
#include "gradesheet/synchro/synchroviews.h"
#include "model/bron.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/scorelon.h"
#include "pictures.h"
#include "server/synchro/synchrobrontypes.h"

namespace {

// Feeds both pages of the synchronisation window with data built here. The group page gets four
// source records and two lesson groups that reuse the same ids, codes and descriptions, plus a new
// group created by hand and a drag-and-drop. The pupil page turns every source of every demo group
// into a record with a pupil list of its own. The registration draws both pages and needs both to
// succeed.
gradesheet::LoginDialogFn NoDialog() {
    return [](model::TEnvironment&, const std::string&) { return false; };
}

void Fill(server::TBronData& record, std::int32_t id, server::TBronDataType type,
          const std::string& code, const std::string& omschrijving) {
    record.SetID(id);
    record.SetBronDataType(type);
    record.SetCode(code);
    record.SetOmschrijving(omschrijving);
}

bool DrawGroepen(pictures::Context& context) {
    auto bronnen = std::make_unique<server::TBronDataList>();
    Fill(*bronnen->AddNew(), 9101, server::bdtKlas, "6A", "6 Wetenschappen-Wiskunde");
    Fill(*bronnen->AddNew(), 9102, server::bdtKlas, "6B", "6 Economie-Wiskunde");
    Fill(*bronnen->AddNew(), 9201, server::bdtKlasGroep, "6AB/WIS8", "Wiskunde 8 uur");
    Fill(*bronnen->AddNew(), 9301, server::bdtLesEenheid, "6/FYS", "Fysica");
    auto lesGroepen = std::make_unique<server::TLesGroepList>();
    server::TLesGroep* wiskunde = lesGroepen->AddNew();
    wiskunde->SetOmschrijving("Wiskunde 8 uur");
    // The lesson groups repeat ids 9201, 9101 and 9102 from the source list, with the same code
    // and description.
    Fill(*wiskunde->Bronnen().AddNew(), 9201, server::bdtKlasGroep, "6AB/WIS8", "Wiskunde 8 uur");
    server::TLesGroep* klassen = lesGroepen->AddNew();
    klassen->SetOmschrijving("6A/6B");
    Fill(*klassen->Bronnen().AddNew(), 9101, server::bdtKlas, "6A", "6 Wetenschappen-Wiskunde");
    Fill(*klassen->Bronnen().AddNew(), 9102, server::bdtKlas, "6B", "6 Economie-Wiskunde");

    gradesheet::SynchronizePresenter presenter(context.env, context.prompts, NoDialog());
    gradesheet::TSynchronizeForm form(presenter);
    presenter.TakeGroepData(std::move(bronnen), std::move(lesGroepen));
    // A group made by hand with a source dragged onto it.
    context.prompts.AnswerInput("Fysica 6de jaar");
    presenter.AddGroep();
    auto& tree = presenter.GroepTree();
    auto& rows = presenter.BronList();
    for (int row = 0; row < rows.rowCount(); ++row) {
        auto* bron = dynamic_cast<gradesheet::TDisplayBronData*>(rows.ObjectAt(row));
        // Only the row with code 6/FYS is dropped, and it goes onto row 2 of the group tree, the
        // row that is made current below.
        if (bron && bron->Code() == "6/FYS") presenter.Drop(bron, tree.index(2, 0));
    }
    // Toggles the first top-level row of the group tree.
    presenter.Toggle(tree.index(0, 0));
    // The form's view gets row 2 of its own model as current, the same row that received the drop.
    form.GroepTree().setCurrentIndex(form.GroepTree().model()->index(2, 0));
    // The form is refreshed after all presenter changes, so the picture shows their result.
    form.UpdateFromPresenter();
    return pictures::Render(form, context, "synchronisatie-groepen");
}

// Copies only the pupil's id, surname and first name into the source's pupil list.
void AddPupil(server::TBronLeerlingList& pupils, const model::TLeerling& leerling) {
    server::TBronLeerling* pupil = pupils.AddNew();
    pupil->SetLLID(leerling.LL_ID());
    pupil->SetNaam(leerling.Naam());
    pupil->SetVoornaam(leerling.Voornaam());
}

bool DrawSynchroLeerlingen(pictures::Context& context) {
    model::TScorelon* book = model::GetScorelon();
    if (!book) return false;
    auto bronnen = std::make_unique<server::TBronDataList>();
    std::vector<std::unique_ptr<server::TBronLeerlingList>> leerlingen;
    for (model::TGroep* groep : book->Groepen()) {
        // Sources and members are read only when their list is empty, so lists already loaded by
        // earlier pictures are kept as they are.
        if (groep->Bronnen().Empty()) groep->Bronnen().Read();
        if (groep->Leden().Empty()) groep->Leden().Read();
        for (model::TBron* bron : groep->Bronnen()) {
            server::TBronData* record = bronnen->AddNew();
            Fill(*record, bron->BronID(), server::BronSubTypeToBronDataType(bron->BronSubType()),
                 bron->Code(), bron->Omschrijving());
            auto pupils = std::make_unique<server::TBronLeerlingList>();
            // The ids of the group's pupils, used below to find a pupil who is not in this group.
            // Members without a pupil are skipped.
            std::set<std::int32_t> members;
            for (model::TLid* lid : groep->Leden()) {
                model::TLeerling* leerling = lid->Leerling();
                if (!leerling) continue;
                members.insert(leerling->LL_ID());
                AddPupil(*pupils, *leerling);
            }
            // A newcomer: a pupil of the book from another group.
            for (model::TLeerling* leerling : book->Leerlingen()) {
                if (members.count(leerling->LL_ID())) continue;
                AddPupil(*pupils, *leerling);
                break;
            }
            // One pupil list is pushed for each source record in the same pass, so list i belongs
            // to record i.
            leerlingen.push_back(std::move(pupils));
        }
    }
    gradesheet::SynchronizePresenter presenter(context.env, context.prompts, NoDialog());
    gradesheet::TSynchronizeForm form(presenter);
    // An exception from TakeLeerlingData makes this picture fail, and the function returns false
    // without rendering.
    try {
        presenter.TakeLeerlingData(std::move(bronnen), std::move(leerlingen));
    } catch (const std::exception&) {
        return false;
    }
    auto& tree = presenter.LeerlingTree();
    // The second child of the first top-level row is toggled only when that row has more than one
    // child.
    if (tree.rowCount() > 0 && tree.rowCount(tree.index(0, 0)) > 1)
        presenter.Toggle(tree.index(1, 0, tree.index(0, 0)));
    form.UpdateFromPresenter();
    return pictures::Render(form, context, "synchronisatie-leerlingen");
}

const pictures::Registration synchroRegistration{
    {"synchronisatie-groepen", "synchronisatie-leerlingen"}, [](pictures::Context& context) {
        // DrawGroepen runs first and its result is kept, so the pupil page is still drawn when the
        // group page fails.
        const bool groepen = DrawGroepen(context);
        return DrawSynchroLeerlingen(context) && groepen;
    }};

}  // namespace

// A group renamed in "Beheer groepen en leerlingen" whose rename the website
// refused, so that it waits for the save at exit, while the other computer
// (B, played by the test on the website's records) deletes the group. The
// save at exit does not send it: the teacher is told once what was deleted
// elsewhere, the program ends as after any good save, and the website, read
// into a fresh model, holds no such group.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QTreeView>

#include <cstdint>
#include <string>
#include <vector>

#include "app/windows/mainform.h"
#include "fakesite/failure.h"
#include "gradesheet/pupils/leerlingform.h"
#include "gradesheet/pupils/leerlingpresenter.h"
#include "gradesheet/pupils/leerlingviews.h"
#include "model/groep.h"
#include "model/scorelon.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"

namespace scenario::groepelsewhere {
namespace {

using fakesite::Json;
using gradesheet::LeerlingAction;

class GroepElsewhereTest : public LocaleScenarioTest {};

TEST_P(GroepElsewhereTest, ARenameWaitingForAGroupDeletedElsewhereIsToldOnceAtExit) {
    // A group without pupils or subjects yet, made earlier.
    const std::int64_t bijles = site.AddRecord(
        "scorelongroep", Json{{"ScorelonID", kDemoBookID}, {"Omschrijving", "Bijles"}});
    WriteSettings(DemoSettings());
    passwords = {"demo"};
    StartProgram({"-d", kDemoBookName});
    ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
    Click(app::MainAction::Leerlingen);
    auto* pupils = OpenWindow<gradesheet::TLeerlingForm>();
    ASSERT_NE(pupils, nullptr);
    QAbstractItemModel& lijst = *pupils->GroepList()->model();
    for (int row = 0; row < lijst.rowCount(); ++row)
        if (lijst.index(row, 0).data().toString() == "Bijles")
            InEventLoop([&] { pupils->GroepList()->setCurrentIndex(lijst.index(row, 0)); });
    ASSERT_NE(pupils->Presenter().Groep(), nullptr);
    ASSERT_EQ(pupils->Presenter().Groep()->GetID(), bijles);

    fakesite::Failure refused;
    refused.method = "PUT";
    refused.pathContains = "/REST/scorelongroep";
    site.Inject(refused);
    const std::size_t told = prompts.Messages().size();
    prompts.AnswerInput("Bijles B");
    Trigger(pupils->Action(LeerlingAction::GREdit));
    ASSERT_EQ(prompts.Messages().size(), told + 1);
    ASSERT_EQ(prompts.Messages().back().rfind("De nieuwe naam van de groep", 0), 0u);
    std::vector<Json> groepen;
    for (const Json& groep : site.Records("scorelongroep"))
        if (groep.value("ID", std::int64_t{0}) != bijles) groepen.push_back(groep);
    site.SetRecords("scorelongroep", groepen);
    InEventLoop([pupils] { pupils->close(); });
    Settle();
    site.ClearRequests();

    prompts = gradesheet::ScriptedPrompts();
    EXPECT_EQ(StopProgram(), 0);
    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>{"Deze gegevens werden elders verwijderd en staan niet meer "
                                       "op de website:\n- groep \"Bijles B\""});
    for (const fakesite::RecordedRequest& request : site.Requests()) {
        if (request.method == "GET") continue;
        EXPECT_EQ(request.path.find("/REST/scorelongroep"), std::string::npos)
            << request.method << " " << request.path;
    }
    ReadBack(kDemoBookID, [bijles](model::TScorelon& book) {
        EXPECT_EQ(book.Groepen().FindByID(bijles), nullptr);
        for (model::TGroep* groep : book.Groepen())
            EXPECT_EQ(groep->Omschrijving().rfind("Bijles", 0), std::string::npos);
    });
}

INSTANTIATE_TEST_SUITE_P(Locales, GroepElsewhereTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace scenario::groepelsewhere

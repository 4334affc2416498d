// The subject import through the assembled program, with the grade book
// open on two computers. The group "5A Latijn" has no subject sheet; the
// teacher here (A) chooses it on the grade sheet and is asked what to do;
// while the question is open, the other computer (B, played by the test on
// the website's records) imports the group's subjects. A's "Importeer
// puntenbladen" makes no subject a second time, the teacher reads what one
// computer reads when there is nothing new to import, the sheet shows the
// group's subject sheets and the website, read into a fresh model, holds
// each once.

#include <gtest/gtest.h>

#include <QTabBar>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/windows/mainform.h"
#include "gradesheet/window/puntenform.h"
#include "model/groep.h"
#include "model/scorelon.h"
#include "model/vak.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"

namespace scenario::vakimport {
namespace {

using fakesite::Json;

constexpr const char* kLatijn = "5A Latijn";
constexpr std::int64_t kLatijnID = 103;
const std::map<std::string, std::string> kAdministratie = {
    {"FR", "Frans"}, {"LAT", "Latijn"}, {"WIS", "Wiskunde"}};

class VakImportTest : public LocaleScenarioTest {
protected:
    /// 5A Latijn without its subject sheet and what it held.
    void LatijnWithoutSubjects() {
        std::vector<std::int64_t> vakken;
        std::vector<Json> kept;
        for (const Json& vak : site.Records("scorelonvak")) {
            if (vak.value("GroepID", std::int64_t{0}) == kLatijnID)
                vakken.push_back(vak.value("ID", std::int64_t{0}));
            else
                kept.push_back(vak);
        }
        site.SetRecords("scorelonvak", kept);
        const auto in = [](const std::vector<std::int64_t>& ids, std::int64_t id) {
            return std::find(ids.begin(), ids.end(), id) != ids.end();
        };
        std::vector<std::int64_t> toetsen;
        kept.clear();
        for (const Json& toets : site.Records("scorelontoets")) {
            if (in(vakken, toets.value("VakID", std::int64_t{0})))
                toetsen.push_back(toets.value("ID", std::int64_t{0}));
            else
                kept.push_back(toets);
        }
        site.SetRecords("scorelontoets", kept);
        kept.clear();
        for (const Json& punt : site.Records("ScorelonPunt"))
            if (!in(toetsen, punt.value("ToetsID", std::int64_t{0}))) kept.push_back(punt);
        site.SetRecords("ScorelonPunt", kept);
    }

    /// B imports the subjects `codes` into 5A Latijn, each with its source.
    void OtherComputerImports(const std::vector<std::string>& codes) {
        for (const std::string& code : codes) {
            const std::int64_t vak =
                site.AddRecord("scorelonvak", Json{{"GroepID", kLatijnID},
                                                   {"Code", code},
                                                   {"Naam", kAdministratie.at(code)},
                                                   {"PubliekeNaam", ""}});
            site.AddRecord("scorelonbron", Json{{"ExterneID", 80},
                                                {"BronType", "btLesverdeling"},
                                                {"SubType", "bstIngerichtVak"},
                                                {"Code", code},
                                                {"Omschrijving", kAdministratie.at(code)},
                                                {"Source", std::to_string(vak)},
                                                {"ScorelonID", kDemoBookID}});
        }
    }

    /// The names on the sheet's subject tabs, in order.
    static std::vector<std::string> Tabs(const gradesheet::TPuntenForm& sheet) {
        std::vector<std::string> tabs;
        for (int i = 0; i < sheet.VakTabs()->count(); ++i)
            tabs.push_back(sheet.VakTabs()->tabText(i).toStdString());
        std::sort(tabs.begin(), tabs.end());
        return tabs;
    }
};

TEST_P(VakImportTest, SubjectsImportedElsewhereWhileAskedAreNotMadeTwice) {
    LatijnWithoutSubjects();
    WriteSettings(DemoSettings());
    passwords = {"demo"};
    StartProgram({"-d", kDemoBookName});
    ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
    Trigger(MainForm().Action(app::MainAction::Toetsen));
    gradesheet::TPuntenForm* sheet = OpenWindow<gradesheet::TPuntenForm>();
    ASSERT_NE(sheet, nullptr);
    const std::size_t told = prompts.Messages().size();
    prompts.AnswerChoose(0);  // "Importeer puntenbladen"
    prompts.WhileShown([this](const gradesheet::ScriptedPrompts::Shown& shown) {
        if (shown.caption == "Geen puntenblad beschikbaar")
            OtherComputerImports({"FR", "LAT", "WIS"});
    });

    SelectGroep(*sheet, kLatijn);
    prompts.WhileShown({});

    ASSERT_EQ(prompts.Messages().size(), told + 1) << ::testing::PrintToString(prompts.Texts());
    EXPECT_EQ(prompts.Messages().back(), "Er werden geen nieuwe vakken geimporteerd");
    EXPECT_EQ(Tabs(*sheet), (std::vector<std::string>{"Frans", "Latijn", "Wiskunde"}));
    Trigger(sheet->Action(gradesheet::SheetAction::Exit));
    EXPECT_EQ(StopProgram(), 0) << ::testing::PrintToString(prompts.Texts());
    ReadBack(kDemoBookID, [](model::TScorelon& book) {
        model::TGroep* latijn = book.Groepen().FindByID(kLatijnID);
        ASSERT_NE(latijn, nullptr);
        std::vector<std::string> codes;
        for (model::TVak* vak : latijn->Vakken()) codes.push_back(vak->Code());
        std::sort(codes.begin(), codes.end());
        EXPECT_EQ(codes, (std::vector<std::string>{"FR", "LAT", "WIS"}));
    });
}

INSTANTIATE_TEST_SUITE_P(Locales, VakImportTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace scenario::vakimport

// The website goes away and comes back while a grade book is open: "Toetsen"
// opens no sheet on no group, a group that cannot be read leaves the list
// and the grid on the group the grid shows with the reason in the message,
// and once the website answers the group is read whole, also after the
// website broke off in the middle of its marks.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/windows/mainform.h"
#include "fakesite/failure.h"
#include "gradesheet/window/puntenform.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/punt.h"
#include "model/puntlist.h"
#include "model/puntvalue.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"

namespace scenario {
namespace {

using gradesheet::TPuntenForm;

// The demo grade book's groups by description: the sheet opens on the first.
constexpr const char* kFirstGroep = "5 Wiskunde 8 uur";
constexpr const char* kOtherGroep = "5A Wiskunde";
constexpr std::int64_t kOtherGroepID = 101;

class WebsiteAwayTest : public LocaleScenarioTest {
protected:
    void StartOnTheDemoBook() {
        WriteSettings(DemoSettings());
        passwords = {"demo"};
        StartProgram({"-d", kDemoBookName});
    }

    /// The website stops answering: its address refuses every connection.
    void WebsiteAway() { site.Stop(); }
    /// The website answers again at the same address.
    void WebsiteBack() {
        const int port = site.Port();
        site.Start();
        ASSERT_EQ(site.Port(), port);
    }

    TPuntenForm* OpenSheet() {
        Click(app::MainAction::Toetsen);
        return OpenWindow<TPuntenForm>();
    }

    /// The groups the sheet's list names: its current line, then its
    /// selected (highlighted) lines.
    static std::vector<std::string> ListNames(const TPuntenForm& sheet) {
        const QTreeWidget* list = sheet.GroepList();
        std::vector<std::string> names{
            list->currentItem() ? list->currentItem()->text(0).toStdString() : std::string("-")};
        for (const QTreeWidgetItem* item : list->selectedItems())
            names.push_back(item->text(0).toStdString());
        return names;
    }

    /// The group the grid shows.
    static std::string GridGroep(TPuntenForm& sheet) {
        return sheet.Presenter().Groep() ? sheet.Presenter().Groep()->Omschrijving() : "-";
    }

    /// The pupils of the grid's rows, top to bottom.
    static std::vector<std::string> GridPupils(const TPuntenForm& sheet) {
        std::vector<std::string> pupils;
        for (int row = 1; !CellText(sheet, 2, row).empty(); ++row)
            pupils.push_back(CellText(sheet, 2, row));
        return pupils;
    }

    /// The marks the grid shows in the column, by pupil (empty cells left out).
    static std::map<std::string, std::string> GridMarks(const TPuntenForm& sheet,
                                                        const std::string& code) {
        std::map<std::string, std::string> marks;
        const int col = ColumnOf(sheet, code);
        for (int row = 1; col >= 0 && !CellText(sheet, 2, row).empty(); ++row)
            if (!CellText(sheet, col, row).empty())
                marks[CellText(sheet, 2, row)] = CellText(sheet, col, row);
        return marks;
    }

    /// The last message shown; empty when none was.
    std::string LastMessage() const {
        const std::vector<std::string> messages = prompts.Messages();
        return messages.empty() ? std::string() : messages.back();
    }

    /// The message of a group that could not be read because the website
    /// did not answer.
    static std::string NoAnswer(const std::string& what, const std::string& groep) {
        return what + "\nDe gegevens van de groep \"" + groep +
               "\" konden niet gelezen worden:\nEr kon geen verbinding gemaakt worden met de "
               "website.";
    }

    /// The marks of the group's column the website holds, by pupil (as the
    /// grid shows them), and its pupils, read afresh (only while the program
    /// is not running).
    void WebsiteGroep(const std::string& groep, const std::string& code,
                      std::set<std::string>& pupils, std::map<std::string, std::string>& marks) {
        ReadBack(kDemoBookID, [&](model::TScorelon& book) {
            for (model::TGroep* g : book.Groepen()) {
                if (g->Omschrijving() != groep) continue;
                for (model::TLid* lid : g->Leden())
                    if (lid->Leerling())
                        pupils.insert(lid->Leerling()->Naam() + " " + lid->Leerling()->Voornaam());
                // An absent pupil's mark shows its absence code.
                for (model::TBasePunt* punt : g->Punten())
                    if (punt->Toets() && punt->Toets()->Code() == code && punt->Leerling())
                        marks[punt->Leerling()->Naam() + " " + punt->Leerling()->Voornaam()] =
                            punt->IsEmpty() || !punt->GetValue() ? punt->AfwezigheidsCode()
                                                                 : punt->GetValue()->GetAsString();
            }
        });
    }

    /// Closes the sheet, stops the program and checks that the grid showed
    /// the group's pupils and the marks of its column T1 as the website holds
    /// them, read afresh.
    void ExpectSheetAsWebsite(TPuntenForm& sheet, const std::string& groep) {
        const std::vector<std::string> shown = GridPupils(sheet);
        const std::map<std::string, std::string> marks = GridMarks(sheet, "T1");
        sheet.close();
        EXPECT_EQ(StopProgram(), 0);

        std::set<std::string> pupils;
        std::map<std::string, std::string> held;
        WebsiteGroep(groep, "T1", pupils, held);
        EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()), pupils);
        EXPECT_EQ(shown.size(), pupils.size());
        EXPECT_FALSE(held.empty());
        EXPECT_EQ(marks, held);
    }
};

TEST_P(WebsiteAwayTest, ToetsenOpensNoEmptySheetWhileTheWebsiteIsAwayAndTheSheetOnceItAnswers) {
    StartOnTheDemoBook();
    ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());

    WebsiteAway();
    EXPECT_EQ(OpenSheet(), nullptr);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TPuntenForm*>(widget), nullptr) << "a sheet was left behind";
    EXPECT_EQ(LastMessage(), NoAnswer("Het puntenblad kon niet getoond worden.", kFirstGroep));

    ASSERT_NO_FATAL_FAILURE(WebsiteBack());
    TPuntenForm* sheet = OpenSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(GridGroep(*sheet), kFirstGroep);
    EXPECT_EQ(ListNames(*sheet), (std::vector<std::string>(2, kFirstGroep)));
    ExpectSheetAsWebsite(*sheet, kFirstGroep);
}

TEST_P(WebsiteAwayTest, AFailedGroupSwitchKeepsListAndGridOnOneGroupUntilTheWebsiteAnswers) {
    StartOnTheDemoBook();
    TPuntenForm* sheet = OpenSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(GridGroep(*sheet), kFirstGroep);
    const std::vector<std::string> before = GridPupils(*sheet);
    ASSERT_FALSE(before.empty());

    WebsiteAway();
    ClickGroep(*sheet, kOtherGroep);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(LastMessage(), NoAnswer("De groep kon niet getoond worden.", kOtherGroep));
    // The list and the grid name the same group: the one shown before.
    EXPECT_EQ(GridGroep(*sheet), kFirstGroep);
    EXPECT_EQ(ListNames(*sheet), (std::vector<std::string>(2, kFirstGroep)));
    EXPECT_EQ(GridPupils(*sheet), before);

    // Once the website answers, the same choice reads the group and shows it.
    ASSERT_NO_FATAL_FAILURE(WebsiteBack());
    const std::size_t messages = prompts.Messages().size();
    ASSERT_NO_FATAL_FAILURE(SelectGroep(*sheet, kOtherGroep));
    EXPECT_EQ(prompts.Messages().size(), messages) << LastMessage();
    EXPECT_EQ(GridGroep(*sheet), kOtherGroep);
    EXPECT_EQ(ListNames(*sheet), (std::vector<std::string>(2, kOtherGroep)));
    ExpectSheetAsWebsite(*sheet, kOtherGroep);
}

TEST_P(WebsiteAwayTest, MarksTheWebsiteBrokeOffAreReadWholeWhenTheGroupIsChosenAgain) {
    StartOnTheDemoBook();
    TPuntenForm* sheet = OpenSheet();
    ASSERT_NE(sheet, nullptr);

    // The website's reply to the group's marks breaks off after two good
    // marks, at one of a pupil the grade book does not know.
    std::set<std::int64_t> toetsen;
    for (const fakesite::Json& toets : site.Records("scorelontoets"))
        if (toets["GroepID"] == kOtherGroepID) toetsen.insert(toets["ID"].get<std::int64_t>());
    std::vector<fakesite::Json> held;
    for (const fakesite::Json& punt : site.Records("ScorelonPunt"))
        if (toetsen.count(punt["ToetsID"].get<std::int64_t>())) held.push_back(punt);
    ASSERT_GT(held.size(), 2u);
    fakesite::Json broken = held[0];
    broken["ID"] = 999999;
    broken["PersoonID"] = 999999;
    fakesite::Failure cut;
    cut.kind = fakesite::Failure::Kind::RawBody;
    cut.status = 200;
    cut.method = "GET";
    cut.pathContains = "ScorelonPunt";
    cut.body = fakesite::Json{{"success", true},
                              {"data", fakesite::Json::array({held[0], held[1], broken})}}
                   .dump();
    site.Inject(cut);

    ClickGroep(*sheet, kOtherGroep);
    EXPECT_NE(LastMessage().find("\"" + std::string(kOtherGroep) + "\""), std::string::npos)
        << LastMessage();
    EXPECT_NE(LastMessage().find("999999"), std::string::npos) << LastMessage();
    EXPECT_EQ(GridGroep(*sheet), kFirstGroep);
    EXPECT_EQ(ListNames(*sheet), (std::vector<std::string>(2, kFirstGroep)));

    // The website answers whole again: every mark it holds is read, none twice.
    site.ClearFailures();
    ASSERT_NO_FATAL_FAILURE(SelectGroep(*sheet, kOtherGroep));
    ASSERT_EQ(GridGroep(*sheet), kOtherGroep);
    std::set<std::int64_t> ids;
    int read = 0;
    for (const model::TBasePunt* punt : sheet->Presenter().Groep()->Punten())
        if (punt->OIDAsInt64() > 0) {
            ++read;
            ids.insert(punt->OIDAsInt64());
        }
    EXPECT_EQ(read, static_cast<int>(held.size()));
    EXPECT_EQ(ids.size(), held.size());
    const std::map<std::string, std::string> marks = GridMarks(*sheet, "T1");
    sheet->close();
    EXPECT_EQ(StopProgram(), 0);

    std::set<std::string> pupils;
    std::map<std::string, std::string> website;
    WebsiteGroep(kOtherGroep, "T1", pupils, website);
    EXPECT_EQ(marks, website);
}

INSTANTIATE_TEST_SUITE_P(Locales, WebsiteAwayTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace scenario

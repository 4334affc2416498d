// Choosing another group on a slow website: while the group is read the list
// of groups stays on the group the grid shows, and the line moves when the
// grid shows the chosen group; a group without subjects is shown (its pupils,
// no columns) with its line in the list before "Geen puntenblad beschikbaar"
// asks what to do with it.

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/windows/mainform.h"
#include "fakesite/failure.h"
#include "gradesheet/base/statusform.h"
#include "gradesheet/sheet/puntengridview.h"
#include "gradesheet/window/puntenform.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"
#include "server/web/httptransport.h"

namespace scenario::groepswitch {
namespace {

using gradesheet::TPuntenForm;

// The demo grade book's groups: the sheet opens on the first by description.
constexpr const char* kFirstGroep = "5 Wiskunde 8 uur";
constexpr const char* kWiskunde = "5A Wiskunde";
constexpr const char* kLatijn = "5A Latijn";
constexpr std::int64_t kLatijnID = 103;

/// How long the website takes to answer a group's marks.
constexpr std::chrono::milliseconds kSlowMarks{2000};

/// What the sheet shows at one moment: the group of the list's current line,
/// then of its selected lines; the group of the grid and its pupils.
struct Seen {
    std::vector<std::string> list;
    std::string grid;
    std::vector<std::string> pupils;
    /// the groups whose lines the screen shows highlighted
    std::vector<std::string> lit;
    std::string busy;  ///< the busy window's message, empty when none is shown
};

class GroepSwitchTest : public LocaleScenarioTest {
protected:
    void TearDown() override {
        server::SetTransferTick(gradesheet::RepaintProcessingForm);
        prompts.WhileShown(nullptr);
        LocaleScenarioTest::TearDown();
    }

    TPuntenForm* OpenSheetOnTheDemoBook() {
        WriteSettings(DemoSettings());
        passwords = {"demo"};
        StartProgram({"-d", kDemoBookName});
        Click(app::MainAction::Toetsen);
        return OpenWindow<TPuntenForm>();
    }

    /// The website answers the marks of a group only after a while.
    void MarksComeSlowly() {
        fakesite::Failure slow;
        slow.kind = fakesite::Failure::Kind::Delay;
        slow.delay = kSlowMarks;
        slow.method = "GET";
        slow.pathContains = "ScorelonPunt";
        site.Inject(slow);
    }

    /// Looks at the sheet each time the program waits for the website (the
    /// busy window's tick).
    void LookWhileWaiting(TPuntenForm& sheet, std::vector<Seen>& seen) {
        server::SetTransferTick([&sheet, &seen] {
            seen.push_back(Look(sheet));
            gradesheet::RepaintProcessingForm();
        });
    }

    static Seen Look(TPuntenForm& sheet) {
        Seen seen;
        const QTreeWidget* list = sheet.GroepList();
        seen.list.push_back(list->currentItem() ? list->currentItem()->text(0).toStdString() : "-");
        for (const QTreeWidgetItem* item : list->selectedItems())
            seen.list.push_back(item->text(0).toStdString());
        const model::TGroep* groep = sheet.Presenter().Groep();
        seen.grid = groep ? groep->Omschrijving() : "-";
        for (int row = 1; !CellText(sheet, 2, row).empty(); ++row)
            seen.pupils.push_back(CellText(sheet, 2, row));
        seen.lit = LitOnScreen(sheet);
        if (const auto* busy = OpenWindow<gradesheet::TStatusForm>())
            seen.busy = busy->Message().toStdString();
        return seen;
    }

    /// The part of the sheet as the screen shows it (what was painted last).
    static QImage OnScreen(const TPuntenForm& sheet, const QWidget& part) {
        const QPoint at = part.mapTo(&sheet, QPoint(0, 0));
        return sheet.screen()
            ->grabWindow(sheet.winId(), at.x(), at.y(), part.width(), part.height())
            .toImage();
    }
    static QImage GridOnScreen(const TPuntenForm& sheet) {
        return OnScreen(sheet, *sheet.Grid()->viewport());
    }
    /// The groups whose lines the screen shows highlighted in the list: most
    /// of the line (its edges left out) is not the list's background.
    static std::vector<std::string> LitOnScreen(const TPuntenForm& sheet) {
        const QTreeWidget* list = sheet.GroepList();
        const QImage image = OnScreen(sheet, *list->viewport());
        std::vector<std::string> lit;
        if (image.isNull()) return {"(not on the screen)"};
        const QRgb background = image.pixel(image.width() / 2, image.height() - 2);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QRect line = list->visualItemRect(list->topLevelItem(i))
                                   .adjusted(2, 2, -2, -2)
                                   .intersected(image.rect());
            int other = 0;
            for (int y = line.top(); y <= line.bottom(); ++y)
                for (int x = line.left(); x <= line.right(); ++x)
                    if (image.pixel(x, y) != background) ++other;
            if (!line.isEmpty() && other * 2 > line.width() * line.height())
                lit.push_back(list->topLevelItem(i)->text(0).toStdString());
        }
        return lit;
    }

    /// The group's pupils as the website holds them, read afresh (only while
    /// the program is not running).
    std::set<std::string> WebsitePupils(const std::string& groep) {
        std::set<std::string> pupils;
        ReadBack(kDemoBookID, [&](model::TScorelon& book) {
            for (model::TGroep* g : book.Groepen())
                if (g->Omschrijving() == groep)
                    for (model::TLid* lid : g->Leden())
                        if (lid->Leerling())
                            pupils.insert(lid->Leerling()->Naam() + " " +
                                          lid->Leerling()->Voornaam());
        });
        return pupils;
    }

    /// Takes the subject of "5A Latijn" off the website, with its columns
    /// and their marks: a group of pupils without any subject.
    void LatijnWithoutSubjects() {
        std::vector<fakesite::Json> vakken, toetsen, punten;
        std::set<std::int64_t> gone;
        for (const fakesite::Json& vak : site.Records("scorelonvak"))
            if (vak["GroepID"] != kLatijnID) vakken.push_back(vak);
        for (const fakesite::Json& toets : site.Records("scorelontoets")) {
            if (toets["GroepID"] == kLatijnID)
                gone.insert(toets["ID"].get<std::int64_t>());
            else
                toetsen.push_back(toets);
        }
        for (const fakesite::Json& punt : site.Records("ScorelonPunt"))
            if (!gone.count(punt["ToetsID"].get<std::int64_t>())) punten.push_back(punt);
        ASSERT_FALSE(gone.empty());
        site.SetRecords("scorelonvak", vakken);
        site.SetRecords("scorelontoets", toetsen);
        site.SetRecords("ScorelonPunt", punten);
    }
};

TEST_P(GroepSwitchTest, WhileTheWebsiteTakesItsTimeTheListStaysOnTheGroupTheGridShows) {
    TPuntenForm* sheet = OpenSheetOnTheDemoBook();
    ASSERT_NE(sheet, nullptr);
    const Seen before = Look(*sheet);
    ASSERT_EQ(before.grid, kFirstGroep);
    ASSERT_EQ(before.list, (std::vector<std::string>(2, kFirstGroep)));
    ASSERT_EQ(before.lit, std::vector<std::string>{kFirstGroep});
    ASSERT_FALSE(before.pupils.empty());

    MarksComeSlowly();
    std::vector<Seen> waiting;
    LookWhileWaiting(*sheet, waiting);
    const std::size_t messages = prompts.Messages().size();
    ClickGroep(*sheet, kWiskunde);
    server::SetTransferTick(gradesheet::RepaintProcessingForm);

    ASSERT_FALSE(waiting.empty()) << "the program never waited for the website";
    for (const Seen& seen : waiting) {
        EXPECT_EQ(seen.busy, "Gegevens van groep \"" + std::string(kWiskunde) + "\" ophalen");
        EXPECT_EQ(seen.list, before.list);
        EXPECT_EQ(seen.lit, before.lit);
        EXPECT_EQ(seen.grid, before.grid);
        EXPECT_EQ(seen.pupils, before.pupils);
    }

    // Read whole, the group is shown, and its line with it.
    const Seen after = Look(*sheet);
    EXPECT_EQ(after.grid, kWiskunde);
    EXPECT_EQ(after.list, (std::vector<std::string>(2, kWiskunde)));
    EXPECT_EQ(prompts.Messages().size(), messages) << ::testing::PrintToString(prompts.Messages());
    sheet->close();
    EXPECT_EQ(StopProgram(), 0);
    const std::set<std::string> website = WebsitePupils(kWiskunde);
    EXPECT_EQ(std::set<std::string>(after.pupils.begin(), after.pupils.end()), website);
    EXPECT_EQ(after.pupils.size(), website.size());
}

TEST_P(GroepSwitchTest, AGroupWithoutSubjectsIsShownWithItsLineBeforeTheQuestionAboutIt) {
    ASSERT_NO_FATAL_FAILURE(LatijnWithoutSubjects());
    TPuntenForm* sheet = OpenSheetOnTheDemoBook();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(Look(*sheet).grid, kFirstGroep);
    const QImage firstGroep = GridOnScreen(*sheet);
    ASSERT_FALSE(firstGroep.isNull());

    // "Geen puntenblad aanmaken", the last button.
    prompts.AnswerChoose(model::GetEnvironment()->HasSyncLogin() ? 2 : 1);
    MarksComeSlowly();
    std::vector<Seen> waiting;
    LookWhileWaiting(*sheet, waiting);
    std::vector<Seen> asked;
    QImage askedOver;
    int tabsAsked = -1;
    prompts.WhileShown([&](const gradesheet::ScriptedPrompts::Shown& shown) {
        if (shown.caption != "Geen puntenblad beschikbaar") return;
        asked.push_back(Look(*sheet));
        askedOver = GridOnScreen(*sheet);
        tabsAsked = sheet->VakTabs()->count();
    });
    ClickGroep(*sheet, kLatijn);
    prompts.WhileShown(nullptr);
    server::SetTransferTick(gradesheet::RepaintProcessingForm);

    ASSERT_FALSE(waiting.empty()) << "the program never waited for the website";
    for (const Seen& seen : waiting) {
        EXPECT_EQ(seen.list, (std::vector<std::string>(2, kFirstGroep)));
        EXPECT_EQ(seen.lit, std::vector<std::string>{kFirstGroep});
        EXPECT_EQ(seen.grid, kFirstGroep);
    }

    // Asked once, over the group asked about: its line, its pupils, no tab.
    ASSERT_EQ(asked.size(), 1u) << ::testing::PrintToString(prompts.Texts());
    EXPECT_EQ(asked[0].list, (std::vector<std::string>(2, kLatijn)));
    EXPECT_EQ(asked[0].grid, kLatijn);
    EXPECT_EQ(tabsAsked, 0);
    // The screen showed the group's line and its grid then, as it does once
    // the question is answered, not the grid of the group before it.
    EXPECT_EQ(asked[0].lit, std::vector<std::string>{kLatijn});
    EXPECT_FALSE(askedOver == firstGroep) << "the question was asked over the grid shown before";
    EXPECT_TRUE(askedOver == GridOnScreen(*sheet)) << "the grid asked over is not the group's";

    // "Geen puntenblad aanmaken": the sheet stays on the group, without subject.
    const Seen after = Look(*sheet);
    EXPECT_EQ(after.grid, kLatijn);
    EXPECT_EQ(after.list, (std::vector<std::string>(2, kLatijn)));
    EXPECT_EQ(after.pupils, asked[0].pupils);
    EXPECT_EQ(sheet->Presenter().Vak(), nullptr);
    EXPECT_EQ(prompts.Pending(), 0u);
    sheet->close();
    EXPECT_EQ(StopProgram(), 0);
    const std::set<std::string> website = WebsitePupils(kLatijn);
    EXPECT_EQ(std::set<std::string>(after.pupils.begin(), after.pupils.end()), website);
    EXPECT_EQ(after.pupils.size(), website.size());
}

INSTANTIATE_TEST_SUITE_P(Locales, GroepSwitchTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace scenario::groepswitch

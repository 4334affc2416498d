// One computer, a reply lost. "5A Latijn" has no subject sheet; the teacher
// chooses "Importeer puntenbladen". The website stores the first subject,
// Frans, but its reply never arrives, and the import stops there. The next
// window reads the group afresh and takes the stored subject in beside the
// one made here. The save that sends Frans again (the teacher renames it)
// leaves one Frans in the sheet, renamed, and tells nothing of another
// computer; the book read back from the website holds each subject once.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabBar>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/windows/mainform.h"
#include "fakesite/failure.h"
#include "gradesheet/columns/vakform.h"
#include "gradesheet/window/puntenform.h"
#include "model/groep.h"
#include "model/scorelon.h"
#include "model/vak.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"

namespace scenario::lostreply {
namespace {

using fakesite::Json;
using gradesheet::SheetAction;

constexpr const char* kLatijn = "5A Latijn";
constexpr std::int64_t kLatijnID = 103;

class LostReplyTest : public LocaleScenarioTest {
protected:
    /// 5A Latijn without its subject sheets, their columns and marks.
    void LatijnWithoutSubjects() {
        const auto without = [this](const std::string& resource, const std::string& member,
                                    const std::vector<std::int64_t>& owners) {
            std::vector<std::int64_t> gone;
            std::vector<Json> kept;
            for (const Json& record : site.Records(resource)) {
                const std::int64_t owner = record.value(member, std::int64_t{0});
                if (std::find(owners.begin(), owners.end(), owner) == owners.end())
                    kept.push_back(record);
                else
                    gone.push_back(record.value("ID", std::int64_t{0}));
            }
            site.SetRecords(resource, kept);
            return gone;
        };
        without("ScorelonPunt", "ToetsID",
                without("scorelontoets", "VakID", without("scorelonvak", "GroepID", {kLatijnID})));
    }

    static std::vector<std::string> Tabs(const gradesheet::TPuntenForm& sheet) {
        std::vector<std::string> tabs;
        for (int i = 0; i < sheet.VakTabs()->count(); ++i)
            tabs.push_back(sheet.VakTabs()->tabText(i).toStdString());
        return tabs;
    }

    static int Count(const std::vector<std::string>& texts, const std::string& text) {
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }
};

TEST_P(LostReplyTest, ASubjectWhoseReplyWasLostIsShownOnceAfterTheSaveThatSendsItAgain) {
    LatijnWithoutSubjects();
    WriteSettings(DemoSettings());
    passwords = {"demo"};
    StartProgram({"-d", kDemoBookName});
    ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
    Trigger(MainForm().Action(app::MainAction::Toetsen));
    gradesheet::TPuntenForm* sheet = OpenWindow<gradesheet::TPuntenForm>();
    ASSERT_NE(sheet, nullptr);

    fakesite::Failure lost;
    lost.kind = fakesite::Failure::Kind::StoreThenClose;
    lost.method = "POST";
    lost.pathContains = "/REST/scorelonvak/";
    site.Inject(lost);
    const std::size_t before = prompts.Texts().size();
    prompts.AnswerChoose(0);  // "Importeer puntenbladen"
    ClickGroep(*sheet, kLatijn);
    ASSERT_EQ(prompts.Texts().size(), before + 2) << ::testing::PrintToString(prompts.Texts());
    EXPECT_NE(prompts.Texts().back().find("De verbinding met de website viel weg"),
              std::string::npos)
        << prompts.Texts().back();
    std::string stored;
    for (const Json& vak : site.Records("scorelonvak"))
        if (vak.value("GroepID", std::int64_t{0}) == kLatijnID) stored = vak.value("Naam", "");
    ASSERT_FALSE(stored.empty()) << "the website stored the first subject";

    // The next window reads the group afresh; the teacher thinks better of it.
    AnswerModal<gradesheet::TVakForm>([](gradesheet::TVakForm& dialog) { dialog.reject(); });
    Trigger(sheet->Action(SheetAction::AddVak));
    ASSERT_EQ(Count(Tabs(*sheet), stored), 2) << ::testing::PrintToString(Tabs(*sheet));

    // The teacher renames the one made here: the save sends it again.
    const std::vector<std::string> tabs = Tabs(*sheet);
    const int tab = static_cast<int>(std::find(tabs.begin(), tabs.end(), stored) - tabs.begin());
    InEventLoop([&] { sheet->VakTabs()->setCurrentIndex(tab); });
    AnswerModal<gradesheet::TVakForm>([](gradesheet::TVakForm& dialog) {
        dialog.NaamEdit()->setText("Hernoemd");
        emit dialog.NaamEdit()->editingFinished();
        dialog.accept();
    });
    Trigger(sheet->Action(SheetAction::EditVak));

    EXPECT_EQ(Count(Tabs(*sheet), "Hernoemd"), 1) << ::testing::PrintToString(Tabs(*sheet));
    EXPECT_EQ(Count(Tabs(*sheet), stored), 0) << ::testing::PrintToString(Tabs(*sheet));
    model::TGroep* groep = model::GetScorelon()->Groepen().FindByID(kLatijnID);
    ASSERT_NE(groep, nullptr);
    std::vector<std::string> codes;
    for (model::TVak* vak : groep->Vakken()) codes.push_back(vak->Code());
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end())
        << "one object per subject: " << ::testing::PrintToString(codes);
    EXPECT_EQ(prompts.Texts().size(), before + 2)
        << "nothing of another computer: " << ::testing::PrintToString(prompts.Texts());

    Trigger(sheet->Action(SheetAction::Exit));
    EXPECT_EQ(StopProgram(), 0) << ::testing::PrintToString(prompts.Texts());
    EXPECT_EQ(prompts.Texts().size(), before + 2) << ::testing::PrintToString(prompts.Texts());
    ReadBack(kDemoBookID, [&](model::TScorelon& book) {
        model::TGroep* read = book.Groepen().FindByID(kLatijnID);
        ASSERT_NE(read, nullptr);
        read->Vakken().Read();
        std::vector<std::string> namen;
        for (model::TVak* vak : read->Vakken()) namen.push_back(vak->Naam());
        std::sort(namen.begin(), namen.end());
        ASSERT_EQ(namen.size(), codes.size()) << ::testing::PrintToString(namen);
        EXPECT_EQ(Count(namen, "Hernoemd"), 1);
        EXPECT_EQ(Count(namen, stored), 0);
    });
}

INSTANTIATE_TEST_SUITE_P(Locales, LostReplyTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace scenario::lostreply

// A website that takes the connection and never answers: every road that
// waits for it shows the busy window, painted, with its sentence, before it
// waits, and drops what the teacher types meanwhile. The login with the
// password typed, a new grade book, the synchronisation's login (from the
// new book's question and from the groups page's "Naar leerlingen"), the
// subject import's login, and the save at exit, which the main window stays
// over until it is done and told. The program gives up after the short wait
// the settings allow.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/core/databank.h"
#include "app/core/startup.h"
#include "app/windows/mainform.h"
#include "fakesite/failure.h"
#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/base/statusform.h"
#include "gradesheet/pupils/leerlingform.h"
#include "gradesheet/synchro/synchronizeform.h"
#include "gradesheet/synchro/synchronizepresenter.h"
#include "gradesheet/window/puntenform.h"
#include "model/groep.h"
#include "model/scorelon.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"
#include "server/web/httptransport.h"

namespace scenario::websitefrozen {
namespace {

using gradesheet::ScriptedPrompts;
using gradesheet::SynchronizePresenter;
using gradesheet::TStatusForm;
using gradesheet::TSynchronizeForm;

constexpr const char* kLogin = "Aanmelden op de website";
constexpr const char* kNewBook = "Nieuw boek";
/// The key the teacher presses while the program waits: it does nothing by
/// itself, so only whether it arrives tells.
constexpr Qt::Key kTyped = Qt::Key_F13;

/// One moment the program waited for the website.
struct Seen {
    std::string busy;              ///< the busy window's sentence ("" when none showed)
    bool busyReadable = false;     ///< the screen shows the busy window as it paints itself
    bool mainWindowShown = false;  ///< the main window is on the screen
};

/// Counts the typed keys that reach any window or widget. Installed before
/// any busy window, it sees an event only after the busy window's filter let
/// it pass.
class TypedKeys : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == kTyped)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

class WebsiteFrozenTest : public LocaleScenarioTest {
protected:
    void SetUp() override {
        LocaleScenarioTest::SetUp();
        if (IsSkipped()) return;
        qApp->installEventFilter(&typed_);
        // Nothing is ever shown while the busy window stands.
        prompts.WhileShown([this](const ScriptedPrompts::Shown& shown) {
            if (gradesheet::ProcessingFormShown()) shownUnderBusy_.push_back(shown.text);
            mainShownAtPrompts_.push_back(ProgramRunning() && MainForm().isVisible());
            if (whenShown_) whenShown_(shown);
        });
    }

    void TearDown() override {
        for (QPointer<QTimer>& timer : timers_) delete timer.data();
        server::SetTransferTick(gradesheet::RepaintProcessingForm);
        qApp->removeEventFilter(&typed_);
        prompts.WhileShown({});
        LocaleScenarioTest::TearDown();
    }

    /// The demo teacher's settings; the program waits one second for a reply.
    std::string Settings() const { return DemoSettings() + "RequestTimeout=1\n"; }

    /// The next `times` requests of the verb whose path holds `path` find the
    /// website frozen (empty texts: any request).
    void Freeze(const std::string& method, const std::string& path, int times = 1) {
        fakesite::Failure frozen;
        frozen.kind = fakesite::Failure::Kind::Frozen;
        frozen.method = method;
        frozen.pathContains = path;
        site.Inject(frozen, 0, times);
    }

    /// From now on, each time the program waits for the website: notes what
    /// the screen shows, and the teacher presses a key in every window.
    void WatchTheWaits() {
        server::SetTransferTick([this] {
            gradesheet::RepaintProcessingForm();
            Seen seen;
            TStatusForm* busy =
                gradesheet::ProcessingFormShown() ? OpenWindow<TStatusForm>() : nullptr;
            if (busy) {
                seen.busy = busy->Message().toStdString();
                seen.busyReadable = Readable(*busy);
            }
            seen.mainWindowShown = ProgramRunning() && MainForm().isVisible();
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (!widget->isVisible() || widget == busy || !widget->windowHandle()) continue;
                for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                    QCoreApplication::postEvent(widget->windowHandle(),
                                                new QKeyEvent(type, kTyped, Qt::NoModifier));
                ++pressed_;
            }
            waits_.push_back(seen);
        });
    }

    /// What the screen shows at the window's place is what the window
    /// paints: not what lay under it.
    static bool Readable(QWidget& window) {
        const QImage painted = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage onScreen =
            window.screen()
                ->grabWindow(window.winId(), 0, 0, window.width(), window.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        return !painted.isNull() && painted == onScreen;
    }

    /// Every wait since WatchTheWaits stood under a painted busy window with
    /// `sentence`; every key pressed meanwhile was dropped, and nothing was
    /// shown under the busy window.
    void ExpectEveryWaitUnder(const std::string& sentence) {
        server::SetTransferTick(gradesheet::RepaintProcessingForm);
        // Whatever the program did not drop arrives now.
        Settle();
        ASSERT_FALSE(waits_.empty()) << "the program never waited for the website";
        for (const Seen& seen : waits_) {
            EXPECT_EQ(seen.busy, sentence) << "no busy window with its sentence while it waited";
            EXPECT_TRUE(seen.busyReadable) << "the busy window was not painted";
        }
        EXPECT_GT(pressed_, 0);
        EXPECT_EQ(typed_.count, 0) << "keys pressed while the program waited reached a window";
        EXPECT_TRUE(shownUnderBusy_.empty()) << ::testing::PrintToString(shownUnderBusy_);
    }

    /// Runs `step` whenever the synchronisation window is the active modal
    /// window and no busy window stands, until it answers true; then closes
    /// the window when the step left it open.
    void WhenSynchronizeIdle(std::function<bool(TSynchronizeForm&)> step) {
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, step] {
            auto* window = qobject_cast<TSynchronizeForm*>(QApplication::activeModalWidget());
            if (!window || gradesheet::ProcessingFormShown() || !step(*window)) return;
            timer->stop();
            if (window->isVisible()) window->reject();
        });
        timer->start(10);
        timers_.emplace_back(timer);
    }

    /// The login check found no website: the teacher gives up ("Niet
    /// aanmelden") and closes the synchronisation window.
    void GiveUpTheSynchronisation() {
        prompts.AnswerChoose(1);
        WhenSynchronizeIdle([this](TSynchronizeForm&) { return !waits_.empty(); });
    }

    std::vector<Seen> waits_;
    std::vector<bool> mainShownAtPrompts_;
    /// Runs with each message or question while it is shown.
    std::function<void(const ScriptedPrompts::Shown&)> whenShown_;

private:
    TypedKeys typed_;
    int pressed_ = 0;
    std::vector<std::string> shownUnderBusy_;
    std::vector<QPointer<QTimer>> timers_;
};

TEST_P(WebsiteFrozenTest, TheLoginWithThePasswordTypedWaitsUnderTheBusyWindow) {
    WriteSettings(Settings());
    passwords = {"demo"};
    StartProgram();
    ASSERT_TRUE(ProgramRunning());
    Freeze("GET", "RPC/API");
    WatchTheWaits();
    prompts.AnswerChoose(1);  // "Niet aanmelden"
    Click(app::MainAction::Open);
    EXPECT_EQ(loginDialogs, 1);
    ExpectEveryWaitUnder(kLogin);
    ASSERT_EQ(prompts.History().size(), 1u);
    EXPECT_EQ(prompts.History().front().caption, "Aanmelden op website mislukt");
    EXPECT_EQ(model::GetScorelon(), nullptr);
    EXPECT_EQ(StopProgram(), 0);
}

TEST_P(WebsiteFrozenTest, ANewGradeBookIsMadeUnderTheBusyWindow) {
    WriteSettings(Settings());
    passwords = {"demo"};
    StartProgram();
    ASSERT_TRUE(ProgramRunning());
    prompts.AnswerInput(kNewBook);
    whenShown_ = [this](const ScriptedPrompts::Shown& shown) {
        // From the name on, the website takes the new grade book and never answers.
        if (shown.what != ScriptedPrompts::Kind::Input) return;
        Freeze("POST", "REST/scorelon");
        WatchTheWaits();
    };
    Click(app::MainAction::New);
    ExpectEveryWaitUnder("Scorelonje aanmaken");
    EXPECT_EQ(prompts.Messages().back(), "Kan scorelonje niet aanmaken");
    EXPECT_EQ(StopProgram(), 0);
    EXPECT_EQ(WebsiteBooksNamed(kNewBook), 0);
}

TEST_P(WebsiteFrozenTest, TheSynchronisationOfANewBookLogsInUnderTheBusyWindow) {
    SchoolOfTheDemoTeacher();
    WriteSettings(Settings());
    passwords = {"demo"};
    StartProgram();
    ASSERT_TRUE(ProgramRunning());
    prompts.AnswerInput(kNewBook);
    prompts.AnswerChoose(0);  // "Ja, leerlingen ophalen."
    whenShown_ = [this](const ScriptedPrompts::Shown& shown) {
        // From the teacher's "Ja" on, the website never answers the login.
        if (shown.caption != "Geen leerlingen in scorelon") return;
        Freeze("GET", "RPC/API");
        WatchTheWaits();
    };
    GiveUpTheSynchronisation();
    Click(app::MainAction::New);
    ExpectEveryWaitUnder(kLogin);
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_EQ(StopProgram(), 0);
}

TEST_P(WebsiteFrozenTest, NaarLeerlingenLogsInUnderTheBusyWindow) {
    SchoolOfTheDemoTeacher();
    WriteSettings(Settings());
    passwords = {"demo"};
    StartProgram({"-d", kDemoBookName});
    ASSERT_TRUE(ProgramRunning());
    Click(app::MainAction::Leerlingen);
    auto* pupils = OpenWindow<gradesheet::TLeerlingForm>();
    ASSERT_NE(pupils, nullptr);
    bool clicked = false;
    // The groups page offers no group to make: its button goes to the pupils.
    WhenSynchronizeIdle([&](TSynchronizeForm& window) {
        if (clicked) return !waits_.empty();
        if (window.Presenter().CurrentPage() != SynchronizePresenter::Page::Groepen ||
            !window.Presenter().ButtonEnabled())
            return false;
        EXPECT_EQ(window.SynchronizeButton().text(), "Naar leerlingen");
        Freeze("GET", "RPC/API");
        WatchTheWaits();
        prompts.AnswerChoose(1);  // "Niet aanmelden"
        clicked = true;
        window.SynchronizeButton().click();
        return true;
    });
    Trigger(pupils->Action(gradesheet::LeerlingAction::GroepSync));
    ASSERT_TRUE(clicked);
    ExpectEveryWaitUnder(kLogin);
    pupils->close();
    EXPECT_EQ(StopProgram(), 0);
}

TEST_P(WebsiteFrozenTest, TheSubjectImportLogsInUnderTheBusyWindow) {
    // 5A Latijn without its subject sheet: choosing it offers the import.
    constexpr std::int64_t kLatijn = 103;
    std::vector<fakesite::Json> vakken = site.Records("scorelonvak");
    std::erase_if(vakken, [](const fakesite::Json& vak) { return vak["GroepID"] == kLatijn; });
    site.SetRecords("scorelonvak", vakken);
    std::vector<fakesite::Json> toetsen = site.Records("scorelontoets");
    std::erase_if(toetsen, [](const fakesite::Json& toets) { return toets["GroepID"] == kLatijn; });
    site.SetRecords("scorelontoets", toetsen);
    WriteSettings(Settings());
    passwords = {"demo"};
    StartProgram({"-d", kDemoBookName});
    ASSERT_TRUE(ProgramRunning());
    Click(app::MainAction::Toetsen);
    auto* sheet = OpenWindow<gradesheet::TPuntenForm>();
    ASSERT_NE(sheet, nullptr);
    prompts.AnswerChoose(0);  // "Importeer puntenbladen"
    prompts.AnswerChoose(1);  // "Niet aanmelden"
    whenShown_ = [this](const ScriptedPrompts::Shown& shown) {
        if (shown.caption != "Geen puntenblad beschikbaar") return;
        Freeze("GET", "RPC/API");
        WatchTheWaits();
    };
    ClickGroep(*sheet, "5A Latijn");
    ExpectEveryWaitUnder(kLogin);
    EXPECT_EQ(prompts.Pending(), 0u);
    sheet->close();
    EXPECT_EQ(StopProgram(), 0);
}

TEST_P(WebsiteFrozenTest, TheMainWindowStaysUntilTheSaveAtExitIsDoneAndTold) {
    WriteSettings(Settings());
    passwords = {"demo"};
    StartProgram({"-d", kDemoBookName});
    ASSERT_TRUE(ProgramRunning());
    // A change left for the save at exit.
    model::TGroep* groep = model::GetScorelon()->Groepen().Items(0);
    groep->SetOmschrijving(groep->Omschrijving() + " (oud)");
    Freeze("", "");
    WatchTheWaits();
    EXPECT_EQ(StopProgram(), 1);
    ExpectEveryWaitUnder(app::kSavingAtExitText);
    for (const Seen& seen : waits_) EXPECT_TRUE(seen.mainWindowShown);
    ASSERT_FALSE(prompts.Messages().empty());
    EXPECT_EQ(prompts.Messages().back().rfind(app::kShutdownFailedText, 0), 0u)
        << prompts.Messages().back();
    ASSERT_FALSE(mainShownAtPrompts_.empty());
    EXPECT_TRUE(mainShownAtPrompts_.back()) << "the main window was gone when the failure was told";
}

INSTANTIATE_TEST_SUITE_P(Locales, WebsiteFrozenTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace scenario::websitefrozen

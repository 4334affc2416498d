// The busy window on a slow website: the teacher can read it on the screen
// all the while the program waits, also when the window manager frames it
// only after the work has begun.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/windows/mainform.h"
#include "fakesite/failure.h"
#include "gradesheet/base/statusform.h"
#include "gradesheet/pupils/leerlingform.h"
#include "gradesheet/synchro/synchronizeform.h"
#include "lateframing.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/scorelon.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"
#include "server/web/httptransport.h"

namespace scenario::busywindow {
namespace {

using gradesheet::SynchronizePresenter;
using gradesheet::TStatusForm;
using gradesheet::TSynchronizeForm;

/// How long the website holds a new membership.
constexpr std::chrono::milliseconds kSlowMembership{1500};
/// How long the window manager takes to frame a new window.
constexpr std::chrono::milliseconds kFramingTime{60};

/// The busy window at one moment the program waited for the website.
struct Seen {
    std::string message;
    bool readable = false;  ///< the screen shows the window as it paints itself
};

class BusyWindowTest : public LocaleScenarioTest {
protected:
    void TearDown() override {
        for (QPointer<QTimer>& timer : timers_) delete timer.data();
        server::SetTransferTick(gradesheet::RepaintProcessingForm);
        LocaleScenarioTest::TearDown();
    }

    /// Runs `step` on the synchronisation window, as a click of the teacher's,
    /// once the window has its plan and its preparation has returned to the
    /// window's event loop (the plan seen at two looks in a row); the window
    /// is closed afterwards when `step` left it open.
    void WhenPlanned(std::function<void(TSynchronizeForm&)> step) {
        auto* timer = new QTimer(qApp);
        auto looks = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, looks, step] {
            auto* window = qobject_cast<TSynchronizeForm*>(QApplication::activeModalWidget());
            const bool planned = window && window->Presenter().LeerlingPlan() &&
                                 window->SynchronizeButton().isEnabled();
            if (!planned) {
                *looks = 0;
                if (window && window->Presenter().LeerlingPlan() &&
                    !gradesheet::ProcessingFormShown())
                    window->reject();  // nothing to place
                return;
            }
            if (++*looks < 2) return;
            timer->stop();
            step(*window);
            if (window->isVisible()) window->reject();
        });
        timer->start(10);
        timers_.emplace_back(timer);
    }

    /// A pupil who came to class 5A after the grade book was filled: the
    /// administration lists her, no group of the book holds her yet.
    void ANewcomerIn5A() {
        SchoolOfTheDemoTeacher();
        fakesite::Json pupil = site.Records("Leerling").front();
        ASSERT_EQ(pupil["KlasCode"], "5A");
        pupil["ID"] = 5099;
        pupil["Naam"] = "Nieuwkomer";
        pupil["Voornaam"] = "Noor";
        pupil["StamboekNummer"] = "2019099";
        pupil["InschrijvingID"] = "9099";
        pupil["LoopbaanID"] = "8099";
        pupil["KlasNummer"] = "21";
        pupil["Bronnen"] = fakesite::Json::array();
        site.AddRecord("Leerling", pupil);
    }

    /// The website takes its time over each new membership.
    void MembershipsComeSlowly() {
        fakesite::Failure slow;
        slow.kind = fakesite::Failure::Kind::Delay;
        slow.delay = kSlowMembership;
        slow.method = "POST";
        slow.pathContains = "ScorelonLid";
        site.Inject(slow, 0, 1000);
    }

    /// Looks at the busy window each time the program waits for the website.
    void LookWhileWaiting(std::vector<Seen>& seen) {
        server::SetTransferTick([&seen] {
            gradesheet::RepaintProcessingForm();
            TStatusForm* busy = OpenWindow<TStatusForm>();
            if (busy) seen.push_back({busy->Message().toStdString(), Readable(*busy)});
        });
    }

    /// What the screen shows at the window's place is what the window
    /// paints: not the white of what lay under it.
    static bool Readable(TStatusForm& busy) {
        const QImage painted = busy.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage onScreen = busy.screen()
                                    ->grabWindow(busy.winId(), 0, 0, busy.width(), busy.height())
                                    .toImage()
                                    .convertToFormat(QImage::Format_RGB32);
        return !painted.isNull() && painted == onScreen;
    }

    /// The pupils of each group as the website holds them, read afresh.
    std::vector<std::string> WebsiteMemberships() {
        std::vector<std::string> found;
        ReadBack(kDemoBookID, [&](model::TScorelon& book) {
            for (model::TGroep* groep : book.Groepen())
                for (model::TLid* lid : groep->Leden())
                    if (lid->Leerling())
                        found.push_back(groep->Omschrijving() + ": " + lid->Leerling()->Naam());
        });
        return found;
    }

private:
    std::vector<QPointer<QTimer>> timers_;
};

TEST_P(BusyWindowTest, PlacingPupilsOnASlowWebsiteShowsAReadableBusyWindow) {
    ASSERT_NO_FATAL_FAILURE(ANewcomerIn5A());
    const std::vector<std::string> before = WebsiteMemberships();
    WriteSettings(DemoSettings());
    passwords = {"demo"};
    StartProgram({"-d", kDemoBookName});
    Click(app::MainAction::Leerlingen);
    auto* pupils = OpenWindow<gradesheet::TLeerlingForm>();
    ASSERT_NE(pupils, nullptr);

    // The offscreen platform exposes a window at once; a window manager that
    // frames it late stands in for a real one there.
    std::optional<LateFraming> framing;
    if (QGuiApplication::platformName() == "offscreen")
        framing.emplace("ProcessingForm", kFramingTime);
    std::vector<Seen> waiting;
    bool ran = false;
    WhenPlanned([&](TSynchronizeForm& window) {
        ASSERT_EQ(window.Presenter().CurrentPage(), SynchronizePresenter::Page::Leerlingen);
        MembershipsComeSlowly();
        LookWhileWaiting(waiting);
        window.SynchronizeButton().click();
        server::SetTransferTick(gradesheet::RepaintProcessingForm);
        ran = true;
    });
    Trigger(pupils->Action(gradesheet::LeerlingAction::LLSync));
    ASSERT_TRUE(ran) << "no pupil to place: " << ::testing::PrintToString(prompts.Texts());

    if (framing) {
        EXPECT_GE(framing->Held(), 1) << "the busy window was never shown";
    }
    // The new memberships are sent when the plan's outcome is saved.
    ASSERT_FALSE(waiting.empty()) << "the program never waited for the website";
    for (const Seen& seen : waiting) {
        EXPECT_EQ(seen.message, "Bewaren van het scorelonje");
        EXPECT_TRUE(seen.readable) << "the screen showed what lay under the busy window";
    }
    EXPECT_EQ(prompts.Messages().back(),
              "De leerlingen werden met succes in de groepen geplaatst.");

    pupils->close();
    EXPECT_EQ(StopProgram(), 0);
    // The newcomer is in the groups of her class; every other membership stays.
    std::vector<std::string> after = WebsiteMemberships();
    const auto newcomer = std::stable_partition(
        after.begin(), after.end(),
        [](const std::string& m) { return m.find(": Nieuwkomer") == std::string::npos; });
    EXPECT_GE(after.end() - newcomer, 1) << "no pupil was placed";
    after.erase(newcomer, after.end());
    std::sort(after.begin(), after.end());
    std::vector<std::string> kept = before;
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(after, kept);
}

INSTANTIATE_TEST_SUITE_P(Locales, BusyWindowTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace scenario::busywindow

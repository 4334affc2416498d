// A key typed while the program waits for the website acts on nothing the
// teacher has not seen yet. On the new-book road ("Nieuw scorelonje", "Ja,
// leerlingen ophalen.", "Synchroniseren" on the groups page, "Ja") the
// website is slow with the pupils; Return pressed while "Ophalen groepen en
// leerlingen" shows does not run the pupils plan that appears afterwards:
// the plan stays shown and nothing is written.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/windows/mainform.h"
#include "fakesite/failure.h"
#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/base/statusform.h"
#include "gradesheet/synchro/synchronizeform.h"
#include "model/groep.h"
#include "model/lid.h"
#include "model/scorelon.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"
#include "server/web/httptransport.h"

namespace scenario::typedwhilebusy {
namespace {

using gradesheet::Button;
using gradesheet::ScriptedPrompts;
using gradesheet::SynchronizePresenter;
using gradesheet::TStatusForm;
using gradesheet::TSynchronizeForm;

constexpr const char* kNewBook = "Nieuw boek";
constexpr const char* kFetching = "Ophalen groepen en leerlingen";
constexpr const char* kPlaced = "De leerlingen werden met succes in de groepen geplaatst.";
/// How long the website takes over a pupil the plan looks up: long enough
/// for the program to wait, and the teacher to type.
constexpr std::chrono::milliseconds kSlowLookUp{250};

/// The pupils plan as the teacher first saw it.
struct PlanSeen {
    bool seen = false;
    bool pupilsPage = false;
    bool buttonEnabled = false;
    int membershipsWritten = 0;
};

class TypedWhileBusyTest : public LocaleScenarioTest {
protected:
    void SetUp() override {
        LocaleScenarioTest::SetUp();
        SchoolOfTheDemoTeacher();
    }

    void TearDown() override {
        delete driver_.data();
        server::SetTransferTick(gradesheet::RepaintProcessingForm);
        LocaleScenarioTest::TearDown();
    }

    /// From the teacher's "Ja" on, the website takes its time over the
    /// first pupils the plan looks up (after the book's own pupils, read
    /// afresh first): the program waits while it makes the plan, after the
    /// last fetch it reports.
    void PlanningWaitsForTheWebsite() {
        prompts.WhileShown([this](const ScriptedPrompts::Shown& shown) {
            if (shown.what != ScriptedPrompts::Kind::Ask) return;
            fakesite::Failure slow;
            slow.kind = fakesite::Failure::Kind::Delay;
            slow.delay = kSlowLookUp;
            slow.method = "GET";
            slow.pathContains = "scorelonpersoon";
            site.Inject(slow, 1, 3);
        });
    }

    /// The teacher presses Return each time the program waits for the
    /// website while the busy window shows "Ophalen groepen en leerlingen".
    /// The window system holds the key for the synchronisation window, which
    /// the busy window keeps from input, until the program takes events
    /// again.
    void ReturnWhileFetching() {
        server::SetTransferTick([this] {
            gradesheet::RepaintProcessingForm();
            TStatusForm* busy = OpenWindow<TStatusForm>();
            TSynchronizeForm* window = OpenWindow<TSynchronizeForm>();
            if (!busy || !window || busy->Message() != kFetching || !window->windowHandle()) return;
            for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                QCoreApplication::postEvent(
                    window->windowHandle(),
                    new QKeyEvent(type, Qt::Key_Return, Qt::NoModifier, "\r"));
            ++returns_;
            // No fetch reported below the sentence: the plan is being made.
            const QString status = busy->StatusText();
            if (status.isEmpty() || status == busy->Message()) ++returnsWhilePlanning_;
        });
    }

    /// Works in the synchronisation window as a teacher does: on the group
    /// page a click on its main button once it waits for one; on the pupil
    /// page only a look at the plan once it shows (seen at two looks in a
    /// row, with no busy window), and the window is closed. A window that
    /// closes by itself on the pupil page ran its plan unseen.
    void LookAtThePupilsPlan() {
        delete driver_.data();
        auto* timer = new QTimer(qApp);
        auto looks = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, looks] {
            auto* window = qobject_cast<TSynchronizeForm*>(QApplication::activeModalWidget());
            const bool waiting = window && window->SynchronizeButton().isEnabled() &&
                                 !gradesheet::ProcessingFormShown();
            if (!waiting) {
                *looks = 0;
                return;
            }
            if (++*looks < 2) return;
            *looks = 0;
            if (window->Presenter().CurrentPage() == SynchronizePresenter::Page::Groepen) {
                QTest::mouseClick(&window->SynchronizeButton(), Qt::LeftButton);
                return;
            }
            timer->stop();
            plan_.seen = true;
            plan_.pupilsPage = true;
            plan_.buttonEnabled = window->SynchronizeButton().isEnabled();
            plan_.membershipsWritten = MembershipPosts();
            window->reject();
        });
        timer->start(10);
        driver_ = timer;
    }

    /// The memberships the program sent the website so far.
    int MembershipPosts() const {
        int count = 0;
        for (const fakesite::RecordedRequest& request : site.Requests())
            count +=
                request.method == "POST" && request.path.find("ScorelonLid") != std::string::npos;
        return count;
    }

    /// The members of every group of the book on the website, read afresh.
    int WebsiteMemberships(std::int64_t book) {
        int count = 0;
        ReadBack(book, [&](model::TScorelon& read) {
            for (model::TGroep* groep : read.Groepen()) count += groep->Leden().Count();
        });
        return count;
    }

    std::int64_t WebsiteBookNamed(const std::string& name) {
        for (const WebsiteBook& book : WebsiteBooks())
            if (book.name == name) return book.id;
        return 0;
    }

    int returns_ = 0;
    int returnsWhilePlanning_ = 0;
    PlanSeen plan_;

private:
    QPointer<QTimer> driver_;
};

TEST_P(TypedWhileBusyTest, ReturnTypedWhileThePupilsAreFetchedDoesNotRunTheirPlan) {
    WriteSettings(DemoSettings());
    passwords = {"demo"};
    StartProgram();
    ASSERT_TRUE(ProgramRunning());
    prompts.AnswerInput(kNewBook);
    prompts.AnswerChoose(0);         // "Ja, leerlingen ophalen."
    prompts.AnswerAsk(Button::Yes);  // "... Wenst u de leerlingen te synchroniseren ?"
    PlanningWaitsForTheWebsite();
    ReturnWhileFetching();
    LookAtThePupilsPlan();
    Click(app::MainAction::New);
    server::SetTransferTick(gradesheet::RepaintProcessingForm);
    prompts.WhileShown({});

    ASSERT_GT(returns_, 0) << "the program never waited while it fetched the pupils";
    ASSERT_GT(returnsWhilePlanning_, 0) << "the program never waited while it made the plan";
    EXPECT_TRUE(plan_.seen) << "the pupils plan ran before the teacher saw it: "
                            << ::testing::PrintToString(prompts.Texts());
    if (plan_.seen) {
        EXPECT_TRUE(plan_.pupilsPage);
        EXPECT_TRUE(plan_.buttonEnabled) << "the plan no longer waits for the teacher";
        EXPECT_EQ(plan_.membershipsWritten, 0);
    }
    for (const std::string& message : prompts.Messages()) EXPECT_NE(message, kPlaced);
    EXPECT_EQ(prompts.Pending(), 0u);

    EXPECT_EQ(StopProgram(), 0);
    const std::int64_t book = WebsiteBookNamed(kNewBook);
    ASSERT_GT(book, 0);
    EXPECT_EQ(WebsiteMemberships(book), 0) << "pupils were placed on a plan not seen";
}

INSTANTIATE_TEST_SUITE_P(Locales, TypedWhileBusyTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace scenario::typedwhilebusy

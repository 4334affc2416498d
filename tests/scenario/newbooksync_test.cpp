// The synchronisation on each road that opens it: right after a new grade
// book was made ("Nieuw scorelonje", then "Ja, leerlingen ophalen."), and
// from "Beheer groepen en leerlingen". On every road the busy window of each
// save stands over the synchronisation window, and Return on the pupil page
// places the pupils, however the teacher got there.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/windows/mainform.h"
#include "fakesite/failure.h"
#include "gradesheet/base/statusform.h"
#include "gradesheet/pupils/leerlingform.h"
#include "gradesheet/synchro/synchronizeform.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/scorelon.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"
#include "server/web/httptransport.h"

namespace scenario::newbooksync {
namespace {

using gradesheet::Button;
using gradesheet::SynchronizePresenter;
using gradesheet::TStatusForm;
using gradesheet::TSynchronizeForm;

constexpr const char* kNewBook = "Nieuw boek";
constexpr const char* kPlaced = "De leerlingen werden met succes in de groepen geplaatst.";
/// How long the website holds the first new group and the first new
/// membership: long enough for the program to look at its busy window.
constexpr std::chrono::milliseconds kSlowWrite{250};

/// The busy window as it stood while the program waited for the website.
struct Seen {
    int stage = 0;  ///< 1: the groups' save, 2: the pupils' save
    std::string message;
    bool overSynchronisation = false;  ///< it belongs to the synchronisation window
    bool onTop = false;                ///< it is the window that takes the input
    bool readable = false;             ///< the screen shows the window as it paints itself

    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& seen, std::ostream* out) {
    *out << "{stage " << seen.stage << ", \"" << seen.message << "\", "
         << (seen.overSynchronisation ? "over" : "not over") << " the synchronisation, "
         << (seen.onTop ? "on top" : "not on top") << ", "
         << (seen.readable ? "readable" : "not readable") << "}";
}

class NewBookSyncTest : public LocaleScenarioTest {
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

    /// A pupil who came to class 5A after the demo book was filled.
    void ANewcomerIn5A() {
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

    /// The website takes its time over the first new group and the first
    /// new membership; meanwhile the busy window is looked at.
    void WritesComeSlowly() {
        for (const char* resource : {"scorelongroep", "ScorelonLid"}) {
            fakesite::Failure slow;
            slow.kind = fakesite::Failure::Kind::Delay;
            slow.delay = kSlowWrite;
            slow.method = "POST";
            slow.pathContains = resource;
            site.Inject(slow, 0, 1);
        }
        server::SetTransferTick([this] {
            gradesheet::RepaintProcessingForm();
            TStatusForm* busy = OpenWindow<TStatusForm>();
            if (!busy) return;
            TSynchronizeForm* window = OpenWindow<TSynchronizeForm>();
            seen_.push_back({stage_, busy->Message().toStdString(),
                             window && busy->parentWidget() == window,
                             QApplication::activeModalWidget() == busy, Readable(*busy)});
        });
    }

    /// What the screen shows at the window's place is what the window paints,
    /// not the window over it: under a window manager, a busy window that
    /// stands under the synchronisation window is not readable.
    static bool Readable(TStatusForm& busy) {
        const QImage painted = busy.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage onScreen = busy.screen()
                                    ->grabWindow(busy.winId(), 0, 0, busy.width(), busy.height())
                                    .toImage()
                                    .convertToFormat(QImage::Format_RGB32);
        return !painted.isNull() && painted == onScreen;
    }

    /// Works in the synchronisation window as a teacher does, once it shows a
    /// plan and waits for the teacher (the plan seen at two looks in a row):
    /// on the group page a click on its main button; on the pupil page
    /// Return, wherever the focus is.
    void WorkInTheSynchronisation() {
        delete driver_.data();
        auto* timer = new QTimer(qApp);
        auto looks = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, looks] {
            auto* window = qobject_cast<TSynchronizeForm*>(QApplication::activeModalWidget());
            const bool waiting = window && window->SynchronizeButton().isEnabled();
            if (!waiting) {
                *looks = 0;
                return;
            }
            if (++*looks < 2) return;
            *looks = 0;
            if (window->Presenter().CurrentPage() == SynchronizePresenter::Page::Groepen) {
                stage_ = 1;
                QTest::mouseClick(&window->SynchronizeButton(), Qt::LeftButton);
                return;
            }
            timer->stop();
            stage_ = 2;
            QWidget* focus = window->focusWidget();
            const auto* button = qobject_cast<QPushButton*>(focus);
            focusOnReturn_ = button  ? "\"" + button->text().toStdString() + "\""
                             : focus ? focus->metaObject()->className()
                                     : "nothing";
            QTest::keyClick(focus ? focus : window, Qt::Key_Return);
            returned_ = true;
            if (QPointer<TSynchronizeForm> open = window; open && open->isVisible()) {
                ADD_FAILURE() << "Return left the synchronisation window open";
                open->reject();
            }
        });
        timer->start(10);
        driver_ = timer;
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

    std::vector<Seen> seen_;
    int stage_ = 0;
    bool returned_ = false;
    std::string focusOnReturn_;

private:
    QPointer<QTimer> driver_;
};

/// The groups' save and the pupils' save under busy windows of their own,
/// over the synchronisation window.
std::vector<Seen> SavesOverTheSynchronisation(bool withGroups) {
    std::vector<Seen> expected;
    if (withGroups) expected.push_back({1, "Bewaren van het scorelonje", true, true, true});
    expected.push_back({2, "Bewaren van het scorelonje", true, true, true});
    return expected;
}

/// Each stage's busy windows once, in order (the website's delay shows one
/// several times). A fetch's busy window is seen only when the computer is
/// slow: it must stand over the synchronisation, on top and readable as the
/// saves' do, and is then left out.
std::vector<Seen> Distinct(const std::vector<Seen>& seen) {
    std::vector<Seen> distinct;
    for (const Seen& s : seen) {
        if (s.message != "Bewaren van het scorelonje") {
            EXPECT_TRUE(s.overSynchronisation && s.onTop && s.readable)
                << ::testing::PrintToString(s);
            continue;
        }
        if (distinct.empty() || !(distinct.back() == s)) distinct.push_back(s);
    }
    return distinct;
}

TEST_P(NewBookSyncTest, ANewBooksSynchronisationShowsItsSavesAndReturnPlacesThePupils) {
    WriteSettings(DemoSettings());
    passwords = {"demo"};
    StartProgram();
    ASSERT_TRUE(ProgramRunning());
    prompts.AnswerInput(kNewBook);
    prompts.AnswerChoose(0);  // "Ja, leerlingen ophalen."
    prompts.AnswerAsk(Button::Yes);
    WritesComeSlowly();
    WorkInTheSynchronisation();
    Click(app::MainAction::New);

    ASSERT_TRUE(returned_) << ::testing::PrintToString(prompts.Texts());
    EXPECT_EQ(Distinct(seen_), SavesOverTheSynchronisation(true));
    ASSERT_FALSE(prompts.Messages().empty()) << "Return on " << focusOnReturn_ << " said nothing";
    EXPECT_EQ(prompts.Messages().back(), kPlaced) << "Return on " << focusOnReturn_;
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_FALSE(gradesheet::ProcessingFormShown());

    EXPECT_EQ(StopProgram(), 0);
    const std::int64_t book = WebsiteBookNamed(kNewBook);
    ASSERT_GT(book, 0);
    EXPECT_GT(WebsiteMemberships(book), 0) << "no pupil was placed";
}

// From "Beheer groepen en leerlingen" the window opens the same way: on a
// new book through both stages, on the demo book on the pupil page.
TEST_P(NewBookSyncTest, FromTheGroupsAndPupilsWindowTheSavesShowAndReturnPlacesThePupils) {
    struct Road {
        const char* what;
        bool newBook;
    };
    for (const Road road : {Road{"a new book", true}, Road{"the demo book", false}}) {
        SCOPED_TRACE(road.what);
        seen_.clear();
        stage_ = 0;
        returned_ = false;
        prompts = gradesheet::ScriptedPrompts();
        WriteSettings(DemoSettings());
        passwords = {"demo"};
        std::int64_t book = kDemoBookID;
        int before = 0;
        if (road.newBook) {
            StartProgram();
            prompts.AnswerInput(kNewBook + std::string(" 2"));
            prompts.AnswerChoose(1);  // "Neen, niets ophalen."
            Click(app::MainAction::New);
            prompts.AnswerAsk(Button::Yes);
        } else {
            ASSERT_NO_FATAL_FAILURE(ANewcomerIn5A());
            before = WebsiteMemberships(kDemoBookID);
            StartProgram({"-d", kDemoBookName});
        }
        ASSERT_TRUE(ProgramRunning());
        Click(app::MainAction::Leerlingen);
        auto* pupils = OpenWindow<gradesheet::TLeerlingForm>();
        ASSERT_NE(pupils, nullptr);
        WritesComeSlowly();
        WorkInTheSynchronisation();
        Trigger(pupils->Action(road.newBook ? gradesheet::LeerlingAction::GroepSync
                                            : gradesheet::LeerlingAction::LLSync));

        ASSERT_TRUE(returned_) << ::testing::PrintToString(prompts.Texts());
        EXPECT_EQ(Distinct(seen_), SavesOverTheSynchronisation(road.newBook));
        ASSERT_FALSE(prompts.Messages().empty())
            << "Return on " << focusOnReturn_ << " said nothing";
        EXPECT_EQ(prompts.Messages().back(), kPlaced) << "Return on " << focusOnReturn_;
        EXPECT_EQ(prompts.Pending(), 0u);

        pupils->close();
        EXPECT_EQ(StopProgram(), 0);
        if (road.newBook) book = WebsiteBookNamed(kNewBook + std::string(" 2"));
        ASSERT_GT(book, 0);
        EXPECT_GT(WebsiteMemberships(book), before) << "no pupil was placed";
        server::SetTransferTick(gradesheet::RepaintProcessingForm);
        site.ClearFailures();
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, NewBookSyncTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace scenario::newbooksync
